#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/behaviour/Command.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/KXBaseUnit.h"

class CKXLevel;

namespace KXPatterns {

// One activity of a unit: a named command list that its Start builds. The pattern is the owner of
// every command in its tree.
class CBasePattern : public KXCommands::CCommandList {
public:
    static constexpr int32_t kChunkId = 44801;

    explicit CBasePattern(int32_t patternId = 0);
    ~CBasePattern() override;

    // The action text shown for the unit: the key's text with the unit's name when the unit lives,
    // else the plain text.
    void SetName(const char* key);
    const Ostrel::CString& GetName() const noexcept { return m_actionText; }
    void SetActionText(const Ostrel::CString& text) { m_actionText = text; }

    void SetUnit(KXObjects::CKXBaseUnit* unit);
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> GetPatternUnit() const { return m_unit; }
    CKXLevel* GetPatternLevel();

    // Unique to this pattern among all made in the run: an address may be taken again once a
    // pattern is freed, a serial never is.
    uint64_t GetSerial() const noexcept { return m_serial; }
    int32_t GetPatternId() const noexcept { return m_patternId; }
    void SetPatternId(int32_t id) noexcept { m_patternId = id; }
    int32_t GetSpareId() const noexcept { return m_spareId; }
    void SetSpareId(int32_t id) noexcept { m_spareId = id; }
    // -1 until a wait for a telegram sets it; reading it resets it.
    int32_t TakeExitCode() noexcept
    {
        const int32_t code = m_exitCode;
        m_exitCode = -1;
        return code;
    }
    void SetExitCode(int32_t code) noexcept { m_exitCode = code; }

    // Appends the step that shows a money sign of 25 over the unit on the level.
    void AddShowTrafficTelegram();

    // Builds the steps through Start, once in the pattern's life: a pattern restored before its
    // first update has them already when that update comes.
    void BuildSteps();

    // A pattern is always its own owner, also as the step of another pattern.
    void SetOwner(CBasePattern* /*owner*/) noexcept override {}
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override {}
    void Stop() override {}
    void Release() override;

protected:
    void StartRun() override { BuildSteps(); }

private:
    uint64_t m_serial;
    int32_t m_patternId;
    bool m_stepsBuilt = false;
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_unit;
    Ostrel::CString m_actionText;
    int32_t m_spareId = 0;
    int32_t m_exitCode = -1;
    CKXLevel* m_levelCache = nullptr;
};

// Waits until its time has run out or the level raises its event; it builds no commands.
class WaitingPtr : public CBasePattern {
public:
    WaitingPtr(int32_t levelEvent, float seconds) : CBasePattern(0), m_event(levelEvent), m_timeLeft(seconds) {}

    bool Update(float dt, float t) override;

    int32_t GetEvent() const noexcept { return m_event; }
    float GetTimeLeft() const noexcept { return m_timeLeft; }

private:
    int32_t m_event;
    float m_timeLeft;
};

// A unit's current pattern in a save: chunk 44821 with the id, the objects and chunk 44822 with the
// pattern's state. Reading recreates the pattern by id, rebuilds it by its Start and reads the
// stored state over it; null when it cannot be recreated.
CBasePattern* SerializeUnitPattern(Ostrel::CArchive& archive, CKXLevel* level, KXObjects::CKXBaseUnit* unit,
                                   CBasePattern* pattern);

} // namespace KXPatterns

namespace KXCommands {

// Runs a pattern as one step of a list, made from the pattern object or created by id when it
// starts.
class ExecutePattern : public CBaseComand {
public:
    static constexpr int32_t kChunkId = 44824;

    // Takes the pattern over.
    explicit ExecutePattern(KXPatterns::CBasePattern* pattern, bool copyText = false);
    explicit ExecutePattern(int32_t patternId, bool copyText = false);
    ~ExecutePattern() override;

    KXPatterns::CBasePattern* GetPattern() const noexcept { return m_pattern; }

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Serialize(Ostrel::CArchive& archive) override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Release() override;

private:
    void DropPattern();

    KXPatterns::CBasePattern* m_pattern;
    int32_t m_patternId;
    bool m_copyText;
};

} // namespace KXCommands

// The value of the level's traffic-sign telegram: a value, a tag and where the sign appears.
struct ShowTraffic_t {
    int32_t value = 0;
    int32_t tag = 0;
    CGameObjectTarget target;
};

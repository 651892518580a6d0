#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/UserData.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
}

namespace KXObjects {
class CKXBaseUnit;
class CTelegram;
class IGameObject;
} // namespace KXObjects

namespace KXPatterns {
class CBasePattern;
}

namespace KXCommands {

// One step of what a unit does: started by its runner, updated every tick while it says it still
// runs, stopped, then released. A command has exactly one parent (the unit, a list, an
// if-command or a pattern runner), which releases it; commands are not shared.
class CBaseComand : public Ostrel::CRefCounter<CBaseComand> {
public:
    static constexpr int32_t kChunkId = 44800;

    explicit CBaseComand(float duration = 0.0f);
    virtual ~CBaseComand();
    CBaseComand(const CBaseComand&) = delete;
    CBaseComand& operator=(const CBaseComand&) = delete;

    // Appends the ids of the level objects the command works on.
    virtual void CollectUsedObjects(std::vector<int32_t>& ids);
    virtual void Serialize(Ostrel::CArchive& archive);
    // A telegram addressed to the unit; true when the command consumed it.
    virtual bool OnTelegram(KXObjects::CTelegram* telegram);
    virtual void Start();
    // True while still running.
    virtual bool Update(float dt, float t);
    virtual void Stop();
    // Frees the command and what it owns.
    virtual void Release();

    // The unit of the owner pattern; may be null or dead.
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> GetUnit() const;
    // The owner pattern's level, cached there on first use.
    CKXLevel* GetLevel() const;
    // From the command's unit through the level's dispatcher.
    void SendUnitTelegram(KXObjects::IGameObject* receiver, int32_t id, Ostrel::ref_ptr<KXObjects::CUserData> payload,
                          float delay = 0.0f) const;

    const Ostrel::ref_ptr<KXObjects::CUserData>& GetResult() const noexcept { return m_result; }
    void SetResult(Ostrel::ref_ptr<KXObjects::CUserData> result) { m_result = std::move(result); }

    bool IsRunning() const noexcept { return m_running; }
    void SetRunning(bool running) noexcept { m_running = running; }
    float GetDuration() const noexcept { return m_duration; }
    float GetRemaining() const noexcept { return m_remaining; }
    KXPatterns::CBasePattern* GetOwner() const noexcept { return m_owner; }
    virtual void SetOwner(KXPatterns::CBasePattern* owner) noexcept { m_owner = owner; }
    uint32_t GetTriggers() const noexcept { return m_triggers; }
    void SetTriggers(uint32_t triggers) noexcept { m_triggers = triggers; }

protected:
    // Chunk 44800 alone, for commands whose own chunks follow it.
    void SerializeBase(Ostrel::CArchive& archive);

    float m_remaining = 0.0f;

private:
    Ostrel::ref_ptr<KXObjects::CUserData> m_result;
    bool m_running = false;
    float m_duration;
    KXPatterns::CBasePattern* m_owner = nullptr;
    uint32_t m_triggers = 0;
};

// Hands an owned command back through its Release.
struct SCommandRelease {
    void operator()(CBaseComand* command) const noexcept
    {
        if (command != nullptr) {
            command->Release();
        }
    }
};
using CCommandPtr = std::unique_ptr<CBaseComand, SCommandRelease>;

// Children run one after the other; a child that finishes at once hands the same tick to the next.
class CCommandList : public CBaseComand {
public:
    static constexpr int32_t kChunkId = 44803;
    static constexpr int32_t kChildChunkId = 64027;

    explicit CCommandList(KXPatterns::CBasePattern* owner = nullptr);
    ~CCommandList() override;

    // The list owns the command from here on; it joins the list's owner pattern.
    void AddCommand(CBaseComand* command);
    // Runs the pattern as one step, through a pattern runner.
    void AddPattern(KXPatterns::CBasePattern* pattern);
    bool IsAtEnd() const noexcept;
    bool IsFinished() const noexcept { return m_finished; }
    int32_t GetCurrentIndex() const noexcept { return m_current; }
    // The child the list goes on with is the one after this index (-1 restarts it); an index outside
    // the children ends the list at its next step.
    void SetCurrentIndex(int32_t index) noexcept { m_current = index; }
    size_t GetChildCount() const noexcept { return m_children.size(); }
    CBaseComand* GetChild(size_t index) const noexcept
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }

    // The children join the owner too: a list may be filled before it is added.
    void SetOwner(KXPatterns::CBasePattern* owner) noexcept override;
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Serialize(Ostrel::CArchive& archive) override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;
    void Release() override;

protected:
    // The list's Start in its first update: a pattern builds its children there.
    virtual void StartRun() { Start(); }
    // The current child when the index is inside the children, else null.
    CBaseComand* GetCurrentChild() const noexcept;
    // The list's own stop: the current child stopped, every child released.
    void StopList();
    // Chunks 44800 and 44803.
    void SerializeList(Ostrel::CArchive& archive);
    // A restored list has its own state (triggers among it) read before its current child: a list
    // whose children depend on what the load has not read yet may build them again here.
    virtual void OnListStateRead(int32_t /*storedIndex*/) {}
    // Every child released, none started; the list's own state stays.
    void ClearChildren();

private:
    void ReadCurrentChild(Ostrel::CArchive& archive, int32_t storedIndex);

    std::vector<CCommandPtr> m_children;
    int32_t m_current = 0;
    bool m_finished = false;
};

// Base of the commands that answer a yes-or-no question: the answer goes into the result box as a
// bool when the command starts, and the command ends in that tick.
class BoolConditionBaseCmd : public CBaseComand {
public:
    BoolConditionBaseCmd() : CBaseComand(0.0f) {}

    void Start() override;
    virtual bool Evaluate() = 0;

    bool IsNegated() const noexcept { return m_negate; }
    void SetNegate(bool negate) noexcept { m_negate = negate; }

private:
    bool m_negate = false;
};

// Runs the then-list or the else-list by the answer of its condition when it starts.
class CIfCommand : public CBaseComand {
public:
    static constexpr int32_t kChunkId = 13659;

    // Takes all three over; the else-list may be null.
    CIfCommand(CBaseComand* condition, CCommandList* thenList, CCommandList* elseList = nullptr);

    bool GetBranch() const noexcept { return m_branch; }

    void SetOwner(KXPatterns::CBasePattern* owner) noexcept override;
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Serialize(Ostrel::CArchive& archive) override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

private:
    CCommandList* GetChosenList() const noexcept { return m_branch ? m_then.get() : m_else.get(); }

    CCommandPtr m_condition;
    std::unique_ptr<CCommandList, SCommandRelease> m_then;
    std::unique_ptr<CCommandList, SCommandRelease> m_else;
    bool m_branch = false;
};

// The comparison codes of the condition commands and the level script: 0 ==, 1 !=, 2 >, 3 <,
// 4 >=, 5 <=; any other code is false.
bool CompareIntBySign(int32_t a, int32_t b, int32_t code) noexcept;
// As above; with a NaN on either side only != holds.
bool CompareFloatBySign(float a, float b, int32_t code) noexcept;

// Chunk 44859: the level objects the command uses, so that loading brings them back first.
void SerializeCommandObjects(Ostrel::CArchive& archive, CBaseComand* command);
// Chunk 13136: a command owned by another command (an if-command's parts), with its objects and,
// while it runs, its state.
void SerializeSubCommand(Ostrel::CArchive& archive, CBaseComand* command);

} // namespace KXCommands

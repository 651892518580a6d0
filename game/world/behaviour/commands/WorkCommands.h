#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class CKXBuilding;
class IGameObject;
}

class CKXLevel;
class CKXUnit;

namespace KXCommands {

// Timed work at a place: the unit in a work pose runs its own work step every tick, shows the
// command's work effect and may keep a looped sound playing at itself.
class WorkCmd : public CBaseComand {
public:
    static constexpr int32_t kStateChunkId = 64023;

    WorkCmd(float duration, bool secondFrameSet, int32_t soundId, int32_t workEffect, bool playSound, bool renewSound);

    // Chunk 44800, then chunk 64023 with the time left.
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetTimeLeft() const noexcept { return m_timeLeft; }
    int32_t GetSoundKey() const noexcept { return m_soundKey; }
    float GetDuration() const noexcept { return m_duration; }
    // Activity 2 while working, else 3.
    bool IsSecondFrameSet() const noexcept { return m_secondFrameSet; }

protected:
    // Pose, work step, work effect and the sound's renewal.
    void WorkTick(float dt);
    // Starts the looped sound unless there is none or it is already playing.
    void StartSound();
    void StopSound();

    float m_timeLeft;
    float m_duration;
    bool m_secondFrameSet;
    int32_t m_soundId;
    int32_t m_workEffect;
    bool m_playSound;
    bool m_renewSound;
    int32_t m_soundKey = 0;
};

// The builder's work: the building sound only; the progress comes from the step after it.
class BuildCmd : public WorkCmd {
public:
    BuildCmd(float duration, bool secondFrameSet, int32_t workEffect);

    void Start() override;
    void Stop() override;
};

// Study at a bought science object, paid with the level's tech points as it goes: the object's
// progress grows until it reaches the object's required time, or the study's own time runs out.
// Too few tech points end it with the villager saying so, and block its pattern for a while.
class ResearchObjectWork : public WorkCmd {
public:
    static constexpr float kBlockSeconds = 30.0f;
    // The indicator of the tech points spent rises from this far above the villager.
    static constexpr float kSignHeight = 100.0f;
    // The product icon of the tech points spent.
    static constexpr size_t kResearchIcon = 14;

    ResearchObjectWork(KXObjects::IGameObject* researchObject, bool secondFrameSet, int32_t soundId,
                       int32_t workEffect, bool playSound, bool renewSound);
    ~ResearchObjectWork() override;

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    // 10 to 30 seconds; the sound waits for the first renewal.
    void Start() override;
    bool Update(float dt, float t) override;

    bool HasStepped() const noexcept { return m_stepped; }

private:
    // The tech points do not cover the cost: the villager says so and the pattern is blocked.
    void Refuse(CKXLevel& level, CKXUnit& unit);
    // Takes the points off the level's; a change of the whole points shows over the villager.
    void Spend(CKXLevel& level, const CKXUnit& unit, float points);

    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    float m_stepTime = 0.0f;
    float m_stepPeriod = 0.0f;
    bool m_stepped = false;
    bool m_periodPassed = false;
};

// Study at the science house: earns tech points once a half of its 5 to 8 seconds has passed, and
// the rest at its last update, so that all the time studied is paid.
class ScienceEarnTechpoints : public CBaseComand {
public:
    ScienceEarnTechpoints() : CBaseComand(0.0f) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetPeriod() const noexcept { return m_period; }
    float GetAccumulated() const noexcept { return m_accumulated; }
    int32_t GetSoundKey() const noexcept { return m_soundKey; }

private:
    // The time accumulated paid in tech points and skill; the science house hears the whole points.
    void Earn(CKXLevel& level, CKXUnit& unit);

    float m_accumulated = 0.0f;
    float m_period = 0.0f;
    bool m_started = true;
    bool m_periodPassed = false;
    int32_t m_soundKey = 0;
};

// Adds to one of the unit's skill work counts and ends at once.
class AddUnitSkill : public CBaseComand {
public:
    explicit AddUnitSkill(int32_t skill, int32_t amount = 1) : CBaseComand(0.0f), m_skill(skill), m_amount(amount) {}

    void Start() override;

private:
    int32_t m_skill;
    int32_t m_amount;
};

// One builder's step of progress on the building, by the command's unit; ends at once.
class CmdAddBuildProgress : public CBaseComand {
public:
    explicit CmdAddBuildProgress(Ostrel::ref_ptr<KXObjects::CKXBuilding> building);
    ~CmdAddBuildProgress() override;

    void Start() override;

private:
    Ostrel::ref_ptr<KXObjects::CKXBuilding> m_building;
};

} // namespace KXCommands

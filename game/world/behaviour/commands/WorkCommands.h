#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class CKXBuilding;
}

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

#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/scene/KeyFramer.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class CKXBench;
}

namespace KXCommands {

// Lies on the ground in 15-second spells until rested; a customer gets up after the first. The
// spell's time left is the base record's remaining time, so a restored step goes on where it was.
class CmdLayOnGround : public CBaseComand {
public:
    static constexpr float kSpellSeconds = 15.0f;

    CmdLayOnGround() : CBaseComand(kSpellSeconds) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetTimer() const noexcept { return m_remaining; }
};

// Rests on a bench in spells of the period until rested; ends when the bench is gone or another
// unit has taken it.
class CmdBenchSeat : public CBaseComand {
public:
    static constexpr int32_t kStateChunkId = 44826;

    CmdBenchSeat(KXObjects::CKXBench* bench, float period);
    ~CmdBenchSeat() override;

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    // On reading, a bench missing from the level throws, and the fresh command stays.
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetTimer() const noexcept { return m_timer; }
    KXObjects::CKXBench* GetBench() const noexcept { return m_bench.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXBench> m_bench;
    float m_timer = 0.0f;
    float m_period;
    bool m_failed = false;
    int32_t m_spare[2] = {0, 0};
};

// Talking: fun and rest grow while the time lasts, at least for one update.
class TalkingCmd : public CBaseComand {
public:
    explicit TalkingCmd(float duration) : CBaseComand(duration) {}

    bool Update(float dt, float t) override;
};

// Holds the death pose for ever; the unit's dead state ends the pattern from outside.
class CmdDeath : public CBaseComand {
public:
    CmdDeath() : CBaseComand(0.0f) {}

    bool Update(float dt, float t) override;
};

// Shakes the head over 0.85 s, saying "no" in the unit's voice.
class ShakeHeadCmd : public CBaseComand {
public:
    ShakeHeadCmd();

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    // The heading in radians at the time.
    float GetAngle(float seconds) const { return m_curve.Evaluate(seconds); }
    float GetLength() const noexcept { return m_length; }

private:
    Ostrel::KeyFramer::CLinearCurve<float, float> m_curve;
    float m_length = 0.0f;
    float m_elapsed = 0.0f;
};

// The "no" sound: a child's by sex, else the adult's of its sex, one of three by the voice number.
int32_t NoSoundOf(bool child, bool male, int32_t voice) noexcept;

} // namespace KXCommands

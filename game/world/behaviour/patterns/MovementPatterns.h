#pragma once

#include <cstdint>

#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/objects/GameObjectTarget.h"

namespace KXPatterns {

// Walks to a target, then stands looking ahead for the wait time.
class CMovePattern : public CBasePattern {
public:
    // Mode 1 asks for the path ahead of the other requests (an order of the player).
    CMovePattern(float waitSeconds, const CGameObjectTarget& target, uint8_t mode);

    void Start() override;

    const CGameObjectTarget& GetTarget() const noexcept { return m_target; }
    uint8_t GetMode() const noexcept { return m_mode; }
    float GetWaitTime() const noexcept { return m_wait; }

private:
    CGameObjectTarget m_target;
    uint8_t m_mode;
    float m_wait;
};

// Stands still for a while, looking ahead.
class UnitStayPtr : public CBasePattern {
public:
    explicit UnitStayPtr(float seconds, const char* actionKey = "ACT_UNIT_STAY");

    void Start() override;

    float GetStayTime() const noexcept { return m_seconds; }

private:
    float m_seconds;
    Ostrel::CString m_key;
};

// Runs off in a random direction at a raised speed; the speed is normal again when it stops.
class RunAwayPtr : public CBasePattern {
public:
    static constexpr int32_t kPatternId = 115;
    static constexpr float kMinDistance = 75.0f;
    static constexpr float kMaxDistance = 768.0f;
    static constexpr float kModifierSeconds = 60.0f;

    RunAwayPtr();

    void Start() override;
    void Stop() override;

    // Where the run goes; set by Start.
    Ostrel::Geometry::CPoint GetGoal() const noexcept { return m_goal; }

private:
    float m_minDistance = kMinDistance;
    float m_maxDistance = kMaxDistance;
    Ostrel::Geometry::CPoint m_goal{0, 0};
};

// A panicking animal flees from a point: straight away from it, turned by up to half the spread
// either way, over the flee distance.
class PainkPtr : public CBasePattern {
public:
    PainkPtr(float fleeDistance, float spread, int32_t dangerX, int32_t dangerY);

    void Start() override;

    Ostrel::Geometry::CPoint GetGoal() const noexcept { return m_goal; }

private:
    float m_distance;
    float m_spread;
    int32_t m_dangerX;
    int32_t m_dangerY;
    Ostrel::Geometry::CPoint m_goal{0, 0};
};

// The flee offset: the direction from the danger to the unit (zero when the two coincide) turned
// by the angle and scaled by the distance, each axis truncated to whole pixels.
Ostrel::Geometry::CPoint FleeOffset(Ostrel::Geometry::CPoint from, Ostrel::Geometry::CPoint danger, float angle,
                                    float distance) noexcept;

// Sets the unit's speed modifier of the kind of motion (0 normal, 2 running) for the seconds.
void SetMotionSpeed(KXObjects::CKXBaseUnit& unit, int32_t motionKind, float seconds);

} // namespace KXPatterns

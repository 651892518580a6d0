#pragma once

#include <cstdint>
#include <vector>

#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/Command.h"
#include "game/world/objects/GameObjectTarget.h"

namespace KXObjects {
class CKXBaseUnit;
}

namespace KXCommands {

// Walks the unit to a target: asks the level for a path, waits for the answer and then runs while
// the unit follows its route. An answer that never comes makes the unit drop its pattern after a
// minute (telegram 1 to itself, every update from then on).
class MoveCmd : public CBaseComand {
public:
    static constexpr int32_t kChunkId = 44822;
    static constexpr float kTimeOut = 60.0f;

    // Urgent asks for a path right behind the search at the head of the level's queue.
    MoveCmd(const CGameObjectTarget& target, bool urgent);

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    // Chunk 44800, then an empty chunk 44822.
    void Serialize(Ostrel::CArchive& archive) override;
    // 62, and 61 naming this command's request (an int payload), are the path finder's answer.
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    // The unit stands, its requests are cancelled and its route cleared.
    void Stop() override;

    bool HasArrived() const noexcept { return m_arrived; }
    const CGameObjectTarget& GetTarget() const noexcept { return m_target; }
    int32_t GetRequestId() const noexcept { return m_requestId; }
    float GetTimeOut() const noexcept { return m_timeOut; }

private:
    CGameObjectTarget m_target;
    bool m_arrived = false;
    bool m_urgent;
    float m_timeOut = 0.0f;
    int32_t m_requestId = 0;
};

// Follows a target that may move: asks for a path again whenever the target has moved on or the
// route has run out, tells the target once when it comes within 300 pixels (telegram 90), and ends
// within 20 pixels. Telegram 91 from the target ends the pursuit (the unit drops its pattern).
class PursuitCmd : public CBaseComand {
public:
    explicit PursuitCmd(const CGameObjectTarget& target) : CBaseComand(0.0f), m_target(target) {}

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    bool IsPathPending() const noexcept { return m_pathPending; }
    bool HasTold() const noexcept { return m_told; }
    Ostrel::Geometry::CVector2 GetLastGoal() const noexcept { return m_lastGoal; }

private:
    CGameObjectTarget m_target;
    Ostrel::Geometry::CVector2 m_lastGoal{0.0f, 0.0f};
    bool m_told = false;
    bool m_pathPending = false;
};

// Walks up to another unit and stops 35 to 40 pixels from it (within 50 when told to stop near),
// calling it to the meeting (telegram 4) every 5 seconds within 250 pixels when asked to. Gives
// up after 60 seconds spent 40 pixels or more away.
class MeetWithCmd : public CBaseComand {
public:
    static constexpr int32_t kMeetingPattern = 104;
    // How far short of the target a unit from outside the band aims: the band's outer edge less
    // the vehicle's arrival distance and the rounding to a whole pixel.
    static constexpr float kApproachDistance = 37.0f;

    MeetWithCmd(const CGameObjectTarget& target, bool callOut);

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    void SetStopNear(bool stopNear) noexcept { m_stopNear = stopNear; }
    bool IsPathPending() const noexcept { return m_pathPending; }
    Ostrel::Geometry::CVector2 GetLastGoal() const noexcept { return m_lastGoal; }

private:
    // Asks for a path to the point and waits for the answer.
    void RequestPath(KXObjects::CKXBaseUnit& unit, Ostrel::Geometry::CVector2 point);

    CGameObjectTarget m_target;
    Ostrel::Geometry::CVector2 m_lastGoal{0.0f, 0.0f};
    bool m_pathPending = false;
    bool m_callOut;
    float m_callTimer = 0.0f;
    bool m_stopNear = false;
};

// Turns the unit toward its target, or to a fixed angle when it has none; ends in the tick it
// starts.
class LookAtCmd : public CBaseComand {
public:
    explicit LookAtCmd(float angle);
    explicit LookAtCmd(const CGameObjectTarget& target);

    void Start() override;

private:
    CGameObjectTarget m_target;
    float m_angle;
};

// Hops in place: each hop takes half a second and rises 10 pixels.
class CmdJump : public CBaseComand {
public:
    explicit CmdJump(int32_t hops) : CBaseComand(0.0f), m_hops(hops) {}

    void Start() override;
    bool Update(float dt, float t) override;
    // Back on the ground where it started.
    void Stop() override;

private:
    int32_t m_hops;
    Ostrel::Geometry::CVector2 m_start;
    float m_elapsed = 0.0f;
};

// Sets one of the unit's speed modifiers for a minute; a negative slot asks the unit which slot and
// factor the kind of motion has. Nothing is restored when it stops.
class CmdSetSpeedMul : public CBaseComand {
public:
    CmdSetSpeedMul(int32_t slot, float factor, int32_t motionKind = 0)
        : CBaseComand(0.0f), m_slot(slot), m_factor(factor), m_motionKind(motionKind)
    {
    }

    void Start() override;
    float GetPreviousFactor() const noexcept { return m_previous; }

private:
    int32_t m_slot;
    float m_factor;
    float m_previous = 1.0f;
    int32_t m_motionKind;
};

// Makes the owner pattern go on with another of its children in the same tick; used for loops.
class CGoTo : public CBaseComand {
public:
    explicit CGoTo(int32_t childIndex) : CBaseComand(0.0f), m_childIndex(childIndex) {}

    bool Update(float dt, float t) override;

    int32_t GetChildIndex() const noexcept { return m_childIndex; }

private:
    int32_t m_childIndex;
};

// Scatters a point: adds to each coordinate a random distance in [min, max) (exactly min when the
// two are equal) with a random sign.
void OffsetPointRandomly(Ostrel::Geometry::CPoint& point, int32_t min, int32_t max);

} // namespace KXCommands

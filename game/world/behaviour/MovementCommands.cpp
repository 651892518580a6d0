/*
 * Moves and turns a unit on behalf of its behaviour pattern. The walking commands share one
 * scheme: Start resets the state, a path is requested from the level, OnTelegram records the path
 * finder's answer, and Update returns true for as long as the command has to go on. The route
 * itself lives in the unit's vehicle, so these commands watch its progress rather than step along
 * it. MoveCmd asks once, in Start, whereas PursuitCmd and MeetWithCmd ask again from Update and
 * use a pending flag to keep to one open request at a time. The shorter commands turn the unit,
 * make it hop, change its speed or redirect the owner pattern.
 */
#include "game/world/behaviour/MovementCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"

namespace KXCommands {

namespace {

void CancelPathRequests(CKXLevel* level, const KXObjects::IGameObject* unit)
{
    if (level != nullptr && level->GetPathRequests() != nullptr && unit != nullptr) {
        level->GetPathRequests()->CancelRequestsOf(unit);
    }
}

// The request id of a path-found telegram; false for a payload that is not an int box.
bool ReadRequestId(const KXObjects::CTelegram& telegram, int32_t& id)
{
    // The kind is checked before GetInt, so id is written only on success and the caller's value
    // stays untouched otherwise.
    const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram.GetUserData();
    if (payload == nullptr || payload->GetKind() != KXObjects::CUserData::kInt) {
        return false;
    }
    id = payload->GetInt();
    return true;
}

bool IsAlive(const KXObjects::IGameObject* object) noexcept
{
    // Stricter than a plain reference count test: an object already marked for removal is not
    // worth a telegram.
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval();
}

float DistanceSquared(Ostrel::Geometry::CVector2 a, Ostrel::Geometry::CVector2 b) noexcept
{
    // No square root is taken, so callers compare with squared limits: 400 stands for 20 pixels,
    // 1600 for 40 and 90000 for 300.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

Ostrel::Geometry::CVector2 ToVector(Ostrel::Geometry::CPoint point) noexcept
{
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Asks the level for a path for the unit, which from now on waits for that request.
void AskForPath(CKXLevel* level, KXObjects::CKXBaseUnit& unit, Ostrel::Geometry::CVector2 goal)
{
    if (level == nullptr) {
        return;
    }
    unit.SetPathRequest(level->FindPathAsync(Ostrel::ref_ptr<KXObjects::IGameObject>(&unit), 0, goal.x, goal.y));
}

bool HasRouteLeft(const KXObjects::CKXBaseUnit& unit) noexcept
{
    // A unit without a vehicle counts as having no route left.
    return unit.GetVehicle() != nullptr && !unit.GetVehicle()->path.IsFinished();
}

void RestartRoute(KXObjects::CKXBaseUnit& unit) noexcept
{
    if (unit.GetVehicle() != nullptr) {
        unit.GetVehicle()->path.index = 0;
    }
}

} // namespace

// --- CGoTo ---------------------------------------------------------------------------------------

bool CGoTo::Update(float /*dt*/, float /*t*/)
{
    // Child 3 stores 2, which the list's own step turns into 3; child 0 stores -1 and becomes 0. A
    // negative child stores -2, which becomes -1 after the step.
    if (KXPatterns::CBasePattern* owner = GetOwner()) {
        // The list steps past the index it is given; a negative child ends the list rather than
        // wrapping round.
        owner->SetCurrentIndex(m_childIndex >= 0 ? m_childIndex - 1 : -2);
    }
    // Ending at once is what lets the list take its step in the same tick.
    return false;
}

// --- MoveCmd -------------------------------------------------------------------------------------

MoveCmd::MoveCmd(const CGameObjectTarget& target, bool urgent) : CBaseComand(0.0f), m_target(target), m_urgent(urgent)
{
}

void MoveCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get()) {
        ids.push_back(object->GetId());
    }
}

void MoveCmd::Serialize(Ostrel::CArchive& archive)
{
    // The base part comes first in both directions; reading has to follow the order of writing.
    SerializeBase(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChunkId);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kChunkId);
    chunk.Check(archive);
}

bool MoveCmd::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    // A failure is accepted without comparing request ids. It also sets m_arrived, which here
    // means that an answer has come, not that the unit is at the goal.
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_NOT_FOUND) {
        m_arrived = true;
        return true;
    }
    int32_t id = 0;
    // The id check keeps a late answer to an earlier request from starting the walk. Such a
    // telegram is reported as not handled.
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND && ReadRequestId(*telegram, id) && id == m_requestId) {
        m_arrived = true;
        if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
            unit->SetActivity(1);
        }
        return true;
    }
    return false;
}

void MoveCmd::Start()
{
    CBaseComand::Start();
    // Both fields are reset so that a command started again, as in a loop, waits for a new answer
    // with the full minute ahead of it.
    m_arrived = false;
    m_timeOut = kTimeOut;
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    CKXLevel* level = GetLevel();
    const Ostrel::Geometry::CPoint goal = m_target.GetPoint(unit.get());
    // The request id stays 0 without a level or a unit; nothing has been asked then, and Update
    // runs into the time-out.
    m_requestId = level != nullptr && unit != nullptr
                      ? level->FindPathAsync(unit, m_urgent ? 1 : 0, static_cast<float>(goal.x), static_cast<float>(goal.y))
                      : 0;
    if (unit != nullptr) {
        // The unit is given the same id that OnTelegram compares, and it stands idle until the
        // path is found.
        unit->SetPathRequest(m_requestId);
        unit->SetActivity(0);
    }
}

bool MoveCmd::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (m_arrived) {
        // Once answered, the command lasts as long as the route has points left. After a failed
        // search with no route in the vehicle, it therefore ends at the next update.
        return unit != nullptr && unit->GetVehicle() != nullptr && !unit->GetVehicle()->path.IsFinished();
    }
    // The clock runs only while no answer has come. With dt of 0.5 the 120th update brings it to
    // exactly 0, which no longer passes the test below, so the telegram goes out in that update.
    m_timeOut -= dt;
    if (m_timeOut > 0.0f) {
        return true;
    }
    // No answer for a minute: the unit gives the pattern up, and is told so until it does.
    if (unit != nullptr) {
        SendUnitTelegram(unit.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr);
    }
    return true;
}

void MoveCmd::Stop()
{
    CBaseComand::Stop();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    unit->SetActivity(0);
    // Requests are cancelled by unit, not by id, so whatever the unit still has queued goes too.
    // Otherwise an answer could arrive after the route is cleared.
    CancelPathRequests(GetLevel(), unit.get());
    if (unit->GetVehicle() != nullptr) {
        unit->GetVehicle()->path.Clear();
    }
}

// --- PursuitCmd ----------------------------------------------------------------------------------

void PursuitCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get()) {
        ids.push_back(object->GetId());
    }
}

bool PursuitCmd::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    switch (telegram->GetId()) {
    case KXObjects::ETelegramID::PATH_FOUND:
        // Clearing the flag allows Update to ask again. Any path answer does this, since the
        // request id is not compared here.
        m_pathPending = false;
        if (unit != nullptr) {
            // The new route is followed from its first point, whatever index the previous one had
            // reached.
            RestartRoute(*unit);
        }
        return true;
    case KXObjects::ETelegramID::PATH_NOT_FOUND:
        m_pathPending = false;
        return true;
    case KXObjects::ETelegramID::PURSUIT_NOTICE:
        // The null sender is refused explicitly: with a target that resolves to no object, null
        // would equal null and an anonymous notice would end the pursuit.
        if (unit == nullptr || telegram->GetSender() == nullptr || telegram->GetSender() != m_target.Get()) {
            return false;
        }
        SendUnitTelegram(unit.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr);
        return true;
    default:
        return false;
    }
}

void PursuitCmd::Start()
{
    CBaseComand::Start();
    // Resetting both flags lets a restarted pursuit tell its target again and ask for a path
    // without waiting for an old answer.
    m_told = false;
    m_pathPending = false;
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetActivity(1);
    }
}

bool PursuitCmd::Update(float /*dt*/, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    CKXLevel* level = GetLevel();
    if (unit == nullptr) {
        return false;
    }
    const Ostrel::Geometry::CVector2 position = unit->GetPosition();
    Ostrel::Geometry::CVector2 goal = ToVector(m_target.GetPoint(unit.get()));
    // A target on blocked ground is followed to the nearest walkable spot.
    if (level != nullptr) {
        // The goal is adjusted in place before any distance is taken, so the arrival test, the
        // comparison with m_lastGoal and the request all use the same walkable point.
        level->FindNearestFreePoint(goal.x, goal.y);
    }
    const float distance = DistanceSquared(position, goal);
    // Tested first, so a pursuit that begins within 20 pixels ends without a path request and
    // without telling the target.
    if (distance < 400.0f) {
        return false;
    }
    // A target that drifts (14, 14) from the last goal gives 392 and keeps the old route; (15, 15)
    // gives 450 and brings a new request. While an answer is awaited neither reason counts, so a
    // fast target cannot flood the queue.
    if (!m_pathPending && (DistanceSquared(goal, m_lastGoal) > 400.0f || !HasRouteLeft(*unit))) {
        AskForPath(level, *unit, goal);
        m_lastGoal = goal;
        m_pathPending = true;
    }
    if (!m_told && distance < 90000.0f) {
        // Set before the target is looked up, so this is tried once per start even if there is no
        // object to tell.
        m_told = true;
        if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get()) {
            SendUnitTelegram(object.get(), KXObjects::ETelegramID::PURSUIT_TIMER, nullptr);
        }
    }
    return true;
}

void PursuitCmd::Stop()
{
    CBaseComand::Stop();
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        if (auto* villager = dynamic_cast<CKXUnit*>(unit.get())) {
            villager->StopMoving();
        }
    }
}

// --- MeetWithCmd ---------------------------------------------------------------------------------

// What is left of the band beyond the approach point, less half a pixel's diagonal of rounding,
// must hold the vehicle's arrival distance.
static_assert((40.0f - MeetWithCmd::kApproachDistance - 0.75f) * (40.0f - MeetWithCmd::kApproachDistance - 0.75f) >
              CLinearVehicle::kArrivalDistanceSq);

// The 60 seconds passed to the base are the allowance that Update counts down in m_remaining.
MeetWithCmd::MeetWithCmd(const CGameObjectTarget& target, bool callOut)
    : CBaseComand(60.0f), m_target(target), m_callOut(callOut)
{
}

void MeetWithCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get()) {
        ids.push_back(object->GetId());
    }
}

bool MeetWithCmd::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND) {
        // As in the pursuit, any path answer releases the flag; the route then starts from its
        // first point.
        m_pathPending = false;
        if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
            RestartRoute(*unit);
        }
        return true;
    }
    if (telegram->GetId() == KXObjects::ETelegramID::PATH_NOT_FOUND) {
        m_pathPending = false;
        return true;
    }
    return false;
}

void MeetWithCmd::Start()
{
    CBaseComand::Start();
    m_pathPending = false;
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        unit->SetActivity(1);
    }
}

void MeetWithCmd::RequestPath(KXObjects::CKXBaseUnit& unit, Ostrel::Geometry::CVector2 point)
{
    // The flag is raised after asking and stays up until OnTelegram sees either answer; until then
    // Update makes no further request.
    AskForPath(GetLevel(), unit, point);
    m_pathPending = true;
}

bool MeetWithCmd::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return false;
    }
    const Ostrel::Geometry::CVector2 position = unit->GetPosition();
    const Ostrel::Geometry::CVector2 target = ToVector(m_target.GetPoint(unit.get()));
    const float distance = DistanceSquared(position, target);
    // This looser limit comes before the band test, so with m_stopNear set even a unit closer than
    // 35 pixels is done and does not step back.
    if (m_stopNear && distance <= 2500.0f) {
        return false;
    }
    // The point 40 pixels from the target toward the unit.
    const auto besideTarget = [&]() -> Ostrel::Geometry::CVector2 {
        // The length is a divisor, so this must not run at distance 0; the step back below uses a
        // fixed point to the left when the squared distance is 0.01 or less.
        const float length = std::sqrt(distance);
        return {target.x + (position.x - target.x) / length * 40.0f, target.y + (position.y - target.y) / length * 40.0f};
    };
    if (distance < 1600.0f) {
        // The band runs from 35 (1225) up to but not including 40 (1600): at 37 pixels the squared
        // distance is 1369 and the meeting is reached.
        if (distance >= 1225.0f) {
            return false;
        }
        // Too close: step back to 40 pixels, or to the left when standing on the target.
        if (!m_pathPending && unit->IsAtRouteEnd()) {
            // This runs only at a route's end with no request open, so a step back already under
            // way is not replaced at every update. From 10 pixels to the right of the target, the
            // aim is 40 pixels to its right.
            RequestPath(*unit, distance <= 0.01f ? Ostrel::Geometry::CVector2{position.x - 35.0f, position.y}
                                                 : besideTarget());
        }
        // Returning here skips the countdown and the call-out: time spent too close does not use
        // up the 60 seconds.
        return true;
    }
    if (!m_pathPending && (DistanceSquared(target, m_lastGoal) > 1600.0f || unit->IsAtRouteEnd())) {
        // The vehicle stops up to its arrival distance short of the route's end, on the side it
        // comes from: aimed 40 pixels short, a unit from outside would stay 40 to 42 pixels away,
        // never meet, and ask again every update. Aimed at a whole pixel kApproachDistance short,
        // it stops inside the meeting band.
        const float length = std::sqrt(distance);
        // For a unit at (100, 0) and a target at (0, 0) this gives (37, 0). The test above
        // measures the target against this aimed point, so a target at rest scores 1369 and stays
        // under 1600. If it retreats 4 pixels, the score is 41 squared, 1681, and a new path is
        // requested.
        m_lastGoal = {std::round(target.x + (position.x - target.x) / length * kApproachDistance),
                      std::round(target.y + (position.y - target.y) / length * kApproachDistance)};
        RequestPath(*unit, m_lastGoal);
    }
    if (m_callOut && distance < 62500.0f) {
        // The timer begins at 0, so the first update within 250 pixels calls at once. It is
        // clamped to exactly 0, which the equality test below relies on, and it runs only inside
        // that range.
        m_callTimer = std::max(0.0f, m_callTimer - dt);
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get();
        if (m_callTimer == 0.0f && IsAlive(object.get())) {
            const auto* other = dynamic_cast<const KXObjects::CKXBaseUnit*>(object.get());
            const auto* pattern =
                other != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(other->GetCommand()) : nullptr;
            // A partner already in the meeting pattern is not called again. The timer then stays
            // at 0, so the call goes out as soon as the partner leaves that pattern while still in
            // range.
            if (pattern == nullptr || pattern->GetPatternId() != kMeetingPattern) {
                SendUnitTelegram(object.get(), KXObjects::ETelegramID::MEET_WITH, nullptr);
                m_callTimer = 5.0f;
            }
        }
    }
    // Reached only at 40 pixels or more. The time used is not given back when the unit gets a new
    // path, so a target that keeps moving away cannot hold the command forever.
    if (m_remaining > 0.0f) {
        m_remaining -= dt;
        return true;
    }
    return false;
}

void MeetWithCmd::Stop()
{
    CBaseComand::Stop();
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        if (auto* villager = dynamic_cast<CKXUnit*>(unit.get())) {
            villager->StopMoving();
        }
    }
}

// --- LookAtCmd -----------------------------------------------------------------------------------

LookAtCmd::LookAtCmd(float angle) : CBaseComand(0.0f), m_angle(angle) {}

// The angle of 0 is what Start falls back on if this target turns out to name nothing.
LookAtCmd::LookAtCmd(const CGameObjectTarget& target) : CBaseComand(0.0f), m_target(target), m_angle(0.0f) {}

void LookAtCmd::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_target.Get();
    const Ostrel::Geometry::CPoint stored = m_target.GetStoredPoint();
    // The fixed angle is used only if the target has no object, no positive object id and a stored
    // point of (0, 0). The point (0, 0) therefore cannot be used as something to look at; it reads
    // as no target.
    if (object == nullptr && m_target.GetObjectId() <= 0 && stored.x == 0 && stored.y == 0) {
        unit->SetHeading(m_angle, true);
        return;
    }
    const Ostrel::Geometry::CPoint point = m_target.GetPoint(unit.get());
    unit->FacePoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

// --- CmdJump -------------------------------------------------------------------------------------

void CmdJump::Start()
{
    CBaseComand::Start();
    m_elapsed = 0.0f;
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        // The ground position is kept because Update places the unit relative to it, and Stop
        // returns the unit there.
        m_start = unit->GetPosition();
    }
}

bool CmdJump::Update(float dt, float /*t*/)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    m_elapsed += dt;
    if (unit != nullptr) {
        unit->SetActivity(1);
        // The absolute value turns each half wave into a hop: the rise is 10 at 0.25 s, back to 0
        // at 0.5 s and 10 again at 0.75 s. It is subtracted from y because smaller y is higher up.
        const float rise = std::fabs(10.0f * std::sin(2.0f * std::numbers::pi_v<float> * m_elapsed));
        unit->PlaceAt({m_start.x, m_start.y - rise});
    }
    // Two hops fit in a second, so 3 hops end at 1.5 s. With 0 hops the first update is also the
    // last.
    return 2.0f * m_elapsed < static_cast<float>(m_hops);
}

void CmdJump::Stop()
{
    CBaseComand::Stop();
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        // The last update seldom falls exactly on a landing, and the command may be stopped in
        // mid-air, so the unit is put down explicitly.
        unit->PlaceAt(m_start);
    }
}

// --- CmdSetSpeedMul ------------------------------------------------------------------------------

void CmdSetSpeedMul::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    if (unit == nullptr) {
        return;
    }
    // The answer is stored in the command itself, so a later start uses the same slot and factor
    // without asking again. The unit may also answer with a negative slot, which the check below
    // catches.
    if (m_slot < 0) {
        const std::pair<int32_t, float> asked = unit->GetSpeedFactor(m_motionKind);
        m_slot = asked.first;
        m_factor = asked.second;
    }
    std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit->GetSpeedModifiers();
    // The unit's table has a fixed set of slots: a slot it does not have is left alone.
    if (m_slot < 0 || static_cast<size_t>(m_slot) >= modifiers.size()) {
        return;
    }
    KXObjects::CKXBaseUnit::SpeedModifier& modifier = modifiers[static_cast<size_t>(m_slot)];
    // The old factor is read before the slot is overwritten; it is only kept for
    // GetPreviousFactor.
    m_previous = modifier.factor;
    modifier = {m_factor, 60.0f};
}

// --- Helpers -------------------------------------------------------------------------------------

void OffsetPointRandomly(Ostrel::Geometry::CPoint& point, int32_t min, int32_t max)
{
    Ostrel::CRandomGenerator& random = GetUnitRandomGenerator();
    const auto distance = [&]() -> int32_t {
        // Covers the empty range and also keeps the span below from being 0, which would be a
        // division by zero in the remainder.
        if (max <= min) {
            return min;
        }
        // The subtraction is done in 64 bits because the span may not fit in 32 signed bits: from
        // -2000000000 to 2000000000 it is 4000000000. For 5 and 8 the span is 3, giving distances
        // 5, 6 or 7.
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int32_t>(static_cast<int64_t>(min) + random.Next() % span);
    };
    // The sign is drawn separately, after the distance, so 5 and 8 yield -7 to -5 or 5 to 7 and
    // leave a gap around the original point. The order of the draws fixes the results for a given
    // generator state.
    const auto withSign = [&](int32_t value) { return random.Next() % 2 == 0 ? value : -value; };
    point.x += withSign(distance());
    point.y += withSign(distance());
}

} // namespace KXCommands

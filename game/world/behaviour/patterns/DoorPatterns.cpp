/*
 * Sends a villager into a building for a set time and brings it out again, and works out the door
 * point it walks to. Start queues the walk, the begin and end telegrams and the pause between
 * them, with the inside bit set around that stretch. Stop reads the same bit to learn whether the
 * visit was cut short and has to be undone. The door helpers turn the outline of the building's
 * current state into one whole map pixel.
 */
#include "game/world/behaviour/patterns/DoorPatterns.h"

#include <cmath>
#include <limits>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/KXUnit.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;

// A pointer that is not null is not enough: the object must still have a reference count above
// zero.
bool IsAlive(const KXObjects::IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// Halves go upward, also below zero: 2.5 gives 3 and -2.5 gives -2. NaN gives 0, and huge or
// infinite values are clamped, because casting a float outside the int32_t range is undefined.
int32_t RoundPixel(float value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    // Held as a double because a float cannot store 2147483647 and would round it up to
    // 2147483648, just past the range.
    constexpr double kLimit = 2147483647.0;
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return static_cast<int32_t>(std::fmax(-kLimit, std::fmin(kLimit, rounded)));
}

} // namespace

// Averages the outline's points and ignores their z. Corners at (10,20), (30,20), (30,60) and
// (10,60) sum to 80 and 160, and divided by 4 they give the point (20,40).
std::optional<Ostrel::Geometry::CVector2> GetDoorPoint(const KXObjects::CGamePlaceObject& building)
{
    const KXObjects::CGameObjectState* state = building.GetCurrentStatePtr();
    if (state == nullptr || !state->doorShape.IsBound() || state->doorShape.IsEmpty()) {
        return std::nullopt;
    }
    const auto& points = state->doorShape.GetPoints();
    // Guards the division by the count below.
    if (points.empty()) {
        return std::nullopt;
    }
    double x = 0.0;
    double y = 0.0;
    for (const Ostrel::Geometry::CVector3& point : points) {
        x += point.x;
        y += point.y;
    }
    const auto count = static_cast<double>(points.size());
    return Ostrel::Geometry::CVector2{static_cast<float>(x / count), static_cast<float>(y / count)};
}

Ostrel::Geometry::CPoint RoundDoorPoint(Ostrel::Geometry::CVector2 point) noexcept
{
    return {RoundPixel(point.x), RoundPixel(point.y)};
}

// --- DoorEnterPtr --------------------------------------------------------------------------------

DoorEnterPtr::DoorEnterPtr(KXObjects::IGameObject* building, float secondsInside)
    : CBasePattern(0), m_building(building), m_timeInside(secondsInside)
{
}

DoorEnterPtr::~DoorEnterPtr() = default;

void DoorEnterPtr::CollectUsedObjects(std::vector<int32_t>& ids)
{
    // The building alone: the walk's target is the building or a point beside it.
    if (IsAlive(m_building.get())) {
        ids.push_back(m_building->GetId());
    }
}

// The target starts as the building itself and is replaced by the door pixel when the building is
// a CGamePlaceObject whose current state has a door.
void DoorEnterPtr::Start()
{
    KXObjects::IGameObject* building = m_building.get();
    if (!IsAlive(building)) {
        // Nothing to walk to or to tell: the empty list ends at the first update.
        return;
    }
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CGameObjectTarget target(building, 0, 0);
    if (const auto* placed = dynamic_cast<const KXObjects::CGamePlaceObject*>(building)) {
        if (const std::optional<Ostrel::Geometry::CVector2> door = GetDoorPoint(*placed)) {
            const Ostrel::Geometry::CPoint at = RoundDoorPoint(*door);
            target = CGameObjectTarget(static_cast<float>(at.x), static_cast<float>(at.y));
        }
    }
    m_walkTarget = target;
    AddCommand(new KXCommands::MoveCmd(target, false));
    // Trigger 0 is the bit that IsInside tests. It is set before USE_BEGIN goes out, so a Stop at
    // any moment after that telegram knows there is a visit to end.
    AddCommand(new KXCommands::SetPatternTrigCmd(0, true));
    AddCommand(
        new KXCommands::SendTelegramCmd(unit.get(), building, KXObjects::ETelegramID::USE_BEGIN, nullptr, 0.0f));
    AddCommand(new KXCommands::PauseCmd(m_timeInside));
    AddCommand(new KXCommands::SendTelegramCmd(unit.get(), building, KXObjects::ETelegramID::USE_END, nullptr, 0.0f));
    AddCommand(new KXCommands::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new KXCommands::LookAtCmd(kPi));
    // Cleared last; from here on Stop finds nothing to undo.
    AddCommand(new KXCommands::SetPatternTrigCmd(0, false));
}

// Undoes whatever part of the visit is still open. After a full run the inside bit is clear, so
// only the subscription is removed. After an interruption the villager is shown again and the
// building gets the USE_END that the dropped list can no longer send.
void DoorEnterPtr::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    KXObjects::IGameObject* building = m_building.get();
    if (level != nullptr && IsAlive(unit.get()) && IsAlive(building)) {
        if (auto* listener = dynamic_cast<KXObjects::CTelegramListner*>(level->GetTelegramListenerPtr())) {
            listener->RemoveListener(unit.get(), building);
        }
    }
    if (IsInside()) {
        if (auto* villager = dynamic_cast<CKXUnit*>(unit.get()); villager != nullptr && villager->GetRefCount() > 0) {
            villager->SetInside(false);
        }
        // The building would otherwise keep the villager recorded as inside, also in a save.
        if (IsAlive(building)) {
            SendUnitTelegram(building, KXObjects::ETelegramID::USE_END, nullptr, 0.0f);
        }
    }
    CBasePattern::Stop();
}

} // namespace KXPatterns

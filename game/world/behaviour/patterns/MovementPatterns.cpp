/*
 * Fills the command lists of the plain movement behaviours: walk and wait, stand still, and two
 * kinds of flight. A pattern's Start does not move the unit itself; it queues commands that do so
 * later. Both flights work out a goal from the unit's location and its random generator, ask for
 * the running speed, and queue one move to the goal. SetMotionSpeed is the shared way to change
 * speed: it overwrites one slot of the unit's modifier table, so changes to the same slot replace
 * each other.
 */
#include "game/world/behaviour/patterns/MovementPatterns.h"

#include <cmath>
#include <limits>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/units/KXBaseUnit.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;

// A float pixel distance as a whole one, within the int range; NaN gives 0.
int32_t TruncatePixels(float value) noexcept
{
    // fmin and fmax drop a NaN operand, so without this test a NaN would come out as the upper
    // limit of 1000000000.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr float kLimit = 1.0e9f;
    // The clamp comes before the cast because casting a float outside the int range is undefined.
    // The cast cuts toward zero: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int32_t>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

} // namespace

void SetMotionSpeed(KXObjects::CKXBaseUnit& unit, int32_t motionKind, float seconds)
{
    // The pair holds the table slot first and the speed factor second.
    const std::pair<int32_t, float> asked = unit.GetSpeedFactor(motionKind);
    std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit.GetSpeedModifiers();
    // A slot the unit's table lacks is left alone.
    if (asked.first < 0 || static_cast<size_t>(asked.first) >= modifiers.size()) {
        return;
    }
    modifiers[static_cast<size_t>(asked.first)] = {asked.second, seconds};
}

// --- CMovePattern --------------------------------------------------------------------------------

CMovePattern::CMovePattern(float waitSeconds, const CGameObjectTarget& target, uint8_t mode)
    : CBasePattern(0), m_target(target), m_mode(mode), m_wait(waitSeconds)
{
}

void CMovePattern::Start()
{
    SetName("ACT_MOVING");
    AddCommand(new KXCommands::MoveCmd(m_target, m_mode == 1));
    AddCommand(new KXCommands::SetLocaleTextCmd("ACT_UNIT_STAY"));
    AddCommand(new KXCommands::LookAtCmd(kPi));
    AddCommand(new KXCommands::WaitCmd(m_wait));
}

// --- UnitStayPtr ---------------------------------------------------------------------------------

UnitStayPtr::UnitStayPtr(float seconds, const char* actionKey)
    : CBasePattern(0), m_seconds(seconds), m_key(actionKey != nullptr ? actionKey : "ACT_UNIT_STAY")
{
}

void UnitStayPtr::Start()
{
    SetName(m_key.c_str());
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit()) {
        unit->SetActivity(0);
    }
    AddCommand(new KXCommands::LookAtCmd(kPi));
    AddCommand(new KXCommands::WaitCmd(m_seconds));
}

// --- RunAwayPtr ----------------------------------------------------------------------------------

RunAwayPtr::RunAwayPtr() : CBasePattern(kPatternId) {}

void RunAwayPtr::Start()
{
    SetName("ACT_RUN_AWAY_PTR");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    // Without a unit nothing is queued and the goal keeps its former value.
    if (unit == nullptr) {
        return;
    }
    m_goal = unit->GetLocation();
    Ostrel::CRandomGenerator& random = GetUnitRandomGenerator();
    const auto min = static_cast<uint32_t>(m_minDistance);
    const auto span = static_cast<uint32_t>(m_maxDistance - m_minDistance);
    // With 75 and 768 the span is 693, so a draw gives 75 to 767 and the maximum itself is not
    // reached. The span test avoids a modulo by zero when both distances are equal.
    const auto distance = [&]() { return static_cast<int32_t>(min + (span > 0 ? random.Next() % span : 0u)); };
    // The draws in their fixed order: both distances, then both signs.
    const int32_t dx = distance();
    const int32_t dy = distance();
    const bool negativeX = (random.Next() & 1u) != 0;
    const bool negativeY = (random.Next() & 1u) != 0;
    // The axes are drawn apart, so the straight distance runs from about 106 (75 on both) to about
    // 1085 (767 on both).
    m_goal.x += negativeX ? -dx : dx;
    m_goal.y += negativeY ? -dy : dy;
    SetMotionSpeed(*unit, 2, kModifierSeconds);
    AddCommand(new KXCommands::MoveCmd(
        CGameObjectTarget(static_cast<float>(m_goal.x), static_cast<float>(m_goal.y)), false));
}

void RunAwayPtr::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit(); unit != nullptr && unit->GetRefCount() > 0) {
        SetMotionSpeed(*unit, 0, kModifierSeconds);
    }
    CBasePattern::Stop();
}

// --- PainkPtr ------------------------------------------------------------------------------------

Ostrel::Geometry::CPoint FleeOffset(Ostrel::Geometry::CPoint from, Ostrel::Geometry::CPoint danger, float angle,
                                    float distance) noexcept
{
    // Converted before subtracting, so that far apart coordinates cannot overflow an int.
    float dx = static_cast<float>(from.x) - static_cast<float>(danger.x);
    float dy = static_cast<float>(from.y) - static_cast<float>(danger.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coinciding points skip the division by zero and leave the direction, and so the offset, at
    // zero.
    if (length > std::numeric_limits<float>::min()) {
        dx /= length;
        dy /= length;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A plain rotation: direction (1, 0) over distance 200 gives (200, 0) at angle 0 and (0, 200)
    // at a quarter turn.
    return {TruncatePixels(distance * (c * dx - s * dy)), TruncatePixels(distance * (s * dx + c * dy))};
}

PainkPtr::PainkPtr(float fleeDistance, float spread, int32_t dangerX, int32_t dangerY)
    : CBasePattern(0), m_distance(fleeDistance), m_spread(spread), m_dangerX(dangerX), m_dangerY(dangerY)
{
}

void PainkPtr::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit == nullptr) {
        return;
    }
    const Ostrel::Geometry::CPoint at = unit->GetLocation();
    const float r = static_cast<float>(static_cast<double>(GetUnitRandomGenerator().Next()) / 4294967296.0);
    // Centres the turn on zero: a spread of 1.0 with r at 0.25 gives -0.25.
    const float angle = r * m_spread - m_spread * 0.5f;
    const Ostrel::Geometry::CPoint offset = FleeOffset(at, {m_dangerX, m_dangerY}, angle, m_distance);
    m_goal = {at.x + offset.x, at.y + offset.y};
    SetMotionSpeed(*unit, 2, RunAwayPtr::kModifierSeconds);
    AddCommand(new KXCommands::MoveCmd(
        CGameObjectTarget(static_cast<float>(m_goal.x), static_cast<float>(m_goal.y)), false));
}

} // namespace KXPatterns

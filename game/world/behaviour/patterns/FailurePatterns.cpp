/*
 * Covers what a unit does when things go badly: it says why and shakes its head, tells a patient
 * there are no doctors, lies down on the ground or dies. Two of the patterns finish by assigning
 * PATTERN_FIASCO, so FiascoPtr is the common end of a failed attempt. The sick test is shared by
 * the healer's visit and by the name shown while lying down. Of the factories, only the one for
 * lying down can decline.
 */
#include "game/world/behaviour/patterns/FailurePatterns.h"

#include <cmath>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;

// Being sick is not enough: the shown health must also be strictly below kPatientHealth. Null and
// units that are no CKXUnit fail the cast and give false.
bool IsPatient(const KXObjects::CKXBaseUnit* unit)
{
    const auto* villager = dynamic_cast<const CKXUnit*>(unit);
    return villager != nullptr && villager->IsSick() && villager->GetShownNeed(EUnitNeed::HEALTH) < kPatientHealth;
}

} // namespace

// --- UnitSayWithFiasco ---------------------------------------------------------------------------

UnitSayWithFiasco::UnitSayWithFiasco(const Ostrel::CString& text) : CBasePattern(0), m_text(text) {}

// The text comes first because the assignment hands the unit over to another pattern.
void UnitSayWithFiasco::Start()
{
    SetName("ACT_NOTHING");
    AddCommand(new KXCommands::UnitSayCmd(kShowSeconds, m_text));
    AddCommand(new KXCommands::AssignPattern(EPatternID::PATTERN_FIASCO));
}

// --- FiascoPtr -----------------------------------------------------------------------------------

FiascoPtr::FiascoPtr() : CBasePattern(EPatternID::PATTERN_FIASCO) {}

// Steps a little way down, turns, pauses, shakes the head and waits. The goal is a fixed point
// worked out once from where the unit stands now, so it does not move along with the unit during
// the walk.
void FiascoPtr::Start()
{
    SetName("ACT_FIASCO");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    const Ostrel::Geometry::CVector2 at = unit != nullptr ? unit->GetPosition() : Ostrel::Geometry::CVector2{};
    // The fraction is cut toward zero: 103.7 becomes 103 and -2.6 becomes -2. A coordinate that is
    // NaN or infinite becomes 0, so the walk gets a finite goal.
    const float x = std::isfinite(at.x) ? std::trunc(at.x) : 0.0f;
    const float y = std::isfinite(at.y) ? std::trunc(at.y) : 0.0f;
    CGameObjectTarget below(x, y + static_cast<float>(kStepDown));
    AddCommand(new KXCommands::MoveCmd(below, false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
    AddCommand(new KXCommands::WaitCmd(0.5f));
    AddCommand(new KXCommands::ShakeHeadCmd());
    AddCommand(new KXCommands::PauseCmd(3.0f));
}

// --- HealingPtr ----------------------------------------------------------------------------------

HealingPtr::HealingPtr(KXObjects::CKXBaseUnit* patient) : CBasePattern(0), m_patient(patient) {}

// Changes no need of the patient: the visitor walks up, says that there are no doctors and goes on
// to the fiasco. The patient is tested again here, as it may have recovered since the pattern was
// created; the list then stays empty and there is no visit.
void HealingPtr::Start()
{
    SetName("ACT_NOTHING");
    if (!IsPatient(m_patient.get())) {
        return;
    }
    AddCommand(new KXCommands::MeetWithCmd(CGameObjectTarget(m_patient.get(), 0, 0), true));
    AddCommand(new KXCommands::UnitSayCmd("SAY_WE_HAVE_NO_DOCTORS"));
    AddCommand(new KXCommands::AssignPattern(EPatternID::PATTERN_FIASCO));
}

// --- LayOnGroundPtr ------------------------------------------------------------------------------

LayOnGroundPtr::LayOnGroundPtr() : CBasePattern(EPatternID::PATTERN_LAY_ON_GROUND) {}

void LayOnGroundPtr::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    // Only the name differs for a patient; the walk and the lying down are the same.
    SetName(IsPatient(unit.get()) ? "ACT_SICK" : "ACT_LAY_ON_GROUND");
    CGameObjectTarget restPlace;
    // The target holds just the level and the id, with no object pointer. The factory below has
    // already made sure that the place exists.
    restPlace.SetLookup(GetPatternLevel(), GROUND_REST_PLACE);
    AddCommand(new KXCommands::MoveCmd(restPlace, false));
    AddCommand(new KXCommands::CmdLayOnGround());
}

// --- DeathPtr ------------------------------------------------------------------------------------

DeathPtr::DeathPtr() : CBasePattern(EPatternID::PATTERN_DEATH) {}

// Jumps back to position 0 after each CmdDeath, so the list never runs out and the dead unit does
// not move on to another pattern by finishing this one.
void DeathPtr::Start()
{
    SetName("ACT_DEAD");
    AddCommand(new KXCommands::CmdDeath());
    AddCommand(new KXCommands::CGoTo(0));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateDeathPattern(CKXLevel* /*level*/)
{
    return new DeathPtr();
}

CBasePattern* CreateFiascoPattern(CKXLevel* /*level*/)
{
    return new FiascoPtr();
}

CBasePattern* CreateLayOnGroundPattern(CKXLevel* level)
{
    // The walk's target is the rest place: without it the villager would lie down at the map's
    // corner.
    if (RequirePatternObject<KXObjects::CGamePlaceObject>(level, EPatternID::PATTERN_LAY_ON_GROUND, GROUND_REST_PLACE,
                                                          "CGamePlaceObject") == nullptr) {
        // Null declines the pattern, so LayOnGroundPtr is not created without its place.
        return nullptr;
    }
    return new LayOnGroundPtr();
}

} // namespace KXPatterns

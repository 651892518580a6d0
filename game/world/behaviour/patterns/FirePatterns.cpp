/*
 * Sends a villager on a run with a bucket of water against a burning building and ends that run
 * early when the fire goes out. The factory gives a pattern only for an object whose fire burns,
 * and Start tests the fire again before it queues the fill, the run and the pour. Start also
 * registers the villager and the building with the level's telegram listener, which is how the
 * news of the fire reaches OnTelegram. OnTelegram empties the hands and posts a cancel to the
 * villager. Stop undoes what outlives the commands: the registration and the speed.
 */
#include "game/world/behaviour/patterns/FirePatterns.h"

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;

constexpr float kPi = 3.1415927f;
constexpr float kNotBurningBlockSeconds = 300.0f;
constexpr int32_t kRunning = 2;
constexpr int32_t kWalking = 0;

// The target has no offset from the object and also keeps the level and the object's id, so it can
// be looked up by id later.
CGameObjectTarget ApproachOf(CKXLevel* level, KXObjects::IGameObject* object)
{
    CGameObjectTarget target(object, 0, 0);
    target.SetLookup(level, object->GetId());
    return target;
}

// Null for a missing level or for a listener of another type, so callers test the result before
// use.
KXObjects::CTelegramListner* ListenerOf(CKXLevel* level)
{
    return level != nullptr ? dynamic_cast<KXObjects::CTelegramListner*>(level->GetTelegramListenerPtr()) : nullptr;
}

// Takes away water alone; any other load stays in the villager's hands.
void DropWater(CKXUnit& villager)
{
    if (villager.GetCarryItem() == ECarryItem::CARRY_WATER) {
        villager.SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
}

} // namespace

bool IsObjectBurning(const KXObjects::IGameObject* object) noexcept
{
    const KXObjects::CObjectFire* fire = object != nullptr ? object->GetFire() : nullptr;
    return fire != nullptr && fire->IsBurning();
}

int32_t FireWaterPlaceOf(int32_t buildingId) noexcept
{
    // Both buildings named here share the crops' water; SCIENCE_HOUSE, for one, falls through to
    // the river.
    return buildingId == MILL || buildingId == FOOD_STORAGE ? CROPS_WATER_PLACE : RIVER_FIRE_WATER_1;
}

// --- FireDownPtr ---------------------------------------------------------------------------------

FireDownPtr::FireDownPtr(KXObjects::IGameObject* burning) : CBasePattern(0), m_burning(burning)
{
    SetName("ACT_FIRE_DOWN");
}

FireDownPtr::~FireDownPtr() = default;

void FireDownPtr::Start()
{
    SetName("ACT_FIRE_DOWN");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    if (level == nullptr || villager == nullptr) {
        return;
    }
    KXObjects::IGameObject* burning = m_burning.get();
    // Returning from this branch leaves the pattern with no commands and no listener registered.
    if (burning == nullptr || burning->GetRefCount() == 0 || !IsObjectBurning(burning)) {
        // The fire went out before this run began.
        DropWater(*villager);
        return;
    }
    // Registered before any command is queued, so the news can cut the run short at any step. Stop
    // passes the same pair to RemoveListener.
    if (KXObjects::CTelegramListner* listener = ListenerOf(level)) {
        listener->AddListener(villager, burning);
    }
    level->SetEventFlag(ELevelEvent::ON_UNIT_FIRE_DOWN, 1);
    // The running mode stays on the unit after the commands end; Stop writes the walking factor
    // back.
    AddCommand(new Cmd::CmdSetSpeedMul(-1, 1.0f, kRunning));
    // A villager who already holds water skips the whole filling part and runs straight to the
    // fire.
    if (villager->GetCarryItem() != ECarryItem::CARRY_WATER) {
        AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
        // Without a water place on the level only this move is left out: the villager fills the
        // bucket where it stands.
        if (const Ostrel::ref_ptr<KXObjects::IGameObject> water =
                level->GetObjectByID(FireWaterPlaceOf(burning->GetId()))) {
            AddCommand(new Cmd::MoveCmd(ApproachOf(level, water.get()), false));
        }
        AddCommand(new Cmd::WorkCmd(kFillSeconds, false, 0, -1, false, false));
        AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_WATER, 1.0f));
    }
    AddCommand(new Cmd::MoveCmd(ApproachOf(level, burning), false));
    AddCommand(new Cmd::PlaySampleCmd(KXData::WATER_DROP, false));
    AddCommand(new Cmd::PutCarryItem());
    AddCommand(new Cmd::FireDownCmd(burning));
    AddCommand(new Cmd::LookAtCmd(kPi));
}

// Returns true for every FIRE_DOWN telegram, which keeps it from the base class; other telegrams
// go there. The sender test also requires a non-null m_burning, because a null sender would
// otherwise equal a null target.
bool FireDownPtr::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != KXObjects::ETelegramID::FIRE_DOWN) {
        return CBasePattern::OnTelegram(telegram);
    }
    // Only the fire this villager fights ends its run; the news of another fire is swallowed.
    if (telegram->GetSender().get() == m_burning.get() && m_burning != nullptr) {
        const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
        if (auto* villager = dynamic_cast<CKXUnit*>(unit.get())) {
            // Done directly and not as a queued command, since the cancel posted next is meant to
            // end the queue.
            villager->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
            if (CKXLevel* level = GetPatternLevel()) {
                level->PostTelegram(villager, villager, KXObjects::ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
            }
        }
    }
    return true;
}

void FireDownPtr::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit != nullptr && unit->GetRefCount() > 0) {
        if (KXObjects::CTelegramListner* listener = ListenerOf(GetPatternLevel())) {
            // Uses m_burning as the key, so the pattern must keep its reference to the building
            // until here.
            listener->RemoveListener(unit.get(), m_burning.get());
        }
        // The pair holds an index into the modifiers and the factor to store there. The index may
        // be negative or past the end, so both bounds are checked before the write.
        const std::pair<int32_t, float> walking = unit->GetSpeedFactor(kWalking);
        std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit->GetSpeedModifiers();
        if (walking.first >= 0 && static_cast<size_t>(walking.first) < modifiers.size()) {
            modifiers[static_cast<size_t>(walking.first)] = {walking.second, 60.0f};
        }
    }
    // Runs even when the unit is gone, and last, after the unit and the level have been read
    // through the pattern.
    CBasePattern::Stop();
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateFireDownPattern(CKXLevel* level, int32_t objectId)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    if (level == nullptr) {
        return nullptr;
    }
    // The id comes from the registry and not from objectId, so the timer below blocks the pattern
    // being created at this moment. A call made outside the registry's creation step would use
    // whatever id is current there.
    const int32_t patternId = CPatternRegistry::Instance().GetCurrentId();
    // Any object may carry a fire; a missing one is said once, a calm one rests its id quietly.
    KXObjects::IGameObject* building =
        RequirePatternObject<KXObjects::IGameObject>(level, patternId, objectId, "a building");
    if (building != nullptr && IsObjectBurning(building)) {
        return new FireDownPtr(building);
    }
    // Reached both for a missing building and for one that does not burn.
    level->GetTimers().StartTimer(patternId, kNotBurningBlockSeconds);
    return nullptr;
}

// This factory and the two below fix the object id, leaving the level as their only parameter.
CBasePattern* CreateFireDownScienceHousePattern(CKXLevel* level)
{
    return CreateFireDownPattern(level, SCIENCE_HOUSE);
}

CBasePattern* CreateFireDownFoodStoragePattern(CKXLevel* level)
{
    return CreateFireDownPattern(level, FOOD_STORAGE);
}

CBasePattern* CreateFireDownMillPattern(CKXLevel* level)
{
    return CreateFireDownPattern(level, MILL);
}

} // namespace KXPatterns

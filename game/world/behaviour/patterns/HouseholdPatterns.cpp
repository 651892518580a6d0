/*
 * Turns household activities into queues of commands: a factory checks what the activity needs,
 * and the new pattern's Start appends walks, work, sounds and waits to be carried out in order.
 * Effects that grow over time sit in Update, which for the river and the game machine adds to
 * needs while trigger 0 is up; commands in the queue raise that trigger. Effects of a single
 * moment sit in a command of their own, as the coffee payment does. Stop undoes what the queue may
 * have left on the unit, such as a slowed walk or carried wash, and then hands over to the base
 * class.
 */
#include "game/world/behaviour/patterns/HouseholdPatterns.h"

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHiddenBlockSeconds = 120.0f;
// Duration stored beside the neutral multiplier when the river walk gives the speed back.
constexpr float kSpeedSeconds = 60.0f;
// Start slows the unit through this slot and Stop resets the same one, so both must use this
// constant.
constexpr int32_t kRiverSpeedSlot = 1;

// Fixes the last four WorkCmd arguments, so the patterns here vary just the duration and the frame
// set.
KXCommands::WorkCmd* StandingWork(float seconds, bool secondFrameSet)
{
    return new KXCommands::WorkCmd(seconds, secondFrameSet, 0, -1, false, false);
}

// The cast gives null for a missing unit and for one that is not a CKXUnit, and the change is then
// dropped silently.
void ChangeNeed(const CBasePattern& pattern, int32_t need, float delta)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(pattern.GetPatternUnit().get())) {
        unit->ChangeNeed(need, delta);
    }
}

// An explicit level wins over the registry's. The result can still be null, so a factory that
// dereferences it has to check first.
CKXLevel* FactoryLevel(CKXLevel* level)
{
    return level != nullptr ? level : CPatternRegistry::Instance().GetLevel();
}

} // namespace

// --- DrinkCoffe ----------------------------------------------------------------------------------

DrinkCoffe::DrinkCoffe() : CBasePattern(0)
{
    SetName("ACT_DRINK_COFFE");
}

// The payment is a queued command and not done here, because the money must be judged when the
// unit has reached the machine, not when the pattern starts. Two seconds of work come before it,
// the drinking sound and one more second after it.
void DrinkCoffe::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), COFFE_MACHINE), false));
    AddCommand(StandingWork(2.0f, true));
    AddCommand(new CoffeDrinkCmd());
    AddCommand(new KXCommands::PlaySampleCmd(KXData::UNIT_DRINK, false));
    AddCommand(StandingWork(1.0f, true));
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(unit.get(), 0, 25), false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
}

void DrinkCoffe::CoffeDrinkCmd::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> owned = GetUnit();
    KXObjects::CKXBaseUnit* unit = owned.get();
    CKXLevel* level = GetLevel();
    // Returning here leaves money, needs and the event flag untouched.
    if (unit == nullptr || level == nullptr) {
        return;
    }
    // Customers leave before the price is read, so their coffee touches neither the village's
    // money nor the event flag.
    if (unit->GetKind() == KXObjects::IGameObject::KIND_CUSTOMER) {
        SendUnitTelegram(unit, KXObjects::ETelegramID::COFFEE_EFFECT, nullptr);
        return;
    }
    const int32_t price = CDef::Get(KXDef::COFFE_PRICE).intValue;
    // The comparison is strict, so exact money is enough: with a price of 10, a balance of 10 buys
    // the coffee and ends at 0, while 9 leads to the refusal.
    if (level->GetMoney() < price) {
        const Ostrel::CString text = CKXLocaleManager::GetInstance().GetString("SAY_NO_MONEY_FOR_COFFE");
        SendUnitTelegram(unit, KXObjects::ETelegramID::SAY_REFUSAL, MakeStringUserData(text));
        return;
    }
    // Without the machine the payment notice would go to every object.
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> machine = level->GetObjectByID(COFFE_MACHINE)) {
        // The machine is told the signed amount, so a price of 10 arrives as -10, the same change
        // that is booked on the level below.
        SendUnitTelegram(machine.get(), KXObjects::ETelegramID::MONEY_EARNED,
                         new KXObjects::CUserData(-price, KXObjects::CUserData::kInt));
    }
    level->AddMoney(-price, true);
    if (auto* villager = dynamic_cast<CKXUnit*>(unit)) {
        // A higher TIRED value means more rest, hence a positive amount for a drink that
        // refreshes.
        villager->ChangeNeed(EUnitNeed::TIRED, kTiredGain);
    }
    // Reached after a payment alone; refused and free coffees do not count for this event.
    level->SetEventFlag(ELevelEvent::UNIT_DRINK_COFFE, 1);
    SendUnitTelegram(unit, KXObjects::ETelegramID::COFFEE_EFFECT, nullptr);
}

// --- WatchingOnRiver -----------------------------------------------------------------------------

WatchingOnRiver::WatchingOnRiver() : CBasePattern(EPatternID::PATTERN_WATCH_RIVER) {}

// Two rounds of walking to the water, looking and waiting, 8 and then 5 seconds. The name starts
// as wandering and changes on arrival, so the walk is not shown as watching.
void WatchingOnRiver::Start()
{
    SetName("ACT_WANDERING");
    CKXLevel* level = GetPatternLevel();
    AddCommand(new KXCommands::CmdSetSpeedMul(kRiverSpeedSlot, 0.5f));
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(level, RIVER_WATER_1), false));
    // No later command lowers trigger 0, so fun also grows during the second walk and wait.
    AddCommand(new KXCommands::SetPatternTrigCmd(0, true));
    AddCommand(new KXCommands::LookAtCmd(LevelObjectTarget(level, RIVER_WATER_1)));
    AddCommand(new KXCommands::SetLocaleTextCmd("ACT_WATCHING_ON_RIVER"));
    AddCommand(new KXCommands::WaitCmd(8.0f));
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(level, RIVER_WATER_1), false));
    AddCommand(new KXCommands::LookAtCmd(LevelObjectTarget(level, RIVER_WATER_1)));
    AddCommand(new KXCommands::WaitCmd(5.0f));
}

// Scaling by dt makes the gain follow elapsed time and not the number of updates: at a rate of
// 0.01 the 13 seconds of waiting give 0.13, however finely they are divided. The base class still
// runs the queue and decides the return value.
bool WatchingOnRiver::Update(float dt, float t)
{
    if ((GetTriggers() & 1u) != 0) {
        ChangeNeed(*this, EUnitNeed::FUN, CDef::Get(KXDef::FUN_CURIOUSING_PER_SEC).floatValue * dt);
    }
    return CBasePattern::Update(dt, t);
}

// The slowdown has no counterpart in the queue, so this is where it ends, whether the watching
// finished or was cut short.
void WatchingOnRiver::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit != nullptr && unit->GetRefCount() > 0) {
        std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit->GetSpeedModifiers();
        // A list with fewer than two entries has no slot 1, and writing to it would run past the
        // end of the vector.
        if (modifiers.size() > static_cast<size_t>(kRiverSpeedSlot)) {
            modifiers[kRiverSpeedSlot] = {1.0f, kSpeedSeconds};
        }
    }
    CBasePattern::Stop();
}

// --- PlayOnGameMachine ---------------------------------------------------------------------------

PlayOnGameMachine::PlayOnGameMachine(float funRate)
    : CBasePattern(EPatternID::PATTERN_PLAY_ON_GAME_MACHINE), m_funRate(funRate)
{
    SetName("ACT_PLAY_ON_GAME_MACHINE");
}

// Trigger 0 is up for four games of 3.0 + 0.5 seconds and a tune of 1.5, together 15.5 seconds. At
// a rate of 0.02 that is about 0.31 of fun and as much rest.
void PlayOnGameMachine::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(level, GAME_MACHINE), false));
    AddCommand(new KXCommands::LookAtCmd(LevelObjectTarget(level, GAME_MACHINE)));
    AddCommand(new KXCommands::SetPatternTrigCmd(0, true));
    for (int game = 0; game < 4; ++game) {
        AddCommand(new KXCommands::PlaySampleCmd(KXData::GAME_MACHINE_GAME, false));
        AddCommand(StandingWork(3.0f, true));
        AddCommand(new KXCommands::WaitCmd(0.5f));
    }
    AddCommand(new KXCommands::PlaySampleCmd(KXData::GAME_MACHINE_MUSIC, false));
    AddCommand(new KXCommands::WaitCmd(1.5f));
    // Lowered before the unit walks off, so leaving the machine earns nothing.
    AddCommand(new KXCommands::SetPatternTrigCmd(0, false));
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(unit.get(), 0, 20), false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
}

bool PlayOnGameMachine::Update(float dt, float t)
{
    if ((GetTriggers() & 1u) != 0) {
        ChangeNeed(*this, EUnitNeed::FUN, m_funRate * dt);
        ChangeNeed(*this, EUnitNeed::TIRED, m_funRate * dt);
    }
    return CBasePattern::Update(dt, t);
}

// --- LaunderWashingPtr ---------------------------------------------------------------------------

LaunderWashingPtr::LaunderWashingPtr() : CBasePattern(EPatternID::PATTERN_LAUNDER_WASHING)
{
    SetName("ACT_LAUNDER_WASHING");
}

// A villager who already holds the wash skips the palace and goes straight to the water. That
// choice is made once, when the queue is built, not when the steps run.
void LaunderWashingPtr::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::IGameObject> palace = level != nullptr ? level->GetObjectByID(PALACE) : nullptr;
    const auto* villager = dynamic_cast<const CKXUnit*>(GetPatternUnit().get());
    if (villager == nullptr || villager->GetCarryItem() != ECarryItem::CARRY_WASH) {
        AddCommand(new KXCommands::ExecutePattern(new DoorEnterPtr(palace.get(), 2.0f)));
        AddCommand(new KXCommands::PickUpCarry(ECarryItem::CARRY_WASH, 1.0f));
    }
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(level, CROPS_WATER_PLACE), false));
    // Pauses and scrubbing alternate through the flag; the six steps add up to 9.6 seconds.
    static constexpr struct {
        float seconds;
        bool set;
    } kSteps[] = {{3.0f, false}, {0.9f, true}, {2.0f, false}, {0.7f, true}, {2.0f, false}, {1.0f, true}};
    for (const auto& step : kSteps) {
        AddCommand(StandingWork(step.seconds, step.set));
    }
    // Putting the wash down and taking it up again closes the washing, and the villager walks back
    // to the palace with it in hand.
    AddCommand(new KXCommands::PutCarryItem());
    AddCommand(new KXCommands::PickUpCarry(ECarryItem::CARRY_WASH, 1.0f));
    AddCommand(new KXCommands::ExecutePattern(new DoorEnterPtr(palace.get(), 1.0f)));
}

// Clears the hands whatever step was reached, since the last queued steps leave the wash carried.
void LaunderWashingPtr::Stop()
{
    if (auto* villager = dynamic_cast<CKXUnit*>(GetPatternUnit().get()); villager != nullptr && villager->GetRefCount() > 0) {
        villager->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
    CBasePattern::Stop();
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateDrinkCoffePattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    // Asked under its own id also when the customer's coffee tries it first.
    const KXObjects::IGameObject* machine = RequirePatternObject<KXObjects::IGameObject>(
        level, EPatternID::PATTERN_DRINK_COFFEE, COFFE_MACHINE, "a coffee machine");
    // The machine has to be active as well as present; a null result tells the caller that there
    // is no coffee to be had now.
    if (machine == nullptr || !machine->IsActive()) {
        return nullptr;
    }
    return new DrinkCoffe();
}

CBasePattern* CreateWatchRiverPattern(CKXLevel* /*level*/)
{
    return new WatchingOnRiver();
}

CBasePattern* CreatePlayOnGameMachinePattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    // The timers below belong to the level, so a null one has to be turned away before the machine
    // is looked up.
    if (level == nullptr) {
        return nullptr;
    }
    // The timer must rest the id that is being created now, so it is taken from the registry and
    // not written as a constant.
    const int32_t id = CPatternRegistry::Instance().GetCurrentId();
    // Missing or hidden, the id rests two minutes; only the missing machine is said, once.
    const KXObjects::IGameObject* machine =
        RequirePatternObject<KXObjects::IGameObject>(level, id, GAME_MACHINE, "a game machine");
    if (machine == nullptr || !machine->IsVisible()) {
        level->GetTimers().StartTimer(id, kHiddenBlockSeconds);
        return nullptr;
    }
    // The rate is read once and kept by the pattern, while the river reads its rate at each
    // update.
    return new PlayOnGameMachine(CDef::Get(KXDef::FUN_GAME_MACHINE_PER_SEC).floatValue);
}

CBasePattern* CreateLaunderWashingPattern(CKXLevel* /*level*/)
{
    return new LaunderWashingPtr();
}

} // namespace KXPatterns

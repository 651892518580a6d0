/*
 * Builds the command lists that customers run: leaving the map, shopping at the market, strolling,
 * showing a lottery ticket and changing clothes. Each Start only fills the list; the commands act
 * later, one after another, so whatever Start reads is fixed for that run. The factories at the
 * end create the patterns. Two of them look at the level first: one declines with null when the
 * cloakroom cannot be used, the other tries coffee before it settles for a stroll. The bench wish
 * is spaced by a timer on the level, which all customers share.
 */
#include "game/world/behaviour/patterns/CustomerPatterns.h"

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;
namespace ETelegramID = KXObjects::ETelegramID;

constexpr float kPi = 3.1415927f;

// The approach point of a level object by id, found again by id after loading; an object that is
// missing leaves the target empty and the walk ends where the unit stands.
CGameObjectTarget LevelTarget(CKXLevel* level, int32_t objectId)
{
    KXObjects::IGameObject* object = level != nullptr ? level->FindObjectByID(objectId) : nullptr;
    CGameObjectTarget target(object, 0, 0);
    target.SetLookup(level, objectId);
    return target;
}

// Factories may be called with a null level and then work on the registry's. That one can be null
// as well, so callers still test the result before using it.
CKXLevel* LevelOr(CKXLevel* level)
{
    return level != nullptr ? level : CPatternRegistry::Instance().GetLevel();
}

} // namespace

// --- CustomerGoAway ------------------------------------------------------------------------------

CustomerGoAway::CustomerGoAway() : CBasePattern(0) {}

// Walks to the exit first and asks for the removal only there, so the customer does not vanish in
// the middle of the map.
void CustomerGoAway::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit == nullptr) {
        return;
    }
    AddCommand(new Cmd::MoveCmd(LevelTarget(GetPatternLevel(), CUST_MARKET_EXIT), false));
    AddCommand(new Cmd::SendTelegramCmd(unit.get(), ETelegramID::REMOVE, nullptr, 0.0f));
    // Keeps the list from running out between the request and the removal; otherwise the pattern
    // would end while the customer still stands at the exit.
    AddCommand(new Cmd::PauseCmd(kRemovalWaitSeconds));
}

// --- CustomerGoShopping --------------------------------------------------------------------------

CustomerGoShopping::CustomerGoShopping() : CBasePattern(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING) {}

// Queues the whole visit at once: walk, ask for a place, wait for the answer, then either give up
// or shop, buy, announce and step away. The market is looked up once, here, and the steps that
// need it are left out when there is none.
void CustomerGoShopping::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    if (unit == nullptr || level == nullptr) {
        return;
    }
    KXObjects::IGameObject* market = level->FindObjectByID(MARKET);
    // A market about to be removed counts as no market, so neither the walk nor a telegram is
    // aimed at it.
    if (market != nullptr && market->IsPendingRemoval()) {
        market = nullptr;
    }
    // The place is taken now: the market's approach point may move on as others queue up.
    const Ostrel::Geometry::CPoint place =
        market != nullptr ? market->GetApproachPoint(unit.get()) : Ostrel::Geometry::CPoint{0, 0};
    CGameObjectTarget placeTarget;
    if (market != nullptr) {
        // A bare point rather than the market as target: a target tied to the market could lead to
        // a different place by the time the customer arrives.
        placeTarget.SetPoint(place.x, place.y);
    } else {
        // Without a market the walk ends where the customer stands; the wait then runs out.
        placeTarget = CGameObjectTarget(unit.get(), 0, 0);
    }
    AddCommand(new Cmd::MoveCmd(placeTarget, false));
    if (market != nullptr) {
        AddCommand(new Cmd::SendTelegramCmd(unit.get(), market, ETelegramID::TRAY_QUEUE_ASK, nullptr, 0.0f));
    }
    // Minus a sixth of pi is a turn of -30 degrees.
    AddCommand(new Cmd::LookAtCmd(-kPi / 6.0f));
    // The answer is awaited for at most 60 seconds. With no market nobody was asked, so this wait
    // can only time out and lead into the give-up branch below.
    AddCommand(new Cmd::WaitForTelegram(ETelegramID::TRAY_QUEUE_HEAD, kAnswerSeconds));
    auto* giveUp = new Cmd::CCommandList();
    // The block has to come before the abort, because the abort drops everything behind it. The
    // pattern is then held back for 15 seconds, which keeps the customer from queuing again at
    // once.
    giveUp->AddCommand(new Cmd::DisableCurrentPattern(kNoPlaceBlockSeconds));
    giveUp->AddCommand(new Cmd::Abort());
    // Taken when the wait above ended without the telegram. On an answer the branch is skipped and
    // the purchase below goes on.
    AddCommand(new Cmd::CIfCommand(new Cmd::IsExitCode(), giveUp));
    AddCommand(new Cmd::PauseCmd(CDef::Get(KXDef::CUSTOMERS_SHOPPING_TIME).floatValue));
    AddCommand(new Cmd::CustomerMarketBuy());
    AddCommand(new Cmd::PauseCmd(1.0f));
    if (market != nullptr) {
        AddCommand(new Cmd::SendTelegramCmd(unit.get(), market, ETelegramID::CUSTOMER_ANNOUNCE, nullptr, 0.0f));
    }
    // The customer announces to itself as well, after the market has been told.
    AddCommand(new Cmd::SendTelegramCmd(unit.get(), unit.get(), ETelegramID::CUSTOMER_ANNOUNCE, nullptr, 0.0f));
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(unit.get(), -20, 140), false));
    AddCommand(new Cmd::LookAtCmd(kPi));
    AddCommand(new Cmd::WaitCmd(1.5f));
}

// --- CustomerWander ------------------------------------------------------------------------------

CustomerWander::CustomerWander() : CBasePattern(0) {}

void CustomerWander::Start()
{
    AddCommand(new Cmd::MoveCmd(LevelTarget(GetPatternLevel(), CUST_MARKET_WALK), false));
}

// CusomerTicketTaskWalk inherits this, and it is that walk which changes the speed. A plain stroll
// merely sets the same pace again. The base Stop runs even when the unit is gone.
void CustomerWander::Stop()
{
    // The ticket walk strolls slowly; whatever comes next walks at the normal pace again.
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit(); unit != nullptr) {
        SetMotionSpeed(*unit, 0, 60.0f);
    }
    CBasePattern::Stop();
}

// --- CusomerTicketTaskWalk -----------------------------------------------------------------------

CusomerTicketTaskWalk::CusomerTicketTaskWalk()
{
    // Set in the body because the CustomerWander constructor takes no id and leaves it at 0.
    SetPatternId(EPatternID::PATTERN_CUSTOMER_TICKET_WALK);
}

// The list has no end of its own. Positions count from 0: the first walk is 0, the telegram 1, the
// speed 2, the second walk 3 and the jump 4. The jump goes back to 1, so the first walk runs once,
// before the speed command, and every round after it repeats telegram, speed and walk.
void CusomerTicketTaskWalk::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    AddCommand(new Cmd::MoveCmd(LevelTarget(level, CUST_MARKET_WALK), false));
    // The round starts here: a customer without a ticket ignores the telegram.
    AddCommand(new Cmd::SendTelegramCmd(unit.get(), ETelegramID::TICKET_WISH, nullptr, kTicketDelaySeconds));
    AddCommand(new Cmd::CmdSetSpeedMul(-1, 1.0f, 1));
    AddCommand(new Cmd::MoveCmd(LevelTarget(level, CUST_MARKET_WALK), false));
    // The number is a position in this list: a command added or removed ahead of the telegram
    // means changing it too.
    AddCommand(new Cmd::CGoTo(1));
}

// --- CustomerReDressUp ---------------------------------------------------------------------------

CustomerReDressUp::CustomerReDressUp() : CBasePattern(0) {}

// Nests two patterns between plain commands: DoorEnterPtr does the walk, the hiding and the coming
// out, and UnitStayPtr the short stay at the end. Clothes and payment come after the door pattern,
// when the customer is outside again.
void CustomerReDressUp::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    if (unit == nullptr || level == nullptr) {
        return;
    }
    KXObjects::IGameObject* cloakroom = level->FindObjectByID(CLOAKROOM);
    auto* inside = new DoorEnterPtr(cloakroom, kSecondsInside);
    // DoorEnterPtr reads its unit in Start and Stop for the telegrams and for showing the villager
    // again, so it is set before nesting.
    inside->SetUnit(unit.get());
    AddPattern(inside);
    AddCommand(new Cmd::CustomerDressUpCmd());
    AddCommand(new Cmd::AddMoneyCmd(kPrice, true));
    AddShowTrafficTelegram();
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(unit.get(), -100, 100), false));
    auto* stay = new UnitStayPtr(kStaySeconds, "ACT_UNIT_STAY");
    stay->SetUnit(unit.get());
    AddPattern(stay);
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateCustomerGoAwayPattern(CKXLevel* /*level*/)
{
    return new CustomerGoAway();
}

CBasePattern* CreateCustomerGoShoppingPattern(CKXLevel* /*level*/)
{
    return new CustomerGoShopping();
}

CBasePattern* CreateCustomerWanderPattern(CKXLevel* /*level*/)
{
    return new CustomerWander();
}

CBasePattern* CreateCustomerTicketWalkPattern(CKXLevel* /*level*/)
{
    return new CusomerTicketTaskWalk();
}

// Null means the pattern cannot be had now. The cloakroom is checked here and looked up again in
// Start, since the two do not run at the same moment.
CBasePattern* CreateCustomerReDressUp(CKXLevel* level)
{
    level = LevelOr(level);
    const KXObjects::IGameObject* cloakroom = level != nullptr ? level->FindObjectByID(CLOAKROOM) : nullptr;
    if (cloakroom == nullptr || cloakroom->IsPendingRemoval() || !cloakroom->IsActive()) {
        return nullptr;
    }
    return new CustomerReDressUp();
}

CBasePattern* CreateCustomerCoffeeOrWander(CKXLevel* level)
{
    level = LevelOr(level);
    CPatternRegistry& registry = CPatternRegistry::Instance();
    // The coffee factory nests through the registry, which forgets the current unit afterwards.
    const Ostrel::ref_ptr<KXObjects::IGameObject> unit(registry.GetCurrentUnit());
    const int32_t flag = registry.GetCurrentFlag();
    if (CBasePattern* coffee = registry.CreatePattern(EPatternID::PATTERN_DRINK_COFFEE, level, unit.get(), flag)) {
        return coffee;
    }
    // The overload with a unit is needed here: the shorter one would ask the registry for a
    // current unit that the nested call has already cleared.
    return CreateCustomerWanderWithWish(level, unit.get(), EWish::WISH_COFFE);
}

CBasePattern* CreateCustomerWanderWithWish(CKXLevel* level, int32_t wish)
{
    return CreateCustomerWanderWithWish(level, CPatternRegistry::Instance().GetCurrentUnit(), wish);
}

// Always returns a stroll; only the wish is optional. Bench wishes pass a gate first: if one
// customer gets it at second 0, another asking at second 50 strolls without a wish, and one asking
// after second 120 can show it again. Other wishes skip the gate.
CBasePattern* CreateCustomerWanderWithWish(CKXLevel* level, KXObjects::IGameObject* unit, int32_t wish)
{
    level = LevelOr(level);
    auto* stroll = new CustomerWander();
    if (wish == EWish::WISH_TO_SIT_ON_BENCH) {
        // The gate's timer belongs to the level, so without a level the bench wish is dropped.
        if (level == nullptr) {
            return stroll;
        }
        CTimedStates& timers = level->GetTimers2();
        if (timers.IsRunning(kBenchWishTimer)) {
            return stroll;
        }
        timers.StartTimer(kBenchWishTimer, kBenchWishPauseSeconds);
    }
    auto* person = dynamic_cast<CKXUnit*>(unit);
    // The cast gives null for a null unit and for one that is no CKXUnit; such a unit gets the
    // stroll alone.
    if (person != nullptr && !person->IsPendingRemoval() && person->GetWishes() != nullptr) {
        person->GetWishes()->AddWish(kCustomerWishSeconds, wish);
    }
    return stroll;
}

} // namespace KXPatterns

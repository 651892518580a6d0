// Customers: the manager's arrivals, counts, patterns, complaints and ticket selection, the
// customer's own tick, tickets, clicks and records.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/objects/CustomerDesktop.h"

namespace {

using KXObjects::CCustomerManager;
using KXObjects::CCustomerUnit;

using Ostrel::ref_ptr;

// Replaces the whole customer type table. Type 0 adds no patience and type 1 adds 60 to 120
// seconds. A weight of 0 keeps a type from being drawn, but CreateCustomer can still make it by
// index.
void SetTypes(int32_t weight1, int32_t weightTicket, int32_t moneyMin = 10, int32_t moneyMax = 20)
{
    KXObjects::CCustomerTypeTable table(2);
    table[0] = {weight1, 0, moneyMin, moneyMax, 0.0f, 0.0f};
    table[1] = {weightTicket, 1, moneyMin, moneyMax, 60.0f, 120.0f};
    KXObjects::CommitCustomerTypes(table);
}

// Writes only the define. A test that needs a countdown from the new range calls
// ResetSpawnCountdown afterwards.
void SetInterval(float low, float high)
{
    CDef::Get(KXDef::CUSTOMERS_INTERVAL).vectorX = low;
    CDef::Get(KXDef::CUSTOMERS_INTERVAL).vectorY = high;
}

// Each test gets its own level and manager, but the defines, customer types, pattern registry and
// random generator are global. SetUp therefore saves or refills them, and TearDown puts the tables
// back and empties the registry.
class CustomersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager hands out the customer patterns by id.
        CPatternRegistry::Instance().Clear();
        RegisterAllPatterns();
        // Resting on a bench stands in as some leisure pattern the registry always makes.
        CPatternRegistry::Instance().Register(
            CCustomerManager::kPatternBenchSit, [](CKXLevel*) { return new KXPatterns::CBasePattern(); }, 0, -1);
        // A fixed seed makes the random draws repeat from run to run.
        Ostrel::GetRandomGenerator().Seed(1234);
        // Both tables must be copied before the first change below, or TearDown would restore test
        // values.
        m_savedDefines = CDef::GetTable();
        m_savedTypes = KXObjects::GetCustomerTypes();
        // With weight on type 0 alone, a drawn customer has no extra patience.
        SetTypes(1, 0);
        // At most three customers may be on their way to shop at once, and five may be present in
        // all.
        CDef::Get(KXDef::CUSTOMERS_COUNT).intValue = 3;
        CDef::Get(KXDef::CUSTOMERS_COUNT_MAX).intValue = 5;
        // Two minutes become the 120 seconds of basic patience that the tests count from.
        CDef::Get(KXDef::GLOBAL_CUSTOMER_PATIENCE_MINS).floatValue = 2.0f;
        // Without trash the complaint period is 18000 seconds, so no complaint disturbs tests
        // about other things.
        CDef::Get(KXDef::G_NUM_TRASHES).intValue = 0;
        SetInterval(10.0f, 20.0f);
        m_manager = new CCustomerManager();
        m_manager->Init(&m_level, nullptr, 30);
        m_manager->Start();
        m_level.AddObject(m_manager);
        m_level.GetScript()->SetDesktop(&m_desktop);
        m_level.SetScreen(&m_screen);
    }
    // The desktop and screen are members declared after the level, so they are destroyed before
    // it. Detaching them here leaves the level no pointer to a dead object while it shuts down.
    void TearDown() override
    {
        m_level.GetScript()->SetDesktop(nullptr);
        m_level.SetScreen(nullptr);
        CDef::GetTable() = m_savedDefines;
        KXObjects::CommitCustomerTypes(m_savedTypes);
        CPatternRegistry::Instance().Clear();
    }

    // CreateCustomer is called directly, so neither ALLOW_CUSTOMERS nor the limits apply. The
    // customer still has its shopping pattern even when marked as shopped, so a test that needs it
    // elsewhere must change the pattern itself.
    ref_ptr<CCustomerUnit> Customer(bool shopped, float patience)
    {
        ref_ptr<CCustomerUnit> customer = m_manager->CreateCustomer(0);
        customer->SetShopped(shopped);
        customer->SetPatience(patience);
        return customer;
    }
    // Lets the customer take up the pattern it was given on arrival and drop it again.
    static void MakeIdle(CCustomerUnit& customer)
    {
        // The short update comes first so that the arrival pattern is taken up before it is
        // dropped. It also costs the customer 0.01 seconds of patience.
        customer.Update(0.01f, 0.0f);
        customer.SetPattern(nullptr, true, true);
    }
    // Calls the handler directly, so the effect is visible on return. The telegram lives on the
    // stack and is gone after the call.
    void Deliver(CCustomerUnit& customer, int32_t id)
    {
        KXObjects::CTelegram telegram(nullptr, &customer, id, nullptr, 0.0f);
        customer.HandleTelegram(&telegram);
    }
    // Gives the customer a ticket and then the telegram that shows it. The order matters: a
    // TICKET_WISH that arrives before there is a ticket shows nothing. The returned reference lets
    // a test follow the ticket after the customer lets go of it.
    ref_ptr<CLotteryTicket> ShownTicket(CCustomerUnit& customer)
    {
        ref_ptr<CLotteryTicket> ticket(new CLotteryTicket(&m_level));
        // The test level never starts running.
        ticket->SetNeedsRunningLevel(false);
        customer.SetTicket(ticket);
        Deliver(customer, KXObjects::ETelegramID::TICKET_WISH);
        return ticket;
    }

    CDefineTable m_savedDefines;
    KXObjects::CCustomerTypeTable m_savedTypes;
    // Declared before the manager, desktop and screen, so it outlives all three when the fixture
    // is destroyed.
    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CCustomerManager> m_manager;
    CustomerTest::CStateDesktop m_desktop;
    LevelDouble::CTestScreen m_screen;
};

TEST_F(CustomersTest, ANewCustomerArrivesOutsideTheMapOnItsWayToShop)
{
    // Equal bounds leave one possible amount, so the money can be checked exactly.
    SetTypes(1, 0, 50, 50);
    const ref_ptr<CCustomerUnit> customer = m_manager->CreateCustomer(0);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(m_level.FindObjectByID(customer->GetId()), customer.get());
    EXPECT_GE(customer->GetId(), 5001);
    EXPECT_EQ(customer->GetKind(), KXObjects::IGameObject::KIND_CUSTOMER);
    EXPECT_FLOAT_EQ(customer->GetPosition().x, 3172.0f);
    EXPECT_FLOAT_EQ(customer->GetPosition().y, 2148.0f);
    EXPECT_EQ(customer->GetCurrentPatternId(), CCustomerUnit::kPatternGoShopping);
    EXPECT_EQ(customer->GetMoneyAtArrival(), 50);
    EXPECT_EQ(customer->GetMoneyLeft(), 50);
    // 2 minutes * 60 + 0 extra for type 0 = 120 seconds.
    EXPECT_FLOAT_EQ(customer->GetPatience(), 120.0f);
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_FIRST_CUSTOMER), 1);
    // A customer has no personality or name of a villager, and cannot be picked up.
    EXPECT_TRUE(customer->GetName().IsEmpty());
    EXPECT_FALSE(customer->IsDraggable());
    EXPECT_FALSE(customer->IsSelectable());
    EXPECT_TRUE(customer->IsActive());
    EXPECT_FLOAT_EQ(customer->GetRender()->GetScale(), 1.0f);
    EXPECT_EQ(customer->GetAge(), 25);
}

// The upper money bound is exclusive unless both bounds are equal: 10 to 20 gives 10 up to 19,
// while 50 to 50 gives 50.
TEST_F(CustomersTest, MoneyStaysWithinItsRangeAndPatienceAddsTheTypesExtra)
{
    const struct {
        int32_t low;
        int32_t high;
        std::set<int32_t> expected;
    } cases[] = {{50, 50, {50}}, {10, 20, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        SetTypes(1, 1, c.low, c.high);
        std::set<int32_t> seen;
        // With ten equally likely amounts, 300 draws miss a given one with a chance of 0.9^300,
        // about 2 in 10^14, so comparing the whole set is dependable.
        for (int i = 0; i < 300; ++i) {
            const ref_ptr<CCustomerUnit> customer = m_manager->CreateCustomer(1);
            seen.insert(customer->GetMoneyLeft());
            // 120 seconds of basic patience plus 60 to 120 for type 1 gives 180 to 240.
            EXPECT_GE(customer->GetPatience(), 180.0f);
            EXPECT_LE(customer->GetPatience(), 240.0f);
            // Takes the customer out before the next is made, so the level does not fill up with
            // hundreds of them.
            m_level.RemoveObject(customer.get());
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(CustomersTest, TypesAreDrawnByWeight)
{
    // Type 0 holds 1 of 4 parts of the weight, so its expected share is 0.25.
    SetTypes(1, 3);
    int first = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        first += m_manager->PickCustomerType() == 0 ? 1 : 0;
    }
    // The standard deviation of the share over 4000 draws is about 0.007, so a tolerance of 0.04
    // is nearly six of them.
    EXPECT_NEAR(static_cast<double>(first) / draws, 0.25, 0.04);
    // With no weight at all there is nothing to draw, and -1 says so instead of naming a type.
    SetTypes(0, 0);
    EXPECT_EQ(m_manager->PickCustomerType(), -1);
}

TEST_F(CustomersTest, TheCountdownIsNeverShorterThanTwoSeconds)
{
    // Both ends lie below the floor, so whatever is drawn must be raised to 2 seconds.
    SetInterval(0.5f, 1.0f);
    for (int i = 0; i < 20; ++i) {
        m_manager->ResetSpawnCountdown();
        EXPECT_FLOAT_EQ(m_manager->GetCountdown(), 2.0f);
    }
    // A range above the floor passes through unchanged.
    SetInterval(3.0f, 3.0f);
    m_manager->ResetSpawnCountdown();
    EXPECT_FLOAT_EQ(m_manager->GetCountdown(), 3.0f);
}

TEST_F(CustomersTest, CustomersArriveOnlyWhileAllowedAndWithinTheLimits)
{
    // Equal ends make each reset give exactly 2 seconds, so the 2.5 second updates below are sure
    // to run the countdown out.
    SetInterval(2.0f, 2.0f);
    m_manager->ResetSpawnCountdown();
    m_manager->Update(2.5f, 0.0f);
    EXPECT_TRUE(m_manager->GetCustomers().empty());
    // The same step of time now brings a customer, which shows that the flag alone held the first
    // one back.
    m_level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
    m_manager->Update(2.5f, 0.0f);
    ASSERT_EQ(m_manager->GetCustomers().size(), 1u);
    // Three on their way to the market: the countdown stands still.
    m_manager->CreateCustomer(0);
    m_manager->CreateCustomer(0);
    const float countdown = m_manager->GetCountdown();
    m_manager->Update(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_manager->GetCountdown(), countdown);
    EXPECT_EQ(m_manager->GetCustomers().size(), 3u);
    // No type with a weight: the countdown is drawn again but nobody comes.
    for (const auto& customer : m_manager->GetCustomers()) {
        // Shopped and wandering, the three no longer count as on their way to the market, so the
        // countdown can run again.
        customer->SetShopped(true);
        customer->GivePattern(CCustomerManager::kPatternWander);
    }
    SetTypes(0, 0);
    m_manager->Update(5.0f, 0.0f);
    EXPECT_EQ(m_manager->GetCustomers().size(), 3u);
    EXPECT_FLOAT_EQ(m_manager->GetCountdown(), 2.0f);
}

TEST_F(CustomersTest, AFullListSendsTheLeastPatientShopperAwayOneAtATime)
{
    // Equals the number of customers made below, so the list is full when the countdown ends.
    CDef::Get(KXDef::CUSTOMERS_COUNT_MAX).intValue = 4;
    m_level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
    // Has the least patience of all, yet it must stay because it has not shopped.
    const ref_ptr<CCustomerUnit> unshopped = Customer(false, 1.0f);
    const ref_ptr<CCustomerUnit> patient = Customer(true, 300.0f);
    const ref_ptr<CCustomerUnit> least = Customer(true, 40.0f);
    // Same patience as the one before it: on a tie the earlier customer in the list goes.
    const ref_ptr<CCustomerUnit> tie = Customer(true, 40.0f);
    for (const auto& customer : {patient, least, tie}) {
        customer->GivePattern(CCustomerManager::kPatternBenchSit);
    }
    // 0.1 seconds left against an update of 0.5, so the arrival falls due while the list is full.
    m_manager->SetCountdown(0.1f);
    m_manager->Update(0.5f, 0.0f);
    EXPECT_EQ(least->GetCurrentPatternId(), CCustomerUnit::kPatternGoAway);
    EXPECT_EQ(tie->GetCurrentPatternId(), CCustomerManager::kPatternBenchSit);
    EXPECT_EQ(unshopped->GetCurrentPatternId(), CCustomerUnit::kPatternGoShopping);
    // While it leaves, nobody else goes.
    m_manager->Update(0.5f, 0.0f);
    EXPECT_EQ(tie->GetCurrentPatternId(), CCustomerManager::kPatternBenchSit);
    EXPECT_EQ(patient->GetCurrentPatternId(), CCustomerManager::kPatternBenchSit);
}

TEST_F(CustomersTest, AShortenedIntervalTakesEffectWithinOneAndAHalfSeconds)
{
    m_level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
    m_manager->Update(0.1f, 0.0f);
    // Lengthening the interval must not cut the running countdown. Its exact value is random, so
    // only the lower bound is checked.
    SetInterval(30.0f, 40.0f);
    m_manager->Update(0.1f, 0.0f);
    EXPECT_GT(m_manager->GetCountdown(), 1.5f);
    // From 30-40 down to 5-8: the time still to wait is cut to 1.5 seconds rather than left to run
    // out at the old pace.
    SetInterval(5.0f, 8.0f);
    m_manager->Update(0.1f, 0.0f);
    EXPECT_FLOAT_EQ(m_manager->GetCountdown(), 1.5f);
}

TEST_F(CustomersTest, IdleCustomersGetTheirNextPattern)
{
    // Pattern ids a shopped customer with patience left may be given. Which one comes up depends
    // on the random draws, so the test checks only membership.
    const std::set<int32_t> leisure = {150, 120, 151, 124, 147, 148, 125, 123, 117, 122};
    // One customer for each choice: not yet shopped goes shopping, shopped with patience left gets
    // leisure, shopped with none left goes away.
    const ref_ptr<CCustomerUnit> fresh = Customer(false, 100.0f);
    const ref_ptr<CCustomerUnit> shopped = Customer(true, 100.0f);
    const ref_ptr<CCustomerUnit> impatient = Customer(true, 0.0f);
    for (const auto& customer : {fresh, shopped, impatient}) {
        // A customer arrives with a pattern, and the manager hands a new one only to a free
        // customer.
        MakeIdle(*customer);
        ASSERT_TRUE(customer->IsFree());
    }
    // A draw whose pattern cannot be made here (its object is missing) is drawn again.
    for (int update = 0; update < 200 && shopped->IsFree(); ++update) {
        m_manager->Update(0.1f, 0.0f);
    }
    EXPECT_EQ(fresh->GetCurrentPatternId(), CCustomerUnit::kPatternGoShopping);
    EXPECT_EQ(leisure.count(shopped->GetCurrentPatternId()), 1u);
    EXPECT_EQ(impatient->GetCurrentPatternId(), CCustomerUnit::kPatternGoAway);
}

TEST_F(CustomersTest, ALeisurePatternThatCannotBeMadeLeavesTheCustomerFreeForTheNextDraw)
{
    const ref_ptr<CCustomerUnit> customer = Customer(true, 100.0f);
    // Must be idle first, or the arrival pattern would hide that the next one could not be made.
    MakeIdle(*customer);
    // No cloakroom on the level: nothing to change clothes in.
    customer->GivePattern(122);
    EXPECT_TRUE(customer->IsFree());
    // 0 is the id read when no pattern is held.
    EXPECT_EQ(customer->GetCurrentPatternId(), 0);
    // The manager keeps drawing until one of the draws can be made.
    for (int update = 0; update < 200 && customer->IsFree(); ++update) {
        // The limit of 200 updates makes a customer that never gets a pattern fail the checks
        // below instead of hanging the test.
        m_manager->Update(0.1f, 0.0f);
    }
    EXPECT_FALSE(customer->IsFree());
    EXPECT_NE(customer->GetCurrentPatternId(), 0);
}

TEST_F(CustomersTest, ComplaintPeriodsFollowTheTrashCount)
{
    // From 1 to 80 the expected periods fit 5 + 0.1125 * (80 - trash)^2: 1 gives 707.1, 40 gives
    // 185 and 80 gives 5. Zero or less is a case of its own with 18000 seconds, and above 80 the
    // period stays at 5.
    const struct {
        int32_t trash;
        float period;
    } cases[] = {{0, 18000.0f}, {-3, 18000.0f}, {1, 707.0f}, {40, 185.0f}, {80, 5.0f}, {500, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trash);
        EXPECT_NEAR(CCustomerManager::ComplaintPeriod(c.trash), c.period, 0.5f);
    }
}

TEST_F(CustomersTest, OnlyACustomerShoppingWanderingOrResting_Complains)
{
    // 80 pieces of trash give the shortest period, 5 seconds, so one update of 6 seconds passes it
    // exactly once: 6 - 5 = 1 is left.
    CDef::Get(KXDef::G_NUM_TRASHES).intValue = 80;
    const struct {
        int32_t pattern;
        bool complains;
    } cases[] = {{CCustomerUnit::kPatternGoShopping, true},
                 {CCustomerManager::kPatternBenchSit, true},
                 {CCustomerUnit::kPatternGoAway, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ref_ptr<CCustomerUnit> customer = Customer(true, 100.0f);
        customer->GivePattern(c.pattern);
        m_manager->Update(6.0f, 0.0f);
        // A complaint takes one period off the timer; without one it stays run out.
        EXPECT_NEAR(m_manager->GetComplaintTimer().time, c.complains ? 1.0f : 6.0f, 1e-4f);
        // The complaint shows as a wish, so the list is empty exactly when nobody complained.
        EXPECT_EQ(customer->GetWishes()->IsEmpty(), !c.complains);
        // One already wishing does not complain again.
        const float before = m_manager->GetComplaintTimer().time;
        // The timer is past the period again, yet all 5 seconds stay on it because nobody present
        // may complain.
        m_manager->Update(5.0f, 0.0f);
        EXPECT_NEAR(m_manager->GetComplaintTimer().time, before + 5.0f, 1e-4f);
        // The update of zero seconds drops the marked customer from the list without moving the
        // timer.
        customer->SetPendingRemoval(true);
        m_manager->Update(0.0f, 0.0f);
        ASSERT_TRUE(m_manager->GetCustomers().empty());
        // The next case starts from a fresh timer.
        m_manager = new CCustomerManager();
        // The replacement is not added to the level; the test drives it by calling Update itself.
        m_manager->Init(&m_level, nullptr, 30);
    }
}

TEST_F(CustomersTest, SlotNineCountsTheShownTicketsAndTheButtonsSelectAmongThem)
{
    // Made first and given no ticket, so it would take index 0 if the selection counted all
    // customers.
    const ref_ptr<CCustomerUnit> plain = Customer(true, 100.0f);
    const ref_ptr<CCustomerUnit> first = Customer(true, 100.0f);
    const ref_ptr<CCustomerUnit> second = Customer(true, 100.0f);
    ShownTicket(*first);
    ShownTicket(*second);
    // The count reaches the user data slot in the manager's update, not when a ticket is shown.
    m_manager->Update(0.1f, 0.0f);
    ASSERT_NE(m_level.GetUserData(9), nullptr);
    EXPECT_EQ(m_level.GetUserData(9)->GetInt(), 2);
    // An index beyond the ticket customers asks the last one.
    m_manager->SelectTicketCustomer(7);
    EXPECT_EQ(second->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    EXPECT_EQ(first->GetTicketState(), CCustomerUnit::TICKET_SHOWN);
    // Index 0 is the first customer with a shown ticket, not the first in the manager's list.
    m_manager->SelectTicketCustomer(0);
    EXPECT_EQ(first->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    EXPECT_EQ(plain->GetTicketState(), CCustomerUnit::TICKET_NONE);
}

TEST_F(CustomersTest, TheNearestShoppedCustomerIsAnotherOne)
{
    const ref_ptr<CCustomerUnit> asker = Customer(true, 100.0f);
    const ref_ptr<CCustomerUnit> far = Customer(true, 100.0f);
    const ref_ptr<CCustomerUnit> near = Customer(true, 100.0f);
    // Only 1 pixel from the asker but not shopped, so the one 50 pixels away must win.
    const ref_ptr<CCustomerUnit> nearer = Customer(false, 100.0f);
    asker->PlaceAt({100.0f, 100.0f});
    far->PlaceAt({900.0f, 100.0f});
    near->PlaceAt({150.0f, 100.0f});
    nearer->PlaceAt({101.0f, 100.0f});
    EXPECT_EQ(m_manager->FindNearestShoppedCustomer(asker.get()), near);
    near->SetShopped(false);
    far->SetShopped(false);
    // The asker is now the only one who has shopped, and it must not find itself.
    EXPECT_EQ(m_manager->FindNearestShoppedCustomer(asker.get()), nullptr);
}

TEST_F(CustomersTest, PatienceStopsOnceBelowZero)
{
    const ref_ptr<CCustomerUnit> customer = Customer(false, 0.1f);
    // 0.1 - 0.25 = -0.15: the step that crosses zero is taken in full, and the next one takes
    // nothing more.
    customer->Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(customer->GetPatience(), -0.15f);
    customer->Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(customer->GetPatience(), -0.15f);
}

TEST_F(CustomersTest, TheTicketShowsOnceAndTwoClicksAskForItOnce)
{
    const ref_ptr<CCustomerUnit> customer = Customer(false, 100.0f);
    // Without a ticket the telegram has no effect, and the customer stays unselectable.
    Deliver(*customer, KXObjects::ETelegramID::TICKET_WISH);
    EXPECT_FALSE(customer->IsSelectable());
    ref_ptr<CLotteryTicket> ticket = ShownTicket(*customer);
    EXPECT_TRUE(customer->HasShopped());
    EXPECT_TRUE(customer->HasShownTicket());
    EXPECT_TRUE(customer->IsSelectable());
    EXPECT_FALSE(customer->OnSelect());
    // Keeps the id of the wish so that a repeated telegram can be seen to add no second one.
    const int32_t wish = customer->GetTicketWishId();
    Deliver(*customer, KXObjects::ETelegramID::TICKET_WISH);
    EXPECT_EQ(customer->GetTicketWishId(), wish);

    // The hand-over waits for the dialog to close.
    m_desktop.states = {SHOW_HELP_DLG};
    m_level.SetMouseInPlayArea(true);
    // The button stays down from here on, so each OnMouseOver call below counts as a click.
    m_screen.SetLeft(true);
    EXPECT_FALSE(customer->OnMouseOver(false));
    EXPECT_EQ(customer->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    EXPECT_TRUE(customer->OnMouseOver(false));
    EXPECT_EQ(customer->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    // The open dialog holds the hand-over back, so an update leaves the state at ASKED.
    customer->Update(0.1f, 0.0f);
    EXPECT_EQ(customer->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    m_desktop.states.clear();
    // With the dialog gone, the customer's own update hands the ticket over, with no further
    // click.
    customer->Update(0.1f, 0.0f);
    EXPECT_EQ(customer->GetTicketState(), CCustomerUnit::TICKET_HANDED_OVER);
    EXPECT_EQ(ticket->GetUnit().get(), customer.get());
    EXPECT_EQ(ticket->GetState(), CLotteryTicket::STATE_WAITING);
    EXPECT_FALSE(customer->HasShownTicket());
    EXPECT_FALSE(customer->IsTicketDone());

    // The lottery ends: the customer lets the ticket go and leaves from its ticket walk.
    customer->GivePattern(CCustomerUnit::kPatternTicketWalk);
    // IsTicketDone follows the ticket's state at once, but the customer lets go of the ticket only
    // in its next update.
    ticket->SetState(CLotteryTicket::STATE_DONE);
    EXPECT_TRUE(customer->IsTicketDone());
    customer->Update(0.1f, 0.0f);
    EXPECT_EQ(customer->GetTicket(), nullptr);
    // Readable here because the test holds its own reference to the ticket.
    EXPECT_EQ(ticket->GetState(), CLotteryTicket::STATE_IDLE);
    EXPECT_EQ(customer->GetCurrentPatternId(), CCustomerUnit::kPatternGoAway);
}

TEST_F(CustomersTest, AClickCountsOnlyOnAPressInThePlayAreaWithTheInputFree)
{
    // Each refusal below breaks one condition: no press, then the menu lock, then the mouse
    // outside the play area.
    const ref_ptr<CCustomerUnit> customer = Customer(false, 100.0f);
    m_level.SetMouseInPlayArea(true);
    EXPECT_FALSE(customer->OnMouseOver(false));
    m_screen.SetLeft(true);
    EXPECT_TRUE(customer->OnMouseOver(false));
    m_level.SetMenuLock(true);
    EXPECT_FALSE(customer->OnMouseOver(false));
    m_level.SetMenuLock(false);
    m_level.SetMouseInPlayArea(false);
    EXPECT_FALSE(customer->OnMouseOver(false));
    // Something dragged over it shows its balloon.
    EXPECT_TRUE(customer->OnMouseOver(true));
    // The mouse is still outside the play area, so the balloon does not depend on the conditions
    // for a click.
    ASSERT_NE(customer->GetBalloon(), nullptr);
    EXPECT_TRUE(customer->GetBalloon()->visible);
}

TEST_F(CustomersTest, TheBagFollowsTheMoneySpent)
{
    // The limits belong to the smaller bag: 50 is still bag 1 and 51 is bag 2, 100 is still bag 2
    // and 101 is bag 3.
    const struct {
        int32_t spent;
        int32_t bag;
    } cases[] = {{0, ECarryItem::CARRY_BAG_1}, {50, ECarryItem::CARRY_BAG_1}, {51, ECarryItem::CARRY_BAG_2},
                 {100, ECarryItem::CARRY_BAG_2}, {101, ECarryItem::CARRY_BAG_3}};
    for (const auto& c : cases) {
        EXPECT_EQ(CCustomerUnit::BagForSpent(c.spent), c.bag) << c.spent;
    }
}

std::vector<uint8_t> Save(KXObjects::IGameObject& object)
{
    // Each save and load has a registry of its own, as the level's have.
    KXObjects::CObjectSerializer::Clear();
    Ostrel::CMemoryFile file;
    {
        // The inner scope ends the archive before the buffer is copied. The returned vector
        // outlives the file.
        Ostrel::CArchive archive(file, true);
        object.Serialize(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

// Reads into an object that is already initialised. An exception from Serialize passes through to
// the caller, which the tests with damaged records rely on.
void Load(KXObjects::IGameObject& object, const std::vector<uint8_t>& bytes)
{
    KXObjects::CObjectSerializer::Clear();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    object.Serialize(archive);
}

TEST_F(CustomersTest, TheCustomersRecordRoundTripsAndRefusesWhatNoCustomerHas)
{
    const ref_ptr<CCustomerUnit> customer = Customer(true, 77.5f);
    // Two different amounts, so a record that swapped them would be noticed.
    customer->SetMoney(90, 35);
    customer->SetCustomerType(1);
    // The reference names the ticket the level's ticket manager keeps.
    const ref_ptr<KXObjects::CLotteryTicketManager> tickets(new KXObjects::CLotteryTicketManager());
    tickets->Init(&m_level, nullptr, TICKET_MANAGER);
    m_level.AddObject(tickets);
    const ref_ptr<CLotteryTicket> ticket = ShownTicket(*customer);
    // Must happen before loading: the record holds only a reference, and a ticket that no manager
    // keeps reads as none.
    tickets->AddTicket(ticket);
    const std::vector<uint8_t> bytes = Save(*customer);

    ref_ptr<CCustomerUnit> loaded(new CCustomerUnit(&m_level));
    loaded->Init(&m_level, nullptr, 5900);
    Load(*loaded, bytes);
    EXPECT_EQ(loaded->GetMoneyAtArrival(), 90);
    EXPECT_EQ(loaded->GetMoneyLeft(), 35);
    EXPECT_EQ(loaded->GetCustomerType(), 1);
    EXPECT_FLOAT_EQ(loaded->GetPatience(), 77.5f);
    EXPECT_EQ(loaded->GetTicketState(), CCustomerUnit::TICKET_SHOWN);
    EXPECT_TRUE(loaded->HasShopped());
    EXPECT_EQ(loaded->GetTicket(), ticket);
    // The wish is not saved: it shows again on the next telegram 20.
    EXPECT_FALSE(loaded->HasShownTicket());

    // The record's fields before the ticket reference: shopped 1, ticket state 4, patience 4, type 4.
    size_t reference = bytes.size();
    const uint8_t referenceId[] = {0x56, 0xCA, 0x00, 0x00};
    // The size of the record stands for "not found". The search stops at the first match, and at +
    // 4 <= size keeps the comparison inside the buffer.
    for (size_t at = 0; at + 4 <= bytes.size() && reference == bytes.size(); ++at) {
        reference = std::memcmp(bytes.data() + at, referenceId, 4) == 0 ? at : reference;
    }
    ASSERT_LT(reference, bytes.size());
    // Steps back over the shopped byte and the four bytes of the state. With the reference at 100,
    // the state lies at 95 and the type at 87.
    const size_t stateAt = reference - 1 - 4;
    const size_t typeAt = stateAt - 4 - 4;
    // The table holds types 0 and 1, so 2 is just past its end. Both fields are also tried below
    // zero.
    const struct {
        size_t at;
        int32_t value;
    } bad[] = {{typeAt, 2}, {typeAt, -1}, {stateAt, 5}, {stateAt, -1}};
    for (const auto& c : bad) {
        // A fresh copy for each case, so that only one field is wrong at a time.
        std::vector<uint8_t> damaged = bytes;
        // Copied as bytes because the field may lie at an unaligned address.
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        ref_ptr<CCustomerUnit> victim(new CCustomerUnit(&m_level));
        victim->Init(&m_level, nullptr, 5901);
        EXPECT_THROW(Load(*victim, damaged), Ostrel::CException) << c.value;
    }
    // Cut short.
    ref_ptr<CCustomerUnit> victim(new CCustomerUnit(&m_level));
    victim->Init(&m_level, nullptr, 5902);
    EXPECT_THROW(Load(*victim, std::vector<uint8_t>(bytes.begin(), bytes.end() - 6)), Ostrel::CException);
}

TEST_F(CustomersTest, ATicketReferenceThatResolvesToNothingReadsAsNone)
{
    const ref_ptr<CCustomerUnit> customer = Customer(true, 10.0f);
    std::vector<uint8_t> bytes;
    {
        // This ticket is never given to a ticket manager, and the customer drops it before the
        // scope ends. The saved bytes then name a ticket that can no longer be found.
        ref_ptr<CLotteryTicket> ticket(new CLotteryTicket(&m_level));
        customer->SetTicket(ticket);
        bytes = Save(*customer);
        customer->SetTicket(nullptr);
    }
    ref_ptr<CCustomerUnit> loaded(new CCustomerUnit(&m_level));
    loaded->Init(&m_level, nullptr, 5903);
    Load(*loaded, bytes);
    EXPECT_EQ(loaded->GetTicket(), nullptr);
    // Having no ticket counts as done, so a customer loaded this way does not wait for a lottery.
    EXPECT_TRUE(loaded->IsTicketDone());
}

} // namespace

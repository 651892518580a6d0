// The customers' own patterns on a loaded level: shopping with and without a place at the market,
// leaving, the strolls with and without a ticket, the cloakroom, and the factories that choose
// among them.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/behaviour/patterns/CustomerPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXObjects::CCustomerUnit;
using Ostrel::ref_ptr;
namespace ETelegramID = KXObjects::ETelegramID;

// A market that gives the asking customer its place, or never answers.
class CMarketStand final : public KXObjects::IGameObject {
public:
    // Records every telegram before reacting, so the tests can compare both which ones came and in
    // what order. The place is granted by a telegram posted back through the level, so the
    // customer receives it as it would from a real market.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        // With hasPlace off the request is recorded but stays unanswered, which leaves the
        // customer waiting until its own limit runs out.
        if (telegram->GetId() == ETelegramID::TRAY_QUEUE_ASK && hasPlace && GetLevel() != nullptr) {
            GetLevel()->PostTelegram(this, telegram->GetSender().get(), ETelegramID::TRAY_QUEUE_HEAD, nullptr, 0.0f);
        }
        return true;
    }
    bool hasPlace = true;
    std::vector<int32_t> heard;
};

class CustomerPatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        // Two seconds of shopping keep a successful visit well below the answer limit, so its
        // duration tells success from giving up. Set after the base SetUp, which prepares the
        // level.
        Set(KXDef::CUSTOMERS_SHOPPING_TIME, 2.0f);
    }
    void TearDown() override
    {
        // The customers are shut down before the base fixture takes down what they stand in.
        for (const ref_ptr<CCustomerUnit>& customer : m_customers) {
            customer->Shutdown();
        }
        CVillagerCommandTest::TearDown();
    }
    ref_ptr<CCustomerUnit> MakeCustomer(int32_t id)
    {
        ref_ptr<CCustomerUnit> customer(new CCustomerUnit(&m_level));
        customer->Init(&m_level, nullptr, id);
        // Every customer starts at (300, 300), and the places in the tests are set at distances
        // from that point.
        customer->PlaceAt({300.0f, 300.0f});
        m_level.AddObject(customer);
        m_customers.push_back(customer);
        return customer;
    }
    template <typename TObject>
    ref_ptr<TObject> Place(int32_t id, Ostrel::Geometry::CVector2 at)
    {
        // Built without a level, which the object receives from Init. The base fixture's list then
        // keeps it referenced.
        ref_ptr<TObject> object(new TObject());
        object->Init(&m_level, nullptr, id);
        object->SetLocation({static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)});
        m_level.AddObject(object);
        m_objects.push_back(object);
        return object;
    }
    void Frame(float step = 0.25f)
    {
        // Time moves first, so the level gets the step together with the time at the end of that
        // step.
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Game seconds until the customer has no pattern, or -1 past the limit.
    float RunPattern(CCustomerUnit& customer, float limit)
    {
        const float start = m_time;
        while (m_time - start < limit) {
            // A pattern may still be waiting as a request before it becomes the command, so both
            // must be empty. Checking the command alone could report the end before the start.
            if (customer.GetCommand() == nullptr && customer.GetRequestedPattern() == nullptr) {
                return m_time - start;
            }
            Frame();
        }
        // No measured time can be negative, so callers detect the timeout by requiring at least 0.
        // Times are multiples of the 0.25 second frame.
        return -1.0f;
    }

    std::vector<ref_ptr<CCustomerUnit>> m_customers;
    float m_time = 0.0f;
};

TEST_F(CustomerPatternsTest, ACustomerWithAPlaceShopsAndOneWithoutGivesUpAfterAMinute)
{
    const ref_ptr<CMarketStand> market = Place<CMarketStand>(MARKET, {500.0f, 300.0f});
    for (const bool hasPlace : {true, false}) {
        SCOPED_TRACE(hasPlace);
        market->hasPlace = hasPlace;
        market->heard.clear();
        // The first customer is still in the level during the second round, so the second one
        // needs its own id.
        const ref_ptr<CCustomerUnit> customer = MakeCustomer(hasPlace ? 7001 : 7002);
        customer->SetPattern(new KXPatterns::CustomerGoShopping(), true, true);
        const float took = RunPattern(*customer, 200.0f);
        ASSERT_GE(took, 0.0f);
        if (hasPlace) {
            EXPECT_TRUE(customer->HasShopped());
            // The order matters: the customer asks for a place first and announces itself only
            // after it was given one.
            EXPECT_EQ(market->heard, (std::vector<int32_t>{ETelegramID::TRAY_QUEUE_ASK, ETelegramID::CUSTOMER_ANNOUNCE}));
            EXPECT_LT(took, KXPatterns::CustomerGoShopping::kAnswerSeconds);
            EXPECT_FALSE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING));
        } else {
            EXPECT_FALSE(customer->HasShopped());
            EXPECT_EQ(market->heard, std::vector<int32_t>{ETelegramID::TRAY_QUEUE_ASK});
            // The unanswered customer must wait the whole answer time. It never announces itself,
            // since the market heard nothing but the request.
            EXPECT_GE(took, KXPatterns::CustomerGoShopping::kAnswerSeconds);
            // Blocked for a while, so that the manager does not send it straight back.
            EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING));
        }
        // The block belongs to the level and not to the customer, so it is lifted to keep one
        // round from affecting another.
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING);
    }
}

TEST_F(CustomerPatternsTest, ALeavingCustomerWalksToTheExitAndIsRemoved)
{
    Place<CListeningObject>(CUST_MARKET_EXIT, {360.0f, 320.0f});
    const ref_ptr<CCustomerUnit> customer = MakeCustomer(7010);
    customer->SetPattern(KXPatterns::CreateCustomerGoAwayPattern(&m_level), true, true);
    // At 0.25 seconds a frame this allows 100 game seconds. The flag is read before each frame, so
    // the loop stops as soon as the customer is marked for removal.
    for (int frame = 0; frame < 400 && !customer->IsPendingRemoval(); ++frame) {
        Frame();
    }
    EXPECT_TRUE(customer->IsPendingRemoval());
    // The start at x = 300 is 60 away from the exit, so a customer removed without walking would
    // fail the tolerance of 30.
    EXPECT_NEAR(customer->GetPosition().x, 360.0f, 30.0f);
}

TEST_F(CustomerPatternsTest, TheTicketWalkStrollsForEverAndTheNormalPaceReturnsWhenItStops)
{
    Place<CListeningObject>(CUST_MARKET_WALK, {420.0f, 300.0f});
    // Without a ticket nothing is shown, however long the walk goes on.
    const ref_ptr<CCustomerUnit> customer = MakeCustomer(7020);
    auto* walk = new KXPatterns::CusomerTicketTaskWalk();
    customer->SetPattern(walk, true, true);
    for (int frame = 0; frame < 400; ++frame) {
        Frame();
    }
    // After 100 game seconds the very same pattern object is still the command: it was neither
    // finished nor replaced.
    EXPECT_EQ(customer->GetCommand(), walk);
    EXPECT_EQ(walk->GetPatternId(), EPatternID::PATTERN_CUSTOMER_TICKET_WALK);
    EXPECT_FALSE(customer->HasShownTicket());
    EXPECT_TRUE(customer->GetWishes()->IsEmpty());

    // Each pair holds an index into the unit's speed modifiers and the factor that belongs there.
    // Argument 1 gives the slow walk and 0 the normal pace.
    const auto slow = customer->GetSpeedFactor(1);
    const auto normal = customer->GetSpeedFactor(0);
    auto& modifiers = customer->GetSpeedModifiers();
    // The indices are checked against the list before they are used on it.
    ASSERT_LT(static_cast<size_t>(normal.first), modifiers.size());
    ASSERT_LT(static_cast<size_t>(slow.first), modifiers.size());
    EXPECT_FLOAT_EQ(modifiers[static_cast<size_t>(slow.first)].factor, slow.second);
    // The normal pace's entry is spoiled with 0.25 on purpose. When the right factor is found
    // there later, stopping the walk must have written it.
    modifiers[static_cast<size_t>(normal.first)] = {0.25f, 0.0f};
    customer->CancelCommand();
    // The pace is checked after the waiting telegrams are delivered and one frame has run, not
    // directly after the cancel.
    DeliverTelegrams();
    Frame();
    EXPECT_FLOAT_EQ(modifiers[static_cast<size_t>(normal.first)].factor, normal.second);
}

TEST_F(CustomerPatternsTest, TheCloakroomDressesTheCustomerOnceAndTakesTwentyFive)
{
    Place<CListeningObject>(CLOAKROOM, {380.0f, 300.0f});
    const ref_ptr<CCustomerUnit> customer = MakeCustomer(7030);
    // Read before the visit, so that the check at the end sees the change alone.
    const int32_t money = m_level.GetMoney();
    KXPatterns::CBasePattern* pattern = KXPatterns::CreateCustomerReDressUp(&m_level);
    ASSERT_NE(pattern, nullptr);
    customer->SetPattern(pattern, true, true);
    const float took = RunPattern(*customer, 100.0f);
    ASSERT_GE(took, KXPatterns::CustomerReDressUp::kSecondsInside);
    // kPrice is added to the level's balance, so its sign gives the direction. A visit that paid
    // twice would differ by another kPrice and fail.
    EXPECT_EQ(m_level.GetMoney(), money + KXPatterns::CustomerReDressUp::kPrice);
}

TEST_F(CustomerPatternsTest, TheCloakroomPatternNeedsALiveActiveCloakroom)
{
    // With no cloakroom on the map the factory gives null and not a pattern that would fail later.
    EXPECT_EQ(KXPatterns::CreateCustomerReDressUp(&m_level), nullptr);
    const ref_ptr<CListeningObject> cloakroom = Place<CListeningObject>(CLOAKROOM, {380.0f, 300.0f});
    struct SCase {
        bool active;
        bool removed;
        bool given;
    };
    // The removed case comes last because the shutdown is not undone. Its row switches the
    // cloakroom on again, so the refusal there is due to the removal and not to inactivity.
    for (const SCase c : {SCase{true, false, true}, SCase{false, false, false}, SCase{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.active << c.removed);
        cloakroom->SetActive(c.active);
        if (c.removed) {
            cloakroom->Shutdown();
        }
        KXPatterns::CBasePattern* pattern = KXPatterns::CreateCustomerReDressUp(&m_level);
        EXPECT_EQ(pattern != nullptr, c.given);
        if (pattern != nullptr) {
            // The pattern was never handed to a unit, so the test gives back the reference it
            // received.
            pattern->Release();
        }
    }
}

TEST_F(CustomerPatternsTest, TheBenchWishShowsOnceInTwoMinutesForAllCustomers)
{
    const ref_ptr<CCustomerUnit> first = MakeCustomer(7040);
    const ref_ptr<CCustomerUnit> second = MakeCustomer(7041);
    // The wish is added while the pattern is being created, so the pattern can be released without
    // ever running. The result is the number of wishes the customer then has.
    const auto stroll = [&](CCustomerUnit& customer) {
        KXPatterns::CBasePattern* pattern =
            KXPatterns::CreateCustomerWanderWithWish(&m_level, &customer, EWish::WISH_TO_SIT_ON_BENCH);
        EXPECT_NE(dynamic_cast<KXPatterns::CustomerWander*>(pattern), nullptr);
        pattern->Release();
        return customer.GetWishes()->GetWishes().size();
    };
    EXPECT_EQ(stroll(*first), 1u);
    EXPECT_FLOAT_EQ(first->GetWishes()->GetWishes().front()->duration, KXPatterns::kCustomerWishSeconds);
    // The second customer has no wish of its own yet, but the first one started a timer kept by
    // the level, which holds the wish back for everyone.
    EXPECT_EQ(stroll(*second), 0u);
    float waited = 0.0f;
    // Only this set of timers advances, not the level, so the customers and their wishes stay as
    // they are. The limit of 1000 ends the loop if the timer never stops.
    while (m_level.GetTimers2().IsRunning(KXPatterns::kBenchWishTimer) && waited < 1000.0f) {
        m_level.GetTimers2().Update(1.0f);
        waited += 1.0f;
    }
    EXPECT_GE(waited, KXPatterns::kBenchWishPauseSeconds);
    // The timer is stepped by whole seconds, so the pause may be overshot a little; 3 seconds is
    // the margin.
    EXPECT_LT(waited, KXPatterns::kBenchWishPauseSeconds + 3.0f);
    EXPECT_EQ(stroll(*second), 1u);
    // Other wishes are not spaced.
    KXPatterns::CreateCustomerWanderWithWish(&m_level, second.get(), EWish::WISH_COFFE)->Release();
    // The bench wish and the coffee wish together make 2, although the bench timer was started
    // again just before.
    EXPECT_EQ(second->GetWishes()->GetWishes().size(), 2u);
}

TEST_F(CustomerPatternsTest, TheRegistryMakesEveryCustomerPatternForTheCustomerItIsAskedFor)
{
    // The registry is a single instance that outlives the test, and the bench test below makes the
    // same call again.
    RegisterAllPatterns();
    const ref_ptr<CCustomerUnit> customer = MakeCustomer(7050);
    CPatternRegistry& registry = CPatternRegistry::Instance();
    for (const int32_t id : {118, 119, 120, 121}) {
        SCOPED_TRACE(id);
        KXPatterns::CBasePattern* pattern = registry.CreatePattern(id, &m_level, customer.get(), 1);
        ASSERT_NE(pattern, nullptr);
        // A pattern must carry the id it was requested by, as one class can serve several ids.
        EXPECT_EQ(pattern->GetPatternId(), id);
        pattern->Release();
    }
    // No coffee machine: 123 is a stroll with the coffee wish over the customer it was made for.
    KXPatterns::CBasePattern* coffee = registry.CreatePattern(123, &m_level, customer.get(), 1);
    EXPECT_NE(dynamic_cast<KXPatterns::CustomerWander*>(coffee), nullptr);
    EXPECT_EQ(coffee->GetPatternId(), 123);
    coffee->Release();
    // One wish in total also shows that creating 118 to 121 added none.
    ASSERT_EQ(customer->GetWishes()->GetWishes().size(), 1u);
    // The test placed nothing but the customer, and for this id the registry then answers null
    // instead of a stroll.
    EXPECT_EQ(registry.CreatePattern(122, &m_level, customer.get(), 1), nullptr);
}

TEST_F(CustomerPatternsTest, TheCustomerBenchSitsOrStrollsWithTheBenchWishWhileTheThirdBenchIsUnused)
{
    RegisterAllPatterns();
    CPatternRegistry& registry = CPatternRegistry::Instance();
    const ref_ptr<CCustomerUnit> customer = MakeCustomer(7060);
    const auto create = [&](KXObjects::IGameObject* unit) {
        // The unit is a parameter because the same id gives a villager a different pattern, as the
        // last step shows.
        return registry.CreatePattern(EPatternID::PATTERN_CUSTOMER_BENCH, &m_level, unit, 1);
    };
    const auto wishes = [&] { return customer->GetWishes()->GetWishes().size(); };

    // No bench on the map: a stroll with the bench wish.
    KXPatterns::CBasePattern* pattern = create(customer.get());
    EXPECT_NE(dynamic_cast<KXPatterns::CustomerWander*>(pattern), nullptr);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_CUSTOMER_BENCH);
    pattern->Release();
    EXPECT_EQ(wishes(), 1u);

    // The third bench in use by someone else: nothing.
    const ref_ptr<KXObjects::CKXBench> third = Place<KXObjects::CKXBench>(BENCH_3, {300.0f, 500.0f});
    // Bought: a bench shows only then.
    third->SetVisible(true);
    const ref_ptr<CCustomerUnit> other = MakeCustomer(7061);
    ASSERT_TRUE(third->SitDown(other.get()));
    // An occupied bench gives no pattern at all. That differs from a missing or inactive bench,
    // for which the customer strolls.
    EXPECT_EQ(create(customer.get()), nullptr);

    // Free: the customer's seat, renumbered.
    third->ReleaseUnit(other.get());
    pattern = create(customer.get());
    // This is the same object as pattern under another type, so it is released once, through
    // pattern.
    auto* sit = dynamic_cast<KXPatterns::PtrBenchSit*>(pattern);
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(sit->GetBench(), third.get());
    EXPECT_EQ(sit->GetPatternId(), EPatternID::PATTERN_CUSTOMER_BENCH);
    pattern->Release();

    // Put away: a stroll again, the wish held back by the two-minute pause.
    third->SetActive(false);
    pattern = create(customer.get());
    EXPECT_NE(dynamic_cast<KXPatterns::CustomerWander*>(pattern), nullptr);
    if (pattern != nullptr) {
        pattern->Release();
    }
    // The one wish is still that of the first stroll. No time has passed in this test, so the
    // level's timer is still running.
    EXPECT_EQ(wishes(), 1u);

    // A villager lies down under the customer bench's id.
    Place<KXObjects::CGamePlaceObject>(GROUND_REST_PLACE, {100.0f, 100.0f});
    pattern = create(m_unit.get());
    ASSERT_NE(pattern, nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::LayOnGroundPtr*>(pattern), nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_CUSTOMER_BENCH);
    pattern->Release();
}

} // namespace

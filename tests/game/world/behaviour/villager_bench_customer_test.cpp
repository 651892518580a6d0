// Resting on a bench: the seat, its hold and the save chunk of the rest step; and the customer's
// steps at the market.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/GameEnums.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerUnit.h"
#include "tests/support/LogCapture.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXObjects::CKXBench;
using Ostrel::ref_ptr;

// Checks how a unit holds a bench, rests on it and saves that rest, and how a customer shops and
// gets dressed. AddBench puts a bench into the test level; a CmdBenchSeat is then started, updated
// and stopped by hand while the bench is asked who sits on it. The save tests write a running step
// to bytes and read them into another step, with the saved bench present or pending removal. The
// customer tests first put a CCustomerUnit on the shared pattern, since the commands under test
// are given no unit of their own.
class BenchTest : public CVillagerCommandTest {
protected:
    ref_ptr<CKXBench> AddBench(int32_t id)
    {
        ref_ptr<CKXBench> bench(new CKXBench());
        bench->Init(&m_level, nullptr, id);
        bench->SetVisible(true);
        m_level.AddObject(bench);
        m_objects.push_back(bench);
        return bench;
    }
    // An empty seat reads as 0, so one comparison covers a particular sitter as well as nobody.
    static int32_t SeatedId(const CKXBench& bench)
    {
        return bench.GetSeatedUnit() != nullptr ? bench.GetSeatedUnit()->GetId() : 0;
    }
};

// Two updates straddle the limit: after 29.0 s the hold still stands, after 29.0 + 1.5 = 30.5 s it
// is gone and the next unit may take it.
TEST_F(BenchTest, TheReservationKeepsOtherUnitsOffForThirtySeconds)
{
    const ref_ptr<CKXBench> bench = AddBench(800);
    const ref_ptr<CKXUnit> other = MakeVillager(5002);
    EXPECT_TRUE(bench->Reserve(m_unit.get()));
    // The holder may ask again without being refused, so a unit can repeat its request while its
    // own hold runs.
    EXPECT_TRUE(bench->Reserve(m_unit.get()));
    EXPECT_FALSE(bench->Reserve(other.get()));
    bench->Update(29.0f, 0.0f);
    EXPECT_FALSE(bench->Reserve(other.get()));
    bench->Update(1.5f, 0.0f);
    EXPECT_TRUE(bench->Reserve(other.get()));
    // The bench now names the new holder, so the expired hold was replaced and not merely ignored.
    EXPECT_EQ(bench->GetReservedBy(), other.get());
    EXPECT_FALSE(bench->Reserve(nullptr));
}

// Each row counts the updates that returned true, so a step ending on update n gives n - 1. With a
// period of 5 s, updates of 1 s end on the fifth, giving 4. Updates of 0.4 s reach 4.8 s after
// twelve and pass 5 s on the thirteenth, giving 12.
TEST_F(BenchTest, RestingRunsSpellsOfThePeriodUntilRestedOrTheBenchIsLost)
{
    enum ELoss { NONE, TAKEN, REMOVED };
    const struct {
        float period;
        float dt;
        float tired;
        // Seconds after which the need is raised to a rested level; 0 leaves it as it started.
        float restedAfter;
        ELoss loss;
        int running;
    } cases[] = {
        {5.0f, 1.0f, 0.9f, 0.0f, NONE, 4},
        {5.0f, 0.4f, 0.9f, 0.0f, NONE, 12},
        // Rested during the second spell: up at its end.
        {5.0f, 1.0f, 0.5f, 7.0f, NONE, 9},
        // Lost after the third update: the fourth ends the step.
        {5.0f, 1.0f, 0.5f, 0.0f, TAKEN, 3},
        {5.0f, 1.0f, 0.5f, 0.0f, REMOVED, 3},
        // A period of 0 looks at the need every update.
        {0.0f, 1.0f, 0.9f, 0.0f, NONE, 0},
    };
    int32_t id = 810;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.dt << " " << c.tired << " " << c.loss);
        const ref_ptr<CKXBench> bench = AddBench(++id);
        const ref_ptr<CKXUnit> other = MakeVillager(6000 + id);
        // A need of 0.9 passes as rested and 0.5 does not, so the value decides whether the step
        // may end with its first spell.
        m_unit->SetShownNeed(EUnitNeed::TIRED, c.tired);
        auto* seat = Own(new KXCommands::CmdBenchSeat(bench.get(), c.period));
        seat->Start();
        EXPECT_EQ(SeatedId(*bench), m_unit->GetId());
        int running = 0;
        float elapsed = 0.0f;
        // The cap of 100 turns a step that would not end into a failed count instead of a hung
        // test.
        while (running < 100 && seat->Update(c.dt, 0.0f)) {
            ++running;
            elapsed += c.dt;
            // In the third row this first happens at 7 s, inside the second spell. The need is
            // looked at when a spell ends, so the step goes on to 10 s: nine updates run and the
            // tenth returns false.
            if (c.restedAfter > 0.0f && elapsed >= c.restedAfter) {
                m_unit->SetShownNeed(EUnitNeed::TIRED, 0.85f);
            }
            if (running == 3 && c.loss == TAKEN) {
                // The bench lets a second unit sit down over the first, and the step finds out at
                // its next update that the seat is no longer its own.
                EXPECT_TRUE(bench->SitDown(other.get()));
                EXPECT_EQ(SeatedId(*bench), other->GetId());
            }
            if (running == 3 && c.loss == REMOVED) {
                // Only the flag is set here; the bench object stays alive through the test's own
                // reference.
                bench->SetPendingRemoval(true);
            }
        }
        EXPECT_EQ(running, c.running);
        std::vector<int32_t> used;
        seat->CollectUsedObjects(used);
        // A bench pending removal is no longer reported as used, while one whose seat was taken by
        // another unit still is.
        EXPECT_EQ(used, c.loss == REMOVED ? std::vector<int32_t>{} : std::vector<int32_t>{id});
        // Stop clears the seat only where the bench is still there and still holds this unit. A
        // bench pending removal is not touched, so it goes on naming its last sitter.
        seat->Stop();
        // Standing up leaves a seat taken by another unit to it.
        EXPECT_EQ(SeatedId(*bench), c.loss == TAKEN ? other->GetId() : (c.loss == REMOVED ? m_unit->GetId() : 0));
    }
}

// The same bytes are read twice, first with the bench in the level and then with it pending
// removal, so the outcome depends on the level and not on what was saved.
TEST_F(BenchTest, TheRestStateRoundTripsAndABenchMissingOnReadingThrows)
{
    const ref_ptr<CKXBench> bench = AddBench(820);
    auto* seat = Own(new KXCommands::CmdBenchSeat(bench.get(), 5.0f));
    seat->Start();
    // Takes 1.5 s off the 5 s spell, so the saved timer is 5.0 - 1.5 = 3.5 s and can be told from
    // a fresh one.
    seat->Update(1.5f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { seat->Serialize(archive); });

    const struct {
        bool benchThere;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.benchThere);
        bench->SetPendingRemoval(!c.benchThere);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive reading(file, false);
        // Built without a bench, so a bench found on this step after reading can only have come
        // from the archive.
        auto* read = Own(new KXCommands::CmdBenchSeat(nullptr, 5.0f));
        read->Start();
        if (c.benchThere) {
            ASSERT_NO_THROW(read->Serialize(reading));
            EXPECT_FLOAT_EQ(read->GetTimer(), 3.5f);
            EXPECT_EQ(read->GetBench(), bench.get());
            EXPECT_TRUE(read->Update(1.0f, 0.0f));
        } else {
            EXPECT_THROW(read->Serialize(reading), Ostrel::CException);
            // After the throw the step holds no bench at all, and its next update ends it instead
            // of resting on nothing.
            EXPECT_EQ(read->GetBench(), nullptr);
            EXPECT_FALSE(read->Update(1.0f, 0.0f));
        }
    }
}

// A list copes with a step that cannot be read: the exception stays inside the list's reading, and
// the step keeps the bench and the timer it was built with.
TEST_F(BenchTest, AListReadWithTheSavedBenchGoneKeepsItsFreshRestStep)
{
    const ref_ptr<CKXBench> saved = AddBench(830);
    const ref_ptr<CKXBench> fresh = AddBench(831);
    auto* list = Own(new KXCommands::CCommandList());
    list->AddCommand(new KXCommands::CmdBenchSeat(saved.get(), 5.0f));
    list->Start();
    // Brings the saved timer to 3 s, which differs from the 5 s of the fresh step checked below.
    list->Update(2.0f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { list->Serialize(archive); });

    saved->SetPendingRemoval(true);
    auto* readList = Own(new KXCommands::CCommandList());
    auto* seat = new KXCommands::CmdBenchSeat(fresh.get(), 5.0f);
    readList->AddCommand(seat);
    readList->Start();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    ASSERT_NO_THROW(readList->Serialize(reading));
    // The whole save must be consumed although one step failed; otherwise whatever is read after
    // the list would start at the wrong byte.
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    EXPECT_EQ(seat->GetBench(), fresh.get());
    // 5 s and not the saved 3 s: no part of the failed state has leaked into the fresh step.
    EXPECT_FLOAT_EQ(seat->GetTimer(), 5.0f);
    EXPECT_TRUE(readList->Update(1.0f, 0.0f));
    EXPECT_EQ(SeatedId(*fresh), m_unit->GetId());
}

TEST_F(BenchTest, AFactoryGetsItsObjectOnlyOfTheRightClassAndWarnsOncePerPatternAndObject)
{
    const ref_ptr<CKXBench> bench = AddBench(BENCH_1);
    // Gives BENCH_2 to an object of another class, so this lookup finds something but must still
    // refuse it. BENCH_3 is given to nothing.
    AddListener(BENCH_2);
    const ref_ptr<CKXBench> leaving = AddBench(GROUND_REST_PLACE);
    leaving->SetPendingRemoval(true);
    // The record of warnings already given outlives a single lookup, so it is emptied first to let
    // the first round start from none.
    KXPatterns::ForgetPatternObjectWarnings();
    const struct {
        int32_t pattern;
        int32_t object;
        bool found;
        // The warning expected for the row, or null where the object is found and nothing may be
        // logged.
        const char* line;
    } cases[] = {
        {40, BENCH_1, true, nullptr},
        {40, BENCH_2, false, "WARNING: pattern 40: BENCH_2 missing or not CKXBench"},
        {40, BENCH_3, false, "WARNING: pattern 40: BENCH_3 missing or not CKXBench"},
        {41, BENCH_3, false, "WARNING: pattern 41: BENCH_3 missing or not CKXBench"},
        {40, GROUND_REST_PLACE, false, "WARNING: pattern 40: GROUND_REST_PLACE missing or not CKXBench"},
        {40, -5, false, "WARNING: pattern 40: (no name) missing or not CKXBench"},
    };
    // The second round runs after the registry's reset and must log the same five lines again in a
    // new capture.
    for (int round = 0; round < 2; ++round) {
        OstrelTest::CLogCapture capture;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pattern << " " << c.object);
            // The decision maker asks many times.
            for (int ask = 0; ask < 3; ++ask) {
                CKXBench* found = KXPatterns::RequirePatternObject<CKXBench>(&m_level, c.pattern, c.object, "CKXBench");
                EXPECT_EQ(found, c.found ? bench.get() : nullptr);
            }
            if (c.line != nullptr) {
                // Three asks in a row leave one line. Pattern 41 asking for BENCH_3 gets its own
                // line although pattern 40 was already warned about it.
                EXPECT_EQ(capture.Count(c.line), 1);
            }
        }
        // Five rows expect a line, so a total of five also shows that the row with the right bench
        // logged nothing.
        EXPECT_EQ(capture.Count("WARNING: pattern"), 5);
        // A new level hears every warning again.
        CPatternRegistry::Instance().Reset(&m_level);
    }
    EXPECT_EQ(KXPatterns::RequirePatternObject<CKXBench>(nullptr, 40, BENCH_1, "CKXBench"), nullptr);
}

class CustomerCommandsTest : public CVillagerCommandTest {
protected:
    ref_ptr<KXObjects::CCustomerUnit> MakeCustomer(int32_t id)
    {
        ref_ptr<KXObjects::CCustomerUnit> customer(new KXObjects::CCustomerUnit(&m_level));
        customer->Init(&m_level, nullptr, id);
        m_level.AddObject(customer);
        m_objects.push_back(customer);
        // Makes the customer the unit the pattern's commands act on; without it they would work on
        // the unit set before.
        m_pattern->SetUnit(customer.get());
        return customer;
    }
};

// The bag depends on atArrival - left before this purchase: 100 - 50 = 50 gives the first bag, 100
// - 49 = 51 the second and 300 - 199 = 101 the third. What is bought now does not count towards
// it.
TEST_F(CustomerCommandsTest, ACustomerBuysWhileItsMoneyLastsAndCarriesABagByWhatItHadSpentBefore)
{
    const int32_t kBread = 1;
    const int32_t kMilk = 2;
    const struct {
        int32_t atArrival;
        int32_t left;
        int32_t breads;
        int32_t breadPrice;
        int32_t milks;
        int32_t milkPrice;
        int32_t spent;
        int32_t bag;
        // The wish shown when nothing could be bought, or -1 when the customer leaves content.
        int32_t wish;
    } cases[] = {
        // Spent exactly 50 before: the smallest bag.
        {100, 50, 3, 10, 0, 0, 30, ECarryItem::CARRY_BAG_1, -1},
        {100, 49, 3, 10, 0, 0, 30, ECarryItem::CARRY_BAG_2, -1},
        {300, 199, 3, 10, 0, 0, 30, ECarryItem::CARRY_BAG_3, -1},
        // The money runs out: two breads of 20, then a milk of 5.
        {100, 45, 5, 20, 2, 5, 45, ECarryItem::CARRY_BAG_2, -1},
        // Too dear, or nothing on sale (goods without a price count as nothing).
        {100, 5, 3, 10, 0, 0, 0, 0, EWish::WISH_CUST_PRICE_HIGH},
        {100, 100, 0, 10, 0, 0, 0, 0, EWish::WISH_CUST_EMPTY_MARKET},
        {100, 100, 0, 0, 4, 0, 0, 0, EWish::WISH_CUST_EMPTY_MARKET},
        // Money owed counts as none.
        {100, -20, 3, 10, 0, 0, 0, 0, EWish::WISH_CUST_PRICE_HIGH},
    };
    int32_t id = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atArrival << " " << c.left << " " << c.breads << " " << c.milks);
        const ref_ptr<KXObjects::CCustomerUnit> customer = MakeCustomer(++id);
        customer->SetMoney(c.atArrival, c.left);
        CMarketStorage& market = m_level.GetMarketStorage();
        // The market belongs to the level shared by the rows, so goods left by the row before must
        // go first.
        market.Clear();
        market.Add(kBread, c.breads);
        market.Add(kMilk, c.milks);
        // The trays sell at the product table's prices.
        GetFoodTables().foodItems[kBread].price = c.breadPrice;
        GetFoodTables().foodItems[kMilk].price = c.milkPrice;
        m_level.SetMoney(1000);

        auto* buy = Own(new KXCommands::CustomerMarketBuy());
        EXPECT_EQ(Run(*buy, 1.0f), 0);
        // What the customer pays goes to the level in full. In the row with 45 left that is 20 +
        // 20 + 5, so 1000 becomes 1045.
        EXPECT_EQ(m_level.GetMoney(), 1000 + c.spent);
        EXPECT_EQ(customer->GetMoneyLeft(), c.left - c.spent);
        // The value still on the trays drops by exactly the amount paid: 5 * 20 + 2 * 5 - 45 = 65
        // in the same row.
        EXPECT_EQ(market.GetTotalValue(),
                  int64_t{c.breads} * c.breadPrice + int64_t{c.milks} * c.milkPrice - c.spent);
        EXPECT_EQ(customer->GetCarryItem(), c.bag);
        if (c.bag != 0) {
            EXPECT_FLOAT_EQ(customer->GetCarryAmount(), 1.0f);
        }
        EXPECT_EQ(buy->GetWish(), c.wish);
        const CBaseWish* wish = customer->GetWishes()->GetCurrentWish();
        // Asserted, not just expected, because the wish is dereferenced below only when one was
        // found.
        ASSERT_EQ(wish != nullptr, c.wish != -1);
        if (wish != nullptr) {
            EXPECT_FLOAT_EQ(wish->duration, KXCommands::CustomerMarketBuy::kWishSeconds);
        }
    }

    // A villager at the market buys nothing and wishes nothing.
    m_pattern->SetUnit(m_unit.get());
    m_level.GetMarketStorage().Clear();
    // Bread still has the price of the last row, 10, so there are goods on sale and it is the kind
    // of unit that stops the purchase.
    m_level.GetMarketStorage().Add(kBread, 3);
    EXPECT_EQ(Run(*Own(new KXCommands::CustomerMarketBuy()), 1.0f), 0);
    EXPECT_EQ(m_level.GetMarketStorage().CountOf(kBread), 3);
}

// Drawing from the same seed in the expected order must give the same three colours; a changed
// order would hand each colour another random number.
TEST_F(CustomerCommandsTest, DressingUpDrawsHairBagAndClothesColoursInThatOrder)
{
    const ref_ptr<KXObjects::CCustomerUnit> customer = MakeCustomer(7100);
    KXObjects::CKXUnitRender* looks = customer->GetRender();
    ASSERT_NE(looks, nullptr);
    Ostrel::GetRandomGenerator().Seed(4242);
    EXPECT_EQ(Run(*Own(new KXCommands::CustomerDressUpCmd()), 1.0f), 0);
    // The colours are copied out here because the picks below overwrite them on the same looks
    // object.
    const uint32_t drawn[] = {looks->GetHairColor(), looks->GetBagColor(), looks->GetShirtColor()};

    Ostrel::GetRandomGenerator().Seed(4242);
    looks->PickCustomerHairColor();
    looks->PickCustomerBagColor();
    looks->PickCustomerClothesColor();
    EXPECT_EQ(drawn[0], looks->GetHairColor());
    EXPECT_EQ(drawn[1], looks->GetBagColor());
    EXPECT_EQ(drawn[2], looks->GetShirtColor());

    // A unit without looks is left alone.
    m_pattern->SetUnit(nullptr);
    EXPECT_EQ(Run(*Own(new KXCommands::CustomerDressUpCmd()), 1.0f), 0);
}

} // namespace

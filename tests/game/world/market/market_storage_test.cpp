// The market's trays: per-slot adding and its dry run, the sale time a new dish brings, the sizes
// from the defines and the sale to a customer under the receipts' sale periods.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/game/world/market/MarketFoods.h"

namespace {

using EFoodItem::CReceipt;
using MarketTest::kApple;
using MarketTest::kCake;
using MarketTest::kMilk;
using Ostrel::ref_ptr;

constexpr int32_t kPie = EFoodItem::RC_APPLE_CAKE + 1;

// Records the market's messages under the market's id.
class CMarketListener final : public KXObjects::IGameObject {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        if (const auto* pair = telegram->GetUserDataAs<EFoodItem::CFoodPair>()) {
            sales.push_back(pair->Get());
        }
        return true;
    }
    std::vector<EFoodItem::CFoodPair> sales;
};

class MarketStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommitFoodTables(m_saved);
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        for (int32_t food = 0; food < CFoodTables::FOOD_RECORD_COUNT; ++food) {
            Record(food).id = food;
            Record(food).size = 1.0f;
            Record(food).price = 10;
        }
        Record(kCake).size = 10.0f;
        m_defines = CDef::GetTable();
    }
    void TearDown() override
    {
        CDef::GetTable() = m_defines;
        CommitFoodTables(m_saved);
    }

    static CFoodItemInfo& Record(int32_t food) { return GetFoodTables().foodItems[static_cast<size_t>(food)]; }
    static ref_ptr<CReceipt> PutReceipt(int32_t product)
    {
        ref_ptr<CReceipt> receipt(new CReceipt(product, "rc", "", {}, 0));
        GetFoodTables().receipts.Put(receipt);
        return receipt;
    }
    static void SetDefine(KXDef::EDefine id, int32_t value) { CDef::GetTable()[static_cast<size_t>(id)].intValue = value; }
    static void SetDefine(KXDef::EDefine id, float value) { CDef::GetTable()[static_cast<size_t>(id)].floatValue = value; }

    static CMarketStorage MakeTrays(int32_t slots = 8, int32_t slotSize = 20)
    {
        CMarketStorage trays;
        trays.SetSizes(slots * slotSize, slots, slotSize);
        return trays;
    }
    static std::vector<std::pair<int32_t, int32_t>> Slots(const CFoodStorageBase& store)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CFoodStorageBase::CEntry& entry : store.GetEntries()) {
            out.emplace_back(entry.food, entry.count);
        }
        return out;
    }

    CFoodTables m_saved;
    CDefineTable m_defines;
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(MarketStorageTest, AddingFillsTheFoodsSlotsFromTheLastAndPutsNewSlotsBesideItsFirst)
{
    const ref_ptr<CReceipt> cake = PutReceipt(kCake);
    CMarketStorage trays = MakeTrays();
    // Two pieces of size 10 fill a slot of 20; the third starts a slot right after it.
    EXPECT_EQ(trays.Add(kCake, 3), 0);
    EXPECT_EQ(Slots(trays), (Pairs{{kCake, 2}, {kCake, 1}}));
    // Only the first slot made the cake new on the trays.
    EXPECT_FLOAT_EQ(cake->marketCounter, CMarketStorage::kNewDishSaleSeconds);

    // Another food goes to the end; more cake tops up the last cake slot, then a new slot follows
    // the first.
    EXPECT_EQ(trays.Add(kApple, 4), 0);
    EXPECT_EQ(trays.Add(kCake, 3), 0);
    EXPECT_EQ(Slots(trays), (Pairs{{kCake, 2}, {kCake, 2}, {kCake, 2}, {kApple, 4}}));
    EXPECT_EQ(trays.CountOf(kCake), 6);

    // Removing takes from the last slot of the food first and drops the slots it empties.
    CMarketStorage two = MakeTrays();
    two.Add(kApple, 25);
    EXPECT_EQ(Slots(two), (Pairs{{kApple, 20}, {kApple, 5}}));
    EXPECT_EQ(two.Add(kApple, -10), 0);
    EXPECT_EQ(Slots(two), (Pairs{{kApple, 15}}));
    EXPECT_EQ(two.Add(kApple, -18), -3);
    EXPECT_TRUE(two.GetEntries().empty());
}

TEST_F(MarketStorageTest, TheSlotLimitAndOversizedPiecesLeaveARemainderAndNeverGrowTheListUnbounded)
{
    // Three slots of 20: 70 apples leave 10 over.
    CMarketStorage trays = MakeTrays(3);
    EXPECT_EQ(trays.Add(kApple, 70), 10);
    EXPECT_EQ(trays.GetEntries().size(), 3u);

    // A piece larger than a slot: empty slots up to the limit, the whole count back; the next add
    // sweeps them away.
    Record(kMilk).size = 30.0f;
    CMarketStorage big = MakeTrays(4);
    EXPECT_EQ(big.Add(kMilk, 2), 2);
    EXPECT_EQ(Slots(big), (Pairs{{kMilk, 0}, {kMilk, 0}, {kMilk, 0}, {kMilk, 0}}));
    EXPECT_EQ(big.Add(kApple, 1), 0);
    EXPECT_EQ(Slots(big), (Pairs{{kApple, 1}}));

    // A negative slot limit is no room at all rather than an unsigned "no limit".
    CMarketStorage negative;
    negative.SetSizes(0, -1, 20);
    EXPECT_EQ(negative.Add(kMilk, 5), 5);
    EXPECT_TRUE(negative.GetEntries().empty());
    // A slot size of 0 takes no piece of size; the list stops at the limit.
    CMarketStorage none;
    none.SetSizes(0, 5, 0);
    EXPECT_EQ(none.Add(kApple, 5), 5);
    EXPECT_EQ(none.GetEntries().size(), 5u);
    // A huge limit is capped.
    CMarketStorage huge;
    huge.SetSizes(0, std::numeric_limits<int32_t>::max(), 0);
    EXPECT_EQ(huge.Add(kApple, 5), 5);
    EXPECT_EQ(huge.GetEntries().size(), static_cast<size_t>(CMarketStorage::kMaxSlots));
}

TEST_F(MarketStorageTest, ASlotAboveALoweredSlotSizeLosesNoPiecesWhileAdding)
{
    CMarketStorage trays = MakeTrays(4, 30);
    trays.Add(kApple, 25);
    trays.SetSizes(80, 4, 20);
    // The full slot has room below 0, which counts as none: the three go to a new slot.
    EXPECT_EQ(trays.Add(kApple, 3), 0);
    EXPECT_EQ(trays.CountOf(kApple), 28);
    EXPECT_EQ(Slots(trays), (Pairs{{kApple, 25}, {kApple, 3}}));
}

TEST_F(MarketStorageTest, TheOverflowIsAddOnACopyOverRandomSequences)
{
    Record(kMilk).size = 7.0f;
    std::mt19937 random(1234);
    const int32_t foods[] = {kApple, kMilk, kCake};
    CMarketStorage trays = MakeTrays(5, 20);
    for (int step = 0; step < 2000; ++step) {
        const int32_t food = foods[random() % 3];
        const int32_t count = static_cast<int32_t>(random() % 41) - 15;
        CMarketStorage copy = trays;
        const Pairs before = Slots(trays);
        const int32_t overflow = trays.GetOverflow(food, count);
        ASSERT_EQ(Slots(trays), before) << step;
        ASSERT_EQ(overflow, copy.Add(food, count)) << step << " food " << food << " count " << count;
        trays.Add(food, count);
    }
}

// The used room is kept between changes and the cookable list sums the stock once: both must
// answer as the plain sums over the entries do, through adds, removals, a read record and a clear.
TEST_F(MarketStorageTest, TheRoomAndTheCookableListAgreeWithPlainSumsOverRandomChanges)
{
    Record(kMilk).size = 7.0f;
    Record(kApple).size = 0.5f;
    ref_ptr<CReceipt> cake(new CReceipt(kCake, "rc", "", {{kApple, 3}, {kMilk, 2}}, 0));
    ref_ptr<CReceipt> pie(new CReceipt(kPie, "rc", "", {{kApple, 1}, {kApple, 2}}, 0));
    ref_ptr<CReceipt> hidden(new CReceipt(EFoodItem::RC_YOGURT, "rc", "", {{kMilk, 1}}, 0));
    cake->visible = true;
    pie->visible = true;
    hidden->visible = false;
    for (const ref_ptr<CReceipt>& receipt : {cake, pie, hidden}) {
        GetFoodTables().receipts.Put(receipt);
    }
    std::mt19937 random(99);
    const int32_t foods[] = {kApple, kMilk, kCake};
    CMarketStorage trays = MakeTrays(6, 20);
    CFoodStorage stock;
    stock.SetSizes(120, 3, 120);
    for (int step = 0; step < 1500; ++step) {
        for (CFoodStorageBase* store : {static_cast<CFoodStorageBase*>(&trays), static_cast<CFoodStorageBase*>(&stock)}) {
            const int32_t food = foods[random() % 3];
            store->Add(food, static_cast<int32_t>(random() % 31) - 10);
            if (step % 97 == 0) {
                Ostrel::CMemoryFile file;
                Ostrel::CArchive writer(file, true);
                store->Serialize(writer);
                file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
                Ostrel::CArchive reader(file, false);
                store->Add(kMilk, 1);
                // Asked between the change and the read, so a kept sum would be stale after it.
                static_cast<void>(store->GetUsedAmount());
                store->Serialize(reader);
            }
            if (step % 331 == 0) {
                store->Clear();
            }
            float used = 0.0f;
            for (const CFoodStorageBase::CEntry& entry : store->GetEntries()) {
                used += entry.amount;
            }
            ASSERT_EQ(store->GetUsedAmount(), used) << step;
            for (const int32_t other : foods) {
                const bool slot = !store->IsSlotLimitReached() || (!store->GetEntries().empty() && store->CountOf(other) > 0);
                ASSERT_EQ(store->CanAdd(other), slot && std::trunc(Record(other).size) <= store->GetCapacity() - used)
                    << step << " food " << other;
            }
            std::vector<EFoodItem::CFoodPair> listed;
            store->ListCookable(listed, step % 2 == 0);
            std::vector<EFoodItem::CFoodPair> plain;
            for (const ref_ptr<CReceipt>& receipt : {cake, pie}) {
                if (const int32_t times = store->CountCookable(receipt, step % 2 == 0); times > 0) {
                    plain.push_back({receipt->id, times});
                }
            }
            ASSERT_EQ(listed.size(), plain.size()) << step;
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(listed[i].food, plain[i].food) << step;
                ASSERT_EQ(listed[i].count, plain[i].count) << step;
            }
        }
    }
}

TEST_F(MarketStorageTest, UpdateTakesTheSizesFromTheDefinesAndGivesFoodsOnOfferSaleTime)
{
    const ref_ptr<CReceipt> cake = PutReceipt(kCake);
    const ref_ptr<CReceipt> pie = PutReceipt(kPie);
    SetDefine(KXDef::G_MARKET_SLOTS, 6);
    SetDefine(KXDef::G_MARKET_SLOT_SIZE, 30);
    CMarketStorage trays;
    trays.Update(0.0f);
    EXPECT_EQ(trays.GetSlotLimit(), 6);
    EXPECT_EQ(trays.GetSlotSize(), 30);
    EXPECT_EQ(trays.GetCapacity(), 180);
    trays.Add(kCake, 5);
    EXPECT_FLOAT_EQ(cake->marketCounter, 10.0f);
    // Two slots of cake count once; the pie is not on offer.
    trays.Update(0.5f);
    EXPECT_FLOAT_EQ(cake->marketCounter, 10.5f);
    EXPECT_FLOAT_EQ(pie->marketCounter, 0.0f);
}

TEST_F(MarketStorageTest, TheLevelSizesItsTraysFromTheDefinesAtOnceAndSavesTheirRecord)
{
    SetDefine(KXDef::G_MARKET_SLOTS, 3);
    SetDefine(KXDef::G_MARKET_SLOT_SIZE, 7);
    CKXLevel level(nullptr, nullptr);
    EXPECT_EQ(level.GetMarketStorage().GetSlotLimit(), 3);
    EXPECT_EQ(level.GetMarketStorage().GetCapacity(), 21);

    CMarketStorage trays = MakeTrays();
    trays.Add(kApple, 25);
    trays.Add(kMilk, 2);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        trays.Serialize(archive);
    }
    CMarketStorage loaded;
    Ostrel::CMemoryFile in(file.GetBuffer(), static_cast<int>(file.GetSize()));
    Ostrel::CArchive archive(in, false);
    loaded.Serialize(archive);
    EXPECT_EQ(Slots(loaded), Slots(trays));
}

TEST_F(MarketStorageTest, TheSalePeriodRunsFromAAtTheNominalPriceToThreeAAtTheMaximum)
{
    CFoodItemInfo record;
    record.demand = 2.0f;
    record.priceScale = 1.5f;
    record.nominalPrice = 20;
    record.maximumPrice = 40;
    // A = 2 x 0.5, B = 1.5 x 2.
    record.price = 60;
    EXPECT_NEAR(CMarketStorage::ComputeSalePeriod(record, 0.5f, 2.0f), 1.0f, 1e-5f);
    record.price = 120;
    EXPECT_NEAR(CMarketStorage::ComputeSalePeriod(record, 0.5f, 2.0f), 3.0f, 1e-5f);
    // Below the range the period would be negative: 0.
    record.price = 1;
    EXPECT_EQ(CMarketStorage::ComputeSalePeriod(record, 0.5f, 2.0f), 0.0f);
    // No demand: no limit.
    EXPECT_EQ(CMarketStorage::ComputeSalePeriod(record, 0.0f, 2.0f), 0.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float saleTime;
        float period;
        int32_t ready;
    } cases[] = {
        {10.0f, 0.0f, 1000},
        {10.0f, 3.0f, 3},
        {-1.0f, 3.0f, -1},
        {10.0f, inf, 0},
        {10.0f, std::nanf(""), 0},
        {3.0e38f, 1.0e-2f, std::numeric_limits<int32_t>::max()},
        {-3.0e38f, 1.0e-2f, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMarketStorage::ReadyPieces(c.saleTime, c.period), c.ready) << c.saleTime << " / " << c.period;
    }
}

class MarketSaleTest : public MarketStorageTest {
protected:
    void SetUp() override
    {
        MarketStorageTest::SetUp();
        SetDefine(KXDef::GLOBAL_DEMAND, 1.0f);
        SetDefine(KXDef::GLOBAL_PRICE_MUL, 1.0f);
        level = std::make_unique<CKXLevel>(nullptr, nullptr);
        level->Load(0);
        market = ref_ptr<CMarketListener>(new CMarketListener);
        market->Init(level.get(), nullptr, MARKET);
        level->AddObject(ref_ptr<KXObjects::IGameObject>(market.get()));
        customer = ref_ptr<KXObjects::CCustomerUnit>(new KXObjects::CCustomerUnit(level.get()));
        customer->Init(level.get(), nullptr, 7001);
        level->AddObject(ref_ptr<KXObjects::IGameObject>(customer.get()));
        trays = &level->GetMarketStorage();
        trays->Clear();
        trays->SetSizes(160, 8, 20);
        level->SetMoney(0);
    }
    void TearDown() override
    {
        customer->Shutdown();
        market->Shutdown();
        customer = nullptr;
        market = nullptr;
        level.reset();
        MarketStorageTest::TearDown();
    }
    void Deliver() { level->GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    std::unique_ptr<CKXLevel> level;
    ref_ptr<CMarketListener> market;
    ref_ptr<KXObjects::CCustomerUnit> customer;
    CMarketStorage* trays = nullptr;
};

TEST_F(MarketSaleTest, AFoodWithoutAReceiptSellsOnePiecePerPassAndTheVillageEarnsAtTheEnd)
{
    Record(kApple).price = 30;
    trays->Add(kApple, 5);
    customer->SetMoney(100, 100);
    EXPECT_TRUE(trays->SellToCustomer(*customer));
    EXPECT_EQ(trays->CountOf(kApple), 2);
    EXPECT_EQ(customer->GetMoneyLeft(), 10);
    EXPECT_EQ(level->GetMoney(), 90);
    // Three signs for the market; without a task manager the sales are not posted, as a message
    // without a receiver would reach every object.
    EXPECT_EQ(level->GetTaskManager(), nullptr);
    EXPECT_EQ(level->GetTelegramDispatcher().GetQueuedCount(), 3u);
    Deliver();
    ASSERT_EQ(market->sales.size(), 3u);
    for (const EFoodItem::CFoodPair& sale : market->sales) {
        EXPECT_EQ(sale.food, kApple);
        EXPECT_EQ(sale.count, -1);
    }

    // Nothing affordable: false, no message, the money kept.
    customer->SetMoney(100, 10);
    EXPECT_FALSE(trays->SellToCustomer(*customer));
    EXPECT_EQ(customer->GetMoneyLeft(), 10);
    EXPECT_EQ(level->GetTelegramDispatcher().GetQueuedCount(), 0u);
}

TEST_F(MarketSaleTest, TheReceiptsSaleTimeLimitsThePiecesAndBadPricesOrReservedFoodsAreSkipped)
{
    const ref_ptr<CReceipt> cake = PutReceipt(kCake);
    Record(kCake).size = 1.0f;
    Record(kCake).demand = 1.0f;
    Record(kCake).priceScale = 1.0f;
    Record(kCake).nominalPrice = 10;
    Record(kCake).maximumPrice = 20;
    Record(kCake).price = 10;
    trays->Add(kCake, 10);
    // The new dish brought 10 s; at the nominal price a piece takes A = 1 s: all ten could go, but
    // the money buys four.
    cake->marketCounter = 4.5f;
    customer->SetMoney(100, 100);
    EXPECT_TRUE(trays->SellToCustomer(*customer));
    EXPECT_EQ(trays->CountOf(kCake), 6);
    EXPECT_FLOAT_EQ(cake->marketTime, 1.0f);
    EXPECT_NEAR(cake->marketCounter, 0.5f, 1e-5f);
    EXPECT_EQ(customer->GetMoneyLeft(), 60);
    // In one pass: one sign of minus four.
    Deliver();
    ASSERT_EQ(market->sales.size(), 1u);
    EXPECT_EQ(market->sales[0].count, -4);

    // Prices below 1 and foods a task holds are not for sale.
    trays->Clear();
    trays->Add(kApple, 3);
    trays->Add(kMilk, 3);
    Record(kApple).price = 0;
    Record(kMilk).price = -5;
    EXPECT_FALSE(trays->SellToCustomer(*customer));
    Record(kMilk).price = 5;
    Record(kMilk).taskFlag = 1;
    EXPECT_FALSE(trays->SellToCustomer(*customer));
    EXPECT_EQ(trays->CountOf(kApple) + trays->CountOf(kMilk), 6);
    EXPECT_EQ(customer->GetMoneyLeft(), 60);
}

TEST_F(MarketSaleTest, PricesComeFromTheProductTableAndNeverDropBelowOne)
{
    Record(kApple).nominalPrice = 1;
    Record(kApple).maximumPrice = 2;
    trays->SetPrice(kApple, -40);
    EXPECT_EQ(trays->GetPrice(kApple), 1);
    EXPECT_EQ(Record(kApple).price, 1);
    trays->SetPrice(kApple, 2);
    EXPECT_EQ(trays->GetPrice(kApple), 2);
    EXPECT_EQ(trays->GetPrice(999), 0);
}

} // namespace

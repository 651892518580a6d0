// The food storage building: its start, the stage upgrades that follow the storage upgrades of the
// shop, the fire that burns the stock, the food signs and what a villager dropped on it gets.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "game/world/buildings/KXFoodStorage.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::PlaceObject;
using KXObjects::CKXFoodStorage;
using Ostrel::ref_ptr;

constexpr int32_t kApple = EFoodItem::FOOD_APPLE;
constexpr int32_t kMilk = EFoodItem::FOOD_MILK;
constexpr int32_t kPotato = EFoodItem::FOOD_POTATO;

// A storage group with its stage groups, a catalogue of the test's own and a food table with
// sizes, carried items and stock room.
class FoodStorageBuildingTest : public BuildingsTest::CBuildingsTest {
protected:
    void SetUp() override
    {
        CBuildingsTest::SetUp();
        // The swap parks the current catalogue in the member and puts the member's newly built one
        // in use, so a test starts with a shop that holds no storage upgrades until Offer() adds
        // some. The same swap in TearDown() brings the parked catalogue back.
        m_savedCatalogue.Swap(*CShopPagesStaticDataMap::InitInstance());
        m_savedFoods = GetFoodTables();
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        // Every record gets its index as id and the same size, so foods differ only where a record
        // is changed afterwards, as the potato is below.
        for (int32_t food = 0; food < CFoodTables::FOOD_RECORD_COUNT; ++food) {
            GetFoodTables().foodItems[static_cast<size_t>(food)].id = food;
            GetFoodTables().foodItems[static_cast<size_t>(food)].size = 1.0f;
        }
        // This links the potato to what a villager carries. The villager test needs it to see a
        // carried potato stored while carried trash gives no pattern.
        GetFoodTables().foodItems[kPotato].carryItem = ECarryItem::CARRY_POTATO;
        CDef::Get(KXDef::FIRE_FOOD_STORAGE_ITER).intValue = 6;
        // The fire test shows how this value acts: with 1.0 a burning storage loses one unit at
        // once and then one more each time a full second has passed.
        CDef::Get(KXDef::FIRE_DECREASE_FOOD_PER_SEC).floatValue = 1.0f;
        for (int32_t stage = 0; stage < 4; ++stage) {
            CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOTS_0 + stage)).intValue = 4;
            // The capacity is slots times slot size: stage 0 gives 4 * 10 = 40, stage 2 gives 4 *
            // 30 = 120 and stage 3 gives 4 * 40 = 160. Different sizes per stage let a test read
            // the stage off the capacity.
            CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOT_SIZE_0 + stage)).intValue = 10 * (stage + 1);
        }
        // The stock works out its capacity in Update(), so it has to run after the defines are set
        // and before a test adds food.
        level.GetFoodStorage().Update(0.0f);
    }
    void TearDown() override
    {
        // The base class is torn down first, while the test's own food table and catalogue are
        // still in place. Only then are the saved ones put back.
        CBuildingsTest::TearDown();
        GetFoodTables() = m_savedFoods;
        m_savedCatalogue.Swap(*CShopPagesStaticDataMap::InitInstance());
    }

    // The storage's layout group: "FoodTrafficPos" at (0.5, 0.25) of a 200 x 100 box at (100, 40).
    PlaceObject* Layout(std::initializer_list<const char*> stages, bool withPoint = true)
    {
        PlaceObject* group = Group("FOOD_STORAGE", {100, 40, 300, 140});
        SubGroup(group, "BUILD", {100, 40, 200, 140});
        // The stage groups are 40 wide and start 50 apart, at 200, 250 and 300, so they stand side
        // by side without overlapping.
        int offset = 200;
        for (const char* stage : stages) {
            SubGroup(group, stage, {offset, 40, offset + 40, 80});
            offset += 50;
        }
        if (withPoint) {
            PlaceSDK::CCustomPropertyValue value;
            value.definition =
                layout.File().GetDocument().GetDefinitions().Add("FoodTrafficPos", PlaceSDK::PropertyControlPoint, 0);
            // The point is a fraction of the group's box, not of the "BUILD" view. The start test
            // expects it at x = 100 + 0.5 * 200 = 200 and y = 40 + 0.25 * 100 = 65.
            value.controlPointX = 0.5f;
            value.controlPointY = 0.25f;
            group->GetObject()->GetPropertyValues().Add(value);
        }
        return group;
    }
    // The default names give the three stage parts in the order the tests index them: the first
    // stage, the left part, the second stage. Shorter lists serve the tests of missing parts.
    ref_ptr<CKXFoodStorage> Storage(std::initializer_list<const char*> stages = {"UPG_BUILD", "UPG0_BUILD", "UPG1_BUILD"})
    {
        return Make(new CKXFoodStorage, Layout(stages), FOOD_STORAGE);
    }
    // The storage upgrades in the shop, each bought or not.
    static void Offer(const std::vector<std::pair<int32_t, bool>>& items)
    {
        // An item replaces the one held under the same id and the other ids stay as they were, so
        // several calls in one test add up.
        for (const auto& [id, bought] : items) {
            auto item = std::make_unique<CShopBaseItem>();
            item->id = id;
            item->bought = bought;
            CShopPagesStaticDataMap::InitInstance()->SetItem(id, std::move(item));
        }
    }
    // Reads the visibility of each part, in the order of the upgrade list, and not its bought
    // flag.
    static std::vector<bool> Shown(const CKXFoodStorage& storage)
    {
        std::vector<bool> shown;
        for (const auto& upgrade : storage.GetUpgrades()->GetUpgrades()) {
            shown.push_back(upgrade->pObject->IsVisible());
        }
        return shown;
    }
    // Posts without delay and delivers at once, so the storage has handled the telegram when this
    // returns. The sender and the payload may both be null.
    void Post(KXObjects::IGameObject* sender, CKXFoodStorage& storage, ref_ptr<KXObjects::CUserData> payload)
    {
        level.PostTelegram(sender, &storage, KXObjects::ETelegramID::FOOD_STORAGE_CHANGE, std::move(payload), 0.0f);
        Deliver();
    }
    static ref_ptr<KXObjects::CUserData> Pair(int32_t food, int32_t count)
    {
        return new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, count});
    }

    CShopPagesStaticDataMap m_savedCatalogue;
    CFoodTables m_savedFoods;
};

TEST_F(FoodStorageBuildingTest, StartShowsTheBuildingWithItsFireStagesAndSignPoint)
{
    // Neither Init() nor Start() has run on this one, so it shows what the constructor alone sets.
    // The traffic show is still missing because it comes with the start.
    const ref_ptr<CKXFoodStorage> fresh(new CKXFoodStorage);
    EXPECT_EQ(fresh->GetTrafficShow(), nullptr);
    EXPECT_EQ(fresh->GetBuildVolume(), 0);
    EXPECT_FALSE(fresh->IsConstructionBegun());
    EXPECT_FALSE(fresh->IsVisible());

    const ref_ptr<CKXFoodStorage> storage = Storage();
    EXPECT_TRUE(storage->IsVisible());
    ASSERT_NE(storage->GetFire(), nullptr);
    EXPECT_FALSE(storage->GetFire()->IsBurning());
    EXPECT_EQ(storage->GetFire()->GetParameter(), 6);
    ASSERT_NE(storage->GetUpgrades(), nullptr);
    EXPECT_FALSE(storage->GetUpgrades()->IsAutoBuy());
    ASSERT_EQ(storage->GetUpgrades()->GetUpgrades().size(), 3u);
    // The ids follow the prefixes "UPG_", "UPG0_" and "UPG1_", so the left part sits between the
    // two stages. The expected lists of the other tests use the same order.
    const std::array<int32_t, 3> ids = {FOOD_STORAGE_STAGE_1, FOOD_STORAGE_STAGE_LEFT, FOOD_STORAGE_STAGE_2};
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(storage->GetUpgrades()->GetUpgrades()[i]->pObject->GetId(), ids[i]);
    }
    ASSERT_NE(storage->GetTrafficShow(), nullptr);
    EXPECT_EQ(storage->GetTrafficShow()->GetAnchorX(), 200);
    EXPECT_EQ(storage->GetTrafficShow()->GetAnchorY(), 65);

    // Shut down twice: the show goes once.
    storage->OnShutdown();
    EXPECT_EQ(storage->GetTrafficShow(), nullptr);
    storage->OnShutdown();

    // Without the sign point Start fails with the layout's own text.
    const ref_ptr<CKXFoodStorage> pointless(new CKXFoodStorage);
    // Init() and Start() are called by hand here instead of through Make(), so that only the
    // exception of Start() is caught. Shutdown() still has to work on an object whose start
    // failed.
    pointless->Init(&level, Layout({"UPG_BUILD"}, false), 0);
    EXPECT_EQ(OstrelTest::Thrown([&] { pointless->Start(); }), "Can't find property 'FoodTrafficPos'");
    pointless->Shutdown();
}

TEST_F(FoodStorageBuildingTest, TheStagesFollowTheStorageUpgradesOfTheShop)
{
    const ref_ptr<CKXFoodStorage> storage = Storage();
    struct SStep {
        const char* what;
        std::vector<std::pair<int32_t, bool>> offer;
        std::vector<bool> shown;
        int32_t capacity;
    };
    // The steps share one shop, so each adds to the ones before. The stage is that of the highest
    // upgrade bought, whatever is missing below it: 50 alone gives stage 2 and a capacity of 120,
    // and buying 49 later changes nothing.
    const SStep steps[] = {
        {"none bought: stage 0", {{49, false}, {50, false}, {51, false}}, {false, false, false}, 40},
        {"the second bought without the first shows only its own", {{50, true}}, {false, true, false}, 120},
        {"the first bought after it: the stage stays 2", {{49, true}}, {false, true, false}, 120},
        {"the third bought hides the first, the left stays", {{51, true}}, {false, true, true}, 160},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        Offer(step.offer);
        // Both updates are needed: the stock's brings the new capacity, and the building's shows
        // or hides the parts.
        level.GetFoodStorage().Update(0.0f);
        storage->Update(0.1f, 0.0f);
        EXPECT_EQ(Shown(*storage), step.shown);
        EXPECT_EQ(level.GetFoodStorage().GetCapacity(), step.capacity);
    }
}

TEST_F(FoodStorageBuildingTest, AShopWithoutTheUpgradesRunsAtStageThreeAndMissingStagesAreSkipped)
{
    const ref_ptr<CKXFoodStorage> storage = Storage({"UPG_BUILD"});
    ASSERT_EQ(storage->GetUpgrades()->GetUpgrades().size(), 1u);
    // The capture begins after the start, so it counts what the update writes. No line about
    // SetUpgradeBought means that the two absent parts were passed over before the upgrade list
    // was asked for them.
    OstrelTest::CLogCapture capture;
    storage->Update(0.1f, 0.0f);
    EXPECT_EQ(Shown(*storage), std::vector<bool>{false});
    EXPECT_EQ(capture.Count("SetUpgradeBought"), 0);
    level.GetFoodStorage().Update(0.0f);
    EXPECT_EQ(level.GetFoodStorage().GetCapacity(), 160);
}

TEST_F(FoodStorageBuildingTest, ABurningStorageLosesOneUnitPerIntervalWithARedSign)
{
    const ref_ptr<CKXFoodStorage> storage = Storage();
    CFoodStorage& stock = level.GetFoodStorage();
    // Which food burns is drawn from this generator, so a fixed seed makes the losses repeatable
    // for the comparison at the end.
    Ostrel::GetRandomGenerator().Seed(1234);

    // An empty store burns nothing, and its timer starts again each time.
    storage->SetOnFire(6);
    ASSERT_TRUE(storage->GetFire()->IsBurning());
    // Seven quarter seconds make 1.75 s, which is longer than the interval of one second. A timer
    // still above zero afterwards shows that it was restarted although there was nothing to burn.
    for (int i = 0; i < 7; ++i) {
        storage->Update(0.25f, 0.0f);
        Deliver();
    }
    EXPECT_TRUE(storage->GetTrafficShow()->GetItems().empty());
    EXPECT_GT(storage->GetFire()->GetTimer(), 0.0f);

    // A timer at zero makes the next update burn a unit straight away, which fixes the updates
    // counted below.
    storage->GetFire()->SetTimer(0.0f);
    stock.Add(kApple, 3);
    stock.Add(kMilk, 3);
    // At once, then every second: updates 1, 5 and 9 of ten quarter seconds.
    std::vector<int32_t> lost;
    for (int i = 0; i < 10; ++i) {
        // The sum of both foods is compared because the draw decides which of the two shrinks.
        const int32_t before = stock.CountOf(kApple) + stock.CountOf(kMilk);
        storage->Update(0.25f, 0.0f);
        if (stock.CountOf(kApple) + stock.CountOf(kMilk) < before) {
            lost.push_back(i + 1);
        }
    }
    EXPECT_EQ(lost, (std::vector<int32_t>{1, 5, 9}));
    // The signs are looked at only after the waiting telegrams are delivered. Three lost units
    // give three signs of -1 and not one sign of -3.
    Deliver();
    const auto& signs = storage->GetTrafficShow()->GetItems();
    ASSERT_EQ(signs.size(), 3u);
    for (const auto& sign : signs) {
        EXPECT_EQ(sign.value, -1);
        EXPECT_EQ(sign.negativeColour, 0xFF3200C3u);
        EXPECT_EQ(sign.colour, 0xFFFFFFFFu);
        EXPECT_TRUE(sign.anchored);
    }
    // The same seed loses the same foods.
    const int32_t apples = stock.CountOf(kApple);
    stock.Clear();
    stock.Add(kApple, 3);
    stock.Add(kMilk, 3);
    // The first seeding was followed by seven updates on an empty store before any food burned,
    // and this one is not. The same number of apples is expected all the same.
    Ostrel::GetRandomGenerator().Seed(1234);
    storage->GetFire()->SetTimer(0.0f);
    for (int i = 0; i < 10; ++i) {
        storage->Update(0.25f, 0.0f);
    }
    EXPECT_EQ(stock.CountOf(kApple), apples);
    EXPECT_EQ(stock.CountOf(kApple) + stock.CountOf(kMilk), 3);
}

TEST_F(FoodStorageBuildingTest, FoodSignsStandOverALiveSenderAndBadPayloadsAreDropped)
{
    const ref_ptr<CKXFoodStorage> storage = Storage();
    const ref_ptr<CKXUnit> carrier = Builder(1.0f);
    // The sign stands 100 above the sender and in whole pixels: 420.5 becomes 420, and 310.9
    // becomes 210. A telegram without a sender gives an anchored sign at x = 0 instead.
    carrier->PlaceAt({420.5f, 310.9f});
    Post(carrier.get(), *storage, Pair(kPotato, 3));
    Post(nullptr, *storage, Pair(kApple, -2));
    // This is a reference to the show's own list, so the size check after the bad payloads sees
    // the current state.
    const auto& signs = storage->GetTrafficShow()->GetItems();
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[0].value, 3);
    EXPECT_FALSE(signs[0].anchored);
    EXPECT_EQ(signs[0].x, 420.0f);
    EXPECT_EQ(signs[0].y, 210.0f);
    EXPECT_EQ(signs[0].sign, GetFoodTables().foodItems[kPotato].icon);
    EXPECT_TRUE(signs[1].anchored);
    EXPECT_EQ(signs[1].x, 0.0f);

    OstrelTest::CLogCapture capture;
    // Four ways to carry no usable food: an index past the table, a negative index, user data of
    // another type and no user data. Each has to leave one log line and no sign.
    Post(nullptr, *storage, Pair(68, 1));
    Post(nullptr, *storage, Pair(-1, 1));
    Post(nullptr, *storage, new KXObjects::CUserDataEx<int32_t>(5));
    Post(nullptr, *storage, nullptr);
    EXPECT_EQ(signs.size(), 2u);
    EXPECT_EQ(capture.Count("without a food of the table dropped"), 4);
}

TEST_F(FoodStorageBuildingTest, AVillagerPutsOutTheFireOrStoresAFoodItCarries)
{
    RegisterAllPatterns();
    // The registry outlives the fixture, so it is given the level here and set back to null at the
    // end. Otherwise it would keep a pointer to a level that is gone.
    CPatternRegistry::Instance().SetLevel(&level);
    const ref_ptr<CKXFoodStorage> storage = Storage();
    // A new unit per call keeps an earlier pattern from being mistaken for the answer. The storage
    // takes the villager in each case, even when no pattern follows.
    const auto patternFor = [&](int32_t carried) {
        const ref_ptr<CKXUnit> unit = Builder(1.0f);
        unit->SetCarry(carried, 1.0f);
        EXPECT_TRUE(storage->UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0));
        return PatternOf(*unit);
    };
    EXPECT_EQ(patternFor(ECarryItem::CARRY_NOTHING), 0);
    EXPECT_EQ(patternFor(ECarryItem::CARRY_POTATO), EPatternID::PATTERN_PUT_FOOD_TO_STORAGE);
    EXPECT_EQ(patternFor(ECarryItem::CARRY_BUILD_TRASH), 0);
    storage->SetOnFire(6);
    // The fire comes before the food: the same potato that was stored a moment ago now sends its
    // carrier to the flames.
    EXPECT_EQ(patternFor(ECarryItem::CARRY_POTATO), EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE);
    // A use without a unit is also answered with true and must not reach through the null pointer.
    EXPECT_TRUE(storage->UseByUnit(nullptr, 0, 0));
    CPatternRegistry::Instance().SetLevel(nullptr);
}

} // namespace

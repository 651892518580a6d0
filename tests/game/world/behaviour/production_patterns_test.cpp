// The production patterns: what their factories need, batches through the building's crop store,
// the carried amount frozen when the list is built, and the guards and work notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/place/PlaceFile.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/ProductionPatterns.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/FileSystemRoot.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXObjects::CGamePlaceObject;
using Ostrel::ref_ptr;

// Adds real pattern factories, a small food table and short work times to the villager fixture.
// Tests check a pattern in one of two ways: they call SetUnit and Start and inspect the list it
// builds, or they let the villager run it through RunPattern and then look at the building's crop
// store, the food storage, the villager's load and the block timers.
class ProductionPatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        // Comes first, since the level and the villager used below belong to the base fixture.
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
        SetFood(EFoodItem::FOOD_CORN, ECarryItem::CARRY_CORN, 0.1f);
        SetFood(EFoodItem::FOOD_SUGAR, ECarryItem::CARRY_SUGAR, 0.1f);
        SetFood(EFoodItem::FOOD_WHEAT, ECarryItem::CARRY_WHEAT, 0.1f);
        SetFood(EFoodItem::FOOD_FLOUR, ECarryItem::CARRY_FLOUR, 0.1f);
        SetFood(EFoodItem::FOOD_WOOL, ECarryItem::CARRY_WOOL, 0.1f);
        SetFood(EFoodItem::FOOD_THREADS, ECarryItem::CARRY_THREADS, 0.1f);
        SetFood(EFoodItem::FOOD_SUNFLOWER, ECarryItem::CARRY_SUNFLOWER, 0.1f);
        SetFood(EFoodItem::FOOD_SUNFLOWER_OIL, ECarryItem::CARRY_SUNFLOWER_OIL, 0.1f);
        // These counts are the batch sizes the tests reckon with: 5 corn for a sugar, 5 wheat for
        // a flour, 2 wool for threads and 3 sunflowers for oil.
        Receipt(EFoodItem::FOOD_SUGAR, {{EFoodItem::FOOD_CORN, 5}});
        Receipt(EFoodItem::FOOD_FLOUR, {{EFoodItem::FOOD_WHEAT, 5}});
        Receipt(EFoodItem::FOOD_THREADS, {{EFoodItem::FOOD_WOOL, 2}});
        Receipt(EFoodItem::FOOD_SUNFLOWER_OIL, {{EFoodItem::FOOD_SUNFLOWER, 3}});
        // Both components get the same value, so the length of the work doesn't depend on which of
        // them is read.
        for (KXDef::EDefine time : {KXDef::WORK_TIME_SUGAR, KXDef::WORK_TIME_MILL_FLOUR, KXDef::WORK_TIME_WOOL,
                                    KXDef::WORK_TIME_THREADS, KXDef::WORK_TIME_SUNFLOWER_OIL}) {
            CDef::Get(time).vectorX = 2.0f;
            CDef::Get(time).vectorY = 2.0f;
        }
    }
    void TearDown() override
    {
        // The buildings are shut down before the base fixture takes its level apart.
        for (const ref_ptr<CGamePlaceObject>& building : m_buildings) {
            building->Shutdown();
        }
        CVillagerCommandTest::TearDown();
    }

    // Files a receipt under its product. The factory cases below count on a second call for the
    // same product taking the place of the first.
    static void Receipt(int32_t product, std::vector<EFoodItem::CFoodPair> ingredients)
    {
        GetFoodTables().receipts.Put(
            ref_ptr<EFoodItem::CReceipt>(new EFoodItem::CReceipt(product, "r", "r", std::move(ingredients), 0)));
    }
    // Puts up a real placed building from a layout group, as opposed to the listener that Store
    // makes. With store false it stands there but has no crop store, which is what the kNoStore
    // cases need.
    ref_ptr<CGamePlaceObject> Building(int32_t id, bool store)
    {
        // The layer is made with the first building and used again for later ones.
        if (m_layer == nullptr) {
            m_layer = &m_layout.AddLayer("Objects");
        }
        Ostrel::Graphics::PlaceFile::CPlaceObject* group = m_layout.AddGroup(*m_layer, "HOUSE", {400, 100, 600, 300});
        m_layout.AddMember(group, "VIEW", {0, 0, 200, 200});
        ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
        placed->Init(&m_level, group, id);
        if (store) {
            placed->InitCrops();
        }
        m_level.AddObject(placed);
        // This reference keeps the building alive until TearDown, also after Remove has taken it
        // out of the level.
        m_buildings.push_back(placed);
        return placed;
    }
    // A stand-in building with a crop store holding `count`.
    ref_ptr<CListeningObject> Store(int32_t id, int32_t count, int32_t x = 150)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({x, 200});
        // Has to come before the next line, which writes into the crop store this call creates.
        object->InitCrops();
        object->GetCrop()->current = count;
        return object;
    }
    // Takes the object out of the level before shutting it down. Null is accepted because the
    // kNoBuilding cases have nothing to remove.
    void Remove(KXObjects::IGameObject* object)
    {
        if (object != nullptr) {
            m_level.RemoveObject(object);
            object->Shutdown();
        }
    }
    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Tests the condition before each frame, so one that already holds costs no time, and once
    // more after the last frame. The default of 3000 frames at 0.1 s gives a pattern 300 seconds
    // of game time.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // A requested pattern counts as busy too; otherwise the moment between a request and its start
    // would look like the end of the work.
    bool IsIdle() const { return m_unit->GetCommand() == nullptr && m_unit->GetRequestedPattern() == nullptr; }
    // Runs the pattern as the villager's current command until the villager is free again.
    void RunPattern(KXPatterns::CBasePattern* pattern, int32_t id)
    {
        // A pattern made with new has not passed through the registry, so its id is set by hand;
        // the block timers and the work note are looked up under it.
        pattern->SetPatternId(id);
        m_unit->SetCommand(pattern);
        // A failed ASSERT leaves only this helper, so the calling test carries on with its own
        // checks.
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    }
    // A pattern is blocked while the level has a running timer whose id is the pattern's id.
    bool Blocked(int32_t id) { return m_level.GetTimers().IsRunning(id); }

    ControlsTest::CTestLayout m_layout;
    // Points into m_layout and stays null until the first call of Building.
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    std::vector<ref_ptr<CGamePlaceObject>> m_buildings;
    float m_time = 0.0f;
};

// --- Factories -----------------------------------------------------------------------------------

TEST_F(ProductionPatternsTest, FactoriesDeclineWithoutTheirBuildingStoreOrAUsableReceipt)
{
    // kNotPlaced is the subtle one: an object with the right id and even a crop store, but a
    // listener and not a CGamePlaceObject, so the factory must decline.
    enum EBuilding { kNoBuilding, kNotPlaced, kNoStore, kWithStore };
    enum EReceipt { kGood, kNoReceipt, kEmpty, kZeroCount, kNegativeCount };
    const struct {
        int32_t id;
        int32_t buildingId;
        int32_t product;
        EBuilding building;
        EReceipt receipt;
        bool made;
    } cases[] = {
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kWithStore, kGood, true},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kNoBuilding, kGood, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kNotPlaced, kGood, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kNoStore, kGood, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kWithStore, kNoReceipt, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kWithStore, kEmpty, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kWithStore, kZeroCount, false},
        {EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR, kWithStore, kNegativeCount, false},
        {EPatternID::PATTERN_MILL_FLOUR, MILL, EFoodItem::FOOD_FLOUR, kWithStore, kGood, true},
        {EPatternID::PATTERN_MILL_FLOUR, MILL, EFoodItem::FOOD_FLOUR, kNoStore, kGood, false},
        {EPatternID::PATTERN_MILL_FLOUR, MILL, EFoodItem::FOOD_FLOUR, kWithStore, kEmpty, false},
        {EPatternID::PATTERN_MAKE_THREADS, WEAVER, EFoodItem::FOOD_THREADS, kWithStore, kGood, true},
        {EPatternID::PATTERN_MAKE_THREADS, WEAVER, EFoodItem::FOOD_THREADS, kNoBuilding, kGood, false},
        {EPatternID::PATTERN_MAKE_THREADS, WEAVER, EFoodItem::FOOD_THREADS, kWithStore, kNoReceipt, false},
        {EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, FIREPAN, EFoodItem::FOOD_SUNFLOWER_OIL, kWithStore, kGood, true},
        {EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, FIREPAN, EFoodItem::FOOD_SUNFLOWER_OIL, kNoStore, kGood, false},
        {EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, FIREPAN, EFoodItem::FOOD_SUNFLOWER_OIL, kWithStore, kZeroCount,
         false},
        // Wool only needs the sheepfold to stand; it adds to no store and reads no receipt.
        {EPatternID::PATTERN_MAKE_WOOL, SHEEPFOLD, EFoodItem::FOOD_WOOL, kNoStore, kNoReceipt, true},
        {EPatternID::PATTERN_MAKE_WOOL, SHEEPFOLD, EFoodItem::FOOD_WOOL, kNoBuilding, kGood, false},
        {EPatternID::PATTERN_MAKE_WOOL, SHEEPFOLD, EFoodItem::FOOD_WOOL, kNotPlaced, kGood, false},
    };
    // The food tables are global, so the cases work on them and put this copy back.
    const CFoodTables kept = GetFoodTables();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " building " << c.building << " receipt " << c.receipt);
        // Undoes what the case before did to the receipts. The last case is a kGood one, so the
        // tables are whole again when the loop ends.
        GetFoodTables() = kept;
        switch (c.receipt) {
        case kGood:
            break;
        case kNoReceipt:
            Receipt(c.product, {});
            // Empties the table for all products, so the lookup finds no entry at all; kEmpty
            // differs in that the entry is there but lists no ingredients.
            GetFoodTables().receipts.Clear();
            break;
        case kEmpty:
            Receipt(c.product, {});
            break;
        case kZeroCount:
            // Corn is the ingredient here for any product, oil included, because the case turns on
            // the count and not on the item.
            Receipt(c.product, {{EFoodItem::FOOD_CORN, 0}});
            break;
        case kNegativeCount:
            Receipt(c.product, {{EFoodItem::FOOD_CORN, -3}});
            break;
        }
        KXObjects::IGameObject* building = nullptr;
        if (c.building == kNotPlaced) {
            building = Store(c.buildingId, 0).get();
        } else if (c.building != kNoBuilding) {
            // The raw pointer stays good after the temporary reference is gone, since m_buildings
            // holds another.
            building = Building(c.buildingId, c.building == kWithStore).get();
        }
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(c.id, &m_level, m_unit.get(), 0);
        EXPECT_EQ(pattern != nullptr, c.made);
        if (pattern != nullptr) {
            EXPECT_EQ(pattern->GetPatternId(), c.id);
            // The pattern was never handed to a unit, so the test has to release it.
            pattern->Release();
        }
        // The next case often uses the same building id and must not find this object.
        Remove(building);
    }
}

TEST_F(ProductionPatternsTest, AStartWhoseBuildingOrReceiptWentAwayBuildsNothing)
{
    // The factory saw both; the level changed before the list was built.
    const ref_ptr<CListeningObject> winery = Store(WINERY, 0, 380);
    const ref_ptr<CListeningObject> weaver = Store(WEAVER, 0, 380);
    const ref_ptr<CListeningObject> firePan = Store(FIREPAN, 0, 380);
    const ref_ptr<CListeningObject> mill = Store(MILL, 0, 380);
    m_unit->SetCarry(ECarryItem::CARRY_CORN, 4.0f);
    // Takes away the receipts while all four buildings still stand, so the missing receipt alone
    // has to stop the lists.
    GetFoodTables().receipts.Clear();
    // Made directly, because the factories would already decline without a receipt and Start would
    // never be reached.
    std::vector<KXPatterns::CBasePattern*> patterns = {new KXPatterns::WinerySugarPtr(), new KXPatterns::MillFlourMake(),
                                                       new KXPatterns::MakeThreadsPtr(),
                                                       new KXPatterns::MakeSunflowerOil()};
    for (KXPatterns::CBasePattern* pattern : patterns) {
        // The unit has to be set before Start, which builds the list for it.
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        EXPECT_EQ(pattern->GetChildCount(), 0u);
        pattern->Release();
    }
    // Wool reads no receipt, so here it is the sheepfold that is missing. The object lives on the
    // stack and is therefore not released like the others.
    KXPatterns::MakeWool wool;
    wool.SetUnit(m_unit.get());
    wool.Start();
    EXPECT_EQ(wool.GetChildCount(), 0u);
    // The villager came with 4 corn, so a 0 shows that starting alone puts nothing into the store.
    EXPECT_EQ(winery->GetCrop()->current, 0);
}

// --- Batches through the building's store --------------------------------------------------------

TEST_F(ProductionPatternsTest, TheMillKeepsAShortLoadAndGrindsOnceTheBatchIsComplete)
{
    const ref_ptr<CListeningObject> storage = Store(FOOD_STORAGE, 0, 220);
    const ref_ptr<CListeningObject> mill = Store(MILL, 3, 380);

    // 3 + 1 is short of 5: the load is put down and nothing comes out.
    m_unit->SetCarry(ECarryItem::CARRY_WHEAT, 1.0f);
    RunPattern(new KXPatterns::MillFlourMake(), EPatternID::PATTERN_MILL_FLOUR);
    EXPECT_EQ(mill->GetCrop()->current, 4);
    // The load is gone from the villager's hands even though no flour was made: it counts towards
    // the batch from now on.
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(EFoodItem::FOOD_FLOUR), 0);
    EXPECT_EQ(m_unit->GetCurrentWorkPattern(), EPatternID::PATTERN_MILL_FLOUR);

    // The next load completes the batch: the mill is emptied and the flour reaches the storage.
    m_unit->SetCarry(ECarryItem::CARRY_WHEAT, 1.0f);
    RunPattern(new KXPatterns::MillFlourMake(), EPatternID::PATTERN_MILL_FLOUR);
    // 4 + 1 = 5 meets the receipt, so the whole batch is used up and one flour comes of it.
    EXPECT_EQ(mill->GetCrop()->current, 0);
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(EFoodItem::FOOD_FLOUR), 1);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(ProductionPatternsTest, TheWineryAddsTheAmountCarriedAtStartAndDeliversSugarAtTheBatch)
{
    const ref_ptr<CListeningObject> storage = Store(FOOD_STORAGE, 0, 220);
    const ref_ptr<CListeningObject> winery = Store(WINERY, 3, 380);
    // Even if 2.7 counts only as 2, the 3 in the store make it 5, which is a full batch.
    m_unit->SetCarry(ECarryItem::CARRY_CORN, 2.7f);
    auto* pattern = new KXPatterns::WinerySugarPtr();
    pattern->SetPatternId(EPatternID::PATTERN_MAKE_SUGAR);
    // Not done through RunPattern, because the load has to be changed halfway.
    m_unit->SetCommand(pattern);
    // One frame is enough for the pattern to become current and build its list, which fixes the
    // amount to be added.
    Frame();
    // Changing the load after the list is built changes nothing of what is added.
    m_unit->SetCarry(ECarryItem::CARRY_CORN, 9.0f);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    EXPECT_EQ(winery->GetCrop()->current, 0);
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(EFoodItem::FOOD_SUGAR), 1);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SUGAR), 1);
}

TEST_F(ProductionPatternsTest, WithoutTheRawItemTheListStartsWithItsSource)
{
    const ref_ptr<CListeningObject> storage = Store(FOOD_STORAGE, 0, 220);
    const ref_ptr<CListeningObject> winery = Store(WINERY, 0, 380);
    const ref_ptr<CListeningObject> firePan = Store(FIREPAN, 0, 380);
    const ref_ptr<CListeningObject> weaver = Store(WEAVER, 0, 380);
    // The amount is 1, but the item is CARRY_NOTHING, and it is the item that decides.
    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);

    // Sugar: only the corn harvest, nothing after it.
    KXPatterns::WinerySugarPtr sugar;
    sugar.SetUnit(m_unit.get());
    sugar.Start();
    // A single child means that the steps at the winery are not even built; they need a later
    // start with corn in hand.
    ASSERT_EQ(sugar.GetChildCount(), 1u);
    auto* harvest = dynamic_cast<KXCommands::ExecutePattern*>(sugar.GetChild(0));
    ASSERT_NE(harvest, nullptr);

    // Oil: the sunflower harvest, then the guard (which aborts) and the work at the fire pan.
    KXPatterns::MakeSunflowerOil oil;
    oil.SetUnit(m_unit.get());
    oil.Start();
    // Unlike sugar, the whole list is built at once, so it needs the guard at index 1 for a
    // harvest that brings nothing.
    ASSERT_EQ(oil.GetChildCount(), 6u);
    EXPECT_NE(dynamic_cast<KXCommands::ExecutePattern*>(oil.GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::CIfCommand*>(oil.GetChild(1)), nullptr);

    // Threads: from the storage or, when it has too little, the wool pattern first.
    KXPatterns::MakeThreadsPtr threads;
    threads.SetUnit(m_unit.get());
    threads.Start();
    // The choice between storage and wool is itself a step, so it is made when the list runs and
    // not when it is built.
    ASSERT_EQ(threads.GetChildCount(), 6u);
    EXPECT_NE(dynamic_cast<KXCommands::CIfCommand*>(threads.GetChild(0)), nullptr);
}

TEST_F(ProductionPatternsTest, OilWithoutSunflowersSaysSoBlocksAndAbortsBeforeTheFirePan)
{
    const ref_ptr<CListeningObject> firePan = Store(FIREPAN, 0, 380);
    // The villager does carry something, but corn doesn't count as sunflowers. No sunflower bed is
    // placed either, so the harvest can't help.
    m_unit->SetCarry(ECarryItem::CARRY_CORN, 1.0f);
    RunPattern(new KXPatterns::MakeSunflowerOil(), EPatternID::PATTERN_MAKE_SUNFLOWER_OIL);
    EXPECT_TRUE(Blocked(EPatternID::PATTERN_MAKE_SUNFLOWER_OIL));
    // The guard stands before the steps at the fire pan, so neither the store nor the work count
    // may change.
    EXPECT_EQ(firePan->GetCrop()->current, 0);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SUNFLOWER_OIL), 0);
}

// --- Wool and the mill's guards ------------------------------------------------------------------

TEST_F(ProductionPatternsTest, WoolNeedsAnActiveWeaverAndLeavesTheWorkNoteAtThreads)
{
    const ref_ptr<CListeningObject> sheepfold = Store(SHEEPFOLD, 0, 380);
    const ref_ptr<CListeningObject> weaver = Store(WEAVER, 0, 200);

    RunPattern(new KXPatterns::MakeWool(), EPatternID::PATTERN_MAKE_WOOL);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_WOOL);
    // The note names threads and not wool, so the villager who now holds wool is marked for the
    // work that uses it.
    EXPECT_EQ(m_unit->GetCurrentWorkPattern(), EPatternID::PATTERN_MAKE_THREADS);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_WOOL), 1);
    EXPECT_FALSE(Blocked(EPatternID::PATTERN_MAKE_WOOL));

    // The weaver still stands in the level but is switched off, which must count the same as
    // having none.
    weaver->SetActive(false);
    // Clears the wool from the first run; otherwise the later check for empty hands would say
    // nothing about the second.
    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    RunPattern(new KXPatterns::MakeWool(), EPatternID::PATTERN_MAKE_WOOL);
    EXPECT_TRUE(Blocked(EPatternID::PATTERN_MAKE_WOOL));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // Still the 1 from the first run: a blocked attempt earns no work.
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_WOOL), 1);

    // The pattern has neither a unit nor a started list here, so the ids it reports don't depend
    // on either.
    KXPatterns::MakeWool used;
    std::vector<int32_t> ids;
    used.CollectUsedObjects(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{WEAVER, SHEEPFOLD}));
}

TEST_F(ProductionPatternsTest, ABurningMillOnlyBlocksAndAMissingWheatBedBlocksForAMinute)
{
    const ref_ptr<CListeningObject> mill = Store(MILL, 0, 380);
    // The fire is set first, because the next line reaches into the object that GetFire returns.
    mill->SetOnFire(0);
    mill->GetFire()->SetIntensity(1.0f);
    // With wheat in hand there is no other reason to stop, so the block below can only come from
    // the fire.
    m_unit->SetCarry(ECarryItem::CARRY_WHEAT, 1.0f);
    KXPatterns::MillFlourMake burning;
    burning.SetUnit(m_unit.get());
    burning.Start();
    // One child and no more: the load isn't put down while the mill burns.
    ASSERT_EQ(burning.GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<KXCommands::DisableCurrentPattern*>(burning.GetChild(0)), nullptr);

    // Intensity 0 counts as not burning, although the fire was set and never taken away.
    mill->GetFire()->SetIntensity(0.0f);
    // Without wheat in hand the mill pattern turns to a wheat bed, and this level has none.
    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    RunPattern(new KXPatterns::MillFlourMake(), EPatternID::PATTERN_MILL_FLOUR);
    // ASSERT and not EXPECT, because the next line follows the timer pointer.
    ASSERT_TRUE(Blocked(EPatternID::PATTERN_MILL_FLOUR));
    EXPECT_FLOAT_EQ(m_level.GetTimers().GetTimer(EPatternID::PATTERN_MILL_FLOUR)->duration, 60.0f);
    EXPECT_EQ(mill->GetCrop()->current, 0);
}

// --- The demo data set ---------------------------------------------------------------------------

TEST(ProductionDemoTextsTest, EverySpeechOfTheProductionPatternsHasItsTextWithTheVillagersName)
{
    // Points file lookups at the demo data for as long as this object lives, so it has to exist
    // before the texts are opened.
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(root.IsSet());
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
    locales.Open();
    locales.SetLanguage("");
    const SUnitTextPerson person{"Clara", false};
    for (const char* key : {"SAY_NO_CORN_ENOUGH", "SAY_NO_GRADKA_WHEAT", "SAY_NO_WEAVER_BUILDED", "SAY_NO_WOOL_ENOUGH",
                            "SAY_NO_SUNFLOWER_ENOUGH"}) {
        const Ostrel::CString text = locales.GetUnitText(key, &person);
        // A text that equals its own key counts as missing.
        EXPECT_STRNE(text.c_str(), key);
        // An opening brace left in the text would be a placeholder that was not filled in.
        EXPECT_EQ(std::string(text.c_str()).find('{'), std::string::npos) << key;
    }
    // Of the five keys, this is the one whose text is checked for the name itself.
    EXPECT_NE(std::string(locales.GetUnitText("SAY_NO_GRADKA_WHEAT", &person).c_str()).find("Clara"),
              std::string::npos);
    // The manager is a singleton, so the texts are closed again for the tests that follow.
    locales.Close();
}

} // namespace

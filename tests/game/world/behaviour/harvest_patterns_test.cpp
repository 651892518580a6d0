// The harvests of the vineyard, the fruit trees and the corn and sunflower beds: which the registry
// makes where, the shared plan and its shortcuts, the corn's two destinations, the sunflowers' own
// plan, the objects each names, and an apple harvest run on a level.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/FoodStoragePatterns.h"
#include "game/world/behaviour/patterns/HarvestPatterns.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/ObjectAttachments.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXPatterns::CBasePattern;
using Ostrel::ref_ptr;

// Places plants with a chosen activity and crop count on the fixture's level, then gets harvest
// patterns either from the registry, which may refuse, or by direct construction. Most tests start
// a pattern by hand and read its child commands by index, so they depend on the order in which
// Start lines the steps up. One test instead hands the pattern to the villager and lets level
// updates drive it to the end. Patterns kept by a test are released by it; the one given to
// SetCommand is not. SetUp gives each crop its own numbers, so a plan that reads another crop's
// define shows up as a wrong value.
class HarvestPatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        // The registry is shared through Instance(), so it is pointed at this fixture's own level
        // before a test asks it for anything.
        CPatternRegistry::Instance().SetLevel(&m_level);
        // Four different yields. The apples' 2 returns in the level run, where a tree of 6 drops
        // to 4, and the sunflowers' 5 is the amount carried from the bed.
        CDef::Get(KXDef::COUNT_PER_ITER_APPLE).intValue = 2;
        CDef::Get(KXDef::COUNT_PER_ITER_GRAPE).intValue = 3;
        CDef::Get(KXDef::COUNT_PER_ITER_CORN).intValue = 4;
        CDef::Get(KXDef::COUNT_PER_ITER_SUNFLOWERS).intValue = 5;
        // The first number is the one expected at work factor 0, so it holds the longer time.
        // Grapes get no range here; the 5.0 expected for them does not come from this SetUp.
        SetRange(KXDef::WORK_TIME_APPLES, 1.0f, 0.5f);
        SetRange(KXDef::WORK_TIME_ORANGES, 4.0f, 2.0f);
        SetRange(KXDef::WORK_TIME_CORN, 6.0f, 3.0f);
        SetRange(KXDef::WORK_TIME_SUNFLOWERS, 7.0f, 3.0f);
    }
    static void SetRange(KXDef::EDefine id, float min, float max)
    {
        CDef::Get(id).vectorX = min;
        CDef::Get(id).vectorY = max;
    }
    // Every plant and building stands on the same spot. With crops left at -1 the crop record is
    // not touched, while 0 sets one up with nothing on it, which is how a bare plant is made.
    ref_ptr<CListeningObject> Place(int32_t id, bool active = true, int32_t crops = -1)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({320, 220});
        object->SetActive(active);
        if (crops >= 0) {
            // The crop record is initialised first because the next line writes straight through
            // GetCrop().
            object->InitCrops();
            object->GetCrop()->current = crops;
        }
        return object;
    }
    // Gives null where the registry refuses the harvest. A pattern that does come back must be
    // released by the caller.
    CBasePattern* Make(int32_t id) { return CPatternRegistry::Instance().CreatePattern(id, &m_level, m_unit.get(), 0); }
    // The pattern started for the test's villager; the caller releases it.
    CBasePattern* Started(CBasePattern* pattern)
    {
        // The villager has to be set before Start, because the plan depends on what it carries:
        // with apples in hand it shrinks from seven steps to one.
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        return pattern;
    }
    // Reads the delivery from the last child, where the harvest plans put it. A plan without
    // children, or one that ends in another kind of command, gives -1.
    static int32_t AssignedId(const CBasePattern& pattern)
    {
        const auto* assign = pattern.GetChildCount() > 0
                                 ? dynamic_cast<KXCommands::AssignPattern*>(pattern.GetChild(pattern.GetChildCount() - 1))
                                 : nullptr;
        return assign != nullptr ? assign->GetPatternId() : -1;
    }

    // The level's running clock, which only goes forward within a test.
    float m_time = 0.0f;
};

// The rows show that the rules differ by plant. An inactive vineyard still gives its pattern, an
// inactive apple tree does not. A bare orange tree is refused under the plain id but accepted
// under the ANY id, and both ANY ids give a pattern that carries the plain id.
TEST_F(HarvestPatternsTest, TheRegistryMakesEachHarvestOnlyWhereItsPlantAllowsIt)
{
    // kActive and kInactive both hold 6 crops, kBare is active with 0, and kNone puts no plant on
    // the level.
    enum EPlant { kNone, kActive, kInactive, kBare };
    const struct {
        int32_t id;
        int32_t plantId;
        EPlant plant;
        int32_t madeId; // -1: none
    } cases[] = {
        // A missing vineyard or corn bed gave a pattern whose commands had no plant.
        {EPatternID::PATTERN_VINEYARD_GRAPES, VINEYARD_1, kNone, -1},
        {EPatternID::PATTERN_VINEYARD_GRAPES, VINEYARD_1, kInactive, 61},
        {EPatternID::PATTERN_GRADKA_CORN, GRADKA_CORN, kNone, -1},
        {EPatternID::PATTERN_GRADKA_CORN, GRADKA_CORN, kBare, 67},
        {EPatternID::PATTERN_APPLE_HARVEST, APPLE_TREE_1, kNone, -1},
        {EPatternID::PATTERN_APPLE_HARVEST, APPLE_TREE_1, kInactive, -1},
        {EPatternID::PATTERN_APPLE_HARVEST, APPLE_TREE_1, kBare, 71},
        {EPatternID::PATTERN_APPLE_HARVEST_ANY, APPLE_TREE_1, kActive, 71},
        {EPatternID::PATTERN_ORANGE_HARVEST, ORANGE_TREE, kBare, -1},
        {EPatternID::PATTERN_ORANGE_HARVEST, ORANGE_TREE, kActive, 69},
        {EPatternID::PATTERN_ORANGE_HARVEST_ANY, ORANGE_TREE, kBare, 69},
        {EPatternID::PATTERN_ORANGE_HARVEST_ANY, ORANGE_TREE, kInactive, -1},
        {EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER, kNone, -1},
        {EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER, kInactive, -1},
        {EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER, kActive, 68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " plant " << c.plant);
        ref_ptr<CListeningObject> plant;
        if (c.plant != kNone) {
            // For example kBare becomes Place(id, true, 0) and kInactive becomes Place(id, false,
            // 6).
            plant = Place(c.plantId, c.plant != kInactive, c.plant == kBare ? 0 : 6);
        }
        CBasePattern* pattern = Make(c.id);
        EXPECT_EQ(pattern != nullptr ? pattern->GetPatternId() : -1, c.madeId);
        if (pattern != nullptr) {
            pattern->Release();
        }
        if (plant != nullptr) {
            // The plant is shut down and the level updated once, so that the next row does not
            // meet it. Otherwise the bare orange tree of one row could answer for the laden one of
            // the next.
            plant->Shutdown();
            m_level.Update(0.1f, m_time += 0.1f);
        }
    }
}

// The plan is only read here, not run. Children 0 to 6 must keep this order, since other tests
// pick the work at index 3 and the crop check at index 2.
TEST_F(HarvestPatternsTest, TheSharedPlanWalksChecksWorksPicksLearnsAndDelivers)
{
    const ref_ptr<CListeningObject> tree = Place(APPLE_TREE_1, true, 6);
    CBasePattern* pattern = Started(new KXPatterns::AppleHarvestPtr(tree.get()));
    ASSERT_EQ(pattern->GetChildCount(), 7u);
    EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::CmdSetCarry*>(pattern->GetChild(1)), nullptr);
    auto* empty = dynamic_cast<KXCommands::CIfCommand*>(pattern->GetChild(2));
    ASSERT_NE(empty, nullptr);
    auto* work = dynamic_cast<KXCommands::WorkCmd*>(pattern->GetChild(3));
    ASSERT_NE(work, nullptr);
    // Work factor 0 takes the define's first value.
    EXPECT_FLOAT_EQ(work->GetTimeLeft(), 1.0f);
    EXPECT_NE(dynamic_cast<KXCommands::PickupCropCmd*>(pattern->GetChild(4)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::AddUnitSkill*>(pattern->GetChild(5)), nullptr);
    EXPECT_EQ(AssignedId(*pattern), EPatternID::PATTERN_PUT_FOOD_TO_STORAGE);
    pattern->Release();

    // Apples in hand: straight to the storage.
    m_unit->SetCarry(ECarryItem::CARRY_APPLE, 2.0f);
    pattern = Started(new KXPatterns::AppleHarvestPtr(tree.get()));
    // A single child means the walk, the work and the picking are all left out.
    ASSERT_EQ(pattern->GetChildCount(), 1u);
    EXPECT_EQ(AssignedId(*pattern), EPatternID::PATTERN_PUT_FOOD_TO_STORAGE);
    pattern->Release();
}

TEST_F(HarvestPatternsTest, EachPlanTakesItsOwnWorkTimeAndDestination)
{
    Place(VINEYARD_1, true, 6);
    Place(GRADKA_CORN, true, 6);
    const ref_ptr<CListeningObject> orange = Place(ORANGE_TREE, true, 6);
    const ref_ptr<CListeningObject> winery = Place(WINERY, false);
    const struct {
        // Each row holds a maker instead of a finished pattern, so the pattern is constructed only
        // after the winery has been switched for that row.
        std::function<CBasePattern*()> make;
        bool wineryActive;
        float work;
        int32_t delivery;
    } cases[] = {
        {[] { return new KXPatterns::VineyardGrapePtr(); }, false, 5.0f, 99},
        {[&] { return new KXPatterns::OrangeHarvestPtr(orange.get()); }, false, 4.0f, 99},
        {[] { return new KXPatterns::GradkaCornPtr(); }, false, 6.0f, 99},
        {[] { return new KXPatterns::GradkaCornPtr(); }, true, 6.0f, 95},
    };
    for (const auto& c : cases) {
        // Has to come before both construction and Start, as the corn's destination follows the
        // winery's state: 99 while it is inactive, 95 once it is active.
        winery->SetActive(c.wineryActive);
        CBasePattern* pattern = Started(c.make());
        SCOPED_TRACE(pattern->GetPatternId());
        ASSERT_EQ(pattern->GetChildCount(), 7u);
        auto* work = dynamic_cast<KXCommands::WorkCmd*>(pattern->GetChild(3));
        ASSERT_NE(work, nullptr);
        EXPECT_FLOAT_EQ(work->GetTimeLeft(), c.work);
        EXPECT_EQ(AssignedId(*pattern), c.delivery);
        pattern->Release();
    }
}

// Neither pattern is started and no object is placed, so the ids come from the patterns
// themselves. The comparison is ordered: the bed first, then its consumer.
TEST_F(HarvestPatternsTest, TheBedHarvestsNameTheirBedAndItsConsumer)
{
    KXPatterns::GradkaCornPtr corn;
    std::vector<int32_t> ids;
    corn.CollectUsedObjects(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{GRADKA_CORN, WINERY}));
    KXPatterns::GradkaSunflower sunflower;
    ids.clear();
    sunflower.CollectUsedObjects(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{GRADKA_SUNFLOWER, FIREPAN}));
}

TEST_F(HarvestPatternsTest, SunflowersWithoutAFirePanOnlyComplainAndWithOneLeaveTheBedsCount)
{
    const ref_ptr<CListeningObject> bed = Place(GRADKA_SUNFLOWER, true, 6);
    // With no fire pan on the level the plan has no walk and no work, just the block of the
    // pattern and the complaint.
    CBasePattern* pattern = Started(new KXPatterns::GradkaSunflower());
    ASSERT_EQ(pattern->GetChildCount(), 2u);
    auto* block = dynamic_cast<KXCommands::DisableCurrentPattern*>(pattern->GetChild(0));
    EXPECT_NE(block, nullptr);
    auto* say = dynamic_cast<KXCommands::ExecutePattern*>(pattern->GetChild(1));
    ASSERT_NE(say, nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::UnitSayWithFiasco*>(say->GetPattern()), nullptr);
    pattern->Release();

    Place(FIREPAN, true);
    // A second pattern is needed because the first was planned while the pan was missing.
    pattern = Started(new KXPatterns::GradkaSunflower());
    ASSERT_EQ(pattern->GetChildCount(), 5u);
    auto* work = dynamic_cast<KXCommands::WorkCmd*>(pattern->GetChild(2));
    ASSERT_NE(work, nullptr);
    EXPECT_FLOAT_EQ(work->GetTimeLeft(), 7.0f);
    // Starts at 1, so the first command is left out and the other four are driven by hand in plan
    // order.
    for (size_t i = 1; i < pattern->GetChildCount(); ++i) {
        Run(*pattern->GetChild(i), 1.0f);
    }
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_SUNFLOWER);
    EXPECT_FLOAT_EQ(m_unit->GetCarryAmount(), 5.0f);
    // The villager holds 5 flowers, yet the bed keeps all 6, unlike the apple tree, whose count
    // falls by what is picked.
    EXPECT_EQ(bed->GetCrop()->current, 6);
    pattern->Release();
}

TEST_F(HarvestPatternsTest, AnAppleHarvestOnTheLevelPicksFromTheTreeAndFillsTheStorage)
{
    const ref_ptr<CListeningObject> tree = Place(APPLE_TREE_1, true, 6);
    Place(FOOD_STORAGE, true);
    constexpr int32_t kApple = 7;
    SetFood(kApple, ECarryItem::CARRY_APPLE, 0.2f);
    // From here the villager runs the pattern, so the test does not release it.
    m_unit->SetCommand(new KXPatterns::AppleHarvestPtr(tree.get()));
    bool stored = false;
    // At most 3000 frames of 0.1, or 300 seconds of game time; the loop stops at the first frame
    // in which both apples are stored.
    for (int frame = 0; frame < 3000 && !stored; ++frame) {
        m_time += 0.1f;
        m_level.Update(0.1f, m_time);
        stored = m_level.GetFoodStorage().CountOf(kApple) == 2;
    }
    EXPECT_TRUE(stored);
    EXPECT_EQ(tree->GetCrop()->current, 4);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(HarvestPatternsTest, ABareTreeMakesTheVillagerSayItAndGiveUp)
{
    const ref_ptr<CListeningObject> tree = Place(ORANGE_TREE, true, 0);
    // The ANY id is used because the plain orange id gives no pattern for a bare tree.
    CBasePattern* pattern = Make(EPatternID::PATTERN_ORANGE_HARVEST_ANY);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_ORANGE_HARVEST);
    pattern->SetUnit(m_unit.get());
    pattern->Start();
    auto* empty = dynamic_cast<KXCommands::CIfCommand*>(pattern->GetChild(2));
    ASSERT_NE(empty, nullptr);
    // Only the crop check is run, without the walk before it. A true branch means the tree was
    // found empty.
    Run(*empty, 0.1f);
    ASSERT_TRUE(empty->GetBranch());
    // The wish and the villager's new command are read only after the pending telegrams are
    // delivered.
    DeliverTelegrams();
    CBaseWish* said = m_unit->GetWishes() != nullptr ? m_unit->GetWishes()->GetCurrentWish() : nullptr;
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text, Ostrel::CString("SAY_NO_ORANGES_ON_TREE"));
    EXPECT_NE(dynamic_cast<KXPatterns::FiascoPtr*>(m_unit->GetCommand()), nullptr);
    // The pattern was started by hand and never became the villager's command, so it is still the
    // test's to release.
    pattern->Release();
}

} // namespace

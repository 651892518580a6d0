// Work on the vegetable beds: which beds the registry gives a pattern for, the step each growth
// state gives with its work times, the wheat's dependence on the mill, the delivery, the bed's
// ripeness ending a watering trip, and a sowing run on a level.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/LevelObjectID.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXObjects::CGradkaBase;
using KXObjects::CKXGradka;
using KXPatterns::GradkaPtr;
using Ostrel::ref_ptr;

// Most tests start a pattern without giving it to the villager and examine the commands that Start
// built. The last ones let the level or the commands themselves run, to see the bed change stage.
class GardenBedPatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        // The base goes first, before anything here touches the level and the registry.
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
        SetFood(EFoodItem::FOOD_POTATO, ECarryItem::CARRY_POTATO, 0.2f);
        SetFood(EFoodItem::FOOD_WHEAT, ECarryItem::CARRY_WHEAT, 0.2f);
        SetSkillFood(ESkill::SKILL_POTATO, EFoodItem::FOOD_POTATO);
        SetSkillFood(ESkill::SKILL_WHEAT, EFoodItem::FOOD_WHEAT);
        // The two counts differ so that a test can tell whether a yield came from the potatoes'
        // own define or from the bed's.
        CDef::Get(KXDef::COUNT_PER_ITER_POTATO).intValue = 4;
        CDef::Get(KXDef::COUNT_PER_ITER_GRADKA).intValue = 2;
        // Only the x part is set. It comes back as the harvest's work time, 6 s for potatoes and 8
        // s for wheat.
        CDef::Get(KXDef::WORK_TIME_POTATOS).vectorX = 6.0f;
        CDef::Get(KXDef::WORK_TIME_WHEAT).vectorX = 8.0f;
        CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 100.0f;
    }
    // Fills both parts of the skill's row, the food and the flag that it has one. The skill is
    // used directly as an index, so it must be a valid, non-negative row. Onions get no row here,
    // and one test relies on that.
    static void SetSkillFood(int32_t skill, int32_t food)
    {
        GetFoodTables().skills[static_cast<size_t>(skill)].food = food;
        GetFoodTables().skills[static_cast<size_t>(skill)].hasFood = true;
    }
    // Makes a visible bed with its crop and stage already set when it joins the level. Every bed
    // stands at the same spot, so tests that need two beds tell them apart by id.
    ref_ptr<CKXGradka> AddBed(int32_t id, int32_t food, int32_t state)
    {
        ref_ptr<CKXGradka> bed(new CKXGradka());
        bed->Init(&m_level, nullptr, id);
        bed->SetLocation({340, 220});
        bed->SetVisible(true);
        bed->SetCrop(food);
        bed->SetStage(state);
        m_level.AddObject(bed);
        m_objects.push_back(bed);
        return bed;
    }
    // Starts the pattern outside the villager's command slot, so its list of commands stays as
    // built and no frame consumes it. The caller releases the result.
    GradkaPtr* Started(CGradkaBase* bed)
    {
        auto* pattern = new GradkaPtr(bed);
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        return pattern;
    }
    // Collects the time left of the work commands in their order and skips the other kinds. Before
    // any of them has run, that is the full work time. A pattern without work gives an empty list.
    static std::vector<float> WorkTimes(const KXPatterns::CBasePattern& pattern)
    {
        std::vector<float> times;
        for (size_t i = 0; i < pattern.GetChildCount(); ++i) {
            if (const auto* work = dynamic_cast<const KXCommands::WorkCmd*>(pattern.GetChild(i))) {
                times.push_back(work->GetTimeLeft());
            }
        }
        return times;
    }
    static bool EndsWithDelivery(const KXPatterns::CBasePattern& pattern)
    {
        // The count is tested first because it is unsigned: with no children, count minus one
        // would wrap round to a huge index.
        const auto* last = pattern.GetChildCount() > 0
                               ? dynamic_cast<const KXCommands::ExecutePattern*>(pattern.GetChild(pattern.GetChildCount() - 1))
                               : nullptr;
        // The delivery is an ExecutePattern that holds no pattern yet. The wheat refusal also ends
        // in an ExecutePattern, but that one already carries its speech pattern, so it does not
        // count.
        return last != nullptr && last->GetPattern() == nullptr;
    }
};

TEST_F(GardenBedPatternsTest, TheHarvestYieldFollowsTheCropAndTheBedKind)
{
    // Potatoes yield their own count, other crops the bed's; the fast bed's corn the corn's.
    CDef::Get(KXDef::COUNT_PER_ITER_CORN).intValue = 9;
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, 0);
    EXPECT_EQ(bed->GetCountPerIter(), 4);
    bed->SetCrop(EFoodItem::FOOD_ONION);
    EXPECT_EQ(bed->GetCountPerIter(), 2);
    KXObjects::CGradkaFast corn;
    // The id alone makes this fast bed a corn bed. It is never added to the level.
    corn.SetId(GRADKA_CORN);
    EXPECT_EQ(corn.GetCropKind(), EFoodItem::FOOD_CORN);
    EXPECT_EQ(corn.GetCountPerIter(), 9);
    // Without an id the fast bed falls back to sunflowers, which yield 1.
    KXObjects::CGradkaFast sunflowers;
    EXPECT_EQ(sunflowers.GetCropKind(), EFoodItem::FOOD_SUNFLOWER);
    EXPECT_EQ(sunflowers.GetCountPerIter(), 1);
}

TEST_F(GardenBedPatternsTest, TheRegistryGivesABedPatternOnlyForAShownBed)
{
    // No bed with this id is on the level yet.
    EXPECT_EQ(CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_GRADKA_1, &m_level, m_unit.get(), 0), nullptr);
    // A placeholder of another class in the bed's place gives none either.
    AddListener(GRADKA_2);
    EXPECT_EQ(CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_GRADKA_2, &m_level, m_unit.get(), 0), nullptr);
    const ref_ptr<CKXGradka> hidden = AddBed(GRADKA_3, EFoodItem::FOOD_POTATO, 1);
    hidden->SetVisible(false);
    EXPECT_EQ(CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_GRADKA_3, &m_level, m_unit.get(), 0), nullptr);
    // A wheat bed gets its pattern although no mill is there. The mill matters only when the
    // pattern starts.
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_4, EFoodItem::FOOD_WHEAT, 1);
    KXPatterns::CBasePattern* pattern =
        CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_GRADKA_4, &m_level, m_unit.get(), 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_GRADKA_4);
    EXPECT_EQ(dynamic_cast<GradkaPtr*>(pattern)->GetBed(), bed.get());
    pattern->Release();
}

TEST_F(GardenBedPatternsTest, EachGrowthStateGivesItsStepAndWorkTimes)
{
    // The watering case needs this place, since the villager starts with empty hands and has to
    // fetch the water.
    AddListener(CROPS_WATER_PLACE)->SetLocation({500, 300});
    // One row per stage. Starting on stage 0 moves the bed to 1 at once, so the first two rows end
    // up with the same list. Stage 3 is the harvest, with the 6 s from the potato define and the
    // delivery at the end. Stage 4 gives nothing to empty hands, and neither does -1, which is no
    // growth stage.
    const struct {
        int32_t state;
        int32_t stateAfterStart;
        size_t commands;
        std::vector<float> work;
        bool delivery;
    } cases[] = {
        {0, 1, 5u, {3.0f}, false},
        {1, 1, 5u, {3.0f}, false},
        // Fetching the water first.
        {2, 2, 11u, {3.5f, 5.0f, 5.0f}, false},
        {3, 3, 7u, {6.0f}, true},
        {4, 4, 0u, {}, false},
        {-1, -1, 0u, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const ref_ptr<CKXGradka> bed = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, c.state);
        GradkaPtr* pattern = Started(bed.get());
        EXPECT_EQ(bed->GetStage(), c.stateAfterStart);
        EXPECT_EQ(pattern->GetChildCount(), c.commands);
        EXPECT_EQ(WorkTimes(*pattern), c.work);
        EXPECT_EQ(EndsWithDelivery(*pattern), c.delivery);
        pattern->Release();
        // Every case adds a bed under the same id, so the old one is shut down and the level
        // updated before the next one comes.
        bed->Shutdown();
        m_level.Update(0.1f, 0.1f);
    }
}

TEST_F(GardenBedPatternsTest, WaterInHandIsPouredAtOnceAndTheHarvestYieldsTheBedsCount)
{
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, 2);
    m_unit->SetCarry(ECarryItem::CARRY_WATER, 1.0f);
    GradkaPtr* pattern = Started(bed.get());
    // With water in hand, only one of the three work times of a full watering trip is left, the 5
    // s of pouring.
    EXPECT_EQ(WorkTimes(*pattern), std::vector<float>{5.0f});
    pattern->Release();

    bed->SetStage(3);
    // The hands are emptied before the second start, because what the villager carries decides
    // which steps Start builds.
    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 0.0f);
    pattern = Started(bed.get());
    const auto* pick = dynamic_cast<const KXCommands::PickUpCarry*>(pattern->GetChild(4));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetItem(), ECarryItem::CARRY_POTATO);
    // The amount is the potatoes' own count of 4, not the general bed count of 2.
    EXPECT_FLOAT_EQ(pick->GetAmount(), 4.0f);
    pattern->Release();
}

TEST_F(GardenBedPatternsTest, HoldingTheHarvestGoesStraightToTheStorageUnlessTheMillTakesWheat)
{
    // The same stage gives empty hands nothing to do. Here the potatoes in hand make the single
    // delivery step.
    const ref_ptr<CKXGradka> potatoes = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, 4);
    m_unit->SetCarry(ECarryItem::CARRY_POTATO, 4.0f);
    GradkaPtr* pattern = Started(potatoes.get());
    ASSERT_EQ(pattern->GetChildCount(), 1u);
    EXPECT_TRUE(EndsWithDelivery(*pattern));
    pattern->Release();

    // The mill clears the follow-up itself.
    pattern = new GradkaPtr(potatoes.get());
    // This has to come before Start, which builds the list. With the follow-up off, a villager
    // already holding the crop has no step left.
    pattern->SetFollowUpDelivery(false);
    pattern->SetUnit(m_unit.get());
    pattern->Start();
    EXPECT_EQ(pattern->GetChildCount(), 0u);
    pattern->Release();

    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 0.0f);
    const ref_ptr<CKXGradka> wheat = AddBed(GRADKA_4, EFoodItem::FOOD_WHEAT, 3);
    pattern = Started(wheat.get());
    // Ripe wheat with no mill on the level gives no harvest: the pattern disables itself and the
    // villager says why, going on to the failure scene.
    ASSERT_EQ(pattern->GetChildCount(), 2u);
    EXPECT_NE(dynamic_cast<KXCommands::DisableCurrentPattern*>(pattern->GetChild(0)), nullptr);
    const auto* say = dynamic_cast<const KXCommands::ExecutePattern*>(pattern->GetChild(1));
    ASSERT_NE(say, nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::UnitSayWithFiasco*>(say->GetPattern()), nullptr);
    pattern->Release();

    AddListener(MILL)->SetActive(true);
    pattern = Started(wheat.get());
    // One command fewer than the seven of a potato harvest, since the delivery at the end is
    // missing.
    EXPECT_EQ(pattern->GetChildCount(), 6u);
    EXPECT_EQ(WorkTimes(*pattern), std::vector<float>{8.0f});
    EXPECT_FALSE(EndsWithDelivery(*pattern));
    pattern->Release();
}

TEST_F(GardenBedPatternsTest, OnlyTheBedsOwnRipeMessageCancelsTheVillagersWork)
{
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, 1);
    // The bed holds still: it is the message alone that reaches the villager.
    bed->SetVisible(false);
    const ref_ptr<CListeningObject> other = AddListener(777);
    auto* pattern = new GradkaPtr(bed.get());
    m_unit->SetCommand(pattern);
    m_level.Update(0.1f, 0.1f);
    ASSERT_EQ(m_unit->GetCommand(), pattern);

    // The same telegram to the same villager, but from another object. Only the sender differs
    // from the second half of the test, so the pattern must compare it with its own bed.
    other->SendTelegram(m_unit.get(), CGradkaBase::kRipeTelegram, nullptr, 0.0f);
    DeliverTelegrams();
    m_level.Update(0.1f, 0.2f);
    EXPECT_EQ(m_unit->GetCommand(), pattern);

    bed->SendTelegram(m_unit.get(), CGradkaBase::kRipeTelegram, nullptr, 0.0f);
    // Leaving the pattern may take more than one update, so five passes deliver and update in
    // turn, with the clock going on from 0.3 to 0.7.
    for (int i = 0; i < 5; ++i) {
        DeliverTelegrams();
        m_level.Update(0.1f, 0.3f + 0.1f * static_cast<float>(i));
    }
    EXPECT_NE(m_unit->GetCommand(), pattern);
}

TEST_F(GardenBedPatternsTest, ACropWithoutASkillIsSownWithoutOne)
{
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_2, EFoodItem::FOOD_ONION, 1);
    // No row in the skill table names onions, so the search gives -1, and the sowing must cope
    // with that.
    EXPECT_EQ(KXPatterns::SkillOfFood(EFoodItem::FOOD_ONION), -1);
    GradkaPtr* pattern = Started(bed.get());
    ASSERT_EQ(pattern->GetChildCount(), 5u);
    // The commands are run by hand from the second one on. The first is left out.
    for (size_t i = 1; i < pattern->GetChildCount(); ++i) {
        Run(*pattern->GetChild(i), 1.0f);
    }
    DeliverTelegrams();
    // Without cells the sown bed grows at its next update.
    m_level.Update(0.1f, 0.1f);
    EXPECT_EQ(bed->GetStage(), 2);
    pattern->Release();
}

TEST_F(GardenBedPatternsTest, SowingOnTheLevelMovesTheBedOn)
{
    const ref_ptr<CKXGradka> bed = AddBed(GRADKA_1, EFoodItem::FOOD_POTATO, 0);
    m_unit->SetCommand(new GradkaPtr(bed.get()));
    float time = 0.0f;
    // The bed has to pass from 0 through 1 to 2 with the level alone driving the villager. The
    // limit is 2000 frames, 200 s of level time, and the loop stops as soon as stage 2 is reached.
    for (int frame = 0; frame < 2000 && bed->GetStage() != 2; ++frame) {
        time += 0.1f;
        m_level.Update(0.1f, time);
    }
    EXPECT_EQ(bed->GetStage(), 2);
}

} // namespace

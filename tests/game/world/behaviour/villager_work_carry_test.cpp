// The villager's work steps, carrying, the food storage and market trays, eating and drinking, and
// the checked conversion of float amounts to counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXCommands::ToCount;
using Ostrel::ref_ptr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kBread = 5;

TEST(ToCountTest, NaNGivesZeroAndOutOfRangeSaturates)
{
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {3.7f, 3},
        {-3.7f, -3},
        {kNaN, 0},
        {1.0e10f, std::numeric_limits<int32_t>::max()},
        {-1.0e10f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToCount(c.value), c.expected) << c.value;
    }
}

using WorkCommandsTest = CVillagerCommandTest;

TEST_F(WorkCommandsTest, WorkRunsItsTimeInWholeUpdatesWithPoseAndEffectAndStopsItsSound)
{
    const struct {
        float duration;
        float dt;
        bool second;
        int32_t sound;
        int running;
    } cases[] = {
        // Time left 2, 1, 0 after the updates: the third ends it.
        {3.0f, 1.0f, false, 0, 2},
        {3.0f, 0.4f, true, KXData::UNIT_WORK_BUILD, 7},
        {0.0f, 1.0f, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.dt);
        auto* work = Own(new KXCommands::WorkCmd(c.duration, c.second, c.sound, 7, true, false));
        EXPECT_EQ(Run(*work, c.dt), c.running);
        EXPECT_EQ(m_unit->GetActivity(), c.second ? EUnitActivity::WORK_SECOND : EUnitActivity::WORK_FIRST);
        EXPECT_EQ(m_unit->GetWorkEffect(), 7);
        // Sound id 0 plays nothing and leaves no key to stop.
        EXPECT_EQ(work->GetSoundKey() != 0, c.sound != 0);
        const size_t entries = m_level.GetLoopedSounds().size();
        work->Stop();
        EXPECT_EQ(m_unit->GetWorkEffect(), 0);
        EXPECT_EQ(m_level.GetLoopedSounds().size(), c.sound != 0 ? entries - 1 : entries);
    }
}

TEST_F(WorkCommandsTest, WorkTimeLeftRoundTripsInItsStateChunk)
{
    auto* work = Own(new KXCommands::WorkCmd(5.0f, false, 0, 0, false, false));
    work->Start();
    work->Update(1.5f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { work->Serialize(archive); });
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    auto* read = Own(new KXCommands::WorkCmd(5.0f, false, 0, 0, false, false));
    read->Start();
    ASSERT_NO_THROW(read->Serialize(reading));
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    EXPECT_FLOAT_EQ(read->GetTimeLeft(), 3.5f);
}

TEST_F(WorkCommandsTest, SkillStepAddsToTheWorkCountNeverBelowZero)
{
    Run(*Own(new KXCommands::AddUnitSkill(ESkill::SKILL_SCIENCE)), 1.0f);
    Run(*Own(new KXCommands::AddUnitSkill(ESkill::SKILL_SCIENCE, 2)), 1.0f);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SCIENCE), 3);
    Run(*Own(new KXCommands::AddUnitSkill(ESkill::SKILL_SCIENCE, -10)), 1.0f);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SCIENCE), 0);
}

// Each step adds the villager's builder factor over the build volume; the step that reaches full
// progress completes the building, which tells the level's telegram listener once, for its builders.
TEST_F(WorkCommandsTest, BuildStepsAddTheBuilderFactorAndTheLastCompletesTheBuilding)
{
    ref_ptr<BehaviourTest::CListeningObject> listener = AddListener(TELEGRAM_LISTNER);
    m_unit->AddSkillPoints(ESkill::SKILL_BUILDER, 30);
    m_unit->UpdateSkillLevels();
    const float factor = m_unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER);
    ASSERT_GT(factor, 0.0f);
    struct SCase {
        int32_t id;
        int32_t volume;
        int32_t stages;
        int steps;
    };
    // Steps to full progress: volume / factor rounded up; without a volume the first step completes it.
    const int full = static_cast<int>(std::ceil(10.0f / factor));
    for (const SCase c : {SCase{HOUSE_1, 10, 2, full}, SCase{HOUSE_2, 0, 2, 1}, SCase{HOUSE_3, 10, 0, full}}) {
        listener->heard.clear();
        ref_ptr<KXObjects::CKXBuilding> house(new KXObjects::CKXBuilding);
        house->Init(&m_level, nullptr, c.id);
        m_level.AddObject(house);
        m_objects.push_back(house);
        house->SetStageCount(c.stages);
        house->SetBuildVolume(c.volume);
        house->BeginConstruction(0.0f);
        // A building with a volume but no stage views is still built step by step.
        house->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILDING);
        house->SetProgress(0.0f);
        int steps = 0;
        while (steps < 100 && house->GetConstructionState() != KXObjects::CKXBuilding::STATE_BUILT) {
            Run(*Own(new KXCommands::CmdAddBuildProgress(house)), 1.0f);
            ++steps;
            if (steps == 1 && c.volume > 0) {
                EXPECT_FLOAT_EQ(house->GetProgress(), factor / static_cast<float>(c.volume));
            }
        }
        DeliverTelegrams();
        EXPECT_EQ(steps, c.steps) << c.volume << " " << c.stages;
        EXPECT_FLOAT_EQ(house->GetProgress(), 1.0f);
        EXPECT_EQ(listener->heard, c.stages > 0 ? std::vector<int32_t>{9} : std::vector<int32_t>{})
            << c.volume << " " << c.stages;
    }
}

using CarryCommandsTest = CVillagerCommandTest;

TEST_F(CarryCommandsTest, PickingFromACropTakesWhatIsThereAndAnEmptyOneLeavesTheHandEmpty)
{
    const auto self = MakeVillager(5002);
    m_pattern->SetUnit(self.get());
    ref_ptr<KXObjects::IGameObject> field = AddListener(700);
    field->InitCrops();
    const struct {
        int32_t count;
        int32_t wanted;
        int32_t carried;
        int32_t left;
        bool told;
    } cases[] = {{3, 5, 3, 0, false}, {4, 2, 2, 2, false}, {0, 5, 0, 0, true}, {3, -1, 0, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.wanted);
        field->GetCrop()->current = c.count;
        self->SetCarry(ECarryItem::CARRY_GRAPE, 9.0f);
        auto* pick = Own(new KXCommands::PickupCropCmd(field.get(), ECarryItem::CARRY_APPLE, c.wanted));
        // Two seconds in the work pose, or ended at once with nothing taken.
        EXPECT_EQ(Run(*pick, 0.5f), c.carried > 0 ? 3 : 0);
        EXPECT_EQ(field->GetCrop()->current, c.left);
        EXPECT_EQ(self->GetCarryItem(), c.carried > 0 ? ECarryItem::CARRY_APPLE : ECarryItem::CARRY_NOTHING);
        EXPECT_FLOAT_EQ(self->GetCarryAmount(), c.carried > 0 ? static_cast<float>(c.carried) : 1.0f);
        pick->Stop();
    }
    // A crop object removed before the start gives nothing either.
    field->Shutdown();
    self->SetCarry(ECarryItem::CARRY_GRAPE, 1.0f);
    EXPECT_EQ(Run(*Own(new KXCommands::PickupCropCmd(field.get(), ECarryItem::CARRY_APPLE, 2)), 1.0f), 0);
    EXPECT_EQ(self->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(CarryCommandsTest, PuttingDownEmptiesTheHandAfterOneSecondAndEndsAfterTwo)
{
    for (const float dt : {1.0f, 0.5f}) {
        m_unit->SetCarry(ECarryItem::CARRY_WATER, 1.0f);
        auto* put = Own(new KXCommands::PutCarryItem());
        put->Start();
        float elapsed = 0.0f;
        bool running = true;
        while (running) {
            running = put->Update(dt, 0.0f);
            elapsed += dt;
            EXPECT_EQ(m_unit->GetCarryItem() == ECarryItem::CARRY_NOTHING, elapsed > 1.0f + 1e-4f) << dt << " " << elapsed;
        }
        EXPECT_FLOAT_EQ(elapsed, 2.0f) << dt;
    }
}

TEST_F(CarryCommandsTest, StoringFoodReportsOnlyThePartTheStorageTook)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    const auto storage = AddListener(FOOD_STORAGE);
    const struct {
        float carried;
        int32_t alreadyStored;
        int32_t reported;
        bool emptied;
    } cases[] = {
        {3.9f, 0, 3, true},
        // Only one more fits: the building hears 1, not the 3 carried.
        {3.0f, std::numeric_limits<int32_t>::max() - 1, 1, true},
        // Nothing fits: nothing is reported and the hand keeps the food.
        {3.0f, std::numeric_limits<int32_t>::max(), 0, false},
        {kNaN, 0, 0, false},
        {1.0e10f, 0, std::numeric_limits<int32_t>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carried << " " << c.alreadyStored);
        m_level.GetFoodStorage().Clear();
        if (c.alreadyStored > 0) {
            m_level.GetFoodStorage().AddFood(kBread, c.alreadyStored);
        }
        storage->heard.clear();
        storage->payloads.clear();
        m_unit->SetCarry(ECarryItem::CARRY_CORN, c.carried);
        Run(*Own(new KXCommands::PutCarryToStorage()), 1.0f);
        DeliverTelegrams();
        if (c.reported > 0) {
            ASSERT_EQ(storage->heard, std::vector<int32_t>{KXObjects::ETelegramID::FOOD_STORAGE_CHANGE});
            const auto* pair = dynamic_cast<KXObjects::CUserDataEx<EFoodItem::CFoodPair>*>(storage->payloads[0].get());
            ASSERT_NE(pair, nullptr);
            EXPECT_EQ(pair->Get().food, kBread);
            EXPECT_EQ(pair->Get().count, c.reported);
        } else {
            EXPECT_TRUE(storage->heard.empty());
        }
        EXPECT_EQ(m_unit->GetCarryItem() == ECarryItem::CARRY_NOTHING, c.emptied);
    }
    // A carried thing that is no food stays in the hand.
    m_unit->SetCarry(ECarryItem::CARRY_BUILD_TRASH, 2.0f);
    Run(*Own(new KXCommands::PutCarryToStorage()), 1.0f);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_BUILD_TRASH);
}

TEST_F(CarryCommandsTest, TakingFoodSetsTheExitCodeAndBlocksThePatternWhenThereIsTooLittle)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    m_pattern->SetPatternId(EPatternID::PATTERN_EAT_FOOD);
    const struct {
        int32_t food;
        int32_t stored;
        bool block;
        int32_t exitCode;
        int32_t left;
        bool blocked;
    } cases[] = {
        {kBread, 3, true, 1, 1, false},
        {kBread, 1, true, 0, 1, true},
        {kBread, 1, false, 0, 1, false},
        {-1, 1, false, 0, 1, false},
        {EFoodItem::COUNT, 1, false, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.food << " " << c.stored << " " << c.block);
        m_level.GetFoodStorage().Clear();
        m_level.GetFoodStorage().AddFood(kBread, c.stored);
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_EAT_FOOD);
        m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        // 1.5 s of work pose first.
        EXPECT_EQ(Run(*Own(new KXCommands::TakeFoodFromStorage(c.food, 2, c.block)), 0.5f), 3);
        EXPECT_EQ(m_pattern->TakeExitCode(), c.exitCode);
        EXPECT_EQ(m_level.GetFoodStorage().GetCount(kBread), c.left);
        EXPECT_EQ(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD), c.blocked);
        EXPECT_EQ(m_unit->GetCarryItem(), c.exitCode == 1 ? ECarryItem::CARRY_CORN : ECarryItem::CARRY_NOTHING);
    }
}

TEST_F(CarryCommandsTest, EatingStopsWhenFullAndTakesOnePortionFromTheTraysPerPortionTime)
{
    Set(KXDef::EAT_FULL_HUNGRY_SEC, 10.0f);
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f, 0.1f);
    const struct {
        float hungry;
        float dt;
        int32_t trays;
        int running;
        int32_t traysLeft;
    } cases[] = {
        // Full: the first portion time (0 at construction) runs out at the first update.
        {0.96f, 1.0f, 5, 0, 5},
        // One portion of 2 s is eaten, then the shown value (kept at 0.96 by the test) says full.
        {0.5f, 1.0f, 5, 2, 4},
        {0.5f, 0.5f, 5, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hungry << " " << c.dt);
        m_level.GetMarketStorage().Clear();
        m_level.GetMarketStorage().AddFood(kBread, c.trays);
        m_unit->SetShownNeed(EUnitNeed::HUNGRY, c.hungry);
        m_unit->SetNeed(EUnitNeed::HUNGRY, c.hungry);
        auto* eat = Own(new KXCommands::EatFoodInStorage(kBread));
        eat->Start();
        int running = 0;
        while (eat->Update(c.dt, 0.0f) && running < 100) {
            ++running;
            m_unit->SetShownNeed(EUnitNeed::HUNGRY, 0.96f);
        }
        EXPECT_EQ(running, c.running);
        EXPECT_EQ(m_level.GetMarketStorage().GetCount(kBread), c.traysLeft);
        if (c.traysLeft < c.trays) {
            EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::HUNGRY), c.hungry + 0.2f, 1e-5f);
        }
        eat->Stop();
    }
}

TEST_F(CarryCommandsTest, EatingWithNothingOnOfferSaysSoAndBlocksTheEatingPattern)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    m_unit->SetShownNeed(EUnitNeed::HUNGRY, 0.2f);
    auto* eat = Own(new KXCommands::EatFoodInStorage(-1));
    EXPECT_EQ(Run(*eat, 1.0f), 0);
    EXPECT_EQ(eat->GetFood(), -1);
    EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD));
    ASSERT_NE(m_unit->GetWishes()->GetCurrentWish(), nullptr);

    // Chosen from the trays when they hold something.
    m_level.GetMarketStorage().AddFood(kBread, 1);
    auto* chosen = Own(new KXCommands::EatFoodInStorage(-1));
    chosen->Start();
    EXPECT_EQ(chosen->GetFood(), kBread);
}

TEST_F(CarryCommandsTest, DrinkingRunsFourSecondsAndADivisorOfZeroChangesNoNeed)
{
    const struct {
        float seconds;
        float thirst;
        float amount;
        float dt;
        int running;
        float expectedThirst;
    } cases[] = {
        // Already quenched: exactly the four seconds.
        {6.0f, 0.99f, 5.0f, 1.0f, 4, 0.99f},
        {6.0f, 0.99f, 5.0f, 0.4f, 10, 0.99f},
        // Thirsty with more to drink than four seconds give: on until the amount is drunk.
        {4.0f, 0.1f, 1.5f, 1.0f, 5, 1.0f},
        // No divisor: no NaN, no change, the four seconds only.
        {0.0f, 0.5f, 5.0f, 1.0f, 4, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " " << c.thirst << " " << c.dt);
        OstrelTest::CLogCapture log;
        Set(KXDef::THIRST_DRINK_FULL_SEC, c.seconds);
        m_unit->SetShownNeed(EUnitNeed::THIRST, c.thirst);
        m_unit->SetNeed(EUnitNeed::THIRST, c.thirst);
        auto* drink = Own(new KXCommands::DrinkWaterCmd(c.amount));
        EXPECT_EQ(Run(*drink, c.dt), c.running);
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::THIRST), c.expectedThirst, 1e-5f);
        EXPECT_FALSE(std::isnan(drink->GetAmount()));
        drink->Stop();
        EXPECT_TRUE(m_level.GetLoopedSounds().empty());
        if (c.seconds == 0.0f) {
            EXPECT_TRUE(log.Contains("WARNING: define")) << log.Text();
        }
    }
}

TEST_F(CarryCommandsTest, TheRoomAnswerIsFalseForAFullCountOrACarriedThingThatIsNoFood)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    const struct {
        int32_t carried;
        int32_t stored;
        bool room;
    } cases[] = {
        {ECarryItem::CARRY_CORN, 0, true},
        {ECarryItem::CARRY_CORN, std::numeric_limits<int32_t>::max(), false},
        {ECarryItem::CARRY_BUILD_TRASH, 0, false},
        {ECarryItem::CARRY_NOTHING, 0, false},
    };
    for (const auto& c : cases) {
        m_level.GetFoodStorage().Clear();
        if (c.stored > 0) {
            m_level.GetFoodStorage().AddFood(kBread, c.stored);
        }
        m_unit->SetCarry(c.carried, 1.0f);
        auto* ask = Own(new KXCommands::IsFreeSpaceInStorage());
        EXPECT_EQ(Run(*ask, 1.0f), 0);
        ASSERT_EQ(ask->GetResult()->GetKind(), KXObjects::CUserData::kBool);
        EXPECT_EQ(ask->GetResult()->GetBool(), c.room) << c.carried << " " << c.stored;
    }
}

TEST(MarketStorageTest, TheChoiceIsWeightedByTheCountsOnOffer)
{
    CMarketStorage trays;
    EXPECT_EQ(trays.ChooseFoodOnOffer(0.5f), -1);
    trays.AddFood(3, 1);
    trays.AddFood(8, 3);
    const struct {
        float r;
        int32_t food;
    } cases[] = {{0.0f, 3}, {0.24f, 3}, {0.25f, 8}, {0.99f, 8}, {1.0f, 8}, {kNaN, 3}, {-1.0f, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(trays.ChooseFoodOnOffer(c.r), c.food) << c.r;
    }
}

} // namespace

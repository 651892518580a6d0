// The villager's work steps, carrying, the food storage and market trays, eating and drinking, and
// the checked conversion of float amounts to counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXCommands::ToCount;
using Ostrel::ref_ptr;

// Stands in for a broken amount in two tests: one converts it directly, the other has the villager
// carry it to the storage. Both expect it to count as 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Food id used with SetFood, which ties it to a carried item. The tests then look it up in the
// storage, the trays and the food tables.
constexpr int32_t kBread = 5;

// Casting a NaN or out-of-range float to an integer is undefined in C++, so ToCount has to sort
// these values out before it casts.
TEST(ToCountTest, NaNGivesZeroAndOutOfRangeSaturates)
{
    // In-range values are cut toward zero, so -3.7 gives -3 and not -4. Both 1.0e10 rows lie
    // beyond what an int32_t holds and must stop at its limits.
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
    // The running column counts the updates after which the work goes on. With 3.0 s at 0.4 s,
    // seven updates leave 0.2 s and the eighth ends it, so 7. A duration of 0 ends at the first
    // update.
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
        // Checked for the row of zero duration too: work that ends at its first update must still
        // have set the pose and the effect.
        EXPECT_EQ(m_unit->GetActivity(), c.second ? EUnitActivity::WORK_SECOND : EUnitActivity::WORK_FIRST);
        EXPECT_EQ(m_unit->GetWorkEffect(), 7);
        // Sound id 0 plays nothing and leaves no key to stop.
        EXPECT_EQ(work->GetSoundKey() != 0, c.sound != 0);
        // Counted before Stop so that the check below measures only what Stop removes: one loop if
        // the work had a sound, otherwise none.
        const size_t entries = m_level.GetLoopedSounds().size();
        work->Stop();
        EXPECT_EQ(m_unit->GetWorkEffect(), 0);
        EXPECT_EQ(m_level.GetLoopedSounds().size(), c.sound != 0 ? entries - 1 : entries);
    }
}

TEST_F(WorkCommandsTest, WorkTimeLeftRoundTripsInItsStateChunk)
{
    // 5.0 s less one update of 1.5 s leaves the 3.5 s that must come back from the archive.
    auto* work = Own(new KXCommands::WorkCmd(5.0f, false, 0, 0, false, false));
    work->Start();
    work->Update(1.5f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { work->Serialize(archive); });
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    auto* read = Own(new KXCommands::WorkCmd(5.0f, false, 0, 0, false, false));
    // Starting first sets this command's own time to the full 5.0 s, so the 3.5 s expected below
    // can only have come from the bytes read.
    read->Start();
    ASSERT_NO_THROW(read->Serialize(reading));
    // Reading must use up exactly the bytes written. One too many or too few would shift whatever
    // follows this command in a longer archive.
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    EXPECT_FLOAT_EQ(read->GetTimeLeft(), 3.5f);
}

TEST_F(WorkCommandsTest, SkillStepAddsToTheWorkCountNeverBelowZero)
{
    // Without a second argument the step adds 1. Adding 2 gives 3, and 3 - 10 = -7 is then held at
    // 0.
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
    // Points are added and the levels updated before the factor is read, because the expected step
    // count is worked out from that factor.
    m_unit->AddSkillPoints(ESkill::SKILL_BUILDER, 30);
    m_unit->UpdateSkillLevels();
    const float factor = m_unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER);
    // A fatal check, since the factor is the divisor in the step count below; zero would make that
    // count meaningless.
    ASSERT_GT(factor, 0.0f);
    struct SCase {
        int32_t id;
        int32_t volume;
        int steps;
    };
    m_level.SetRunning(true);
    // Steps to full progress: volume / factor rounded up; without a volume the first step completes it.
    const int full = static_cast<int>(std::ceil(10.0f / factor));
    // A factor of 3, for example, would need 10 / 3 rounded up, that is 4 steps. The second row
    // has no volume to divide by and must finish in one step.
    for (const SCase c : {SCase{HOUSE_1, 10, full}, SCase{HOUSE_2, 0, 1}}) {
        // Both rows share one listener, so what it heard from the first house is dropped before
        // the second is built.
        listener->heard.clear();
        ref_ptr<KXObjects::CKXBuilding> house(new KXObjects::CKXBuilding);
        house->Init(&m_level, nullptr, c.id);
        m_level.AddObject(house);
        m_objects.push_back(house);
        house->SetBuildVolume(c.volume);
        house->BeginConstruction(0.0f);
        // Even a building that needs no work is built by the step once it is put under construction.
        house->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILDING);
        // Both houses start from zero, so the progress after the first step is exactly that step's
        // share.
        house->SetProgress(0.0f);
        int steps = 0;
        // The limit of 100 turns a house that never completes into a failed step count instead of
        // an endless loop.
        while (steps < 100 && house->GetConstructionState() != KXObjects::CKXBuilding::STATE_BUILT) {
            Run(*Own(new KXCommands::CmdAddBuildProgress(house)), 1.0f);
            ++steps;
            // Only a house with a volume has a partial share to check; dividing by the volume of 0
            // in the second row would be meaningless.
            if (steps == 1 && c.volume > 0) {
                EXPECT_FLOAT_EQ(house->GetProgress(), factor / static_cast<float>(c.volume));
            }
        }
        // The listener's record is read only after the telegrams have been delivered; checked
        // earlier, it could still be empty.
        DeliverTelegrams();
        EXPECT_EQ(steps, c.steps) << c.volume;
        EXPECT_FLOAT_EQ(house->GetProgress(), 1.0f);
        // Only a building that needed work tells the listener.
        EXPECT_EQ(listener->heard, c.volume > 0 ? std::vector<int32_t>{9} : std::vector<int32_t>{}) << c.volume;
    }
}

// Shared ground for the study and earning tests: a villager with some science skill, a pattern
// with the science training id, and helpers that build a study and its object.
class ResearchCommandsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it already use m_pattern and
        // m_unit.
        CVillagerCommandTest::SetUp();
        // The refusal test looks for the block on the timer with this id, so the pattern must
        // carry it before a study runs.
        m_pattern->SetPatternId(EPatternID::PATTERN_SCIENCE_TRAINING);
        m_unit->AddSkillPoints(ESkill::SKILL_SCIENCE, 30);
        m_unit->UpdateSkillLevels();
        // Read after the levels are updated. The tests derive their expected costs and payments
        // from this value and not from a fixed number, so a change in the skill tables does not
        // break them.
        m_factor = m_unit->GetSkillWorkFactor(ESkill::SKILL_SCIENCE);
    }
    // A bought science object whose study needs the seconds given.
    ref_ptr<BehaviourTest::CListeningObject> AddResearchObject(int32_t id, float requiredSeconds)
    {
        ref_ptr<BehaviourTest::CListeningObject> object = AddListener(id);
        // The progress record has to be created before the next line writes through the pointer to
        // it.
        object->CreateProgress();
        object->GetProgress()->target = requiredSeconds;
        return object;
    }
    // The returned command is handed to Own, so tests must not delete it. Its fixed arguments give
    // the first work pose and work effect 1, which the study test checks.
    KXCommands::ResearchObjectWork* Research(KXObjects::IGameObject* object)
    {
        return Own(new KXCommands::ResearchObjectWork(object, false, 0, 1, true, true));
    }
    float m_factor = 0.0f;
};

// Each update costs dt over the define in tech points, less for a poor scientist: the share is the
// science factor + 0.65, at most 1, which also advances the object. The skill steps at the first
// update and then once a second; the study ends at the update that completes the object.
TEST_F(ResearchCommandsTest, StudySpendsTechPointsStepsTheSkillEachSecondAndEndsWhenTheObjectIsDone)
{
    Set(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT, 2.0f);
    // A factor of 0.25 gives a share of 0.9; from 0.35 upwards the share stays at 1.
    const float share = std::min(1.0f, m_factor + 0.65f);
    for (const float dt : {1.0f, 0.4f}) {
        SCOPED_TRACE(dt);
        // Each step length gets its own figurine, because the first one is already complete when
        // the second pass begins.
        const ref_ptr<BehaviourTest::CListeningObject> figurine = AddResearchObject(FIGURINE_1 + (dt < 1.0f ? 1 : 0), 3.0f);
        // Plenty for the whole study, which costs about 2 points at most, so a refusal cannot end
        // it early.
        m_level.SetTechpoints(100.0f);
        const int32_t countBefore = m_unit->GetWorkCount(ESkill::SKILL_SCIENCE);
        auto* study = Research(figurine.get());
        study->Start();
        // 10 to 30 seconds unless the object is done first.
        EXPECT_GE(study->GetTimeLeft(), 10.0f);
        // With a share of at least 0.65 the 3 s object is done within about 5 s. That is below the
        // shortest study time of 10 s, so the object and not the clock ends the loop below.
        EXPECT_LT(study->GetTimeLeft(), 30.0f);
        // Starts at 1 to count the update made on the next line, which is checked separately from
        // those in the loop.
        int updates = 1;
        ASSERT_TRUE(study->Update(dt, 0.0f));
        EXPECT_TRUE(study->HasStepped());
        EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SCIENCE), countBefore + 1);
        EXPECT_NEAR(m_level.GetTechpoints(), 100.0f - share * dt / 2.0f, 1e-4f);
        EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::WORK_FIRST);
        EXPECT_EQ(m_unit->GetWorkEffect(), 1);
        while (study->Update(dt, 0.0f) && updates < 100) {
            ++updates;
        }
        // The update that returns false ends the loop before it is counted, yet it still advanced
        // the object and cost points, so it is added here.
        ++updates;
        const KXObjects::CObjectProgress& progress = *figurine->GetProgress();
        EXPECT_GE(progress.current, 3.0f);
        // Together with the line above this pins the end: the last update reached 3.0 and the one
        // before had not.
        EXPECT_LT(progress.current - share * dt, 3.0f);
        EXPECT_NEAR(progress.current, share * dt * static_cast<float>(updates), 1e-4f);
        EXPECT_NEAR(m_level.GetTechpoints(), 100.0f - share * dt * static_cast<float>(updates) / 2.0f, 1e-3f);
        // At 0.4 s the next step comes at the third update after the last one (0.4, 0.8, 1.2), and
        // the extra 0.2 s is not carried over. Eight updates give 1 + 7 / 3 = 3 steps, at updates
        // 1, 4 and 7.
        const int steps = dt >= 1.0f ? updates : 1 + (updates - 1) / 3;
        EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_SCIENCE), countBefore + steps) << updates;
        std::vector<int32_t> used;
        // Asked before Stop, while the study still holds its object.
        study->CollectUsedObjects(used);
        EXPECT_EQ(used, std::vector<int32_t>{figurine->GetId()});
        study->Stop();
        EXPECT_EQ(m_unit->GetWorkEffect(), 0);
    }
}

// Too few tech points end the study at once: the pattern is blocked for 30 seconds and the villager
// is told to say so. Without the divisor the study costs nothing; a missing or removed object ends
// it without cost.
TEST_F(ResearchCommandsTest, TooFewTechPointsEndTheStudyWithTheRefusalAndABlockedPattern)
{
    RegisterAllPatterns();
    CPatternRegistry::Instance().SetLevel(&m_level);
    const ref_ptr<BehaviourTest::CListeningObject> chest = AddResearchObject(CHEST, 0.0f);
    const ref_ptr<BehaviourTest::CListeningObject> removed = AddResearchObject(KUBOK_SCIENCE, 0.0f);
    // The pointer stays valid through the ref_ptr, so the study has to look at the removal mark; a
    // null check alone would let this row run.
    removed->SetPendingRemoval(true);
    // One update of 1 s with divisor 2 costs at most 0.5 points. Holding 0.4 is refused and
    // nothing is taken, while 0.5 is just enough. A divisor of 0 or below makes the study free, so
    // it runs even with 0 points.
    const struct {
        float divisor;
        float points;
        KXObjects::IGameObject* object;
        bool runs;
        bool refused;
        float pointsAfter;
    } cases[] = {
        {2.0f, 0.0f, chest.get(), false, true, 0.0f},
        {2.0f, 0.4f, chest.get(), false, true, 0.4f},
        {2.0f, 0.5f, chest.get(), true, false, 0.5f - std::min(1.0f, m_factor + 0.65f) * 0.5f},
        {0.0f, 0.0f, chest.get(), true, false, 0.0f},
        {-1.0f, 3.0f, chest.get(), true, false, 3.0f},
        {2.0f, 5.0f, nullptr, false, false, 5.0f},
        {2.0f, 5.0f, removed.get(), false, false, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisor << " " << c.points << " " << c.object);
        Set(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT, c.divisor);
        m_level.SetTechpoints(c.points);
        // A block left by an earlier refused row would otherwise still be running and be mistaken
        // for this row's result.
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_SCIENCE_TRAINING);
        // Something else asked for before: only a refusal replaces it.
        m_unit->SetPattern(new BehaviourTest::CTestPattern(), false, true);
        auto* study = Research(c.object);
        study->Start();
        EXPECT_EQ(study->Update(1.0f, 0.0f), c.runs);
        EXPECT_NEAR(m_level.GetTechpoints(), c.pointsAfter, 1e-5f);
        EXPECT_EQ(m_level.GetTimers().IsRunning(EPatternID::PATTERN_SCIENCE_TRAINING), c.refused);
        // The villager is told by telegram, so the requested pattern is examined only after
        // delivery.
        DeliverTelegrams();
        auto* say = dynamic_cast<KXPatterns::UnitSayWithFiasco*>(m_unit->GetRequestedPattern());
        // The cast gives null for the test pattern requested above, so in rows without a refusal a
        // null here means that the earlier request was left alone.
        ASSERT_EQ(say != nullptr, c.refused);
        if (say != nullptr) {
            EXPECT_STREQ(say->GetText().c_str(), CKXLocaleManager::GetInstance().GetString("SAY_NO_TECHPOINTS").c_str());
        }
    }
}

// The whole points shown on the counter drop: the difference rises over the villager on the map's
// tech-point show, tagged with the object studied.
TEST_F(ResearchCommandsTest, ASpendingThatCrossesAWholePointShowsTheDifferenceAboveTheVillager)
{
    Set(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT, 1.0f);
    CKXShowTrafficBase* signs = m_level.GetSignList(CKXLevel::SIGNS_TECH);
    ASSERT_NE(signs, nullptr);
    const ref_ptr<BehaviourTest::CListeningObject> figurine = AddResearchObject(FIGURINE_3, 0.0f);
    const float share = std::min(1.0f, m_factor + 0.65f);
    // The first update stays above 10, the second goes below it.
    m_level.SetTechpoints(10.0f + share * 0.15f + share * 0.1f);
    auto* study = Research(figurine.get());
    study->Start();
    // Cleared after Start, so only signs made by the updates are counted.
    signs->Clear();
    ASSERT_TRUE(study->Update(0.1f, 0.0f));
    EXPECT_TRUE(signs->GetItems().empty());
    ASSERT_TRUE(study->Update(0.2f, 0.0f));
    ASSERT_EQ(signs->GetItems().size(), 1u);
    const CShowItemBase& sign = signs->GetItems().front();
    EXPECT_EQ(sign.value, -1);
    EXPECT_EQ(sign.tag, FIGURINE_3);
    const Ostrel::Geometry::CVector2 at = m_unit->GetPosition();
    EXPECT_EQ(sign.offsetX, static_cast<int32_t>(at.x));
    // The height is subtracted before the cast, so the fraction of the villager's y is dropped
    // once, from the final position.
    EXPECT_EQ(sign.offsetY, static_cast<int32_t>(at.y - KXCommands::ResearchObjectWork::kSignHeight));
    EXPECT_TRUE(m_level.GetSignList(CKXLevel::SIGNS_FOOD)->GetItems().empty());
}

// The time studied is paid once it reaches half the study time (all of it accumulated so far), and
// again at the update that finds the time used up, which ends the study: no second goes unpaid. The
// science house hears the whole points each payment adds.
TEST_F(ResearchCommandsTest, EarningPaysAtHalfTimeAndAtTheLastUpdateAndTellsTheScienceHouse)
{
    ASSERT_GT(m_factor, 0.0f);
    // Two tech points a second.
    Set(KXDef::TECHPOINT_MASTER_PER_SEC, 1.0f);
    // Dividing by the villager's own factor cancels it out, so the rate is 2 points a second
    // whatever the skill tables give.
    Set(KXDef::SCIENCE_TECHPOINTS_FACTOR_UPGRADE, 2.0f / m_factor);
    ref_ptr<BehaviourTest::CListeningObject> house = AddListener(SCIENCE_HOUSE);
    for (const float dt : {1.0f, 0.4f}) {
        SCOPED_TRACE(dt);
        house->heard.clear();
        house->payloads.clear();
        m_level.SetTechpoints(0.0f);
        const int32_t countBefore = m_unit->GetWorkCount(ESkill::SKILL_SCIENCE);
        auto* study = Own(new KXCommands::ScienceEarnTechpoints());
        study->Start();
        // Despite its name in the test below, this is the time until the first payment, not the
        // length of the whole study. It differs from study to study, so the expected numbers are
        // worked out from the value read here.
        const float period = study->GetPeriod();
        EXPECT_GE(period, 2.5f);
        EXPECT_LT(period, 4.0f);
        EXPECT_NE(study->GetSoundKey(), 0);
        // Holds the numbers of the updates at which the points changed, counted from 1.
        std::vector<int> paidAt;
        float studied = 0.0f;
        float firstPayment = 0.0f;
        int updates = 0;
        bool running = true;
        while (running && updates < 100) {
            const float before = m_level.GetTechpoints();
            running = study->Update(dt, 0.0f);
            ++updates;
            studied += dt;
            EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::WORK_SECOND);
            // An exact comparison is enough: the total stays untouched between payments, so there
            // is no rounding to allow for.
            if (m_level.GetTechpoints() != before) {
                paidAt.push_back(updates);
                if (paidAt.size() == 1) {
                    firstPayment = m_level.GetTechpoints() - before;
                }
            }
        }
        DeliverTelegrams();
        ASSERT_GE(paidAt.size(), 2u);
        // The first payment is everything studied when half the time has passed.
        float half = 0.0f;
        int halfUpdates = 0;
        // Adds up whole updates until the payment time is reached. With 3.0 s and steps of 0.4 s
        // that takes eight updates, 3.2 s in all, so the first payment is 6.4 points: the
        // overshoot is paid as well.
        while (half < period) {
            half += dt;
            ++halfUpdates;
        }
        EXPECT_EQ(paidAt.front(), halfUpdates);
        EXPECT_NEAR(firstPayment, 2.0f * half, 1e-3f);
        EXPECT_EQ(paidAt.back(), updates);
        EXPECT_GE(m_level.GetTechpoints(), 2.0f * studied - 1e-3f);
        // Nothing may be left over at the end; a remainder here would be time studied but not
        // paid.
        EXPECT_FLOAT_EQ(study->GetAccumulated(), 0.0f);
        int32_t told = 0;
        for (size_t index = 0; index < house->heard.size(); ++index) {
            EXPECT_EQ(house->heard[index], KXObjects::ETelegramID::TECH_POINTS_EARNED);
            ASSERT_NE(house->payloads[index], nullptr);
            EXPECT_EQ(house->payloads[index]->GetKind(), KXObjects::CUserData::kInt);
            EXPECT_GT(house->payloads[index]->GetInt(), 0);
            told += house->payloads[index]->GetInt();
        }
        // The house hears differences between whole totals, not each payment cut down by itself.
        // Two payments of 6.6 are told as 6 and then 13 - 6 = 7, which add up to 13, the whole
        // part of 13.2.
        EXPECT_EQ(told, static_cast<int32_t>(std::floor(m_level.GetTechpoints())));
        // The skill counts the seconds paid, each payment's rounded.
        EXPECT_GE(m_unit->GetWorkCount(ESkill::SKILL_SCIENCE) - countBefore, static_cast<int32_t>(studied) - 1);
        const size_t sounds = m_level.GetLoopedSounds().size();
        study->Stop();
        EXPECT_EQ(m_level.GetLoopedSounds().size(), sounds - 1);
    }
}

TEST_F(ResearchCommandsTest, ABurningScienceHouseEndsTheEarningAtOnceWithNothingPaid)
{
    Set(KXDef::TECHPOINT_MASTER_PER_SEC, 1.0f);
    Set(KXDef::SCIENCE_TECHPOINTS_FACTOR_UPGRADE, 1.0f);
    ref_ptr<BehaviourTest::CListeningObject> house = AddListener(SCIENCE_HOUSE);
    house->SetOnFire(0);
    house->SetOnFire(0);
    // Makes sure the fire has really taken hold; otherwise the study below would run on and the
    // test would not reach its case.
    ASSERT_TRUE(house->GetFire()->IsBurning());
    m_level.SetTechpoints(0.0f);
    auto* study = Own(new KXCommands::ScienceEarnTechpoints());
    study->Start();
    // The shortest time to a first payment is 2.5 s, so a study that ends after 1 s was ended by
    // the fire.
    EXPECT_FALSE(study->Update(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_level.GetTechpoints(), 0.0f);
    study->Stop();
}

using CarryCommandsTest = CVillagerCommandTest;

TEST_F(CarryCommandsTest, PickingFromACropTakesWhatIsThereAndAnEmptyOneLeavesTheHandEmpty)
{
    const auto self = MakeVillager(5002);
    // The command works on the pattern's unit, so from here the picking changes this villager and
    // not m_unit.
    m_pattern->SetUnit(self.get());
    ref_ptr<KXObjects::IGameObject> field = AddListener(700);
    // Creates the crop record that the loop writes through GetCrop.
    field->InitCrops();
    // The amount taken is the smaller of what is there and what is wanted: 3 of 5 empties the
    // crop, 2 of 4 leaves 2. An empty crop or a negative wish takes nothing and leaves the crop as
    // it was.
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
        // The hand starts with something else, which shows that a pick replaces the old item and
        // that a failed pick clears it too.
        self->SetCarry(ECarryItem::CARRY_GRAPE, 9.0f);
        auto* pick = Own(new KXCommands::PickupCropCmd(field.get(), ECarryItem::CARRY_APPLE, c.wanted));
        // Two seconds in the work pose, or ended at once with nothing taken.
        EXPECT_EQ(Run(*pick, 0.5f), c.carried > 0 ? 3 : 0);
        EXPECT_EQ(field->GetCrop()->current, c.left);
        EXPECT_EQ(self->GetCarryItem(), c.carried > 0 ? ECarryItem::CARRY_APPLE : ECarryItem::CARRY_NOTHING);
        // An empty hand holds an amount of 1, not 0.
        EXPECT_FLOAT_EQ(self->GetCarryAmount(), c.carried > 0 ? static_cast<float>(c.carried) : 1.0f);
        pick->Stop();
    }
    // A crop object removed before the start gives nothing either.
    field->Shutdown();
    self->SetCarry(ECarryItem::CARRY_GRAPE, 1.0f);
    // The crop still held 3 from the last row, so the removal of the object and not a lack of
    // fruit is what stops this pick.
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
            // The hand empties at the first update that goes past one second: with steps of 0.5 s
            // that is at 1.5 s, with steps of 1 s at 2 s. An update landing exactly on 1 s still
            // carries. The small margin absorbs rounding in the sum.
            EXPECT_EQ(m_unit->GetCarryItem() == ECarryItem::CARRY_NOTHING, elapsed > 1.0f + 1e-4f) << dt << " " << elapsed;
        }
        EXPECT_FLOAT_EQ(elapsed, 2.0f) << dt;
    }
}

TEST_F(CarryCommandsTest, StoringFoodReportsOnlyThePartTheStorageTook)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    const auto storage = AddListener(FOOD_STORAGE);
    // 3.9 is cut to 3 whole portions and the fraction is lost with the emptied hand. NaN counts as
    // 0 portions, so nothing moves, while 1.0e10 is held at the largest count and fills the empty
    // storage.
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
            m_level.GetFoodStorage().Add(kBread, c.alreadyStored);
        }
        storage->heard.clear();
        storage->payloads.clear();
        m_unit->SetCarry(ECarryItem::CARRY_CORN, c.carried);
        Run(*Own(new KXCommands::PutCarryToStorage()), 1.0f);
        DeliverTelegrams();
        if (c.reported > 0) {
            ASSERT_EQ(storage->heard, std::vector<int32_t>{KXObjects::ETelegramID::FOOD_STORAGE_CHANGE});
            // The cast checks the type of the payload as well as its presence; the values are read
            // only once it has succeeded.
            const auto* pair = dynamic_cast<KXObjects::CUserDataEx<EFoodItem::CFoodPair>*>(storage->payloads[0].get());
            ASSERT_NE(pair, nullptr);
            EXPECT_EQ(pair->Get().food, kBread);
            EXPECT_EQ(pair->Get().count, c.reported);
        } else {
            EXPECT_TRUE(storage->heard.empty());
        }
        // The hand is emptied as soon as anything was stored. In the second row only 1 of 3 fits,
        // and the other 2 do not stay in the hand.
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
    // Taking is all or nothing: 2 of 3 leaves 1 with exit code 1, but with only 1 in stock none is
    // taken. The ids -1 and COUNT lie just outside the food table and must fail without a lookup
    // and without blocking the pattern.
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
        m_level.GetFoodStorage().Add(kBread, c.stored);
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_EAT_FOOD);
        m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        // 1.5 s of work pose first.
        EXPECT_EQ(Run(*Own(new KXCommands::TakeFoodFromStorage(c.food, 2, c.block)), 0.5f), 3);
        EXPECT_EQ(m_pattern->TakeExitCode(), c.exitCode);
        EXPECT_EQ(m_level.GetFoodStorage().CountOf(kBread), c.left);
        EXPECT_EQ(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD), c.blocked);
        // A successful take puts the item tied to the food into the hand; a failed one leaves it
        // empty.
        EXPECT_EQ(m_unit->GetCarryItem(), c.exitCode == 1 ? ECarryItem::CARRY_CORN : ECarryItem::CARRY_NOTHING);
    }
}

TEST_F(CarryCommandsTest, EatingStopsWhenFullAndTakesOnePortionFromTheTraysPerPortionTime)
{
    Set(KXDef::EAT_FULL_HUNGRY_SEC, 10.0f);
    // A portion fills 0.2 of the need, and filling all of it takes 10 s, so one portion lasts 0.2
    // * 10 = 2 s. That is two updates of 1 s or four of 0.5 s.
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
        m_level.GetMarketStorage().Add(kBread, c.trays);
        // The shown value decides whether the villager is full, while the eating raises the need
        // itself. Both are set so that each row starts with the two in agreement.
        m_unit->SetShownNeed(EUnitNeed::HUNGRY, c.hungry);
        m_unit->SetNeed(EUnitNeed::HUNGRY, c.hungry);
        auto* eat = Own(new KXCommands::EatFoodInStorage(kBread));
        eat->Start();
        int running = 0;
        while (eat->Update(c.dt, 0.0f) && running < 100) {
            ++running;
            // Reports the villager as full while the first portion is still being eaten. The
            // portion is finished all the same, and no second one is taken from the trays.
            m_unit->SetShownNeed(EUnitNeed::HUNGRY, 0.96f);
        }
        EXPECT_EQ(running, c.running);
        EXPECT_EQ(m_level.GetMarketStorage().CountOf(kBread), c.traysLeft);
        if (c.traysLeft < c.trays) {
            EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::HUNGRY), c.hungry + 0.2f, 1e-5f);
        }
        eat->Stop();
    }
}

TEST_F(CarryCommandsTest, EatingWithNothingOnOfferSaysSoAndBlocksTheEatingPattern)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    // Clearly hungry, so the eating cannot end for being full; only the lack of food is left as
    // the reason.
    m_unit->SetShownNeed(EUnitNeed::HUNGRY, 0.2f);
    // An id of -1 leaves the choice of food to the command.
    auto* eat = Own(new KXCommands::EatFoodInStorage(-1));
    EXPECT_EQ(Run(*eat, 1.0f), 0);
    EXPECT_EQ(eat->GetFood(), -1);
    EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD));
    ASSERT_NE(m_unit->GetWishes()->GetCurrentWish(), nullptr);

    // Chosen from the trays when they hold something, but not a dish a task holds back for its
    // sale, nor one of no taste: those stay for the customers.
    constexpr int32_t kSalad = 7;
    constexpr int32_t kWater = 8;
    SetFood(kSalad, ECarryItem::CARRY_NOTHING, 0.2f);
    SetFood(kWater, ECarryItem::CARRY_NOTHING, 0.2f);
    GetFoodTables().foodItems[kWater].taste = 0;
    m_level.GetMarketStorage().Add(kSalad, 3);
    m_level.GetMarketStorage().Add(kWater, 3);
    GetFoodTables().foodItems[kSalad].taskFlag = 1;
    m_level.GetTimers().StopTimer(EPatternID::PATTERN_EAT_FOOD);
    auto* held = Own(new KXCommands::EatFoodInStorage(-1));
    held->Start();
    // The trays hold six portions, yet neither dish may be chosen, so the result is the same as
    // with empty trays.
    EXPECT_EQ(held->GetFood(), -1);
    EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD));
    GetFoodTables().foodItems[kSalad].taskFlag = 0;
    m_level.GetMarketStorage().Add(kBread, 1);
    // The choice can differ from draw to draw, so it is repeated: bread and the released salad are
    // both right, and the water without taste must not turn up.
    for (int draw = 0; draw < 20; ++draw) {
        auto* chosen = Own(new KXCommands::EatFoodInStorage(-1));
        chosen->Start();
        EXPECT_TRUE(chosen->GetFood() == kBread || chosen->GetFood() == kSalad) << chosen->GetFood();
    }
}

TEST_F(CarryCommandsTest, DrinkingRunsFourSecondsAndADivisorOfZeroChangesNoNeed)
{
    // In the third row 1.5 units at a quarter a second last 6 s: five updates go on and the sixth
    // ends it. The need would reach 0.1 + 1.5 = 1.6 and is held at 1.0. In the other rows the four
    // seconds alone decide, ten updates at 0.4 s.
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
        // Made anew for each row, so a warning found below belongs to that row's divisor.
        OstrelTest::CLogCapture log;
        Set(KXDef::THIRST_DRINK_FULL_SEC, c.seconds);
        m_unit->SetShownNeed(EUnitNeed::THIRST, c.thirst);
        m_unit->SetNeed(EUnitNeed::THIRST, c.thirst);
        auto* drink = Own(new KXCommands::DrinkWaterCmd(c.amount));
        EXPECT_EQ(Run(*drink, c.dt), c.running);
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::THIRST), c.expectedThirst, 1e-5f);
        // Dividing by the zero define would spoil the amount left, and a NaN there would make
        // later comparisons with it false.
        EXPECT_FALSE(std::isnan(drink->GetAmount()));
        drink->Stop();
        EXPECT_TRUE(m_level.GetLoopedSounds().empty());
        if (c.seconds == 0.0f) {
            EXPECT_TRUE(log.Contains("WARNING: define")) << log.Text();
        }
    }
}

TEST_F(CarryCommandsTest, TheRoomAnswerIsFalseForAFullStoreOrACarriedThingThatIsNoFood)
{
    SetFood(kBread, ECarryItem::CARRY_CORN, 0.2f);
    GetFoodTables().foodItems[kBread].size = 1.0f;
    // With a portion size of 1 this gives room for five portions: with 4 stored one more fits,
    // with 5 none does.
    SetStorageSizes(1, 5);
    const struct {
        int32_t carried;
        int32_t stored;
        bool room;
    } cases[] = {
        {ECarryItem::CARRY_CORN, 0, true},
        {ECarryItem::CARRY_CORN, 4, true},
        {ECarryItem::CARRY_CORN, 5, false},
        {ECarryItem::CARRY_BUILD_TRASH, 0, false},
        {ECarryItem::CARRY_NOTHING, 0, false},
    };
    for (const auto& c : cases) {
        m_level.GetFoodStorage().Clear();
        if (c.stored > 0) {
            m_level.GetFoodStorage().Add(kBread, c.stored);
        }
        m_unit->SetCarry(c.carried, 1.0f);
        auto* ask = Own(new KXCommands::IsFreeSpaceInStorage());
        // The question is answered within the first update, so no update goes on running.
        EXPECT_EQ(Run(*ask, 1.0f), 0);
        // The kind is checked first, and fatally, so that the answer is not read as a bool when it
        // holds something else.
        ASSERT_EQ(ask->GetResult()->GetKind(), KXObjects::CUserData::kBool);
        EXPECT_EQ(ask->GetResult()->GetBool(), c.room) << c.carried << " " << c.stored;
    }
}

} // namespace

// Work at the pier, the fires, the cowshed and the science house, the cloakroom and the worms: the
// registry's factories of their ids, the lists the patterns build and what a villager running
// them does on a level with the real rods manager, fire and telegram listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/patterns/CowshedPatterns.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/FirePatterns.h"
#include "game/world/behaviour/patterns/FishingPatterns.h"
#include "game/world/behaviour/patterns/StudyPatterns.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/WormEatCmd.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/FishingRods.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXAI.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXObjects::CUserData;
using Ostrel::ref_ptr;
namespace Id = KXObjects::ETelegramID;

// A rods manager that answers as the test says: the reservation with `answer` (-1 leaves the box
// alone), and the start either with "ready" or with a cancel to the fisher delivered at once.
class CFakeRods final : public KXObjects::IGameObject {
public:
    // Plays the manager's side of the talk. The answer to a reservation goes into the payload the
    // fisher sent along, which the fisher reads afterwards; the answer to a start is a telegram of
    // its own. Whatever the id, the telegram counts as handled.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        // The walk's notice that the fisher is near is none of the manager's business here.
        if (telegram->GetId() == Id::PURSUIT_TIMER) {
            return true;
        }
        // Noted before any answer goes out. A cancel is sent with delay -1 and so delivered inside
        // this call, and what it sets off must come later in the list than the telegram that
        // caused it.
        heard.push_back(telegram->GetId());
        const ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
        if (telegram->GetId() == Id::FISHING_ROD_RESERVE && answer >= 0 && telegram->GetUserData() != nullptr) {
            telegram->GetUserData()->SetInt(answer);
        }
        if (telegram->GetId() == Id::FISHING_BITE_TIME && telegram->GetUserData() != nullptr) {
            fishingTime = telegram->GetUserData()->GetFloat();
        }
        if (telegram->GetId() == Id::FISHING_START && sender != nullptr) {
            // Delay 0 leaves the "started" answer to the dispatcher, while -1 delivers the cancel
            // at once, while the fisher's own post is still on the call stack.
            SendTelegram(sender.get(), cancelAtStart ? Id::CANCEL_COMMAND : Id::FISHING_STARTED, nullptr,
                         cancelAtStart ? -1.0f : 0.0f);
        }
        return true;
    }
    std::vector<int32_t> heard;
    int32_t answer = 1;
    bool cancelAtStart = false;
    // Below zero means that no time has arrived yet; a test waits for it to reach 0 or more.
    float fishingTime = -1.0f;
};

// A rod whose catch takes two seconds without the positions layout.
class CTimedRod final : public KXObjects::CFishingRod {
public:
    float GetCatchLength() const override { return 2.0f; }
};

// Runs the real pattern factories against a level moved on frame by frame. Skill curves, registry
// and the rods' fallback point outlive a single test, so SetUp resets or saves what the tests
// change. Objects added through Add or Cowshed are kept in m_extra and shut down in TearDown.
class WorkPlacePatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since everything below works on its level and villager.
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
        // A copy of the shared curves, taken before SetWorkFactor can change them and put back by
        // TearDown.
        m_curves = std::make_unique<SSkillCurves>(GetSkillCurves());
        SetFood(EFoodItem::FOOD_FISH, ECarryItem::CARRY_FISH, 0.1f);
        SetFood(EFoodItem::FOOD_MILK, ECarryItem::CARRY_MILK, 0.1f);
        KXObjects::CFishingRodsManager::ResetFallbackPoint();
        KeepDecisionMakerOut();
        // The runs against a fire subscribe here for news of their building, so the tests can read
        // from its subscriptions who is listening.
        m_listener = new KXObjects::CTelegramListner(&m_level);
        m_listener->Init(&m_level, nullptr, TELEGRAM_LISTNER);
        m_level.AddObject(m_listener);
        m_objects.push_back(m_listener);
    }
    void TearDown() override
    {
        // These objects go first, while the level and the base fixture's objects are still there
        // for their Shutdown.
        for (const ref_ptr<KXObjects::IGameObject>& object : m_extra) {
            object->Shutdown();
        }
        // The cloakroom test's desktop is a local variable and already destroyed at this point, so
        // the script has to forget it before anything else is taken down.
        m_level.GetScript()->SetDesktop(nullptr);
        CommitSkillCurves(m_curves);
        CVillagerCommandTest::TearDown();
    }

    // Starts the timer of each candidate id in the work categories, which blocks that id for the
    // level's own choice. A million seconds is far beyond a test's 300, so an idle villager stays
    // idle and IsIdle can mark the end of a run. Patterns that a test creates by id are not held
    // back by it.
    void KeepDecisionMakerOut()
    {
        const CKXAI* ai = m_level.GetDecisionMaker();
        for (int32_t category = 0; category <= CKXAI::CATEGORY_LAST_WORK; ++category) {
            for (const int32_t id : ai->GetCandidates(category).patterns) {
                m_level.GetTimers().StartTimer(id, 1.0e6f);
            }
        }
    }
    // Every villager's work factor of the skill is `factor`, whatever its level.
    static void SetWorkFactor(int32_t skill, float factor)
    {
        // Changes one skill in a copy of the whole set and commits the set, so the other skills
        // keep their curves.
        auto curves = std::make_unique<SSkillCurves>(GetSkillCurves());
        CSkillCurve& curve = curves->factor[static_cast<size_t>(skill)];
        curve.ClearKeys();
        // Two keys of equal value make the curve flat from 0 to 1000, so the villager's level has
        // no effect on the factor.
        curve.AddKey(0.0f, factor);
        curve.AddKey(1000.0f, factor);
        CommitSkillCurves(curves);
    }
    // Takes hold of the new object at once, so the caller passes a bare `new` and keeps the
    // returned reference. The object is initialised and given its bounds before the level sees it.
    // It is not started: a caller whose object needs Start calls it afterwards, as Pier does.
    template <typename T>
    ref_ptr<T> Add(T* object, int32_t id, KXObjects::SObjectRect bounds)
    {
        ref_ptr<T> held(object);
        held->Init(&m_level, nullptr, id);
        held->SetBounds(bounds);
        m_level.AddObject(held);
        m_extra.push_back(held);
        return held;
    }
    ref_ptr<CListeningObject> Place(int32_t id, int32_t x, int32_t y)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({x, y});
        return object;
    }
    // A place to deliver to: the deliveries of fish and milk are counted through the level's food
    // storage, which needs the crops set up.
    ref_ptr<CListeningObject> Storage()
    {
        ref_ptr<CListeningObject> storage = Place(FOOD_STORAGE, 220, 200);
        storage->InitCrops();
        return storage;
    }
    // The cow house over (400, 180)-(440, 220), its places from a layout group with the milking
    // spots of the first two places at (455, 235) and (465, 245), 10 pixels square; started, so
    // built (no build volume), with its cows (giving no milk) and its cow flag raised by one update.
    ref_ptr<KXObjects::CKXKorovnik> Cowshed(int cows)
    {
        // The layer is made at the first call and used again by later ones in the same test.
        if (m_cowLayer == nullptr) {
            m_cowLayer = &m_cowLayout.AddLayer("Objects");
        }
        Ostrel::Graphics::PlaceFile::CPlaceObject* group = m_cowLayout.AddGroup(*m_cowLayer, "KOROVNIK", {400, 180, 440, 220});
        for (int place = 0; place < KXObjects::CKXKorovnik::kCowPlaces; ++place) {
            const std::string cow = "COW_" + std::to_string(place);
            const std::string spot = "COW_LOC_" + std::to_string(place);
            m_cowLayout.AddMember(group, cow.c_str(), {400, 180, 440, 220});
            // Each place's spot lies 10 pixels further right and down: place 0 covers x 455 to 465
            // and y 235 to 245, place 1 covers x 465 to 475 and y 245 to 255. From the coordinates
            // a test can thus tell which place was drawn.
            m_cowLayout.AddMember(group, spot.c_str(), {455 + 10 * place, 235 + 10 * place, 465 + 10 * place, 245 + 10 * place});
        }
        ref_ptr<KXObjects::CKXKorovnik> cowshed(new KXObjects::CKXKorovnik());
        cowshed->Init(&m_level, group, KOROVNIK);
        cowshed->SetBounds({400, 180, 440, 220});
        cowshed->Start();
        cowshed->SetActive(true);
        m_level.AddObject(cowshed);
        m_extra.push_back(cowshed);
        for (int cow = 0; cow < cows; ++cow) {
            cowshed->BuyCow();
        }
        // The cows give no milk of their own while the tests run.
        for (const auto& place : cowshed->GetPlaces()) {
            place->milkTimer = 1.0e6f;
        }
        // A step of 0 lets the cowshed take notice of its cows without any time passing. A test
        // that buys a cow later has to make the same call.
        cowshed->Update(0.0f, 0.0f);
        return cowshed;
    }
    // The rods manager with its three rods, near the villager.
    ref_ptr<KXObjects::CFishingRodsManager> Pier()
    {
        // The rods stand 40 pixels apart, from x 300 to 332 for the first and 380 to 412 for the
        // third. They are in the level and started before the manager is.
        for (int32_t id = FISHING_ROD_1; id <= FISHING_ROD_3; ++id) {
            ref_ptr<CTimedRod> rod = Add(new CTimedRod(), id, {300 + 40 * (id - FISHING_ROD_1), 300,
                                                              332 + 40 * (id - FISHING_ROD_1), 332});
            rod->Start();
        }
        ref_ptr<KXObjects::CFishingRodsManager> manager =
            Add(new KXObjects::CFishingRodsManager(), FISHING_RODS, {300, 340, 420, 380});
        manager->Start();
        return manager;
    }
    void Frame(float step = 0.1f)
    {
        // The clock moves first, so the level gets the time at the end of the step and m_time
        // always matches what it last saw.
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Looks at the condition before each frame, so one that already holds costs no time, and once
    // more after the last frame. The default of 3000 frames of 0.1 is 300 seconds of game time; a
    // run that hangs ends as a false result.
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
    // A unit between two patterns has no command but may already have asked for the next one, so
    // both must be empty.
    static bool IsIdle(const CKXUnit& unit) { return unit.GetCommand() == nullptr && unit.GetRequestedPattern() == nullptr; }
    // Null means that the factory declined. Otherwise the caller holds the pattern and must either
    // give it to a unit or release it.
    KXPatterns::CBasePattern* Create(int32_t id, KXObjects::IGameObject* unit = nullptr)
    {
        return CPatternRegistry::Instance().CreatePattern(id, &m_level, unit != nullptr ? unit : m_unit.get(), 0);
    }
    // Gives the unit the pattern of the id through the registry; false when none was made.
    bool Give(CKXUnit& unit, int32_t id)
    {
        KXPatterns::CBasePattern* pattern = Create(id, &unit);
        if (pattern == nullptr) {
            return false;
        }
        unit.SetCommand(pattern);
        return true;
    }
    // A pattern built for the unit without running it.
    template <typename T>
    std::unique_ptr<T, KXCommands::SCommandRelease> Built(T* pattern, CKXUnit* unit = nullptr)
    {
        // The unit must be set before Start, because Start builds the list and the choice of steps
        // depends on what the unit carries and on its level. The pattern is never given to the
        // unit, so the returned pointer releases it at the end of the test.
        pattern->SetUnit(unit != nullptr ? unit : m_unit.get());
        pattern->Start();
        return std::unique_ptr<T, KXCommands::SCommandRelease>(pattern);
    }
    ref_ptr<CListeningObject> Burning(int32_t id, int32_t steps, int32_t x = 420)
    {
        ref_ptr<CListeningObject> building = Place(id, x, 220);
        // SetOnFire sets up the fire with its number of steps but leaves it unlit; the intensity
        // of 1 is what makes the building burn.
        building->SetOnFire(steps);
        building->GetFire()->SetIntensity(1.0f);
        return building;
    }
    KXObjects::CTelegramListner& Listener() { return *m_listener; }
    float SpeedFactor(CKXUnit& unit, int32_t motionKind)
    {
        // The unit names a slot and a factor for each kind of motion. This reads the factor now in
        // force in that slot, which a test can compare with the one the kind asks for. A slot
        // outside the list throws and so fails the test.
        const int32_t slot = unit.GetSpeedFactor(motionKind).first;
        return unit.GetSpeedModifiers().at(static_cast<size_t>(slot)).factor;
    }

    std::unique_ptr<SSkillCurves> m_curves;
    ref_ptr<KXObjects::CTelegramListner> m_listener;
    std::vector<ref_ptr<KXObjects::IGameObject>> m_extra;
    float m_time = 0.0f;
    ControlsTest::CTestLayout m_cowLayout;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_cowLayer = nullptr;
};

// --- Fishing -------------------------------------------------------------------------------------

TEST_F(WorkPlacePatternsTest, FishingTimeFollowsTheWorkFactor)
{
    // A better fisher waits less: factor 1 gives 3 seconds and factor 0 gives 4.5.
    EXPECT_FLOAT_EQ(KXPatterns::PierFishingSeconds(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(KXPatterns::PierFishingSeconds(0.0f), 4.5f);
    // The coffee's speed-up makes 0.8 a full 1.0.
    EXPECT_FLOAT_EQ(KXPatterns::PierFishingSeconds(0.8f * 1.25f), 3.0f);

    // The box starts at -1, and only a 0 written into it is a refusal. An untouched box and a
    // missing one do not count as refused, so a fisher whose manager keeps silent goes on and is
    // stopped by the time-out instead.
    const ref_ptr<CUserData> unanswered(new CUserData(-1));
    const ref_ptr<CUserData> refused(new CUserData(0));
    const ref_ptr<CUserData> given(new CUserData(1));
    EXPECT_FALSE(KXPatterns::IsRodRefused(unanswered.get()));
    EXPECT_TRUE(KXPatterns::IsRodRefused(refused.get()));
    EXPECT_FALSE(KXPatterns::IsRodRefused(given.get()));
    EXPECT_FALSE(KXPatterns::IsRodRefused(nullptr));
}

TEST_F(WorkPlacePatternsTest, AVillagerFishesWithARealRodAndDeliversTheCatch)
{
    const ref_ptr<CListeningObject> storage = Storage();
    const ref_ptr<KXObjects::CFishingRodsManager> pier = Pier();
    // Two fish for one round, so the storage's count of 2 and the work count of 1 cannot be mixed
    // up.
    CDef::Get(KXDef::COUNT_PER_ITER_FISH).intValue = 2;
    SetWorkFactor(ESkill::SKILL_FISH, 1.0f);

    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    // The rod is the villager's once it has asked, and fishes for the villager's time.
    ASSERT_TRUE(RunUntil([&] { return pier->FindRodOfFisher(m_unit.get()) != nullptr; }));
    const ref_ptr<KXObjects::CFishingRod> rod = pier->FindRodOfFisher(m_unit.get());
    // The rod keeps its default until the fisher's time reaches it, so a changed value shows that
    // the telegram has arrived.
    ASSERT_TRUE(RunUntil([&] { return rod->GetBiteTime() != KXObjects::CFishingRod::kDefaultBiteTime; }));
    EXPECT_FLOAT_EQ(rod->GetBiteTime(), 3.0f);

    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(EFoodItem::FOOD_FISH), 2);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_FISH), 1);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // The stop gave the rod back.
    EXPECT_EQ(pier->FindRodOfFisher(m_unit.get()), nullptr);
}

TEST_F(WorkPlacePatternsTest, ARefusedVillagerTurnsAwayWaitsFiveSecondsAndGivesUp)
{
    const ref_ptr<CFakeRods> rods = Add(new CFakeRods(), FISHING_RODS, {320, 200, 360, 240});
    rods->answer = 0;
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    ASSERT_TRUE(RunUntil([&] { return !rods->heard.empty(); }));
    const float asked = m_time;
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    // The clock is read in the frame of the request, and the margin of 0.35 allows for about three
    // frames of 0.1 until the villager is idle.
    EXPECT_NEAR(m_time - asked, 5.0f, 0.35f);
    // No start is sent after a refusal, yet the rod is still handed back: the pattern's stop does
    // so whether or not one was granted.
    EXPECT_EQ(rods->heard, (std::vector<int32_t>{Id::FISHING_ROD_RESERVE, Id::FISHING_ROD_BACK}));
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_FISH), 0);
}

TEST_F(WorkPlacePatternsTest, AManagerThatNeverAnswersEndsTheRunAfterFifteenSeconds)
{
    // This object notes what it hears but answers nothing. The reservation box stays untouched,
    // which is no refusal, so the fisher still posts its start and then waits in vain.
    const ref_ptr<CListeningObject> silent = Place(FISHING_RODS, 340, 220);
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    ASSERT_TRUE(RunUntil([&] { return std::count(silent->heard.begin(), silent->heard.end(), Id::FISHING_START) == 1; }));
    const float started = m_time;
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    // The window around 15 seconds leaves room for the frames before the wait begins and after it
    // ends.
    EXPECT_GT(m_time - started, 14.0f);
    EXPECT_LT(m_time - started, 16.5f);
    EXPECT_EQ(silent->heard.back(), Id::FISHING_ROD_BACK);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(WorkPlacePatternsTest, ACancelDeliveredInsideTheStartPostIsReleasedAfterTheUpdate)
{
    // The manager cancels the villager's pattern while the pattern's own update posts the start:
    // the pattern is released only once that update has returned, and its stop gives the rod back.
    const ref_ptr<CFakeRods> rods = Add(new CFakeRods(), FISHING_RODS, {320, 200, 360, 240});
    rods->cancelAtStart = true;
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    // The start comes before the return of the rod although the cancel arrived inside the start's
    // post. No fish was caught, so no work is counted.
    EXPECT_EQ(rods->heard,
              (std::vector<int32_t>{Id::FISHING_ROD_RESERVE, Id::FISHING_START, Id::FISHING_ROD_BACK}));
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_FISH), 0);
}

TEST_F(WorkPlacePatternsTest, FishingSendsTheFactorsTimeAndReleasingOnTheWayStillGivesTheRodBack)
{
    const ref_ptr<CFakeRods> rods = Add(new CFakeRods(), FISHING_RODS, {320, 200, 360, 240});
    // Factor 0 gives the longest time, 4.5 seconds, and the fake manager keeps the value it was
    // sent.
    SetWorkFactor(ESkill::SKILL_FISH, 0.0f);
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    ASSERT_TRUE(RunUntil([&] { return rods->fishingTime >= 0.0f; }));
    EXPECT_FLOAT_EQ(rods->fishingTime, 4.5f);
    m_unit->SetCommand(nullptr);

    // Released while walking to the pier: the rod is given back all the same.
    rods->heard.clear();
    // Far enough from the pier at (320, 200) that two frames of walking do not get there, so no
    // reservation has been made when the pattern is dropped.
    m_unit->PlaceAt({100, 100});
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_PIER_FISHING));
    Frame();
    Frame();
    EXPECT_TRUE(rods->heard.empty());
    // Put into the villager's hands by the test, to show that the stop empties them.
    m_unit->SetCarry(ECarryItem::CARRY_DUMMY, 1.0f);
    m_unit->SetCommand(nullptr);
    // No frame runs between dropping the pattern and this check, so the stop must deliver its
    // telegram at once and not through the queue.
    EXPECT_EQ(rods->heard, (std::vector<int32_t>{Id::FISHING_ROD_BACK}));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(WorkPlacePatternsTest, AFisherCarryingFishGoesStraightToTheStorageAndNoPierMakesNoPattern)
{
    EXPECT_EQ(Create(EPatternID::PATTERN_PIER_FISHING), nullptr);
    const ref_ptr<CFakeRods> rods = Add(new CFakeRods(), FISHING_RODS, {320, 200, 360, 240});
    m_unit->SetCarry(ECarryItem::CARRY_FISH, 1.0f);
    // With fish in hand the list is a single step that runs another pattern: no walk to the pier,
    // no reservation.
    const auto fishing = Built(new KXPatterns::PierRodFishing());
    ASSERT_EQ(fishing->GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<KXCommands::ExecutePattern*>(fishing->GetChild(0)), nullptr);
}

// --- Fire fighting -------------------------------------------------------------------------------

TEST_F(WorkPlacePatternsTest, FireFactoriesMakeARunOnlyWhileTheirBuildingBurns)
{
    const struct {
        int32_t id;
        int32_t building;
        int32_t water;
    } rows[] = {
        {EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE, SCIENCE_HOUSE, RIVER_FIRE_WATER_1},
        {EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE, FOOD_STORAGE, CROPS_WATER_PLACE},
        {EPatternID::PATTERN_FIRE_DOWN_MILL, MILL, CROPS_WATER_PLACE},
    };
    // Each building goes through the same stages: missing, present without a fire, a fire with no
    // intensity, and burning. The timer is stopped after each refusal, so that the next check sees
    // a timer started by its own call and not one left over.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(KXPatterns::FireWaterPlaceOf(row.building), row.water);
        // Missing, never burned, burned out: none, and the id rests five minutes.
        EXPECT_EQ(Create(row.id), nullptr);
        EXPECT_FLOAT_EQ(m_level.GetTimers().GetTimer(row.id)->duration, 300.0f);
        m_level.GetTimers().StopTimer(row.id);
        const ref_ptr<CListeningObject> building = Place(row.building, 420, 220);
        EXPECT_EQ(Create(row.id), nullptr);
        // Sets up the fire but gives it no intensity, which to the factory is the same as one that
        // has burned out.
        building->SetOnFire(2);
        m_level.GetTimers().StopTimer(row.id);
        EXPECT_EQ(Create(row.id), nullptr);
        EXPECT_TRUE(m_level.GetTimers().IsRunning(row.id));
        m_level.GetTimers().StopTimer(row.id);

        building->GetFire()->SetIntensity(0.5f);
        KXPatterns::CBasePattern* pattern = Create(row.id);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->GetPatternId(), row.id);
        EXPECT_EQ(dynamic_cast<KXPatterns::FireDownPtr*>(pattern)->GetBurningObject(), building.get());
        // A run that was made does not put the id to rest; only refusals start the five minutes.
        EXPECT_FALSE(m_level.GetTimers().IsRunning(row.id));
        // The pattern was never given to a unit, so it is released by hand.
        pattern->Release();
        m_level.RemoveObject(building.get());
    }
}

TEST_F(WorkPlacePatternsTest, ARunFetchesWaterRunsToTheFireAndPoursOneBucket)
{
    // Four steps, so one bucket takes a quarter off the intensity: 1.0 becomes 0.75.
    const ref_ptr<CListeningObject> house = Burning(SCIENCE_HOUSE, 4);
    const ref_ptr<CListeningObject> river = Place(RIVER_FIRE_WATER_1, 200, 260);
    // Remembered because the run changes the villager's speed, and its end has to bring back
    // exactly this value.
    const float walking = SpeedFactor(*m_unit, 0);

    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE));
    // One frame is enough for the run to begin: it raises the level's event flag, subscribes to
    // the news of this building alone and switches to the running factor.
    Frame();
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_UNIT_FIRE_DOWN), 1);
    ASSERT_EQ(Listener().GetSubscriptions().size(), 1u);
    EXPECT_EQ(Listener().GetSubscriptions()[0].sender.get(), house.get());
    EXPECT_FLOAT_EQ(SpeedFactor(*m_unit, 2), m_unit->GetSpeedFactor(2).second);
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_WATER; }));
    const Ostrel::Geometry::CVector2 filled = m_unit->GetPosition();
    // Compared with the water's place at (200, 260), within 40 pixels, so the bucket was filled
    // there and not at the start or at the fire.
    EXPECT_LT(std::hypot(filled.x - 200.0f, filled.y - 260.0f), 40.0f);

    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    EXPECT_FLOAT_EQ(house->GetFire()->GetIntensity(), 0.75f);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    EXPECT_TRUE(Listener().GetSubscriptions().empty());
    EXPECT_FLOAT_EQ(SpeedFactor(*m_unit, 0), walking);
}

TEST_F(WorkPlacePatternsTest, TheLastBucketStopsEveryVillagerOnThatFire)
{
    // A fire of step count 0 goes out with one bucket. The villager who carries water already
    // skips the water place and pours first; the two on their way to the water stop at once.
    const ref_ptr<CListeningObject> house = Burning(SCIENCE_HOUSE, 0, 340);
    // Far away, so the villagers heading there cannot arrive before the first one has poured.
    const ref_ptr<CListeningObject> river = Place(RIVER_FIRE_WATER_1, 2000, 1500);
    const ref_ptr<CKXUnit> second = MakeVillager(5002);
    const ref_ptr<CKXUnit> third = MakeVillager(5003);
    for (CKXUnit* unit : {m_unit.get(), second.get(), third.get()}) {
        ASSERT_TRUE(Give(*unit, EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE));
    }
    // Set before the first frame, because the list is built then and water in hand leaves out the
    // way to the river.
    m_unit->SetCarry(ECarryItem::CARRY_WATER, 1.0f);
    Frame();
    ASSERT_EQ(Listener().GetSubscriptions().size(), 3u);
    // Set after that frame, so this villager's list still leads to the water. It shows that being
    // stopped by the news empties the hands.
    second->SetCarry(ECarryItem::CARRY_DUMMY, 1.0f);

    bool filled = false;
    ASSERT_TRUE(RunUntil([&] {
        // Remembered over all frames: a bucket filled and dropped again before the fire went out
        // would not show in a single look at the end.
        filled = filled || third->GetCarryItem() == ECarryItem::CARRY_WATER;
        return house->GetFire()->GetIntensity() == 0.0f;
    }));
    // Three frames are allowed for the news to go through the listener to both villagers and for
    // their patterns to end.
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*second) && IsIdle(*third); }, 3));
    EXPECT_FALSE(filled);
    for (CKXUnit* unit : {m_unit.get(), second.get(), third.get()}) {
        EXPECT_EQ(unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    }
    // The two never got to the water.
    EXPECT_GT(std::hypot(third->GetPosition().x - 2000.0f, third->GetPosition().y - 1500.0f), 100.0f);
    EXPECT_TRUE(Listener().GetSubscriptions().empty());
}

TEST_F(WorkPlacePatternsTest, OtherFiresNewsIsSwallowedAndAFireOutBeforeTheRunDropsTheWater)
{
    const ref_ptr<CListeningObject> house = Burning(SCIENCE_HOUSE, 3);
    const ref_ptr<CListeningObject> mill = Burning(MILL, 3, 200);
    // With water in hand the run heads straight for the house, so it has something to lose if the
    // mill's news were taken for its own.
    m_unit->SetCarry(ECarryItem::CARRY_WATER, 1.0f);
    auto* run = dynamic_cast<KXPatterns::FireDownPtr*>(Create(EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE));
    ASSERT_NE(run, nullptr);
    m_unit->SetCommand(run);
    Frame();
    const ref_ptr<KXObjects::CTelegram> other(new KXObjects::CTelegram(mill.get(), m_unit.get(), Id::FIRE_DOWN, nullptr, 0.0f));
    // The answer is true, so the telegram counts as handled and goes no further, yet the run stays
    // the unit's command and the water stays in hand.
    EXPECT_TRUE(run->OnTelegram(other.get()));
    DeliverTelegrams();
    Frame();
    EXPECT_EQ(m_unit->GetCommand(), run);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_WATER);
    m_unit->SetCommand(nullptr);

    // Out before the run begins: the bucket is dropped and nothing else happens.
    auto* late = Create(EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE);
    ASSERT_NE(late, nullptr);
    // The order matters: the factory refuses a fire that is out, so the pattern is made first and
    // the fire put out before the run starts.
    house->GetFire()->SetIntensity(0.0f);
    // The earlier run raised this flag. Cleared here, it shows whether the late run gets as far as
    // raising it again.
    m_level.SetEventFlag(ELevelEvent::ON_UNIT_FIRE_DOWN, 0);
    m_unit->SetCommand(late);
    Frame();
    EXPECT_TRUE(IsIdle(*m_unit));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_UNIT_FIRE_DOWN), 0);
}

// --- The cowshed and the worms -------------------------------------------------------------------

TEST_F(WorkPlacePatternsTest, MilkingNeedsAnActiveCowshedWithACow)
{
    EXPECT_EQ(Create(EPatternID::PATTERN_COW_HOUSE_MILK), nullptr);
    const ref_ptr<KXObjects::CKXKorovnik> cowshed = Cowshed(0);
    // Inactive first, then active without a cow, so each of the two conditions is seen to refuse
    // by itself.
    cowshed->SetActive(false);
    EXPECT_EQ(Create(EPatternID::PATTERN_COW_HOUSE_MILK), nullptr);
    cowshed->SetActive(true);
    EXPECT_EQ(Create(EPatternID::PATTERN_COW_HOUSE_MILK), nullptr);
    cowshed->BuyCow();
    // The factory goes by the cow flag, which is raised at an update and not by buying the cow.
    cowshed->Update(0.0f, 0.0f);
    KXPatterns::CBasePattern* milking = Create(EPatternID::PATTERN_COW_HOUSE_MILK);
    ASSERT_NE(milking, nullptr);
    std::vector<int32_t> ids;
    milking->CollectUsedObjects(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{KOROVNIK}));
    milking->Release();
}

TEST_F(WorkPlacePatternsTest, TheCowherdStaysInsideByFactorAndTakesAWaitingPortionToTheStorage)
{
    EXPECT_FLOAT_EQ(KXPatterns::CowshedDoorSeconds(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(KXPatterns::CowshedDoorSeconds(0.0f), 4.0f);
    const ref_ptr<CListeningObject> storage = Storage();
    const ref_ptr<KXObjects::CKXKorovnik> cowshed = Cowshed(1);
    // One portion is waiting, which selects the list of four steps ending at the storage instead
    // of the way to the clover.
    cowshed->GetCrop()->current = 1;
    SetWorkFactor(ESkill::SKILL_MILK, 1.0f);

    const auto built = Built(new KXPatterns::KorovnikMilkPtr());
    ASSERT_EQ(built->GetChildCount(), 4u);
    KXCommands::CBaseComand* door = built->GetChild(0);
    ASSERT_NE(door, nullptr);

    auto* milking = new KXPatterns::KorovnikMilkPtr();
    // Made directly and not by the registry, so the id has to be set by hand.
    milking->SetPatternId(EPatternID::PATTERN_COW_HOUSE_MILK);
    m_unit->SetCommand(milking);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    // The portion has moved: the cowshed goes from 1 to 0 and the storage from 0 to 1.
    EXPECT_EQ(cowshed->GetCrop()->current, 0);
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(EFoodItem::FOOD_MILK), 1);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_MILK), 1);
}

TEST_F(WorkPlacePatternsTest, WithoutMilkTheCowherdBringsCloverToACowPlaceOrTheMapCorner)
{
    const ref_ptr<CListeningObject> clover = Place(KLEVER, 200, 160);
    const ref_ptr<KXObjects::CKXKorovnik> cowshed = Cowshed(2);
    // The milking spot of one of the two occupied places, never the third's.
    for (int draw = 0; draw < 20; ++draw) {
        const Ostrel::Geometry::CPoint place = cowshed->GetMilkingPoint();
        EXPECT_TRUE(place.x >= 455 && place.x < 475 && place.y >= 235 && place.y < 255) << place.x << "," << place.y;
    }

    auto* milking = new KXPatterns::KorovnikMilkPtr();
    m_unit->SetCommand(milking);
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_GRASS; }));
    EXPECT_LT(std::hypot(m_unit->GetPosition().x - 200.0f, m_unit->GetPosition().y - 160.0f), 40.0f);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // (465, 245) is the corner where the two spots meet, so the check holds whichever of them was
    // drawn.
    EXPECT_LT(std::hypot(m_unit->GetPosition().x - 465.0f, m_unit->GetPosition().y - 245.0f), 40.0f);
    // Bringing clover is not counted as work; the count rises with a delivered portion.
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_MILK), 0);

    // Without a cow there is no milking spot.
    EXPECT_EQ(KXObjects::CKXKorovnik().GetMilkingPoint(), (Ostrel::Geometry::CPoint{0, 0}));
}

TEST_F(WorkPlacePatternsTest, AWormCrawlsAtMostEightyPercentTowardsTheStorageOrWandersNearItself)
{
    // The goal is random, so the limits are checked over 200 seeds, and a failure names its seed.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        Ostrel::CRandomGenerator random(seed);
        // Far: on the straight line, never beyond 80 percent of the way.
        const Ostrel::Geometry::CPoint far = KXPatterns::WormFirstGoal({100.0f, 100.0f}, {600, 100}, random);
        EXPECT_EQ(far.y, 100);
        EXPECT_GE(far.x, 100);
        EXPECT_LE(far.x, 500);
        // 40 pixels off: a point within 400 pixels of the worm in each axis.
        const Ostrel::Geometry::CPoint near = KXPatterns::WormFirstGoal({560.0f, 100.0f}, {600, 100}, random);
        EXPECT_LE(std::abs(near.x - 560), 400);
        EXPECT_LE(std::abs(near.y - 100), 400);
    }
}

TEST_F(WorkPlacePatternsTest, AWormsListEndsInEatingAndItsFactoryAlwaysGivesOne)
{
    const ref_ptr<CListeningObject> storage = Storage();
    KXPatterns::CBasePattern* worms = Create(EPatternID::PATTERN_WORMS);
    ASSERT_NE(worms, nullptr);
    EXPECT_EQ(worms->GetPatternId(), EPatternID::PATTERN_WORMS);
    worms->Release();
    const auto built = Built(new KXPatterns::WormsPatternAI());
    ASSERT_EQ(built->GetChildCount(), 5u);
    const auto* eat = dynamic_cast<KXCommands::WormEatCmd*>(built->GetChild(4));
    ASSERT_NE(eat, nullptr);
    // The worm picks its food when the command runs, so a list that was merely built still has -1.
    EXPECT_EQ(eat->GetFood(), -1);
}

// --- Study and the cloakroom ---------------------------------------------------------------------

TEST_F(WorkPlacePatternsTest, StudyEarnsTechPointsAndABurningHouseOnlyBlocksTheIdForHalfAMinute)
{
    const ref_ptr<CListeningObject> house = Place(SCIENCE_HOUSE, 380, 220);
    // With these two values and the work factor all at 1, the points depend on the time spent
    // studying alone, and the 4.5 below can be read as seconds of study.
    CDef::Get(KXDef::TECHPOINT_MASTER_PER_SEC).floatValue = 1.0f;
    CDef::Get(KXDef::SCIENCE_TECHPOINTS_FACTOR_UPGRADE).floatValue = 1.0f;
    SetWorkFactor(ESkill::SKILL_SCIENCE, 1.0f);
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_SCIENCE_TRAINING));
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    EXPECT_GE(m_level.GetTechpoints(), 4.5f);
    EXPECT_FALSE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_SCIENCE_TRAINING));

    house->SetOnFire(2);
    house->GetFire()->SetIntensity(1.0f);
    // The first round has already earned points, so the second is measured against this value.
    const float before = m_level.GetTechpoints();
    // The factory still gives a pattern while the house burns. The pattern itself finds the fire,
    // ends without earning anything and starts the id's timer of 30 seconds.
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_SCIENCE_TRAINING));
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }));
    EXPECT_FLOAT_EQ(m_level.GetTechpoints(), before);
    ASSERT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_SCIENCE_TRAINING));
    EXPECT_FLOAT_EQ(m_level.GetTimers().GetTimer(EPatternID::PATTERN_SCIENCE_TRAINING)->duration, 30.0f);
}

TEST_F(WorkPlacePatternsTest, TheCloakroomOpensAtThePriceComplainsBelowItAndFailsUnderAnotherDialog)
{
    ScriptTest::CRecordingScriptDesktop desktop;
    m_level.GetScript()->SetDesktop(&desktop);
    CDef::Get(KXDef::CLOAKROOM_PRICE).intValue = 40;
    enum EExpect { kDialog, kComplaint, kFiasco };
    const struct {
        int32_t money;
        int32_t openState;
        EExpect expect;
    } cases[] = {
        {40, -1, kDialog},
        {39, -1, kComplaint},
        {0, -1, kComplaint},
        {400, SHOW_TELEPHONE_DLG, kFiasco},
        {0, SHOW_LOTTERY_DLG, kFiasco},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "money " << c.money << " open " << c.openState);
        m_level.SetMoney(c.money);
        desktop.states.clear();
        if (c.openState >= 0) {
            desktop.states.push_back(c.openState);
        }
        // The factory makes a pattern in every case; which of the three steps it gets is decided
        // in Built, when Start looks at the money and the open dialogs.
        KXPatterns::CBasePattern* created = Create(EPatternID::PATTERN_CLOAKROOM_DRESS_UP);
        ASSERT_NE(created, nullptr);
        const auto built = Built(created);
        ASSERT_EQ(built->GetChildCount(), 1u);
        // The single child is one of two kinds, so one of these casts gives null; the switch
        // checks the one that the case expects.
        auto* state = dynamic_cast<KXCommands::SetMenuStateCmd*>(built->GetChild(0));
        auto* step = dynamic_cast<KXCommands::ExecutePattern*>(built->GetChild(0));
        switch (c.expect) {
        case kDialog:
            EXPECT_NE(state, nullptr);
            break;
        case kComplaint:
            ASSERT_NE(step, nullptr);
            EXPECT_NE(dynamic_cast<KXPatterns::UnitSayWithFiasco*>(step->GetPattern()), nullptr);
            break;
        case kFiasco:
            ASSERT_NE(step, nullptr);
            // A step without a pattern inside is how the list expresses failure, unlike the
            // complaint, which carries a pattern.
            EXPECT_EQ(step->GetPattern(), nullptr);
            break;
        }
    }

    // The pattern lasts while the dialog stays open.
    m_level.SetMoney(40);
    // The last case left another dialog open, which would make this run fail as well.
    desktop.states.clear();
    ASSERT_TRUE(Give(*m_unit, EPatternID::PATTERN_CLOAKROOM_DRESS_UP));
    ASSERT_TRUE(RunUntil([&] { return desktop.HasMenuState(SHOW_CLOACKROOM_DLG); }, 10));
    // Twenty frames are two seconds, enough to show that the pattern does not end by itself while
    // the dialog is there.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
    }
    EXPECT_FALSE(IsIdle(*m_unit));
    // Emptying the desktop's states stands for the player closing the dialog, and the pattern has
    // to notice it within ten frames.
    desktop.states.clear();
    ASSERT_TRUE(RunUntil([&] { return IsIdle(*m_unit); }, 10));
}

TEST_F(WorkPlacePatternsTest, TheStoneLetterIdNeverGivesAPatternAndTheWorkSkillsFindTheirPatterns)
{
    // The fishing and milking factories give nothing without a rods manager and an active cowshed
    // with a cow, so both are set up before asking by skill. Science needs no building for its
    // pattern to be made.
    const ref_ptr<CFakeRods> rods = Add(new CFakeRods(), FISHING_RODS, {320, 200, 360, 240});
    const ref_ptr<KXObjects::CKXKorovnik> cowshed = Cowshed(1);
    CPatternRegistry& registry = CPatternRegistry::Instance();
    const auto bySkill = [&](int32_t skill) {
        // The registry hands over a pattern that no unit holds, so it is wrapped to be released at
        // the end of each check.
        return std::unique_ptr<KXPatterns::CBasePattern, KXCommands::SCommandRelease>(
            registry.CreatePatternBySkill(skill, m_unit.get()));
    };
    EXPECT_NE(dynamic_cast<KXPatterns::PierRodFishing*>(bySkill(ESkill::SKILL_FISH).get()), nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::KorovnikMilkPtr*>(bySkill(ESkill::SKILL_MILK).get()), nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::ScienceTrainingPtr*>(bySkill(ESkill::SKILL_SCIENCE).get()), nullptr);

    EXPECT_EQ(Create(EPatternID::PATTERN_STONE_LETTER), nullptr);
    const ref_ptr<CListeningObject> letter = Place(STONE_LETTER, 300, 300);
    // Asked once without the letter and once with it in the level: having the object there makes
    // no difference.
    EXPECT_EQ(Create(EPatternID::PATTERN_STONE_LETTER), nullptr);
    KXPatterns::CBasePattern* study = Create(EPatternID::PATTERN_SCIENCE_TRAINING);
    ASSERT_NE(study, nullptr);
    EXPECT_STREQ(study->GetName().c_str(), "ACT_TEACH_SCIENCE");
    study->Release();
}

} // namespace

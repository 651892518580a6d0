// Building cycles and the builder check, studying the science objects, and the searches for
// mushrooms, eggs and trash with their hops, claims and save chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/BuildingPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/SearchPatterns.h"
#include "game/world/buildings/BuilderCheck.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/KXAI.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXPatterns::CBasePattern;
using Ostrel::ref_ptr;

// Counts direct children only, and a child of a type derived from T counts too.
template <typename T>
int CountOf(const KXCommands::CCommandList& list)
{
    int count = 0;
    for (size_t i = 0; i < list.GetChildCount(); ++i) {
        count += dynamic_cast<T*>(list.GetChild(i)) != nullptr ? 1 : 0;
    }
    return count;
}

// Gives null both for a child of another type and for an index past the end. A caller's
// GetChildCount() - 4 on a shorter list wraps round to a huge size_t and so also ends as null.
template <typename T>
T* ChildAs(const KXCommands::CCommandList& list, size_t index)
{
    return index < list.GetChildCount() ? dynamic_cast<T*>(list.GetChild(index)) : nullptr;
}

// An object whose finder lists the items the test places.
class CFinderOwner final : public KXObjects::IGameObject {
public:
    CFinderOwner()
    {
        // The finder is handed over together with the function that deletes it.
        CreateAutoFinder(new KXObjects::IAutoFinderObj(this), [](KXObjects::IAutoFinderObj* finder) { delete finder; });
    }
};

// Adds to the villager fixture the registered patterns, a telegram listener and a saved copy of
// the skill curves. A pattern can be run in two ways: Give makes it the villager's command and
// lets the unit's update start it, while Started calls Start directly and leaves the villager's
// command alone.
class BuildingSearchTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        // Has to follow the base SetUp, which clears the registry.
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
        // The curves are global and SetWorkFactor replaces them, so a copy is kept for TearDown.
        m_curves = std::make_unique<SSkillCurves>(GetSkillCurves());
        // The test level has no listener of its own.
        m_listener = new KXObjects::CTelegramListner(&m_level);
        m_listener->Init(&m_level, nullptr, TELEGRAM_LISTNER);
        m_level.AddObject(m_listener);
        m_objects.push_back(m_listener);
        // Building completion reaches the villager through this listener, so the level must find
        // this very object.
        ASSERT_EQ(m_level.GetTelegramListenerPtr(), m_listener.get());
        // The decision maker's draws would replace the patterns under test.
        const CKXAI* ai = m_level.GetDecisionMaker();
        for (int32_t category = 0; category <= CKXAI::CATEGORY_LAST_WORK; ++category) {
            for (const int32_t id : ai->GetCandidates(category).patterns) {
                // A timer of a million seconds on every candidate pattern outlasts any time the
                // tests let pass.
                m_level.GetTimers().StartTimer(id, 1.0e6f);
            }
        }
    }
    void TearDown() override
    {
        CommitSkillCurves(m_curves);
        CVillagerCommandTest::TearDown();
    }

    // The villager's work factor of the skill, whatever its level.
    static void SetWorkFactor(int32_t skill, float factor)
    {
        // Works on a copy of all curves and replaces just one, so the other skills keep theirs.
        // Two keys with the same value make the curve flat between levels 0 and 1000.
        auto curves = std::make_unique<SSkillCurves>(GetSkillCurves());
        CSkillCurve flat;
        flat.AddKey(0.0f, factor);
        flat.AddKey(1000.0f, factor);
        curves->factor[static_cast<size_t>(skill)] = flat;
        CommitSkillCurves(curves);
    }
    template <typename T>
    ref_ptr<T> AddObject(T* object, int32_t id, int32_t x = 600, int32_t y = 200)
    {
        // Held from the start, so the object stays alive while it is set up; m_objects then keeps
        // it until TearDown shuts it down.
        ref_ptr<T> held(object);
        held->Init(&m_level, nullptr, id);
        held->SetLocation({x, y});
        held->SetVisible(true);
        m_level.AddObject(held);
        m_objects.push_back(held);
        return held;
    }
    // A building under construction, with materials of its own when given.
    ref_ptr<KXObjects::CKXBuilding> AddSite(int32_t id, int32_t materialsId = 0)
    {
        ref_ptr<KXObjects::CKXBuilding> building = AddObject(new KXObjects::CKXBuilding, id);
        building->SetBuildVolume(10);
        building->SetMaterialsId(materialsId);
        // The build factories refuse a building whose construction has not begun.
        building->BeginConstruction(0.0f);
        return building;
    }
    // Null when the factory refuses, for example because the building is missing, hidden or
    // finished.
    CBasePattern* Create(int32_t id) { return CPatternRegistry::Instance().CreatePattern(id, &m_level, m_unit.get(), 0); }
    // A builder past the novice steps: the check passes without drawing.
    void MakeSkilledBuilder() { m_unit->AddSkillPoints(ESkill::SKILL_BUILDER, 11); }
    // The pattern becomes the villager's current command and starts.
    void Give(CBasePattern* pattern)
    {
        m_unit->SetPattern(pattern, false, true);
        // The update that starts the pattern also fills its child list, so the loop ends at the
        // first child. Three short ticks are the limit for a pattern that never gets one.
        for (int tick = 0; tick < 3 && pattern->GetChildCount() == 0; ++tick) {
            m_unit->Update(0.01f, 0.0f);
        }
        ASSERT_EQ(m_unit->GetCommand(), pattern);
    }
    // The pattern is remembered in m_started and stays alive until ReleaseStarted. TearDown does
    // not release it, so a test that uses this helper calls ReleaseStarted itself.
    CBasePattern* Started(CBasePattern* pattern)
    {
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        // As the unit's update starts it: released while running, it stops.
        pattern->SetRunning(true);
        m_started.push_back(pattern);
        return pattern;
    }

    std::unique_ptr<SSkillCurves> m_curves;
    ref_ptr<KXObjects::CTelegramListner> m_listener;
    std::vector<CBasePattern*> m_started;

    // Since Started marked the patterns as running, releasing them also stops them. That is what
    // drops carried materials, restores the walking speed and gives claims back.
    void ReleaseStarted()
    {
        for (CBasePattern* pattern : m_started) {
            pattern->Release();
        }
        m_started.clear();
    }
};

// --- Building ------------------------------------------------------------------------------------

TEST_F(BuildingSearchTest, TheWorkTimeFollowsTheBuilderFactorAndTheSpeedBoost)
{
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_1);
    MakeSkilledBuilder();
    // The factor shortens the work from 5 seconds at 0 to 2 seconds at 1, and the boost brings the
    // latter down to 1.25.
    const struct {
        float factor;
        bool boosted;
        float seconds;
    } cases[] = {{1.0f, false, 2.0f}, {0.0f, false, 5.0f}, {1.0f, true, 1.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetWorkFactor(ESkill::SKILL_BUILDER, c.factor);
        // Slot 10 has to exist before it is written; slots added here get the neutral factor 1.
        m_unit->GetSpeedModifiers().resize(11, {1.0f, 0.0f});
        m_unit->GetSpeedModifiers()[10] = {c.boosted ? 1.5f : 1.0f, 60.0f};
        auto* build = static_cast<KXPatterns::PtrBuild*>(Started(Create(EPatternID::PATTERN_BUILD_HOUSE_1)));
        EXPECT_FLOAT_EQ(build->GetWorkSeconds(), c.seconds);
        // The work step is fourth from the end. Counting from the end finds it whatever steps come
        // before it.
        auto* work = ChildAs<KXCommands::WorkCmd>(*build, build->GetChildCount() - 4);
        ASSERT_NE(work, nullptr);
        EXPECT_FLOAT_EQ(work->GetDuration(), c.seconds);
        ReleaseStarted();
    }
}

TEST_F(BuildingSearchTest, ACycleFetchesFromThePileUnlessMaterialsAreInHand)
{
    const ref_ptr<KXObjects::CKXBuilding> own = AddSite(HOUSE_1, HOUSE_1_MATER);
    const ref_ptr<KXObjects::CKXBuilding> shared = AddSite(HOUSE_2);
    const ref_ptr<CListeningObject> ownPile = AddObject(new CListeningObject, HOUSE_1_MATER, 700, 300);
    const ref_ptr<CListeningObject> commonPile = AddObject(new CListeningObject, BUILD_MATERIALS_1, 800, 300);
    MakeSkilledBuilder();
    // House 1 has a pile of its own and house 2 falls back on the common one. A null pile marks a
    // villager who already holds materials, and either kind of material counts.
    const struct {
        int32_t pattern;
        int32_t carry;
        KXObjects::IGameObject* pile;
    } cases[] = {
        {EPatternID::PATTERN_BUILD_HOUSE_1, ECarryItem::CARRY_NOTHING, ownPile.get()},
        {EPatternID::PATTERN_BUILD_HOUSE_2, ECarryItem::CARRY_NOTHING, commonPile.get()},
        {EPatternID::PATTERN_BUILD_HOUSE_1, ECarryItem::CARRY_BUILD_MATER, nullptr},
        {EPatternID::PATTERN_BUILD_HOUSE_2, ECarryItem::CARRY_BUILD_MATER2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern * 100 + c.carry);
        m_unit->SetCarry(c.carry, 1.0f);
        const int32_t stepsBefore = m_unit->GetWorkCount(ESkill::SKILL_BUILDER);
        CBasePattern* build = Started(Create(c.pattern));
        // Carriers skip the fetch and the check: no draw, no failure.
        EXPECT_EQ(build->GetChildCount(), c.pile != nullptr ? 11u : 6u);
        // Only the longer list holds this command, so the count separates a cycle that fetches
        // from one that does not.
        EXPECT_EQ(CountOf<KXCommands::BuildCmd>(*build), c.pile != nullptr ? 1 : 0);
        EXPECT_EQ(CountOf<KXCommands::ExecutePattern>(*build), 0);
        if (c.pile != nullptr) {
            // Three steps come first, as they do in the bad builder's list, so the walk to the
            // pile is child 3 and the pick-up child 4.
            auto* toPile = ChildAs<KXCommands::MoveCmd>(*build, 3);
            ASSERT_NE(toPile, nullptr);
            EXPECT_EQ(toPile->GetTarget().GetObject(), c.pile);
            auto* pick = ChildAs<KXCommands::PickUpCarry>(*build, 4);
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->GetItem(), ECarryItem::CARRY_BUILD_MATER);
        }
        auto* stand = ChildAs<KXCommands::CIfCommand>(*build, build->GetChildCount() - 1);
        EXPECT_NE(stand, nullptr);
        // Start only lists the steps; the work count must not move until they are carried out.
        EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_BUILDER), stepsBefore);
        ReleaseStarted();
        // An interrupted cycle drops the materials it held.
        EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    }
}

TEST_F(BuildingSearchTest, ABadBuilderSaysSoAndFailsInsteadOfBuilding)
{
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_1);
    // The next draw of the shared generator decides; find a seed whose first draw fails a novice.
    uint32_t seed = 1;
    // Dividing by 2 to the power of 32 maps the 32-bit draw to the range from 0 up to 1. Each seed
    // is tried on a generator of its own, so the shared one is left untouched.
    for (;; ++seed) {
        Ostrel::CRandomGenerator probe(seed);
        if (static_cast<double>(probe.Next()) / 4294967296.0 > 0.2) {
            break;
        }
    }
    // Seeded right before the pattern is made, because any other draw in between would take the
    // chosen number.
    Ostrel::GetRandomGenerator().Seed(seed);
    CBasePattern* build = Started(Create(EPatternID::PATTERN_BUILD_HOUSE_1));
    // The three opening steps and the complaint are all there is; the list ends where the walk to
    // the pile would have come.
    ASSERT_EQ(build->GetChildCount(), 4u);
    auto* say = ChildAs<KXCommands::ExecutePattern>(*build, 3);
    ASSERT_NE(say, nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::UnitSayWithFiasco*>(say->GetPattern()), nullptr);
    EXPECT_EQ(CountOf<KXCommands::CmdAddBuildProgress>(*build), 0);
    // The failure starts timer 3 on the villager, and the checks below rely on it still running.
    EXPECT_TRUE(m_unit->IsRunning(3));
    ReleaseStarted();

    // While the failure's minute runs, and from the eighth step on, the check always passes.
    for (int draw = 0; draw < 50; ++draw) {
        // Fifty passes in a row would be very unlikely for a novice whose draws still counted.
        EXPECT_TRUE(IsGoodBuilder(m_unit.get()));
    }
    // A second villager without the failure timer, so that its passes can only come from its eight
    // steps.
    const ref_ptr<CKXUnit> steady = MakeVillager(5002);
    steady->AddSkillPoints(ESkill::SKILL_BUILDER, 8);
    for (int draw = 0; draw < 200; ++draw) {
        ASSERT_TRUE(IsGoodBuilder(steady.get()));
    }
    // No timer was started, so none of the 200 checks ended in a failure.
    EXPECT_FALSE(steady->IsRunning(3));
    EXPECT_FALSE(IsGoodBuilder(nullptr));
}

TEST_F(BuildingSearchTest, TheBuildFactoriesNeedABegunVisibleUnfinishedBuilding)
{
    OstrelTest::CLogCapture capture;
    // Missing: null, said once however often asked.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(Create(EPatternID::PATTERN_BUILD_BRIDGE), nullptr);
    }
    // Three requests leave one line in the log, so the warning is remembered per pattern and not
    // repeated.
    EXPECT_EQ(capture.Count("WARNING: pattern 31:"), 1);

    const ref_ptr<KXObjects::CKXBuilding> bridge = AddSite(BRIDGE);
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_3);
    auto* made = dynamic_cast<KXPatterns::PtrBuild*>(Create(EPatternID::PATTERN_BUILD_BRIDGE));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsBridge());
    EXPECT_EQ(made->GetPatternId(), EPatternID::PATTERN_BUILD_BRIDGE);
    auto* ordinary = dynamic_cast<KXPatterns::PtrBuild*>(Create(EPatternID::PATTERN_BUILD_HOUSE_3));
    ASSERT_NE(ordinary, nullptr);
    EXPECT_FALSE(ordinary->IsBridge());
    // Bridges are worked in activity 3, everything else in activity 2.
    MakeSkilledBuilder();
    // The frame flag is the visible difference: set on the work step of an ordinary building,
    // clear on that of a bridge.
    for (CBasePattern* pattern : {static_cast<CBasePattern*>(made), static_cast<CBasePattern*>(ordinary)}) {
        Started(pattern);
        const bool bridgeWork = static_cast<KXPatterns::PtrBuild*>(pattern)->IsBridge();
        for (size_t i = 0; i < pattern->GetChildCount(); ++i) {
            if (auto* work = ChildAs<KXCommands::WorkCmd>(*pattern, i)) {
                EXPECT_EQ(work->IsSecondFrameSet(), !bridgeWork);
            }
        }
    }
    ReleaseStarted();

    // Visible and present, but BeginConstruction was never called on it.
    const ref_ptr<KXObjects::CKXBuilding> notBegun = AddObject(new KXObjects::CKXBuilding, HOUSE_1);
    EXPECT_EQ(Create(EPatternID::PATTERN_BUILD_HOUSE_1), nullptr);
    house->SetVisible(false);
    EXPECT_EQ(Create(EPatternID::PATTERN_BUILD_HOUSE_3), nullptr);
    // Full progress counts as finished, so there is nothing left to build.
    bridge->SetProgress(1.0f);
    EXPECT_EQ(Create(EPatternID::PATTERN_BUILD_BRIDGE), nullptr);
    // Still the one warning from the missing bridge: a building that exists but is not ready is
    // refused without a word.
    EXPECT_EQ(capture.Count("WARNING: pattern"), 1);
}

TEST_F(BuildingSearchTest, TheCompletionThroughTheListenerSendsTheBuilderAway)
{
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_1, HOUSE_1_MATER);
    const ref_ptr<KXObjects::CKXBuilding> other = AddSite(HOUSE_2);
    const ref_ptr<CListeningObject> pile = AddObject(new CListeningObject, HOUSE_1_MATER, 700, 300);
    MakeSkilledBuilder();
    // Materials in hand give the short cycle of six steps, which needs no trip to the pile before
    // the building is completed.
    m_unit->SetCarry(ECarryItem::CARRY_BUILD_MATER, 1.0f);
    CBasePattern* build = Create(EPatternID::PATTERN_BUILD_HOUSE_1);
    Give(build);
    EXPECT_EQ(build->GetChildCount(), 6u);
    // Starting the cycle subscribes the villager to this one house; house 2 has no subscription.
    ASSERT_EQ(m_listener->GetSubscriptions().size(), 1u);
    EXPECT_EQ(m_listener->GetSubscriptions()[0].listener.get(), m_unit.get());
    EXPECT_EQ(m_listener->GetSubscriptions()[0].sender.get(), house.get());

    // Another building's telegram 9 is taken without effect.
    KXObjects::CTelegram foreign(other.get(), m_unit.get(), KXPatterns::PtrBuild::kBuiltTelegram, nullptr, 0.0f);
    const size_t queued = m_level.GetTelegramDispatcher().GetQueuedCount();
    // True means the telegram was handled, while the unchanged queue shows that nothing was sent
    // because of it.
    EXPECT_TRUE(build->OnTelegram(&foreign));
    EXPECT_EQ(m_level.GetTelegramDispatcher().GetQueuedCount(), queued);

    m_level.SetRunning(true);
    house->CompleteConstruction();
    // The news passes through the dispatcher and the listener before the villager changes its
    // command, so one pass may not be enough. The loop stops as soon as the build cycle is
    // replaced and gives up after four passes.
    for (int pass = 0; pass < 4 && m_unit->GetCommand() == build; ++pass) {
        DeliverTelegrams();
        m_unit->Update(0.0f, 0.0f);
    }
    // Depending on how far the switch has come, the walk is either the current command or still
    // the requested one.
    auto* walk = dynamic_cast<KXPatterns::CMovePattern*>(m_unit->GetCommand());
    if (walk == nullptr) {
        walk = dynamic_cast<KXPatterns::CMovePattern*>(m_unit->GetRequestedPattern());
    }
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetTarget().GetObject(), pile.get());
    EXPECT_FLOAT_EQ(walk->GetWaitTime(), 20.0f);
    // The replaced cycle has stopped listening and dropped the materials.
    EXPECT_TRUE(m_listener->GetSubscriptions().empty());
    // The villager held materials when the cycle began, so empty hands show that the replaced
    // cycle was stopped properly.
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(BuildingSearchTest, WithoutItsPileTheBuilderWalksToAPointNearTheBuilding)
{
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_1, HOUSE_1_MATER);
    MakeSkilledBuilder();
    // Repeated so that the bounds are checked on several offsets and not on a single one.
    for (int round = 0; round < 8; ++round) {
        CBasePattern* build = Create(EPatternID::PATTERN_BUILD_HOUSE_1);
        Give(build);
        // Handed straight to the pattern, without completing the house, so the same site can serve
        // all eight rounds.
        KXObjects::CTelegram built(house.get(), m_unit.get(), KXPatterns::PtrBuild::kBuiltTelegram, nullptr, 0.0f);
        ASSERT_TRUE(build->OnTelegram(&built));
        DeliverTelegrams();
        m_unit->Update(0.0f, 0.0f);
        auto* walk = dynamic_cast<KXPatterns::CMovePattern*>(m_unit->GetCommand());
        if (walk == nullptr) {
            walk = dynamic_cast<KXPatterns::CMovePattern*>(m_unit->GetRequestedPattern());
        }
        ASSERT_NE(walk, nullptr);
        // The target is still the house itself, and the offset shifts the point by -100 to 99 on
        // each axis, 200 possible values.
        EXPECT_EQ(walk->GetTarget().GetObject(), house.get());
        const Ostrel::Geometry::CPoint offset = walk->GetTarget().GetOffset();
        EXPECT_GE(offset.x, -100);
        EXPECT_LE(offset.x, 99);
        EXPECT_GE(offset.y, -100);
        EXPECT_LE(offset.y, 99);
    }
}

TEST_F(BuildingSearchTest, TheSavedCycleCarriesAnEmptyChunkAfterThePatternChunks)
{
    const ref_ptr<KXObjects::CKXBuilding> house = AddSite(HOUSE_1);
    CBasePattern* build = Create(EPatternID::PATTERN_BUILD_HOUSE_1);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { build->Serialize(archive); });
    ASSERT_GE(bytes.size(), 12u);
    // The last chunk: id 13142, version 0, no content.
    int32_t id = 0;
    // An empty chunk takes 12 bytes and begins with its id, so the id of the last one lies 12
    // bytes before the end. Copying avoids reading an int from an address that may not be aligned.
    std::memcpy(&id, bytes.data() + bytes.size() - 12, 4);
    EXPECT_EQ(id, KXPatterns::PtrBuild::kChunkId);
    CBasePattern* copy = Create(EPatternID::PATTERN_BUILD_HOUSE_1);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    EXPECT_NO_THROW(copy->Serialize(archive));
    // Reading must end exactly at the last byte; stopping earlier would leave data for whatever is
    // read next.
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    // Neither pattern was started, so they are released directly and not through ReleaseStarted.
    build->Release();
    copy->Release();
}

// --- Research ------------------------------------------------------------------------------------

TEST_F(BuildingSearchTest, AStudyNeedsAVisibleBoughtObjectAndStepsBackWhenItIsDone)
{
    OstrelTest::CLogCapture capture;
    // The cup is not on the level yet; this request accounts for the single warning counted below.
    EXPECT_EQ(Create(EPatternID::PATTERN_SCIENCE_KUBOK), nullptr);
    const ref_ptr<KXObjects::CKXScienceObj> cup = AddObject(new KXObjects::CKXScienceObj, KUBOK_SCIENCE);
    // Only state 1 together with visibility yields a pattern. States 0 and 2 are refused although
    // the cup is visible, and the last row refuses state 1 because it is hidden.
    const struct {
        int32_t state;
        bool visible;
        bool made;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        cup->SetResearchState(c.state);
        cup->SetVisible(c.visible);
        CBasePattern* pattern = Create(EPatternID::PATTERN_SCIENCE_KUBOK);
        EXPECT_EQ(pattern != nullptr, c.made) << c.state << c.visible;
        if (pattern != nullptr) {
            pattern->Release();
        }
    }
    EXPECT_EQ(capture.Count("WARNING: pattern 58:"), 1);

    // The last row left the cup hidden, so both values are set again before the real study.
    cup->SetResearchState(1);
    cup->SetVisible(true);
    CBasePattern* study = Create(EPatternID::PATTERN_SCIENCE_KUBOK);
    ASSERT_NE(dynamic_cast<KXPatterns::PtrScienceWork*>(study), nullptr);
    EXPECT_EQ(study->GetPatternId(), EPatternID::PATTERN_SCIENCE_KUBOK);
    Started(study);
    // The steps are the walk to the object, the research, a pause of one second and the closing
    // condition.
    ASSERT_EQ(study->GetChildCount(), 4u);
    EXPECT_NE(ChildAs<KXCommands::MoveCmd>(*study, 0), nullptr);
    auto* research = ChildAs<KXCommands::ResearchObjectWork>(*study, 1);
    ASSERT_NE(research, nullptr);
    EXPECT_FALSE(research->IsSecondFrameSet());
    EXPECT_FLOAT_EQ(ChildAs<KXCommands::WaitCmd>(*study, 2)->GetDuration(), 1.0f);
    auto* done = ChildAs<KXCommands::CIfCommand>(*study, 3);
    ASSERT_NE(done, nullptr);
    ReleaseStarted();
}

// --- Searching -----------------------------------------------------------------------------------

TEST_F(BuildingSearchTest, FarTargetsAreApproachedInHops)
{
    // In these rows a hop is 200 + r long: with r = 50 it is 250, and 250 of 1000 gives 0.25 and
    // 0.5. The next stop at 0.75 would leave only 250 to go and is not listed. For the same reason
    // 300 and 450 have no stops at all, and 2000 in hops of 200 ends at 0.8.
    const struct {
        float distance;
        int32_t r;
        std::vector<float> hops;
    } cases[] = {
        {1000.0f, 50, {0.25f, 0.5f}},
        {300.0f, 0, {}},
        {450.0f, 100, {}},
        {2000.0f, 0, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const std::vector<float> hops = KXPatterns::BaseAutoFinderPtr::HopFractions(c.distance, c.r);
        ASSERT_EQ(hops.size(), c.hops.size());
        for (size_t i = 0; i < hops.size(); ++i) {
            // Steps such as 0.1 have no exact float value, so a small tolerance is allowed.
            EXPECT_NEAR(hops[i], c.hops[i], 1e-5f);
        }
    }
}

TEST_F(BuildingSearchTest, TheSearchWalkHopsWithJitterLooksPausesAndCountsTheSkill)
{
    const ref_ptr<CFinderOwner> manager = AddObject(new CFinderOwner, MUSHROOM_MANAGER);
    m_unit->PlaceAt({300, 200});
    // Level with the villager and 1000 to the right, so the path runs along x and any change in y
    // is jitter.
    const ref_ptr<CListeningObject> mushroom = AddObject(new CListeningObject, 4100, 1300, 200);
    manager->GetAutoFinder()->AddItem(mushroom.get());
    SetWorkFactor(ESkill::SKILL_MUSHROOM, 1.0f);

    // The searches draw from a generator of their own. A second one with the same seed repeats its
    // first draw, which gives r from 0 to 100 and with it the number of hops to expect.
    KXPatterns::SeedSearchRandom(77);
    Ostrel::CRandomGenerator replay(77);
    const auto r = static_cast<int32_t>(replay.Next() % 101u);
    const size_t hops = KXPatterns::BaseAutoFinderPtr::HopFractions(1000.0f, r).size();
    ASSERT_GE(hops, 1u);

    CBasePattern* search = Started(Create(EPatternID::PATTERN_FIND_MUSHROOMS));
    // The slower walk is already in force after Start, before any step has run.
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[0].factor, 0.6f);
    // Look, first pause, per hop a move, a look and a pause, the skill, the speed, the pick-up.
    ASSERT_EQ(search->GetChildCount(), 2 + 3 * hops + 3);
    EXPECT_FLOAT_EQ(ChildAs<KXCommands::WaitCmd>(*search, 1)->GetDuration(), 0.5f);
    for (size_t hop = 0; hop < hops; ++hop) {
        // Each hop takes three children after the first two: the move at 2 + 3 * hop, the look
        // after it and the pause at 4 + 3 * hop.
        auto* move = ChildAs<KXCommands::MoveCmd>(*search, 2 + 3 * hop);
        ASSERT_NE(move, nullptr);
        const Ostrel::Geometry::CPoint at = move->GetTarget().GetStoredPoint();
        const float t = KXPatterns::BaseAutoFinderPtr::HopFractions(1000.0f, r)[hop];
        // The jitter reaches 150 on either side of the straight path; the extra half allows for
        // the stored point having whole coordinates.
        EXPECT_LE(std::abs(static_cast<float>(at.x) - (300.0f + 1000.0f * t)), 150.5f);
        EXPECT_LE(std::abs(static_cast<float>(at.y) - 200.0f), 150.5f);
        EXPECT_FLOAT_EQ(ChildAs<KXCommands::WaitCmd>(*search, 4 + 3 * hop)->GetDuration(), 0.5f);
    }
    auto* pick = ChildAs<KXCommands::ExecutePattern>(*search, search->GetChildCount() - 1);
    ASSERT_NE(pick, nullptr);
    auto* pickUp = dynamic_cast<KXPatterns::PickUpMushroom*>(pick->GetPattern());
    ASSERT_NE(pickUp, nullptr);
    EXPECT_EQ(pickUp->GetMushroom(), mushroom.get());
    // The amount goes with the work factor, which was set flat to 1 above.
    EXPECT_FLOAT_EQ(pickUp->GetAmount(), 1.0f);
    EXPECT_NE(ChildAs<KXCommands::AddUnitSkill>(*search, search->GetChildCount() - 3), nullptr);
    EXPECT_NE(ChildAs<KXCommands::CmdSetSpeedMul>(*search, search->GetChildCount() - 2), nullptr);
    ReleaseStarted();
    // The search was released before its own speed step could run, so stopping it has to restore
    // the factor.
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[0].factor, 1.0f);
}

TEST_F(BuildingSearchTest, SearchersClaimDifferentItemsAndGiveTheClaimBackWhenTheyStop)
{
    const ref_ptr<CFinderOwner> manager = AddObject(new CFinderOwner, EGGS_MANAGER);
    const ref_ptr<CListeningObject> nearEgg = AddObject(new CListeningObject, 4200, 320, 200);
    const ref_ptr<CListeningObject> farEgg = AddObject(new CListeningObject, 4201, 360, 200);
    // The far egg is added first, so taking the near one cannot come from the order of the list.
    manager->GetAutoFinder()->AddItem(farEgg.get());
    manager->GetAutoFinder()->AddItem(nearEgg.get());
    const ref_ptr<CKXUnit> second = MakeVillager(5002);

    // Reads the claimed egg from the pick-up pattern in the last child, and gives null when the
    // search ended in anything else.
    auto eggOf = [](CBasePattern* search) -> KXObjects::IGameObject* {
        auto* run = ChildAs<KXCommands::ExecutePattern>(*search, search->GetChildCount() - 1);
        auto* pick = run != nullptr ? dynamic_cast<KXPatterns::EggPickUpPtr*>(run->GetPattern()) : nullptr;
        return pick != nullptr ? pick->GetEgg() : nullptr;
    };
    CBasePattern* first = Started(Create(EPatternID::PATTERN_FIND_EGGS));
    EXPECT_EQ(eggOf(first), nearEgg.get());
    // The same villager again: its own claim.
    CBasePattern* again = Started(Create(EPatternID::PATTERN_FIND_EGGS));
    EXPECT_EQ(eggOf(again), nearEgg.get());
    // Set up by hand because Started always binds the pattern to the first villager.
    CBasePattern* other = Create(EPatternID::PATTERN_FIND_EGGS);
    other->SetUnit(second.get());
    other->Start();
    other->SetRunning(true);
    // The near egg is still claimed by the first villager, so the second one gets the egg that is
    // 60 away and not 20.
    EXPECT_EQ(eggOf(other), farEgg.get());
    other->Release();
    // Stopping gives the claims back: a third villager may take the near egg now.
    ReleaseStarted();
    const ref_ptr<CKXUnit> third = MakeVillager(5003);
    // Asks the finder directly, without a search pattern in between.
    EXPECT_EQ(manager->GetAutoFinder()->FindFor(third.get()).get(), nearEgg.get());
}

TEST_F(BuildingSearchTest, WithoutAFinderTheVillagerSearchesAtRandomAndSaysSoOnce)
{
    OstrelTest::CLogCapture capture;
    // Eggs appear twice on purpose: four searches but three kinds, hence the three warnings
    // expected at the end.
    const struct {
        int32_t id;
        int32_t range;
    } cases[] = {{EPatternID::PATTERN_FIND_EGGS, 400}, {EPatternID::PATTERN_FIND_TRASH, 850},
                 {EPatternID::PATTERN_FIND_EGGS, 400}, {EPatternID::PATTERN_FIND_MUSHROOMS, 850}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* search = dynamic_cast<KXPatterns::BaseAutoFinderPtr*>(Create(c.id));
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->GetRangeX(), c.range);
        EXPECT_EQ(search->GetRangeY(), c.range);
        EXPECT_EQ(search->GetPatternId(), c.id);
        Started(search);
        // With no item found there is nothing to pick up, yet the search still counts towards the
        // skill.
        EXPECT_EQ(CountOf<KXCommands::ExecutePattern>(*search), 0);
        EXPECT_EQ(CountOf<KXCommands::AddUnitSkill>(*search), 1);
        EXPECT_EQ(search->GetManager(), nullptr);
    }
    ReleaseStarted();
    EXPECT_EQ(capture.Count("holds no finder"), 3);
}

TEST_F(BuildingSearchTest, AVillagerWithTheItemInHandOnlyDeliversIt)
{
    // Food is delivered by a pattern run inside the search, whereas trash hands the villager over
    // to another pattern by its id.
    const struct {
        int32_t id;
        int32_t carry;
        bool assigned;
        int32_t next;
    } cases[] = {
        {EPatternID::PATTERN_FIND_MUSHROOMS, ECarryItem::CARRY_MUSHROOM, false, EPatternID::PATTERN_PUT_FOOD_TO_STORAGE},
        {EPatternID::PATTERN_FIND_EGGS, ECarryItem::CARRY_EGG, false, EPatternID::PATTERN_PUT_FOOD_TO_STORAGE},
        {EPatternID::PATTERN_FIND_TRASH, ECarryItem::CARRY_TRASH, true, EPatternID::PATTERN_THROW_TRASH_TO_DUMP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        m_unit->SetCarry(c.carry, 1.0f);
        CBasePattern* search = Started(Create(c.id));
        // One child means that the look, the hops and the pick-up are all left out.
        ASSERT_EQ(search->GetChildCount(), 1u);
        if (c.assigned) {
            auto* assign = ChildAs<KXCommands::AssignPattern>(*search, 0);
            ASSERT_NE(assign, nullptr);
            EXPECT_EQ(assign->GetPatternId(), c.next);
        } else {
            EXPECT_NE(ChildAs<KXCommands::ExecutePattern>(*search, 0), nullptr);
        }
    }
    ReleaseStarted();
}

TEST_F(BuildingSearchTest, TheSearchSavesOnlyItsEmptyChunk)
{
    CBasePattern* search = Create(EPatternID::PATTERN_FIND_TRASH);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { search->Serialize(archive); });
    // Exactly one empty chunk, unlike the build cycle, which writes the chunks of its base pattern
    // first.
    ASSERT_EQ(bytes.size(), 12u);
    int32_t id = 0;
    std::memcpy(&id, bytes.data(), 4);
    EXPECT_EQ(id, KXPatterns::BaseAutoFinderPtr::kChunkId);

    // A stored chunk with a body is read to its end; another id is refused.
    const std::vector<uint8_t> withBody = BehaviourTest::Write([](Ostrel::CArchive& archive) {
        archive.BeginChunk(Ostrel::CFileChunk(KXPatterns::BaseAutoFinderPtr::kChunkId, 0));
        // SerializeInt needs a variable it can refer to, not a literal. The temporary pointer
        // provides one that lives until the end of the statement.
        archive.SerializeInt(*std::make_unique<int32_t>(7));
        archive.EndChunk();
    });
    const std::vector<uint8_t> otherId = BehaviourTest::Write([](Ostrel::CArchive& archive) {
        archive.BeginChunk(Ostrel::CFileChunk(4661, 0));
        archive.EndChunk();
    });
    {
        Ostrel::CMemoryFile file(withBody.data(), static_cast<int>(withBody.size()));
        Ostrel::CArchive archive(file, false);
        EXPECT_NO_THROW(search->Serialize(archive));
        // The position at the end shows that the four bytes of the body were passed over and not
        // left in the file.
        EXPECT_EQ(file.Tell(), static_cast<int>(withBody.size()));
    }
    {
        Ostrel::CMemoryFile file(otherId.data(), static_cast<int>(otherId.size()));
        Ostrel::CArchive archive(file, false);
        // The id is checked on reading, so data that belongs to another type ends in an exception
        // and is not taken for a search.
        EXPECT_THROW(search->Serialize(archive), Ostrel::CException);
    }
    search->Release();
}

} // namespace

// Construction of a building: stage views from the layout, work steps, completion and its
// messages, hover, activation and the building's save record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/menu/MenuState.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/Balloons.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "game/world/units/BitMask2D.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::CRecordingBuilding;
using BuildingsTest::PlaceObject;
using KXObjects::CKXBuilding;
using Ostrel::ref_ptr;

// TEST_F takes the suite name from a class, hence the empty subclass. GoogleTest constructs a new
// fixture for each test, so levels, layouts and unit ids do not carry over.
class BuildingConstructionTest : public BuildingsTest::CBuildingsTest {};

// Calls the receiver directly instead of queueing through the dispatcher, so the effect is there
// on return and no Deliver is needed. The return value is the receiver's own answer.
bool Handle(KXObjects::IGameObject& receiver, int32_t id)
{
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, &receiver, id, nullptr, -1.0f));
    return receiver.HandleTelegram(telegram.get());
}

// Stands in for the menu stack the level asks before moving the camera. States are only added by
// SetMenuState; a test that wants an empty or different stack assigns the vector itself.
class CMenuStack final : public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t state, bool /*apply*/) override
    {
        states.push_back(state);
        return true;
    }
    bool HasAnyMenuState(std::span<const int32_t> wanted) const override
    {
        // True as soon as one recorded state is among the wanted ones; an empty stack or an empty
        // wanted list gives false.
        for (const int32_t state : states) {
            if (std::find(wanted.begin(), wanted.end(), state) != wanted.end()) {
                return true;
            }
        }
        return false;
    }
    std::vector<int32_t> states;
};

TEST_F(BuildingConstructionTest, ANewBuildingIsHiddenHoverableAndNotBegun)
{
    // Only constructed, with no Init and no layout, so these values come from the constructor
    // alone.
    CKXBuilding building;
    EXPECT_FALSE(building.IsVisible());
    EXPECT_TRUE(building.IsHoverAble());
    EXPECT_FALSE(building.IsConstructionBegun());
    EXPECT_EQ(building.GetConstructionState(), CKXBuilding::STATE_NOT_BUILT);
    EXPECT_EQ(building.GetProgress(), 0.0f);
    EXPECT_EQ(building.GetBuildVolume(), 0);
    EXPECT_EQ(building.GetStageCount(), 4);
    EXPECT_EQ(building.GetStageThreshold(), 0.25f);
    EXPECT_EQ(building.GetStageCurve(), nullptr);
    EXPECT_EQ(building.GetProgressBalloon(), nullptr);
    EXPECT_EQ(building.GetUpgrades(), nullptr);
    EXPECT_EQ(building.GetMaterialsId(), 0);
}

// One state of its own ("STATE_0"), then "BUILD", "BUILD_0" and "BUILD_1": the stage views are
// the last three, and the progress picks index c - 1 - stage.
TEST_F(BuildingConstructionTest, TheStageViewsFollowTheStatesAndTheProgressPicksOne)
{
    PlaceObject* house = Group("HOUSE_1");
    SubGroup(house, "STATE_0");
    SubGroup(house, "BUILD");
    SubGroup(house, "BUILD_0");
    SubGroup(house, "BUILD_1");
    // This view belongs to another prefix and must not count: five subgroups are added, yet the
    // building has four states and three stages.
    SubGroup(house, "UPG_BUILD");
    const ref_ptr<CKXBuilding> building = Make(new CKXBuilding, house, HOUSE_1);
    ASSERT_EQ(building->GetStates().size(), 4u);
    EXPECT_EQ(building->GetStageCount(), 3);
    EXPECT_EQ(building->GetMaterialsId(), HOUSE_1_MATER);
    ASSERT_NE(building->GetProgressBalloon(), nullptr);
    // The text before any hover has set a percentage.
    EXPECT_EQ(building->GetProgressBalloon()->GetText(), Ostrel::CString("000"));

    const struct {
        float progress;
        int32_t state;
    } cases[] = {{0.0f, 3}, {0.4f, 3}, {0.5f, 2}, {0.99f, 2}, {1.0f, 1}};
    // With four states and three stages, progress 0.4 gives 2 x 0.4 = 0.8, stage 0, so index 4 - 1
    // - 0 = 3. Progress 0.99 gives 1.98, still stage 1 and index 2; only 1.0 reaches stage 2 and
    // index 1, the plain "BUILD" view.
    for (const auto& c : cases) {
        building->SetProgress(c.progress);
        building->UpdateStageView();
        EXPECT_EQ(building->GetCurrentState(), c.state) << c.progress;
    }

    // The upgrade prefix finds only its own views.
    const ref_ptr<CKXBuilding> upgrade(new CKXBuilding);
    // The prefix has to be set before Init, which looks up the stage views in the layout. This
    // building bypasses Make, so it is not in the fixture's list and needs its own Shutdown.
    upgrade->SetLayoutPrefix("UPG_");
    upgrade->Init(&level, house, 0);
    EXPECT_EQ(upgrade->GetStageCount(), 1);
    upgrade->Shutdown();

    // A single object keeps its one state and four stages; a group without views has none.
    const ref_ptr<CKXBuilding> single = Make(new CKXBuilding, layout.Object("SINGLE", {0, 0, 10, 10}), 0);
    EXPECT_EQ(single->GetStageCount(), 4);
    // Full progress means the last of four stages, but there is just one state to show, so the
    // index has to stay 0.
    single->SetProgress(1.0f);
    single->UpdateStageView();
    EXPECT_EQ(single->GetCurrentState(), 0);
    const ref_ptr<CKXBuilding> bare = Make(new CKXBuilding, Group("BARE"), 0);
    EXPECT_EQ(bare->GetStageCount(), 0);
    // With no states there is no valid index, so the update must leave the building alone.
    bare->UpdateStageView();
    EXPECT_TRUE(bare->GetStates().empty());
}

TEST_F(BuildingConstructionTest, TheLayoutPropertiesSetVolumeAndProgressWithinTheirRanges)
{
    const struct {
        int32_t volume;
        float progress;
        int32_t expectedVolume;
        float expectedProgress;
    } cases[] = {{40, 0.5f, 40, 0.5f}, {-3, 2.0f, 0, 1.0f}, {7, std::nanf(""), 7, 0.0f}};
    for (const auto& c : cases) {
        ControlsTest::CTestObject object = layout.Object("SITE", {0, 0, 10, 10});
        object.Int("BuildVolume", c.volume).Float("BuildProgress", c.progress);
        const ref_ptr<CKXBuilding> building = Make(new CKXBuilding, object, 0);
        EXPECT_EQ(building->GetBuildVolume(), c.expectedVolume) << c.volume;
        EXPECT_EQ(building->GetProgress(), c.expectedProgress) << c.volume;
    }
}

TEST_F(BuildingConstructionTest, TheStageCountMakesStepKeysAndACountBelowOneIsOne)
{
    CKXBuilding building;
    building.SetStageCount(4);
    const auto& keys = building.GetStageCurve()->GetKeys();
    ASSERT_EQ(keys.size(), 4u);
    // Keys are spaced by 1 / (count - 1), so the first stage starts at 0 and the last exactly at
    // 1. Four stages give steps of one third, each key holding its own index.
    const float times[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (size_t index = 0; index < keys.size(); ++index) {
        EXPECT_FLOAT_EQ(keys[index].time, times[index]);
        EXPECT_EQ(keys[index].value, static_cast<int32_t>(index));
    }
    // Just past the second key at one third, so a step curve gives 1 without blending towards 2.
    building.SetProgress(0.34f);
    EXPECT_EQ(building.GetCurrentStage(), 1);
    building.SetProgress(1.0f);
    EXPECT_EQ(building.GetCurrentStage(), 3);

    OstrelTest::CLogCapture capture;
    // A count of 1 is valid and logs nothing, while 0 and -5 each log once, which makes the two
    // messages expected below. One stage still yields two keys, both with value 0, so the spacing
    // never divides by zero.
    for (const int32_t count : {1, 0, -5}) {
        building.SetStageCount(count);
        EXPECT_EQ(building.GetStageCount(), 1);
        ASSERT_EQ(building.GetStageCurve()->GetKeys().size(), 2u) << count;
        EXPECT_EQ(building.GetStageCurve()->GetKeys()[1].value, 0);
    }
    EXPECT_EQ(capture.Count("construction stages; one is used"), 2);

    // Without a curve the stage is (count - 1) x progress.
    CKXBuilding plain;
    // The default count of four applies: 3 x 0.7 = 2.1, cut to stage 2.
    plain.SetProgress(0.7f);
    EXPECT_EQ(plain.GetCurrentStage(), 2);
}

// Volume 10 and a work factor of exactly 1.0: the fifth step crosses half and sends message 10
// a second later, the tenth reaches 1.0000001 and completes; a step over both only completes.
TEST_F(BuildingConstructionTest, WorkStepsSendHalfBuiltOnceAndCompleteAtFullProgress)
{
    // The level must be running before construction, because completion sends no messages while it
    // is not.
    level.SetRunning(true);
    const ref_ptr<CKXUnit> unit = Builder(1.0f);
    const ref_ptr<CRecordingBuilding> site = Make(new CRecordingBuilding, nullptr, HOUSE_2);
    site->SetBuildVolume(10);
    site->BeginConstruction(0.0f);
    // Taken after BeginConstruction, so that messages queued by the beginning itself do not
    // disturb the count.
    const size_t queued = level.GetTelegramDispatcher().GetQueuedCount();
    for (int step = 1; step <= 9; ++step) {
        site->AddBuildWork(unit.get());
        EXPECT_EQ(site->GetConstructionState(), CKXBuilding::STATE_BUILDING) << step;
        // Each step adds 1.0 / 10. Steps one to four queue nothing, the fifth queues the
        // half-built message, and steps six to nine must not queue it again.
        EXPECT_EQ(level.GetTelegramDispatcher().GetQueuedCount(), queued + (step >= 5 ? 1u : 0u)) << step;
    }
    // Direct calls of AddBuildWork have passed no message to the building yet; the half-built one
    // is still waiting in the queue.
    EXPECT_TRUE(site->heard.empty());
    site->AddBuildWork(unit.get());
    EXPECT_EQ(site->GetConstructionState(), CKXBuilding::STATE_BUILT);
    // Progress is held at exactly 1, although the sum of the ten steps lies slightly above it.
    EXPECT_EQ(site->GetProgress(), 1.0f);
    EXPECT_EQ(site->built, 1);
    Deliver();
    // Completion comes out ahead of the half-built message, which was queued earlier but with a
    // delay of a second. Order of arrival therefore does not follow order of building.
    EXPECT_EQ(site->heard, (std::vector<int32_t>{9, 10}));

    const ref_ptr<CRecordingBuilding> leap = Make(new CRecordingBuilding, nullptr, HOUSE_3);
    leap->SetBuildVolume(1);
    leap->BeginConstruction(0.45f);
    // Made only now, because Builder replaces the shared factor curve that the steps above rely
    // on. One step takes 0.45 to 0.45 + 0.75 / 1 = 1.2, past both the half and the end.
    const ref_ptr<CKXUnit> strong = Builder(0.75f);
    leap->AddBuildWork(strong.get());
    Deliver();
    EXPECT_EQ(leap->heard, std::vector<int32_t>{9});
    EXPECT_EQ(leap->GetProgress(), 1.0f);
    EXPECT_EQ(leap->GetConstructionState(), CKXBuilding::STATE_BUILT);
}

// Message 9 of a building with a volume moves the camera, plays the sound and tells the listener
// at the next pass only while the player leaves things alone; the listener hears it always.
TEST_F(BuildingConstructionTest, CompletionWithAVolumeMovesTheCameraOnlyWhileThePlayerRests)
{
    level.SetRunning(true);
    const ref_ptr<BuildingsTest::CListener> listener = Listener();
    CMenuStack stack;
    // The level is given a pointer to a local object, so it must be cleared before this test
    // returns.
    level.SetMenuStateStack(&stack);
    const struct {
        bool resting;
        int32_t state;
        bool moves;
    } cases[] = {{true, 0, true}, {false, 0, false}, {true, SHOW_HINT_DLG, false}, {true, DUMMY_TASK_APPEAR, false}};
    int32_t id = 9001;
    for (const auto& c : cases) {
        // Clears the camera movement of the previous row; otherwise a row expecting CAMERA_NONE
        // could see an old mode.
        level.StopCameraFollow();
        // A rest time of 0 has already run out, while 1.0 leaves the player still counted as busy.
        level.RestartCameraRest(c.resting ? 0.0f : 1.0f);
        // State 0 in the table means an empty stack, so no state is assigned for it.
        stack.states.assign(c.state != 0 ? 1 : 0, c.state);
        listener->heard.clear();
        // A new id for each row keeps the sites apart, since the earlier ones stay registered
        // until TearDown.
        const ref_ptr<CRecordingBuilding> site = Make(new CRecordingBuilding, nullptr, id++);
        site->SetBuildVolume(5);
        site->BeginConstruction(0.0f);
        site->CompleteConstruction();
        EXPECT_EQ(site->built, 1);
        EXPECT_EQ(level.GetCameraMode(), c.moves ? CKXLevel::CAMERA_GO_TO_LOCKED : CKXLevel::CAMERA_NONE) << c.state;
        // The listener's copy travels through the dispatcher, so nothing may arrive before
        // Deliver, even though OnBuilt has already run.
        EXPECT_TRUE(listener->heard.empty());
        Deliver();
        EXPECT_EQ(listener->heard, std::vector<int32_t>{9}) << c.state;
    }
    level.StopCameraFollow();
    level.SetMenuStateStack(nullptr);

    // Without a volume: neither camera nor listener.
    listener->heard.clear();
    // The camera is rested and no menu stack is set, so the missing volume is the only thing left
    // that can stop the movement.
    level.RestartCameraRest(0.0f);
    const ref_ptr<CRecordingBuilding> free = Make(new CRecordingBuilding, nullptr, id++);
    free->BeginConstruction(0.0f);
    Deliver();
    EXPECT_EQ(level.GetCameraMode(), CKXLevel::CAMERA_NONE);
    EXPECT_TRUE(listener->heard.empty());
}

// A building without volume completed from state 0 or 2 passes completion once (OnBuilt once),
// and one begun at full progress with a volume is built at once instead of waiting for work.
TEST_F(BuildingConstructionTest, EveryWayOfCompletingRunsOnBuiltOnce)
{
    level.SetRunning(true);
    const ref_ptr<CRecordingBuilding> free = Make(new CRecordingBuilding, nullptr, 9101);
    // With volume 0 there is no work to wait for, so beginning completes the building in the same
    // call.
    free->BeginConstruction(0.0f);
    EXPECT_EQ(free->built, 1);
    EXPECT_EQ(free->GetConstructionState(), CKXBuilding::STATE_BUILT);
    // From state 2: message 57 on a visible building completes it again, once.
    EXPECT_TRUE(Handle(*free, KXObjects::ETelegramID::NEW_GAME));
    // The counter runs on over the building's life. "Once" means one call per completion: the
    // message makes it 2 and the direct call 3.
    EXPECT_EQ(free->built, 2);
    free->CompleteConstruction();
    EXPECT_EQ(free->built, 3);

    const ref_ptr<CRecordingBuilding> hidden = Make(new CRecordingBuilding, nullptr, 9102);
    // This building was never begun and is therefore still hidden; the same message that completed
    // the visible one must leave it untouched.
    Handle(*hidden, KXObjects::ETelegramID::NEW_GAME);
    EXPECT_EQ(hidden->built, 0);
    EXPECT_FALSE(hidden->IsConstructionBegun());

    const ref_ptr<CRecordingBuilding> full = Make(new CRecordingBuilding, nullptr, 9103);
    full->SetBuildVolume(40);
    // Full progress overrides the volume of 40: no work step could ever push it further, so
    // waiting for one would leave the site unfinished.
    full->BeginConstruction(1.0f);
    EXPECT_EQ(full->GetConstructionState(), CKXBuilding::STATE_BUILT);
    EXPECT_EQ(full->built, 1);
    EXPECT_TRUE(full->IsActive());

    // While the level starts, completion sends nothing and leaves the progress.
    level.SetRunning(false);
    const ref_ptr<CRecordingBuilding> starting = Make(new CRecordingBuilding, nullptr, 9104);
    starting->SetProgress(0.3f);
    starting->SetActive(true);
    EXPECT_EQ(starting->GetConstructionState(), CKXBuilding::STATE_BUILT);
    EXPECT_EQ(starting->built, 0);
    EXPECT_EQ(starting->GetProgress(), 0.3f);
}

TEST_F(BuildingConstructionTest, BeginningShowsThePileAndCompletionHidesIt)
{
    level.SetRunning(true);
    const ref_ptr<KXObjects::CGamePlaceObject> pile = Make(new KXObjects::CGamePlaceObject, nullptr, HOUSE_2_MATER);
    // Hidden first, so that a visible pile later can only be the result of the beginning. The
    // hover flag is switched off below for the same reason.
    pile->SetVisible(false);
    const ref_ptr<CRecordingBuilding> site = Make(new CRecordingBuilding, nullptr, HOUSE_2);
    // Links the site to the pile by id; the pile is already registered in the level under that id.
    site->SetMaterialsId(HOUSE_2_MATER);
    site->SetBuildVolume(3);
    site->SetHoverAble(false);
    site->OnBuy();
    EXPECT_TRUE(site->IsVisible());
    EXPECT_TRUE(site->IsHoverAble());
    EXPECT_TRUE(pile->IsVisible());
    EXPECT_FALSE(site->IsActive());
    // Bought again, or begun by message 15 while under construction: nothing changes.
    site->SetProgress(0.6f);
    site->OnBuy();
    Handle(*site, KXObjects::ETelegramID::CONSTRUCTION_BEGIN);
    EXPECT_EQ(site->GetProgress(), 0.6f);
    site->CompleteConstruction();
    EXPECT_FALSE(pile->IsVisible());
    EXPECT_TRUE(site->IsActive());
    // Message 15 puts a finished building back under construction at 0.
    Handle(*site, KXObjects::ETelegramID::CONSTRUCTION_BEGIN);
    EXPECT_EQ(site->GetConstructionState(), CKXBuilding::STATE_BUILDING);
    EXPECT_EQ(site->GetProgress(), 0.0f);
    EXPECT_TRUE(pile->IsVisible());
}

TEST_F(BuildingConstructionTest, HoverShowsThePercentageAndTheCheatCompletes)
{
    level.SetRunning(true);
    PlaceObject* group = Group("SITE");
    Member(SubGroup(group, "BUILD", {0, 0, 100, 100}), "HIT_TEST", {0, 0, 100, 100});
    const ref_ptr<CKXBuilding> site = Make(new CKXBuilding, group, 9201);
    site->SetBuildVolume(10);
    // Just below full, so the site is still under construction, and 99.9 percent must be cut to 99
    // rather than rounded to 100.
    site->BeginConstruction(0.999f);
    EXPECT_TRUE(site->OnMouseOver(false));
    EXPECT_EQ(site->GetProgressBalloon()->GetText(), Ostrel::CString("99%"));
    site->SetProgress(0.0f);
    site->OnMouseOver(false);
    EXPECT_EQ(site->GetProgressBalloon()->GetText(), Ostrel::CString("0%"));
    site->OnMouseLeave();

    // While the flag is set, hovering itself completes the site. It is cleared afterwards so that
    // the next hover tests the ordinary path of a finished building.
    level.SetEventFlag(ELevelEvent::CHEAT_BUILD_COMPLETE, 1);
    site->OnMouseOver(false);
    EXPECT_EQ(site->GetConstructionState(), CKXBuilding::STATE_BUILT);
    level.SetEventFlag(ELevelEvent::CHEAT_BUILD_COMPLETE, 0);
    // Built: the placed object's hover, the balloon left as it was.
    site->GetProgressBalloon()->SetText("x");
    site->OnMouseOver(false);
    EXPECT_EQ(site->GetProgressBalloon()->GetText(), Ostrel::CString("x"));
    EXPECT_EQ(site->HitTest(50, 50), true);
    // This point lies inside the group, which is 200 wide, but outside the 100 wide "HIT_TEST"
    // area, so the area decides and not the group's rectangle.
    EXPECT_EQ(site->HitTest(150, 50), false);
}

TEST_F(BuildingConstructionTest, TheStageViewOfTheProgressBlocksTheWalkGrid)
{
    PlaceObject* group = Group("SITE");
    PlaceObject* built = SubGroup(group, "BUILD", {0, 0, 64, 64});
    // Only the finished view carries a block. With two states, progress 0 shows index 1,
    // "BUILD_0", and progress 1 shows index 0, "BUILD".
    Member(built, "BLOCK", {0, 0, 64, 64});
    SubGroup(group, "BUILD_0", {0, 0, 64, 64});
    const ref_ptr<CKXBuilding> site = Make(new CKXBuilding, group, 9301);
    site->SetBuildVolume(10);
    site->BeginConstruction(0.0f);
    CBitMask2D grid(KXObjects::CGameObjectState::kGridColumns, KXObjects::CGameObjectState::kGridRows);
    site->MarkPathBlocks(&grid);
    EXPECT_EQ(grid.CountBlocked(), 0);
    site->SetProgress(1.0f);
    // UpdateStageView is not called in between, so the marks must follow the new progress. The
    // grid can be reused because the first call was checked to leave it empty.
    site->MarkPathBlocks(&grid);
    EXPECT_GT(grid.CountBlocked(), 0);
    EXPECT_TRUE(Handle(*site, KXObjects::ETelegramID::HALF_BUILT));
}

TEST_F(BuildingConstructionTest, TheRecordRestoresConstructionAndSkipsAMissingManager)
{
    PlaceObject* group = Group("SITE");
    SubGroup(group, "BUILD");
    SubGroup(group, "BUILD_0");
    const ref_ptr<CKXBuilding> site = Make(new CKXBuilding, group, 9401);
    site->SetBuildVolume(60);
    site->BeginConstruction(0.3f);
    site->UpdateStageView();
    const std::vector<uint8_t> bytes = Save(*site);
    // The building chunk closes the record: progress, state, begun, volume, and 0 for no manager.
    const uint8_t tail[] = {0x33, 0xAA, 0, 0, 0, 0, 0, 0, 17, 0, 0, 0, 0x9A, 0x99, 0x99, 0x3E, 1, 0, 0, 0, 1,
                            60,   0,    0, 0, 0, 0, 0, 0};
    ASSERT_GE(bytes.size(), sizeof tail);
    // Compared from the end of the record, so the parts written ahead of the building chunk may
    // change length without upsetting this test.
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, tail, sizeof tail), 0);

    const ref_ptr<CKXBuilding> read = Make(new CKXBuilding, group, 9402);
    EXPECT_EQ(Load(*read, bytes), "(none)");
    EXPECT_FLOAT_EQ(read->GetProgress(), 0.3f);
    EXPECT_EQ(read->GetConstructionState(), CKXBuilding::STATE_BUILDING);
    EXPECT_TRUE(read->IsConstructionBegun());
    EXPECT_EQ(read->GetBuildVolume(), 60);
    // Reading must also bring the shown view and the sort key in line with the saved building, not
    // just the stored numbers.
    EXPECT_EQ(read->GetCurrentState(), site->GetCurrentState());
    EXPECT_EQ(read->GetSortKey(), site->GetSortKey());

    // Another id, and every cut, fail without reading past the record.
    std::vector<uint8_t> wrong = bytes;
    // Changes the first byte of the building chunk, so its id no longer matches and the read has
    // to throw instead of taking the contents.
    wrong[bytes.size() - sizeof tail] = 0x34;
    EXPECT_EQ(Load(*read, wrong), "");
    // Runs from a record with the whole chunk missing to one that is a single byte short, 29
    // lengths in all. Each must throw, so any text but "(none)" is accepted.
    for (size_t cut = bytes.size() - sizeof tail; cut < bytes.size(); ++cut) {
        // A new target for each length, because a failed read may leave a building half filled and
        // colour the next attempt.
        const ref_ptr<CKXBuilding> target = Make(new CKXBuilding, group, 0);
        EXPECT_NE(Load(*target, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))), "(none)")
            << cut;
    }
}

} // namespace

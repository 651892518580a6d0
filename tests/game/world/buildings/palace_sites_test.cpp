// The palace with its repair and explosion, the church, the pier and the two bridges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/buildings/KXSiteBuildings.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::PlaceObject;
using KXObjects::CKXBuilding;
using KXObjects::CKXPalaceExplosion;
using KXObjects::CKXPalaceRepair;
using Ostrel::ref_ptr;

// Shares the layouts and helpers of the site tests. The explosion helpers depend on order: the
// level map with its layer and sub-scene has to be in place before the explosion object is made.
class PalaceSitesTest : public BuildingsTest::CBuildingsTest {
protected:
    // A repair group whose "BUILD_STATES" holds the overlays.
    PlaceObject* RepairGroup(int overlays)
    {
        // The overlay count must be at least 1, because the states group is created with a first
        // member. A test that needs an empty group has to build it by hand.
        PlaceObject* group = Group("PALACE_REPAIR");
        SubGroup(group, "BUILD", {0, 0, 100, 100});
        PlaceObject* states = SubGroup(group, CKXPalaceRepair::kStatesGroup, {0, 0, 100, 100});
        // SubGroup gave the states group its first member; the other overlays follow it.
        for (int i = 1; i < overlays; ++i) {
            Member(states, ("RUIN_" + std::to_string(i)).c_str(), {i * 10, 0, i * 10 + 10, 10});
        }
        return group;
    }
    // Drops a new villager on the object and returns the pattern it got, 0 for none. The answer of
    // UseByUnit() goes to the optional flag, as an object can take a villager without giving a
    // pattern.
    int32_t GiveTo(KXObjects::IGameObject& object, bool* taken = nullptr)
    {
        const ref_ptr<CKXUnit> unit = Builder(1.0f);
        const bool answer = object.UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0);
        if (taken != nullptr) {
            *taken = answer;
        }
        return PatternOf(*unit);
    }
    // The placed objects of a level map look up their hint outlines.
    void MapLayers()
    {
        // The layer is added only when it is absent, so a test may call this repeatedly on the
        // same layout.
        if (layout.File().FindLayer("HintObjects") == nullptr) {
            layout.AddLayer("HintObjects");
        }
    }
    // The level map's layer and sub-scene of the explosion, of the length in seconds.
    void ExplosionScene(double length)
    {
        MapLayers();
        layout.AddLayer(CKXPalaceExplosion::kSceneName);
        const ref_ptr<Ostrel::Scene::CSubScene> scene(new Ostrel::Scene::CSubScene());
        // The sub-scene and the layer carry the same name. The test without layer or scene shows
        // that the layer alone does not let the explosion play.
        scene->SetName(CKXPalaceExplosion::kSceneName);
        scene->SetLength(length);
        layout.File().GetScene()->AddSubScene(scene.get());
        level.SetLevelMap(&layout.File());
    }
    ref_ptr<CKXPalaceExplosion> Explosion()
    {
        // An object already standing under the explosion's id is removed first, so that the id
        // leads to the new one. This lets a test load a save into a fresh explosion on the same
        // level.
        if (const ref_ptr<KXObjects::IGameObject> old = level.GetObjectByID(PALACE_EXPLOSION)) {
            level.RemoveObject(old.get());
        }
        return Make(new CKXPalaceExplosion, Group("PALACE_EXPLOSION"), PALACE_EXPLOSION);
    }
    static void Step(KXObjects::IGameObject& object, float dt, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            object.Update(dt, 0.0f);
        }
    }
    // The last chunk header of a record: {id, version, size}.
    static std::array<int32_t, 3> Tail(const std::vector<uint8_t>& bytes, size_t payload)
    {
        std::array<int32_t, 3> header{};
        // The header takes the 12 bytes before the payload, so with a payload of 4 it begins 16
        // bytes before the end. Copying the bytes avoids reading integers from an address that may
        // not be aligned.
        std::memcpy(header.data(), bytes.data() + bytes.size() - payload - 12, 12);
        return header;
    }
};

TEST_F(PalaceSitesTest, NewObjectsStartAsTheirKindsSay)
{
    // The volumes are set before the table below builds its objects, because the constructors read
    // them. The palace and the chest bridge have no such define here and start at 0.
    CDef::Get(KXDef::BUILD_PALACE_REPAIR_VOLUME).intValue = 150;
    CDef::Get(KXDef::BUILD_CHURCH_VOLUME).intValue = 120;
    CDef::Get(KXDef::BUILD_PIER_VOLUME).intValue = 40;
    CDef::Get(KXDef::BUILD_BRIDGE_VOLUME).intValue = 30;
    const struct {
        ref_ptr<CKXBuilding> building;
        bool visible;
        int32_t volume;
    } cases[] = {
        {ref_ptr<CKXBuilding>(new KXObjects::CKXPalace), true, 0},
        {ref_ptr<CKXBuilding>(new CKXPalaceRepair), false, 150},
        {ref_ptr<CKXBuilding>(new KXObjects::CKXChurch), false, 120},
        {ref_ptr<CKXBuilding>(new KXObjects::CKXPier), false, 40},
        {ref_ptr<CKXBuilding>(new KXObjects::CKXBridge), false, 30},
        {ref_ptr<CKXBuilding>(new KXObjects::CKXChestBridge), false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.building->IsVisible(), c.visible);
        EXPECT_TRUE(c.building->IsHoverAble());
        EXPECT_EQ(c.building->GetBuildVolume(), c.volume);
        EXPECT_EQ(c.building->GetConstructionState(), 0);
    }
    const ref_ptr<CKXPalaceExplosion> explosion(new CKXPalaceExplosion);
    EXPECT_FALSE(explosion->IsActive());
    EXPECT_FALSE(explosion->IsVisible());
    EXPECT_FALSE(explosion->IsHoverAble());
    EXPECT_EQ(explosion->GetExplosionTime(), 0.0f);
    // The explosion takes a villager dropped on it even before it was started or placed.
    EXPECT_TRUE(explosion->UseByUnit(ref_ptr<KXObjects::IGameObject>(Builder(1.0f).get()), 0, 0));
}

TEST_F(PalaceSitesTest, ThePalaceNumbersItsUpgradesAndSendsVillagersToTheRepairWhileItIsUnderWay)
{
    PlaceObject* group = Group("PALACE");
    SubGroup(group, "BUILD", {0, 0, 100, 100});
    // The groups are added out of order on purpose. The expected list shows that the ids go by the
    // prefix and not by the place in the layout.
    for (const char* name : {"UPG1_BUILD", "UPG_BUILD", "UPG0_BUILD"}) {
        SubGroup(group, name, {0, 0, 20, 20});
    }
    const ref_ptr<KXObjects::CKXPalace> palace = Make(new KXObjects::CKXPalace, group, PALACE);
    ASSERT_NE(palace->GetUpgrades(), nullptr);
    std::vector<std::pair<std::string, int32_t>> upgrades;
    for (const auto& upgrade : palace->GetUpgrades()->GetUpgrades()) {
        upgrades.emplace_back(upgrade->pObject->GetLayoutPrefix().c_str(), upgrade->pObject->GetId());
    }
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"UPG_", PALACE_UP_FLOWERS}, {"UPG0_", PALACE_UP_COLOR}, {"UPG1_", PALACE_UP_DECOR}};
    EXPECT_EQ(upgrades, expected);

    const ref_ptr<CKXPalaceRepair> repair = Make(new CKXPalaceRepair, RepairGroup(5), PALACE_REPAIR);
    // A repair with a volume has work to do, so the progress set below decides between under way
    // and finished.
    repair->SetBuildVolume(10);
    bool taken = false;
    // Before the repair is bought: nothing to build, and the trash is the trash subsystem's.
    EXPECT_EQ(GiveTo(*palace, &taken), 0);
    EXPECT_TRUE(taken);
    // Not yet bought, the repair leaves the villager to others by answering false, while the
    // palace takes the villager and does nothing.
    EXPECT_EQ(GiveTo(*repair, &taken), 0);
    EXPECT_FALSE(taken);
    repair->OnBuy();
    repair->SetProgress(0.5f);
    // The palace gives the pattern of the repair, which is a separate object standing on the level
    // under its own id. At full progress the palace goes back to giving none.
    EXPECT_EQ(GiveTo(*palace, &taken), EPatternID::PATTERN_BUILD_PALACE_REPAIR);
    EXPECT_TRUE(taken);
    EXPECT_EQ(GiveTo(*repair, &taken), EPatternID::PATTERN_BUILD_PALACE_REPAIR);
    EXPECT_TRUE(taken);
    repair->SetProgress(1.0f);
    EXPECT_EQ(GiveTo(*palace, &taken), 0);
    EXPECT_TRUE(taken);
}

TEST_F(PalaceSitesTest, TheRepairLosesItsOverlaysFromTheHighestDown)
{
    const ref_ptr<CKXPalaceRepair> repair = Make(new CKXPalaceRepair, RepairGroup(5), PALACE_REPAIR);
    ASSERT_EQ(repair->GetBuildStates().size(), 5u);
    EXPECT_EQ(repair->GetStageCount(), 5);
    const struct {
        float progress;
        int32_t shown;
    } cases[] = {{0.0f, 4}, {0.1f, 4}, {0.25f, 3}, {0.3f, 3}, {0.6f, 2}, {0.9f, 1}, {1.0f, 0}};
    // The counts follow 4 minus the whole part of 4 * progress. At 0.3 that is 4 - 1 = 3, at 0.6
    // it is 4 - 2 = 2, and the last overlay goes only at exactly 1.0. Five stages thus show at
    // most four overlays.
    for (const auto& c : cases) {
        repair->SetProgress(c.progress);
        EXPECT_EQ(repair->GetShownOverlayCount(), c.shown) << c.progress;
    }
    // It shows with the explosion and takes no hover once built.
    EXPECT_FALSE(repair->IsVisible());
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    // The event flag alone changes nothing visible. The repair looks at it in its update.
    repair->Update(0.1f, 0.0f);
    EXPECT_TRUE(repair->IsVisible());
    repair->OnBuilt();
    EXPECT_FALSE(repair->IsHoverAble());
}

TEST_F(PalaceSitesTest, ARepairWithoutOverlaysHasOneStageAndTheLevelGoesOn)
{
    OstrelTest::CLogCapture capture;
    // An empty "BUILD_STATES" would leave the stage curve without an end.
    PlaceObject* empty = Group("PALACE_REPAIR");
    PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
    // The group is made through the document's factory because SubGroup() would put a member into
    // it.
    PlaceSDK::CPlaceObject* states = document.GetFactory()->CreateGroupObject(&document);
    states->m_name = CKXPalaceRepair::kStatesGroup;
    document.GetFactory()->AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(empty->GetObject()), states);
    const ref_ptr<CKXPalaceRepair> none = Make(new CKXPalaceRepair, empty, 9401);
    EXPECT_TRUE(none->GetBuildStates().empty());
    EXPECT_EQ(none->GetStageCount(), 1);
    EXPECT_EQ(none->GetShownOverlayCount(), 0);

    // Here the states group is absent altogether. The start writes one line and goes on with a
    // single stage instead of failing.
    const ref_ptr<CKXPalaceRepair> missing = Make(new CKXPalaceRepair, Group("RUINS"), 9403);
    EXPECT_EQ(missing->GetStageCount(), 1);
    EXPECT_EQ(capture.Count("Can't find child object 'BUILD_STATES' in Group 'RUINS'"), 1);

    // A plain object in place of a group is the third broken layout. The three repairs use
    // different ids so that they can stand on the level together.
    const ref_ptr<CKXPalaceRepair> single = Make(new CKXPalaceRepair, layout.Object("RUIN", {0, 0, 5, 5}).View(), 9402);
    EXPECT_EQ(single->GetStageCount(), 1);
    EXPECT_EQ(capture.Count("Incompatible region type in 'RUIN', GroupObject requested"), 1);
}

TEST_F(PalaceSitesTest, TheExplosionPlaysOnceWithTheInputLockedAndResumesAfterALoad)
{
    ExplosionScene(3.0);
    const ref_ptr<CKXPalaceExplosion> explosion = Explosion();
    ASSERT_TRUE(explosion->CanPlay());
    // Two seconds without the event flag must neither start the explosion nor touch the input.
    Step(*explosion, 0.5f, 4);
    EXPECT_FALSE(explosion->IsActive());
    EXPECT_FALSE(level.IsInputLocked());

    level.SetSpeedMode(1);
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    // The starting update locks the input and sets the speed mode back to 0, but its 0.5 s do not
    // count towards the playing time.
    explosion->Update(0.5f, 0.0f);
    // It shows from the next frame on.
    EXPECT_FALSE(explosion->IsVisible());
    EXPECT_TRUE(level.IsInputLocked());
    EXPECT_EQ(level.GetSpeedMode(), 0);
    EXPECT_EQ(explosion->GetExplosionTime(), 0.0f);
    // Once started it plays to the end whatever the flag does.
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 0);
    // Five steps of 0.5 s give 2.5 s, which is still short of the scene's 3 s, so the lock has to
    // hold.
    Step(*explosion, 0.5f, 5);
    EXPECT_FLOAT_EQ(explosion->GetExplosionTime(), 2.5f);
    EXPECT_TRUE(explosion->IsVisible());
    EXPECT_TRUE(level.IsInputLocked());

    // A save now resumes from 2.5 s with the lock set again.
    const std::vector<uint8_t> saved = Save(*explosion);
    // The explosion's own chunk is the last of the record and holds 4 bytes, the playing time.
    EXPECT_EQ((Tail(saved, 4)), (std::array<int32_t, 3>{0x0123, 0, 4}));
    const ref_ptr<CKXPalaceExplosion> loaded = Explosion();
    // The first explosion left the input locked. Clearing the lock here makes the later check
    // prove that the loaded one sets it itself.
    level.SetScriptLock(false);
    ASSERT_EQ(Load(*loaded, saved), "(none)");
    EXPECT_FLOAT_EQ(loaded->GetExplosionTime(), 2.5f);
    EXPECT_FALSE(loaded->IsActive());
    level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
    // Loading restores the time but not the activity. As on a first start, this update only begins
    // and locks, and the next one moves the time from 2.5 to 2.75 s.
    loaded->Update(0.25f, 0.0f);
    EXPECT_TRUE(level.IsInputLocked());
    loaded->Update(0.25f, 0.0f);
    EXPECT_TRUE(loaded->IsActive());
    EXPECT_FLOAT_EQ(loaded->GetExplosionTime(), 2.75f);
    // The sub-scene ends at 3 s.
    loaded->Update(0.25f, 0.0f);
    // 2.75 + 0.25 reaches the length of 3 s. The end gives the input back and replaces the time by
    // the finished mark, which is what the save carries from now on.
    EXPECT_FALSE(loaded->IsActive());
    EXPECT_FALSE(level.IsInputLocked());
    EXPECT_EQ(loaded->GetExplosionTime(), CKXPalaceExplosion::kFinished);

    // Finished, it never starts again, also after a save and a load.
    const ref_ptr<CKXPalaceExplosion> again = Explosion();
    ASSERT_EQ(Load(*again, Save(*loaded)), "(none)");
    // The event flag is still set from above, so it is the finished mark in the record that keeps
    // this one from starting.
    Step(*again, 0.5f, 3);
    EXPECT_FALSE(again->IsActive());
    EXPECT_FALSE(level.IsInputLocked());
}

TEST_F(PalaceSitesTest, WithoutItsLayerOrSceneTheExplosionNeverStartsNorLocks)
{
    for (const bool withLayer : {false, true}) {
        // The capture is new for each round and covers three updates and a draw, so a count of 1
        // means that the line is written once per explosion and not once per frame.
        OstrelTest::CLogCapture capture;
        MapLayers();
        if (withLayer) {
            layout.AddLayer(CKXPalaceExplosion::kSceneName);
        }
        level.SetLevelMap(&layout.File());
        const ref_ptr<CKXPalaceExplosion> explosion = Explosion();
        level.SetEventFlag(ELevelEvent::PALACE_EXPLOSION, 1);
        Step(*explosion, 0.5f, 3);
        // Drawing has to cope with an explosion that has no layer or no sub-scene.
        explosion->Draw();
        EXPECT_FALSE(explosion->CanPlay());
        EXPECT_FALSE(explosion->IsActive());
        EXPECT_FALSE(level.IsInputLocked());
        EXPECT_EQ(capture.Count("the palace does not explode"), 1) << withLayer;
    }
}

TEST_F(PalaceSitesTest, ADamagedExplosionRecordIsRefusedOrReadAsFinished)
{
    ExplosionScene(3.0);
    const ref_ptr<CKXPalaceExplosion> source = Explosion();
    source->SetExplosionTime(1.5f);
    const std::vector<uint8_t> good = Save(*source);
    // The time is the last 4 bytes of the record. Counted back from there, the chunk's size lies 4
    // bytes before it, the version 8 and the id 12.
    const size_t timeAt = good.size() - 4;
    const auto withTime = [&](float time) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + timeAt, &time, 4);
        return bytes;
    };
    const ref_ptr<CKXPalaceExplosion> target = Explosion();
    // A damaged time does not fail the load. It counts as finished, so the level goes on without
    // an explosion. NaN needs its own care because any ordered comparison with it is false.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -0.5f, std::numeric_limits<float>::infinity()}) {
        ASSERT_EQ(Load(*target, withTime(bad)), "(none)");
        EXPECT_EQ(target->GetExplosionTime(), CKXPalaceExplosion::kFinished) << bad;
    }
    std::vector<uint8_t> wrongId = good;
    const int32_t other = 0x0124;
    std::memcpy(wrongId.data() + timeAt - 12, &other, 4);
    EXPECT_NE(Load(*target, wrongId), "(none)");
    std::vector<uint8_t> longer = good;
    const int32_t size = 8;
    std::memcpy(longer.data() + timeAt - 4, &size, 4);
    // Four more bytes are added to match the larger size, so the refusal comes from the size
    // itself and not from running out of data.
    longer.insert(longer.end(), 4, 0);
    EXPECT_NE(Load(*target, longer), "(none)");
    // Every shorter length is tried, from an empty record to one byte less than the whole, so a
    // cut inside the shared part of the record is covered as well.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_NE(Load(*target, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))), "(none)")
            << cut;
    }
    EXPECT_FALSE(level.IsInputLocked());
}

TEST_F(PalaceSitesTest, TheKindsGiveTheirBuildPatternOnlyWhileUnderConstruction)
{
    const struct {
        const char* name;
        int32_t id;
        ref_ptr<CKXBuilding> building;
        int32_t pattern;
        // Whether a villager is taken when nothing is to be built.
        bool takenIdle;
    } cases[] = {
        {"CHURCH", CHURCH, ref_ptr<CKXBuilding>(new KXObjects::CKXChurch), EPatternID::PATTERN_BUILD_CHURCH, true},
        {"PIER", PIER, ref_ptr<CKXBuilding>(new KXObjects::CKXPier), EPatternID::PATTERN_BUILD_PIER, false},
        {"BRIDGE", BRIDGE, ref_ptr<CKXBuilding>(new KXObjects::CKXBridge), EPatternID::PATTERN_BUILD_BRIDGE, false},
        {"CHEST_BRIDGE", CHEST_BRIDGE, ref_ptr<CKXBuilding>(new KXObjects::CKXChestBridge), EPatternID::PATTERN_BUILD_CHEST_BRIDGE,
         false},
    };
    for (const auto& c : cases) {
        const ref_ptr<CKXBuilding> building = Make(c.building.get(), Group(c.name), c.id);
        // A volume above zero keeps the site under construction once it is begun. With none, a
        // building such as the chest bridge stands at once.
        building->SetBuildVolume(10);
        level.SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 0);
        bool taken = true;
        // Visible but not begun, then begun at 0.6, then at full progress.
        building->SetVisible(true);
        EXPECT_EQ(GiveTo(*building, &taken), 0) << c.name;
        EXPECT_EQ(taken, c.takenIdle) << c.name;
        // Progress 0.6 is the only moment of the three at which a pattern may be given. Before the
        // start and at 1.0 the church still takes the villager and the other kinds turn the
        // villager away.
        building->BeginConstruction(0.6f);
        EXPECT_EQ(GiveTo(*building, &taken), c.pattern) << c.name;
        EXPECT_TRUE(taken) << c.name;
        // Only the case of the plain bridge raises this event flag. The comparison gives 1 for it
        // and 0 for the church, the pier and the chest bridge.
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE), c.pattern == EPatternID::PATTERN_BUILD_BRIDGE)
            << c.name;
        // The flag is cleared again so that the last check shows that a finished bridge does not
        // raise it.
        level.SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 0);
        building->SetProgress(1.0f);
        EXPECT_EQ(GiveTo(*building, &taken), 0) << c.name;
        EXPECT_EQ(taken, c.takenIdle) << c.name;
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE), 0) << c.name;
    }
}

TEST_F(PalaceSitesTest, ThePierStagesFollowItsCurveAndItsHoverItsConstruction)
{
    const ref_ptr<KXObjects::CKXPier> pier(new KXObjects::CKXPier);
    EXPECT_EQ(pier->GetStageCount(), 4);
    const struct {
        float progress;
        int32_t stage;
    } cases[] = {{0.0f, 1}, {0.49f, 1}, {0.5f, 2}, {0.99f, 2}, {1.0f, 3}};
    // The listed stages follow 1 plus the whole part of 2 * progress: 0.49 gives 1, 0.5 gives 2,
    // and the last stage, 3, needs the full 1.0.
    for (const auto& c : cases) {
        pier->SetProgress(c.progress);
        EXPECT_EQ(pier->GetCurrentStage(), c.stage) << c.progress;
    }

    PlaceObject* group = Group("PIER");
    for (const char* state : {"BUILD", "BUILD_0", "BUILD_1", "BUILD_2"}) {
        SubGroup(group, state, {0, 0, 40, 40});
    }
    const ref_ptr<KXObjects::CKXPier> placed = Make(new KXObjects::CKXPier, group, PIER);
    placed->SetBuildVolume(10);
    placed->SetVisible(true);
    placed->Draw();
    // A pier that is visible but not begun draws the last of its four views, number 3.
    EXPECT_EQ(placed->GetCurrentState(), 3);
    placed->Update(0.1f, 0.0f);
    // The hover is decided anew in each update: off before the construction begins, on while it is
    // under way and off once it is complete. Hence the update before each check.
    EXPECT_FALSE(placed->IsHoverAble());
    placed->BeginConstruction(0.0f);
    placed->Update(0.1f, 0.0f);
    EXPECT_TRUE(placed->IsHoverAble());
    placed->CompleteConstruction();
    placed->Update(0.1f, 0.0f);
    EXPECT_FALSE(placed->IsHoverAble());
}

TEST_F(PalaceSitesTest, ABridgeMarksNoCellAndTheChestBridgeHoversOnlyWhileBuilt)
{
    PlaceObject* group = Group("BRIDGE");
    for (const char* state : {"BUILD", "BUILD_0"}) {
        PlaceObject* view = SubGroup(group, state, {0, 0, 64, 64});
        // A "BLOCK" member is what could mark cells of the path grid, so it is put into both views
        // to make the empty grid below mean something.
        Member(view, "BLOCK", {0, 0, 64, 64});
    }
    const ref_ptr<KXObjects::CKXBridge> bridge = Make(new KXObjects::CKXBridge, group, BRIDGE);
    bridge->SetBuildVolume(10);
    CBitMask2D grid(KXObjects::CGameObjectState::kGridColumns, KXObjects::CGameObjectState::kGridRows);
    // The value -1 stands for the round before the construction begins. The later rounds begin it
    // and set the progress given.
    for (const float progress : {-1.0f, 0.0f, 0.5f, 1.0f}) {
        if (progress >= 0.0f) {
            bridge->BeginConstruction(0.0f);
            bridge->SetProgress(progress);
        }
        bridge->MarkPathBlocks(&grid);
        EXPECT_EQ(grid.CountBlocked(), 0) << progress;
    }
    bridge->OnBuilt();
    EXPECT_FALSE(bridge->IsHoverAble());

    const ref_ptr<KXObjects::CKXChestBridge> chest = Make(new KXObjects::CKXChestBridge, Group("CHEST_BRIDGE"), CHEST_BRIDGE);
    EXPECT_FALSE(chest->OnMouseOver(false));
    // Without a build volume it stands as soon as it is begun.
    level.SetRunning(true);
    chest->BeginConstruction(0.0f);
    Deliver();
    EXPECT_EQ(chest->GetConstructionState(), CKXBuilding::STATE_BUILT);
    EXPECT_FALSE(chest->OnMouseOver(false));
    const ref_ptr<KXObjects::CKXChestBridge> built = Make(new KXObjects::CKXChestBridge, Group("CHEST_2"), 9601);
    built->SetBuildVolume(10);
    built->BeginConstruction(0.2f);
    // At progress 0.2 the chest bridge takes the hover. The checks above show that it refuses the
    // hover before it is begun and again once it stands.
    EXPECT_TRUE(built->OnMouseOver(false));
}

TEST_F(PalaceSitesTest, TheSharedRecordEndsWithAnEmptyChunkAndChecksIt)
{
    const ref_ptr<CKXBuilding> kinds[] = {
        ref_ptr<CKXBuilding>(new KXObjects::CKXPalace), ref_ptr<CKXBuilding>(new CKXPalaceRepair),
        ref_ptr<CKXBuilding>(new KXObjects::CKXChurch), ref_ptr<CKXBuilding>(new KXObjects::CKXPier),
        ref_ptr<CKXBuilding>(new KXObjects::CKXChestBridge)};
    for (const ref_ptr<CKXBuilding>& kind : kinds) {
        kind->SetBuildVolume(7);
        std::vector<uint8_t> bytes = Save(*kind);
        // The header sits at the very end with a size of 0: the kinds add a chunk of their own
        // that holds nothing, yet its id is checked on loading.
        EXPECT_EQ((Tail(bytes, 0)), (std::array<int32_t, 3>{0x0123, 0, 0}));
        EXPECT_EQ(Load(*kind, bytes), "(none)");
        EXPECT_EQ(kind->GetBuildVolume(), 7);
        const int32_t other = 0x0124;
        // The first 4 of the last 12 bytes are the id. 0x0123 is 291 and 0x0124 is 292, as the
        // error text reports them in decimal.
        std::memcpy(bytes.data() + bytes.size() - 12, &other, 4);
        EXPECT_EQ(Load(*kind, bytes), "Wrong Chunk ID. Expected '291', Receive: '292'");
    }
    // The bridge's record is the building's alone.
    const ref_ptr<KXObjects::CKXBridge> bridge(new KXObjects::CKXBridge);
    const std::vector<uint8_t> bytes = Save(*bridge);
    EXPECT_NE((Tail(bytes, 0))[0], 0x0123);
}

} // namespace

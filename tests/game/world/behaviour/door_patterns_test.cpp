// Going into a building through its door: the walk target from the door shape, the visit with
// the building's telegrams, the empty hand afterwards, and an interruption while inside (also
// after a save).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TelegramListener.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXObjects::CGamePlaceObject;
using Ostrel::Geometry::CPoint;
using Ostrel::Geometry::CVector2;
using Ostrel::ref_ptr;

// Builds houses from place layout groups, so that door shapes are read the way a map supplies
// them. Whether someone is inside is kept twice, as a flag on the villager and as a list in the
// building, and the tests check both because they can change at different moments.
class DoorPatternsTest : public CVillagerCommandTest {
protected:
    void TearDown() override
    {
        for (const ref_ptr<CGamePlaceObject>& building : m_buildings) {
            building->Shutdown();
        }
        CVillagerCommandTest::TearDown();
    }
    // A building with a view and, unless the rectangle is empty, a door.
    ref_ptr<CGamePlaceObject> Building(int32_t id, Ostrel::Controls::CRect door, bool withDoor = true)
    {
        // The layer is created for the first building and shared by later ones.
        if (m_layer == nullptr) {
            m_layer = &m_layout.AddLayer("Objects");
        }
        // All buildings get the same rectangle and group name; the tests tell them apart by id.
        Ostrel::Graphics::PlaceFile::CPlaceObject* group = m_layout.AddGroup(*m_layer, "HOUSE", {400, 100, 600, 300});
        m_layout.AddMember(group, "VIEW", {0, 0, 200, 200});
        if (withDoor) {
            m_layout.AddMember(group, "DOOR", door);
        }
        ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
        placed->Init(&m_level, group, id);
        m_level.AddObject(placed);
        m_buildings.push_back(placed);
        return placed;
    }
    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Frames until the predicate holds (at most `limit`); whether it did.
    template <typename TPredicate>
    bool RunUntil(TPredicate done, int limit = 2000)
    {
        // The condition is checked before each frame and once more after the last, so a result
        // reached in the final frame still counts. The default limit is 2000 frames of 0.1, or 200
        // game seconds.
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    bool Inside(const CGamePlaceObject& building) const
    {
        // Asks the building's own list and not the villager's flag. The raw pointer is wrapped
        // because the list is keyed by references.
        return building.GetUnitsInside().count(ref_ptr<KXObjects::IGameObject>(m_unit.get())) != 0;
    }

    // Declared before the buildings, so the groups they were initialised from outlive the
    // references to them.
    ControlsTest::CTestLayout m_layout;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    std::vector<ref_ptr<CGamePlaceObject>> m_buildings;
    float m_time = 0.0f;
};

TEST(DoorPointTest, TheDoorPointIsRoundedToTheNearestPixelHalvesUpward)
{
    // Rounding is floor(x + 0.5): -1.5 becomes floor(-1.0) = -1, and -2.6 becomes floor(-2.1) =
    // -3. Rounding halves away from zero would give -2 for the first. NaN becomes 0, and a value
    // too large for an int stops at the maximum.
    const struct {
        CVector2 point;
        CPoint expected;
    } cases[] = {
        {{120.4f, 80.6f}, {120, 81}},
        {{120.5f, 80.5f}, {121, 81}},
        {{-0.5f, -1.5f}, {0, -1}},
        {{-2.6f, 0.0f}, {-3, 0}},
        {{std::numeric_limits<float>::quiet_NaN(), 1e20f}, {0, 2147483647}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXPatterns::RoundDoorPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(DoorPatternsTest, TheWalkGoesToTheDoorPointOrWithoutAUsableDoorToTheBuilding)
{
    // The sides are 21 apart, so the middle lies on a half pixel, (90 + 111) / 2 = 100.5 in the
    // layout's numbers, and the walk target needs the rounding.
    const ref_ptr<CGamePlaceObject> door = Building(401, {90, 170, 111, 191});
    // Left and right are equal, so this door has no width and must be treated like a missing one.
    const ref_ptr<CGamePlaceObject> flat = Building(402, {90, 170, 90, 191});
    const ref_ptr<CGamePlaceObject> none = Building(403, {}, false);

    const std::optional<CVector2> point = KXPatterns::GetDoorPoint(*door);
    ASSERT_TRUE(point.has_value());
    const KXObjects::SObjectRect bounds = door->GetCurrentStatePtr()->doorShape.GetBounds();
    EXPECT_FLOAT_EQ(point->x, (static_cast<float>(bounds.left) + static_cast<float>(bounds.right)) / 2.0f);
    EXPECT_FLOAT_EQ(point->y, (static_cast<float>(bounds.top) + static_cast<float>(bounds.bottom)) / 2.0f);
    EXPECT_FALSE(KXPatterns::GetDoorPoint(*flat).has_value());
    EXPECT_FALSE(KXPatterns::GetDoorPoint(*none).has_value());

    const struct {
        CGamePlaceObject* building;
        bool atDoor;
    } cases[] = {{door.get(), true}, {flat.get(), false}, {none.get(), false}};
    for (const auto& c : cases) {
        auto* enter = new KXPatterns::DoorEnterPtr(c.building, 1.0f);
        // The pattern is started directly and not given to the villager as a command, so the test
        // releases it itself at the end of each round.
        enter->SetUnit(m_unit.get());
        enter->Start();
        ASSERT_EQ(enter->GetChildCount(), 8u);
        EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(enter->GetChild(0)), nullptr);
        CGameObjectTarget target = enter->GetWalkTarget();
        if (c.atDoor) {
            // The target is either a point or an object. A usable door leaves the object empty and
            // stores the rounded middle; otherwise the building itself is the target.
            EXPECT_EQ(target.GetObject(), nullptr);
            EXPECT_EQ(target.GetStoredPoint(), KXPatterns::RoundDoorPoint(*point));
        } else {
            EXPECT_EQ(target.GetObject(), c.building) << c.building->GetId();
        }
        std::vector<int32_t> used;
        enter->CollectUsedObjects(used);
        // The building is named as used even when the walk goes to a bare point.
        EXPECT_EQ(used, std::vector<int32_t>{c.building->GetId()});
        enter->Release();
    }
}

TEST_F(DoorPatternsTest, AVisitHidesTheVillagerForItsTimeAndLetsItOutEmptyHanded)
{
    const ref_ptr<CGamePlaceObject> house = Building(401, {90, 170, 111, 191});
    const CPoint door = KXPatterns::RoundDoorPoint(*KXPatterns::GetDoorPoint(*house));
    // Starts 30 pixels below the door to keep the walk short.
    m_unit->PlaceAt({static_cast<float>(door.x), static_cast<float>(door.y + 30)});
    m_unit->SetCarry(ECarryItem::CARRY_MILK, 1.0f);
    auto* enter = new KXPatterns::DoorEnterPtr(house.get(), 2.0f);
    m_unit->SetCommand(enter);

    ASSERT_TRUE(RunUntil([&] { return m_unit->IsInside(); }));
    EXPECT_TRUE(enter->IsInside());
    EXPECT_TRUE(Inside(*house));
    // The milk is still in hand on entering and gone after leaving, so the hand is emptied during
    // the visit and not at the door.
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_MILK);
    const float entered = m_time;
    ASSERT_TRUE(RunUntil([&] { return !m_unit->IsInside(); }));
    // Both moments are seen in steps of 0.1, so the measured stay can differ from 2 seconds by a
    // few frames.
    EXPECT_NEAR(m_time - entered, 2.0f, 0.35f);
    EXPECT_FALSE(Inside(*house));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCommand() != enter; }));
    EXPECT_EQ(m_unit->GetCommand(), nullptr);
}

TEST_F(DoorPatternsTest, DroppedInsideTheVillagerShowsAtOnceAndTheBuildingForgetsIt)
{
    const ref_ptr<CGamePlaceObject> house = Building(401, {90, 170, 111, 191});
    const ref_ptr<KXObjects::CTelegramListner> listener(new KXObjects::CTelegramListner(&m_level));
    listener->Init(&m_level, nullptr, TELEGRAM_LISTNER);
    m_level.AddObject(listener);
    m_objects.push_back(listener);
    // Without this the empty subscription list checked below could belong to a listener the level
    // does not use.
    ASSERT_EQ(m_level.GetTelegramListenerPtr(), listener.get());
    // A subscription from the villager to the house, which must be gone once the visit is dropped.
    listener->AddListener(m_unit.get(), house.get());
    auto* enter = new KXPatterns::DoorEnterPtr(house.get(), 30.0f);
    m_unit->SetCommand(enter);
    // Waits for both records, since the building learns of its visitor by telegram and may lag
    // behind the villager's flag. The 30 second stay keeps the visit from ending by itself.
    ASSERT_TRUE(RunUntil([&] { return m_unit->IsInside() && Inside(*house); }));

    m_unit->CancelCommand();
    // Checked before any delivery: the villager must show at once, while the building's list is
    // corrected only when its telegram arrives.
    EXPECT_FALSE(m_unit->IsInside());
    EXPECT_TRUE(listener->GetSubscriptions().empty());
    DeliverTelegrams();
    EXPECT_FALSE(Inside(*house));
}

TEST_F(DoorPatternsTest, AVisitWithoutABuildingEndsAtItsFirstUpdateAndNamesNoObject)
{
    auto* enter = new KXPatterns::DoorEnterPtr(nullptr, 1.0f);
    m_unit->SetCommand(enter);
    Frame();
    EXPECT_EQ(m_unit->GetCommand(), nullptr);

    // Neither started nor given a unit, so listing the used objects must work on a pattern that
    // was merely built.
    KXPatterns::DoorEnterPtr alone(nullptr, 1.0f);
    std::vector<int32_t> used;
    alone.CollectUsedObjects(used);
    EXPECT_TRUE(used.empty());
}

TEST_F(DoorPatternsTest, AVillagerSavedInsideAndInterruptedAfterLoadingShowsAgain)
{
    const ref_ptr<CGamePlaceObject> house = Building(401, {90, 170, 111, 191});
    auto* enter = new KXPatterns::DoorEnterPtr(house.get(), 30.0f);
    m_unit->SetCommand(enter);
    ASSERT_TRUE(RunUntil([&] { return m_unit->IsInside() && Inside(*house); }));
    Ostrel::CMemoryFile file;
    {
        // The inner scope ends the writing archive before the file's buffer and size are read.
        Ostrel::CArchive archive(file, true);
        enter->Serialize(archive);
    }
    // Interrupting the original lets the villager out again, so the hidden state below belongs to
    // the loaded pattern alone.
    m_unit->CancelCommand();
    DeliverTelegrams();

    // Loaded: the unit comes back hidden, the pattern is rebuilt and reads its state.
    m_unit->SetInside(true);
    auto* loaded = new KXPatterns::DoorEnterPtr(house.get(), 30.0f);
    loaded->SetUnit(m_unit.get());
    // Start builds the child commands first, then the archive restores the state over them.
    loaded->Start();
    loaded->SetRunning(true);
    Ostrel::CMemoryFile in(file.GetBuffer(), static_cast<int>(file.GetSize()));
    {
        Ostrel::CArchive archive(in, false);
        loaded->Serialize(archive);
    }
    EXPECT_TRUE(loaded->IsInside());
    // The position comes from the archive: index 3 is the fourth child, during which the villager
    // is inside.
    EXPECT_EQ(loaded->GetCurrentIndex(), 3);
    // Giving up the test's reference is the interruption here. The loaded pattern did not hide the
    // villager itself, so it must know from the restored state that it has to show it.
    loaded->Release();
    EXPECT_FALSE(m_unit->IsInside());
}

} // namespace

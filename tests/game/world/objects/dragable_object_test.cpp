// The draggable object on the map through the level's own input: a click picks it up (press and
// release at most 2 pixels apart), a drag draws it at the cursor tinted over blocked ground, a drop
// lands it on the nearest free place, a rebuilt walk grid moves it off blocked ground, and a save
// keeps its position and rebuilds its states from its layout object.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/objects/DragableObj.h"
#include "game/world/objects/Telegram.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace {

using KXObjects::CKXDragableObj;
using KXObjects::SObjectRect;
using Ostrel::ref_ptr;

constexpr float kCameraX = 100.0f;
constexpr float kCameraY = 900.0f;

bool Overlaps(const SObjectRect& a, const SObjectRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The blocked square's cells in pixels.
constexpr SObjectRect kBlocked{912, 912, 1088, 1088};

class DragableObjectTest : public MapKinds::CMapKindsTest {
protected:
    void MakeInputLevel()
    {
        MakeLevel();
        m_screen.mouse.insideWindow = true;
        m_level->SetScreen(&m_screen);
        m_level->SetCameraPosition(kCameraX, kCameraY);
        m_can = Object<CKXDragableObj>(TRASH_CAN);
        ASSERT_NE(m_can, nullptr);
    }

    // Screen pixels of a map point under the test camera.
    static int32_t ScreenX(float mapX) { return static_cast<int32_t>(mapX - kCameraX); }
    static int32_t ScreenY(float mapY) { return static_cast<int32_t>(mapY - kCameraY) + CKXLevel::kTopBarHeight; }

    void Frame(float dt, int32_t x, int32_t y)
    {
        m_screen.MoveMouse(x, y);
        m_time += dt;
        m_level->Update(dt, m_time);
        m_screen.EndFrame();
    }
    void Press(int32_t x, int32_t y)
    {
        m_screen.SetLeft(true);
        m_screen.MoveMouse(x, y);
        Frame(0.0f, x, y);
    }
    void Release(int32_t x, int32_t y)
    {
        m_screen.SetLeft(false);
        Frame(0.0f, x, y);
    }
    void Click(int32_t x, int32_t y, int32_t releaseDx)
    {
        Frame(0.05f, x, y);
        Press(x, y);
        Release(x + releaseDx, y);
    }
    // Picks the can up, drags it to the map point and lets go there.
    void DragCanTo(float mapX, float mapY)
    {
        const int32_t x = ScreenX(MapKinds::kCanX);
        const int32_t y = ScreenY(MapKinds::kCanY);
        Click(x, y, 0);
        ASSERT_TRUE(m_can->IsPickedUp());
        Press(x, y);
        Frame(0.05f, x + 20, y);
        Frame(0.05f, ScreenX(mapX), ScreenY(mapY));
        EXPECT_TRUE(m_can->IsDragged());
        Release(ScreenX(mapX), ScreenY(mapY));
    }

    LevelDouble::CTestScreen m_screen;
    CKXDragableObj* m_can = nullptr;
    float m_time = 0.0f;
};

TEST_F(DragableObjectTest, AClickWithin2PixelsPicksItUpAnd3PixelsDeselects)
{
    struct SCase {
        int32_t apart;
        bool pickedUp;
    };
    for (const SCase& item : {SCase{2, true}, SCase{3, false}}) {
        SCOPED_TRACE(item.apart);
        MakeInputLevel();
        Click(ScreenX(MapKinds::kCanX), ScreenY(MapKinds::kCanY), item.apart);
        EXPECT_EQ(m_can->IsPickedUp(), item.pickedUp);
        EXPECT_EQ(m_can->IsDraggable(), item.pickedUp);
        EXPECT_EQ(m_level->GetSelectedUnit().get() == m_can, item.pickedUp);
    }
}

TEST_F(DragableObjectTest, AClickWithinOnePollPicksItUpAndLeavesTheMapStill)
{
    MakeInputLevel();
    const int32_t x = ScreenX(MapKinds::kCanX);
    const int32_t y = ScreenY(MapKinds::kCanY);
    Frame(0.05f, x, y);
    m_screen.SetLeft(true);
    m_screen.SetLeft(false);
    Frame(0.0f, x, y);
    EXPECT_TRUE(m_can->IsPickedUp());
    EXPECT_EQ(m_level->GetSelectedUnit().get(), m_can);
    EXPECT_FALSE(m_level->IsMapDrag());
    EXPECT_FALSE(m_level->GetPressTracker().pressed);
}

TEST_F(DragableObjectTest, ADropOnFreeGroundKeepsTheExactPointAndItsShapesFollow)
{
    MakeInputLevel();
    const KXObjects::CPlaceObjectShape* view = m_can->GetFirstViewShape();
    ASSERT_NE(view, nullptr);
    DragCanTo(700, 1150);
    EXPECT_FALSE(m_can->IsDragged());
    EXPECT_TRUE(m_can->IsVisible());
    EXPECT_TRUE(m_can->IsPickedUp());
    EXPECT_EQ(m_can->GetPosition().x, 700.0f);
    EXPECT_EQ(m_can->GetPosition().y, 1150.0f);
    // The whole object moved by the drop's offset: bounds, hit test and draw order.
    EXPECT_EQ(m_can->GetBounds(), (SObjectRect{668, 1118, 732, 1182}));
    EXPECT_TRUE(m_can->HitTest(700, 1150));
    EXPECT_FALSE(m_can->HitTest(600, 1200));
    m_can->UpdateSortKey();
    EXPECT_EQ(m_can->GetSortKey(), 1150.0f);
}

TEST_F(DragableObjectTest, ADropOnBlockedGroundLandsOnTheNearestFreePlace)
{
    MakeInputLevel();
    DragCanTo(1000, 1000);
    const ref_ptr<KXObjects::IGameObject> can(m_can);
    const SObjectRect area = m_can->GetPlaceArea();
    const Ostrel::Geometry::CPoint offset = m_can->GetWholeOffset();
    const SObjectRect footprint{area.left + offset.x, area.top + offset.y, area.right + offset.x, area.bottom + offset.y};
    EXPECT_FALSE(Overlaps(footprint, kBlocked));
    EXPECT_NE(m_can->GetPosition().x == 1000.0f && m_can->GetPosition().y == 1000.0f, true);
}

TEST_F(DragableObjectTest, DraggingTintsOverBlockedGroundOnlyAndLeavesTheColourWhite)
{
    MakeInputLevel();
    struct SCase {
        float mapX;
        float mapY;
        bool free;
    };
    for (const SCase& item : {SCase{700, 1300, true}, SCase{1000, 1000, false}}) {
        m_can->DrawDragged(ScreenX(item.mapX), ScreenY(item.mapY));
        EXPECT_EQ(m_can->WasDragSpotFree(), item.free);
        EXPECT_FALSE(m_can->IsVisible());
        EXPECT_EQ(m_can->GetFirstViewShape()->GetObject()->GetObject()->m_color, CKXDragableObj::kFreeColour);
    }
}

TEST_F(DragableObjectTest, ARebuiltWalkGridMovesItOffBlockedGround)
{
    MakeInputLevel();
    m_can->SetPosition(1000, 1000);
    KXObjects::CTelegram rebuilt(nullptr, m_can, KXObjects::ETelegramID::WALK_GRID_REBUILT, nullptr, 0.0f);
    EXPECT_TRUE(m_can->HandleTelegram(&rebuilt));
    const SObjectRect area = m_can->GetPlaceArea();
    const Ostrel::Geometry::CPoint offset = m_can->GetWholeOffset();
    EXPECT_FALSE(Overlaps({area.left + offset.x, area.top + offset.y, area.right + offset.x, area.bottom + offset.y},
                          kBlocked));
}

TEST_F(DragableObjectTest, ASaveKeepsThePositionAndAnObjectMadeByTheLoaderRebuildsItsStates)
{
    MakeLevel();
    CKXDragableObj* can = Object<CKXDragableObj>(TRASH_CAN);
    can->SetPosition(720.5f, 1310.25f);
    const std::vector<uint8_t> bytes = MapKinds::Save(*can);

    // Into the map's own object.
    can->SetPosition(0, 0);
    EXPECT_EQ(MapKinds::Load(*can, bytes), "(none)");
    EXPECT_EQ(can->GetPosition().x, 720.5f);
    EXPECT_EQ(can->GetPosition().y, 1310.25f);
    EXPECT_EQ(can->GetStates().size(), 1u);

    // Into one made by class name, as the loader makes objects it does not find.
    const ref_ptr<CKXDragableObj> made(new CKXDragableObj());
    made->Init(m_level.get(), nullptr, 9001);
    EXPECT_EQ(MapKinds::Load(*made, bytes), "(none)");
    EXPECT_EQ(made->GetStates().size(), 1u);
    EXPECT_EQ(made->GetPlaceArea(), can->GetPlaceArea());
    EXPECT_EQ(made->GetBounds(), can->GetBounds());
    made->Shutdown();
}

TEST_F(DragableObjectTest, ASaveOfAnObjectThatNeverMovedKeepsItsLayoutsWholeBounds)
{
    MakeLevel();
    CKXDragableObj* can = Object<CKXDragableObj>(TRASH_CAN);
    // A layout that holds more than the picture (a buy button beside it) gives bounds wider than
    // the object's own size.
    const SObjectRect own = can->GetBounds();
    const SObjectRect whole{own.left - 20, own.top - 12, own.right + 30, own.bottom + 8};
    can->SetBounds(whole);
    const std::vector<uint8_t> bytes = MapKinds::Save(*can);
    EXPECT_EQ(MapKinds::Load(*can, bytes), "(none)");
    EXPECT_EQ(can->GetBounds(), whole);

    // Once moved, it is placed from its size, as a drop places it.
    can->SetPosition(720.5f, 1310.25f);
    const SObjectRect moved = can->GetBounds();
    const std::vector<uint8_t> movedBytes = MapKinds::Save(*can);
    can->SetPosition(MapKinds::kCanX, MapKinds::kCanY);
    EXPECT_EQ(MapKinds::Load(*can, movedBytes), "(none)");
    EXPECT_EQ(can->GetBounds(), moved);
}

TEST(DragableObjectLayoutTest, WithoutPlaceItIsCentredOnTheDropAndAFlatLayoutAnchorsAtItsEdge)
{
    WorldTest::RegisterWorldTypes();
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    ControlsTest::CTestLayout layout;
    const ref_ptr<KXObjects::IGameObject> made =
        level.CreateObjectFromPlace(layout.Object("bench", {100, 100, 140, 160}).String("class", "KXObjects::CKXDragableObj"), 0);
    auto* bench = dynamic_cast<CKXDragableObj*>(made.get());
    ASSERT_NE(bench, nullptr);
    bench->Relocate(500, 500);
    EXPECT_EQ(bench->GetPosition().x, 500.0f);
    EXPECT_EQ(bench->GetPosition().y, 500.0f);

    // No width: the origin lies on the left edge rather than at a division by zero.
    const ref_ptr<KXObjects::IGameObject> flat =
        level.CreateObjectFromPlace(layout.Object("pole", {300, 100, 300, 160}).String("class", "KXObjects::CKXDragableObj"), 0);
    auto* pole = dynamic_cast<CKXDragableObj*>(flat.get());
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->GetAnchor().x, 0.0f);
    EXPECT_TRUE(std::isfinite(pole->GetAnchor().y));
    pole->SetPosition(310, 130);
    EXPECT_EQ(pole->GetBounds().left, 310);
}

} // namespace

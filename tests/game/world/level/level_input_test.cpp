// The level's input and camera: the eased scroll speed, the camera's limits, the arrow keys, the
// edge zones while dragging, the follow modes, the cursor kinds, hover, click, drag and drop,
// selection, the next villager and the objects drawn in view.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/world/level/LevelTestScreen.h"

namespace {

using LevelDouble::CLoggingObject;
using LevelDouble::CTestScreen;
using Log = std::vector<std::string>;
using Ostrel::ref_ptr;

constexpr int32_t kLeft = 0xCB;
constexpr int32_t kRight = 0xCD;
constexpr int32_t kUp = 0xC8;

class LevelInputTest : public ::testing::Test {
protected:
    LevelInputTest()
    {
        level.Load(0);
        level.SetScreen(&screen);
    }

    ref_ptr<CLoggingObject> Add(const std::string& name, KXObjects::SObjectRect bounds, int32_t kind = 0)
    {
        ref_ptr<CLoggingObject> object(new CLoggingObject(name, log, kind));
        object->logUpdates = false;
        object->Init(&level, nullptr, kind == KXObjects::IGameObject::KIND_UNIT ? 5001 + units++ : 0);
        object->SetBounds(bounds);
        level.AddObject(object);
        return object;
    }

    // One frame of dt seconds with the mouse at a screen point.
    void Frame(float dt, int32_t x, int32_t y)
    {
        screen.MoveMouse(x, y);
        time += dt;
        level.Update(dt, time);
        screen.EndFrame();
    }
    // As the screen engine reports it, a press comes without movement.
    void Press(int32_t x, int32_t y)
    {
        screen.SetLeft(true);
        screen.MoveMouse(x, y);
        screen.MoveMouse(x, y);
        level.Update(0.0f, time);
        screen.EndFrame();
    }
    void Release(int32_t x, int32_t y)
    {
        screen.SetLeft(false);
        Frame(0.0f, x, y);
    }
    // Pressed and released between two polls, as a quick click comes: the button state shows neither.
    void QuickClick(int32_t x, int32_t y)
    {
        screen.SetLeft(true);
        screen.SetLeft(false);
        Frame(0.0f, x, y);
    }

    Log log;
    CTestScreen screen;
    CKXLevel level{nullptr, nullptr};
    float time = 0.0f;
    int units = 0;
};

TEST(CameraEasingTest, TheEasedSpeedRisesToItsTopAtOneAndAHalfSecondsAndSettlesAt440)
{
    struct SCase {
        float seconds;
        float speed;
    };
    for (const SCase c : {SCase{0.0f, 320.0f}, SCase{0.5f, 350.0f}, SCase{1.0f, 440.0f}, SCase{1.5f, 470.0f},
                          SCase{2.0f, 440.0f}, SCase{5.0f, 440.0f}, SCase{-1.0f, 320.0f}}) {
        EXPECT_FLOAT_EQ(CKXLevel::CameraEasedSpeed(c.seconds), c.speed) << c.seconds;
    }
}

TEST_F(LevelInputTest, TheCameraStaysOnTheMapWhileItsTargetMayGoOneAndAHalfScreensBeyond)
{
    struct SCase {
        int32_t width, height;
        float dx, dy;
        float cameraX, cameraY, targetX, targetY;
    };
    const SCase cases[] = {
        {1024, 765, -1e9f, -1e9f, 2048.0f, 1494.0f, 4608.0f, 3195.5f},
        {1024, 765, 1e9f, 1e9f, 0.0f, 0.0f, -1536.0f, -1147.5f},
        {1024, 765, -100.4f, -50.6f, 100.0f, 51.0f, 100.4f, 50.6f},
        {1366, 800, -1e9f, -1e9f, 1706.0f, 1459.0f, 5121.0f, 3248.0f},
        // A window larger than the map keeps the camera at its corner.
        {4000, 3000, -1e9f, -1e9f, 0.0f, 0.0f, 9072.0f, 6548.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.dx));
        screen.width = c.width;
        screen.height = c.height;
        level.SetCameraPosition(0.0f, 0.0f);
        level.MoveCamera(c.dx, c.dy, false);
        EXPECT_EQ(level.GetCameraPositionX(), c.cameraX);
        EXPECT_EQ(level.GetCameraPositionY(), c.cameraY);
        EXPECT_FLOAT_EQ(level.GetCameraTargetX(), c.targetX);
        EXPECT_FLOAT_EQ(level.GetCameraTargetY(), c.targetY);
    }
    // A step that is not a number leaves the camera where it is.
    level.MoveCamera(std::numeric_limits<float>::quiet_NaN(), 1.0f, true);
    EXPECT_EQ(level.GetCameraPositionX(), 0.0f);
}

TEST_F(LevelInputTest, ArrowKeysScrollAtTheEasedSpeedAndCancelEveryFollowMode)
{
    level.SetCameraPosition(1000.0f, 700.0f);
    screen.keys = {kLeft};
    Frame(1.0f, 500, 300);
    // One second held: the speed of the first second's end, 440, for one second.
    EXPECT_FLOAT_EQ(level.GetCameraPositionX(), 560.0f);
    EXPECT_EQ(level.GetViewOffsetX(), -560);
    screen.keys = {kLeft, kRight};
    Frame(1.0f, 500, 300);
    EXPECT_FLOAT_EQ(level.GetCameraPositionX(), 560.0f);

    // Mode 2 locks the keys out until it arrives; every other mode gives way to them.
    for (int mode = 1; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        screen.keys.clear();
        level.StopCameraFollow();
        Frame(0.1f, 500, 300);
        level.ScrollMapTo(2500, 1800, mode);
        EXPECT_EQ(level.IsLocked(), mode == 2);
        screen.keys = {kUp};
        Frame(0.1f, 500, 300);
        EXPECT_EQ(level.GetCameraMode(), mode == 2 ? 2 : 0);
        EXPECT_EQ(level.IsLocked(), mode == 2);
        EXPECT_EQ(level.GetCameraTarget().GetStoredPoint().x, mode == 2 ? 2500 : 0);
    }
}

// While an object is dragged the map scrolls towards the edge zones, 409 pixels wide and 221 high
// with the default canvas, deeper in the zone faster; the centre band keeps the camera still.
TEST_F(LevelInputTest, EdgeZonesScrollWhileDraggingWhereverTheMouseIs)
{
    Frame(0.0f, 512, 343);
    level.SetMouseHeld(true);
    struct SCase {
        int32_t x, y;
        int moveX, moveY;
    };
    const SCase cases[] = {
        // The zones' inner edges on the right and at the bottom lie in the zone at depth 0.
        {408, 300, -1, 0}, {409, 300, 0, 0},  {615, 300, 0, 0},   {616, 300, 1, 0},
        {500, 286, 0, -1}, {500, 287, 0, 0},  {500, 399, 0, 0},   {500, 400, 0, 1},
        {0, 66, -1, -1},   {1023, 619, 1, 1}, {-5000, 300, -1, 0}, {INT_MIN, INT_MIN, -1, -1},
        {INT_MAX, INT_MAX, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        level.SetCameraPosition(1000.0f, 700.0f);
        Frame(0.1f, c.x, c.y);
        EXPECT_TRUE(level.IsMouseDragging());
        const float dx = level.GetCameraPositionX() - 1000.0f;
        const float dy = level.GetCameraPositionY() - 700.0f;
        EXPECT_EQ((dx > 0.0f) - (dx < 0.0f), c.moveX) << dx;
        EXPECT_EQ((dy > 0.0f) - (dy < 0.0f), c.moveY) << dy;
    }
    // Deepest in a zone, once the edge timer has run two seconds, the map scrolls at 440 a second.
    for (int frame = 0; frame < 25; ++frame) {
        level.SetCameraPosition(1000.0f, 700.0f);
        Frame(0.1f, -10, 343);
    }
    EXPECT_NEAR(1000.0f - level.GetCameraPositionX(), 44.0f, 0.01f);
    EXPECT_EQ(level.GetCameraPositionY(), 700.0f);
}

TEST_F(LevelInputTest, FollowModesGoToTheirTargetAndModeThreeThenKeepsItInTheFrame)
{
    struct SCase {
        int mode;
        int endMode;
    };
    for (const SCase c : {SCase{1, 0}, SCase{2, 0}, SCase{3, 5}}) {
        SCOPED_TRACE(c.mode);
        level.SetCameraPosition(0.0f, 0.0f);
        level.ScrollMapTo(2000, 1500, c.mode);
        EXPECT_EQ(level.IsCameraLocked(), c.mode == 2);
        int frames = 0;
        while (level.GetCameraMode() == c.mode && frames < 600) {
            Frame(0.05f, 500, 300);
            ++frames;
        }
        EXPECT_EQ(level.GetCameraMode(), c.endMode);
        EXPECT_FALSE(level.IsCameraLocked());
        // Arrived: the point within 50 pixels of the view's centre (512, 343).
        const float sx = 2000.0f - level.GetCameraPositionX();
        const float sy = 1500.0f - level.GetCameraPositionY() + 66.0f;
        EXPECT_LT((sx - 512.0f) * (sx - 512.0f) + (sy - 343.0f) * (sy - 343.0f), 2500.0f);
        level.StopCameraFollow();
    }

    // Mode 6 stops as soon as the point is inside the frame; mode 5 does not move for a point in it.
    level.SetCameraPosition(0.0f, 0.0f);
    level.ScrollMapTo(300, 200, 6);
    Frame(0.1f, 500, 300);
    EXPECT_EQ(level.GetCameraMode(), 0);
    level.ScrollMapTo(300, 200, 5);
    Frame(0.1f, 500, 300);
    EXPECT_EQ(level.GetCameraMode(), 5);
    EXPECT_EQ(level.GetCameraPositionX(), 0.0f);
    // A point out of the frame is brought to the inner rectangle's border, and kept there.
    level.ScrollMapTo(1500, 200, 5);
    for (int frame = 0; frame < 400; ++frame) {
        Frame(0.05f, 500, 300);
    }
    EXPECT_EQ(level.GetCameraMode(), 5);
    const float sx = 1500.0f - level.GetCameraPositionX();
    EXPECT_GE(sx, 900.0f);
    EXPECT_LT(sx, 974.0f);
}

TEST_F(LevelInputTest, InteractiveCursorKindsFallBackWhereThePlayerCannotAct)
{
    struct SCase {
        int32_t x, y;
        bool locked;
        bool overTalk;
        int kind;
        int stored;
    };
    const SCase cases[] = {
        {500, 300, false, false, 2, 2}, {500, 300, false, false, 6, 6}, {500, 30, false, false, 3, 1},
        {500, 700, false, false, 5, 1}, {500, 300, true, false, 2, 1},  {500, 300, false, true, 6, 1},
        {500, 30, true, true, 4, 4},    {-9, 300, false, false, 7, 7},
    };
    for (const SCase& c : cases) {
        level.SetPaused(true);
        Frame(0.0f, c.x, c.y);
        level.SetScriptLock(c.locked);
        screen.overPersonTalk = c.overTalk;
        EXPECT_EQ(level.SetCursor(c.kind), c.stored) << c.x << "," << c.y << " " << c.kind;
        EXPECT_EQ(level.GetCursor(), c.stored);
    }
}

TEST_F(LevelInputTest, AClickSelectsAHeldPressDragsAndTheDropGoesToTheNearestHoveredObject)
{
    const ref_ptr<CLoggingObject> villager = Add("villager", {100, 100, 140, 140}, KXObjects::IGameObject::KIND_UNIT);
    villager->SetSelectable(true);
    villager->SetDraggable(true);
    const ref_ptr<CLoggingObject> near = Add("near", {300, 100, 360, 160});
    const ref_ptr<CLoggingObject> far = Add("far", {290, 90, 420, 220});

    // Press and release within 10 pixels and half a second: a click.
    Press(120, 66 + 120);
    Release(122, 66 + 121);
    EXPECT_EQ(level.GetSelectedUnit(), villager);
    log.clear();

    // Held for half a second of game time: a drag that begins once.
    Press(120, 66 + 120);
    Frame(0.3f, 121, 66 + 120);
    EXPECT_FALSE(level.IsMouseDragging());
    Frame(0.3f, 121, 66 + 120);
    EXPECT_TRUE(level.IsDragBegun());
    Frame(0.1f, 310, 66 + 110);
    // Over both; near's centre (330, 130) is closer than far's (355, 155).
    Release(310, 66 + 110);
    Log drops;
    for (const std::string& entry : log) {
        if (entry.find("OnDragBegin") != std::string::npos || entry.find("OnDrop") != std::string::npos ||
            entry.find("OnClickRelease") != std::string::npos) {
            drops.push_back(entry);
        }
    }
    EXPECT_EQ(drops, (Log{"villager:OnDragBegin", "villager:OnDrop 310,110 near"}));
    EXPECT_FALSE(level.GetPressTracker().pressed);
    EXPECT_FALSE(level.IsDragBegun());

    // The click before it: a release without a drag.
    log.clear();
    Press(120, 66 + 120);
    Release(120, 66 + 120);
    EXPECT_EQ(log.back(), "villager:OnClickRelease");
}

TEST_F(LevelInputTest, ALockCancelsADragBackToThePressPoint)
{
    const ref_ptr<CLoggingObject> villager = Add("villager", {100, 100, 140, 140}, KXObjects::IGameObject::KIND_UNIT);
    villager->SetSelectable(true);
    villager->SetDraggable(true);
    Press(120, 66 + 120);
    Frame(0.1f, 160, 66 + 160);
    ASSERT_TRUE(level.IsDragBegun());
    log.clear();
    level.SetMenuLock(true);
    Frame(0.1f, 170, 66 + 170);
    EXPECT_EQ(log.front(), "villager:OnDrop 120,120 -");
    EXPECT_FALSE(level.GetPressTracker().pressed);
    EXPECT_EQ(level.GetCursor(), 1);
    // No second drop is left for the release: it is a plain release.
    log.clear();
    level.SetMenuLock(false);
    Release(170, 66 + 170);
    EXPECT_EQ(log, (Log{"villager:OnClickRelease"}));
}

// The level reads no release while the game is paused or the map locked; a press let go meanwhile
// must not live on into a drag of the villager with the button up once the game goes on.
TEST_F(LevelInputTest, APressLetGoWhileTheGameIsPausedOrTheMapLockedEndsThereAndNothingIsCarriedAfter)
{
    struct SCase {
        const char* name;
        bool dragBegun;
        bool paused;
    };
    for (const SCase c : {SCase{"dragging, paused", true, true}, SCase{"pressed, paused", false, true},
                          SCase{"pressed, locked", false, false}}) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CLoggingObject> villager = Add("villager", {100, 100, 140, 140}, KXObjects::IGameObject::KIND_UNIT);
        villager->SetSelectable(true);
        villager->SetDraggable(true);
        Press(120, 66 + 120);
        if (c.dragBegun) {
            Frame(0.1f, 160, 66 + 160);
            ASSERT_TRUE(level.IsDragBegun());
        }
        log.clear();
        level.SetPaused(c.paused);
        level.SetMenuLock(!c.paused);
        Release(170, 66 + 170);
        level.SetPaused(false);
        level.SetMenuLock(false);
        for (int frame = 0; frame < 4; ++frame) {
            Frame(0.3f, 180 + frame * 20, 66 + 170);
        }
        Log moves;
        for (const std::string& entry : log) {
            if (entry.find("OnDragBegin") != std::string::npos || entry.find("OnDrop") != std::string::npos) {
                moves.push_back(entry);
            }
        }
        // Put back once if it was carried; never picked up after.
        if (c.dragBegun) {
            EXPECT_EQ(moves, Log{"villager:OnDrop 120,120 -"});
        }
        EXPECT_EQ(std::count(moves.begin(), moves.end(), "villager:OnDragBegin"), 0);
        EXPECT_FALSE(level.GetPressTracker().pressed);
        EXPECT_FALSE(level.IsDragBegun());
        level.RemoveObject(villager.get());
        Frame(0.0f, 0, 0);
    }
}

TEST_F(LevelInputTest, ANonSelectableObjectLeavesTheOldSelectionAndTheActiveUnitFallsBack)
{
    const ref_ptr<CLoggingObject> villager = Add("villager", {100, 100, 140, 140}, KXObjects::IGameObject::KIND_UNIT);
    villager->SetSelectable(true);
    const ref_ptr<CLoggingObject> well = Add("well", {300, 100, 340, 140});
    well->SetSelectable(true);
    const ref_ptr<CLoggingObject> stone = Add("stone", {500, 100, 540, 140});

    Press(120, 66 + 120);
    Release(120, 66 + 120);
    Press(320, 66 + 120);
    Release(320, 66 + 120);
    EXPECT_EQ(level.GetSelectedUnit(), well);
    // A non-villager selection: the last selected villager is the active one.
    EXPECT_EQ(level.GetActiveUnit(), villager);

    log.clear();
    Press(520, 66 + 120);
    EXPECT_EQ(level.GetSelectedUnit(), well);
    EXPECT_EQ(log, (Log{"stone:OnMouseOver", "well:OnMouseLeave", "well:OnDeselect"}));
    EXPECT_TRUE(level.IsMapDrag());
    Release(520, 66 + 120);
    EXPECT_FALSE(level.IsMapDrag());

    // An empty press drags the map; its movement moves the camera the other way.
    level.SetCameraPosition(500.0f, 500.0f);
    Press(700, 500);
    Frame(0.1f, 690, 480);
    EXPECT_EQ(level.GetCameraPositionX(), 510.0f);
    EXPECT_EQ(level.GetCameraPositionY(), 520.0f);
    EXPECT_TRUE(level.IsMapDragCursor());

    // Without a live villager ever selected, a hovered villager is the active one.
    CKXLevel other(nullptr, nullptr);
    EXPECT_EQ(other.GetActiveUnit(), nullptr);
}

TEST_F(LevelInputTest, APressAndReleaseWithinOnePollAreAClickThatLeavesNothingHeld)
{
    const ref_ptr<CLoggingObject> villager = Add("villager", {100, 100, 140, 140}, KXObjects::IGameObject::KIND_UNIT);
    villager->SetSelectable(true);
    villager->SetDraggable(true);
    level.SetCameraPosition(500.0f, 500.0f);
    Frame(0.1f, 700, 500);

    // On the ground: the map is not left dragging, and moving the mouse afterwards moves nothing.
    QuickClick(700, 500);
    EXPECT_FALSE(level.IsMapDrag());
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(0.1f, 700 - 20 * frame, 500 - 10 * frame);
    }
    EXPECT_EQ(level.GetCameraPositionX(), 500.0f);
    EXPECT_EQ(level.GetCameraPositionY(), 500.0f);
    EXPECT_FALSE(level.IsMapDragCursor());
    EXPECT_NE(level.GetCursor(), 4);

    // On a draggable villager: selected and clicked, not held; a second's wait begins no drag.
    level.SetCameraPosition(0.0f, 0.0f);
    Frame(0.1f, 120, 66 + 120);
    log.clear();
    QuickClick(120, 66 + 120);
    EXPECT_EQ(level.GetSelectedUnit(), villager);
    EXPECT_EQ(log.back(), "villager:OnClickRelease");
    EXPECT_FALSE(level.GetPressTracker().pressed);
    Frame(0.6f, 160, 66 + 160);
    Frame(0.6f, 200, 66 + 200);
    EXPECT_FALSE(level.IsMouseDragging());
    EXPECT_FALSE(level.IsDragBegun());

    // A held press released and pressed again within one poll: held again, so the map drags.
    Press(700, 500);
    screen.SetLeft(false);
    screen.SetLeft(true);
    Frame(0.0f, 700, 500);
    EXPECT_TRUE(level.IsMapDrag());
}

TEST_F(LevelInputTest, SpaceSelectsTheNextActiveVillagerInTurnAndTheCameraFollowsIt)
{
    std::vector<ref_ptr<CKXUnit>> villagers;
    for (int index = 0; index < 3; ++index) {
        ref_ptr<CKXUnit> unit(new CKXUnit(&level));
        unit->Init(&level, nullptr, 5001 + index);
        unit->SetSelectable(true);
        unit->SetBounds({1000 * index, 500, 1000 * index + 20, 520});
        level.AddObject(unit);
        villagers.push_back(unit);
    }
    // A gone villager is stepped over.
    villagers[1]->SetActivity(8);
    std::vector<int32_t> selected;
    for (int press = 0; press < 3; ++press) {
        screen.keys = {0x39};
        Frame(0.1f, 500, 300);
        screen.keys.clear();
        Frame(0.1f, 500, 300);
        selected.push_back(level.GetSelectedUnit()->GetId());
    }
    EXPECT_EQ(selected, (std::vector<int32_t>{5001, 5003, 5001}));
    EXPECT_EQ(level.GetCameraTarget().GetObject(), villagers[0].get());
    level.SelectNextUnit(1, false, false);
    EXPECT_EQ(level.GetSelectedUnit(), villagers[2]);
    // A tap within one poll, in neither key state, steps on too.
    screen.tappedKeys = {0x39};
    Frame(0.1f, 500, 300);
    EXPECT_EQ(level.GetSelectedUnit(), villagers[0]);
}

TEST_F(LevelInputTest, DrawObjectsDrawsWhatMeetsTheWidenedViewInDepthOrder)
{
    level.SetCameraPosition(1000.0f, 500.0f);
    // The view: [970, 450] to [2054, 1104].
    const ref_ptr<CLoggingObject> leftOut = Add("leftOut", {900, 600, 970, 700});
    const ref_ptr<CLoggingObject> leftIn = Add("leftIn", {900, 600, 971, 700});
    const ref_ptr<CLoggingObject> bottomIn = Add("bottomIn", {1500, 1103, 1600, 1200});
    const ref_ptr<CLoggingObject> bottomOut = Add("bottomOut", {1500, 1104, 1600, 1200});
    const ref_ptr<CLoggingObject> hidden = Add("hidden", {1200, 700, 1300, 800});
    const ref_ptr<CLoggingObject> drawnHidden = Add("drawnHidden", {1200, 700, 1300, 800});
    hidden->SetVisible(false);
    drawnHidden->SetVisible(false);
    drawnHidden->SetDrawnWhileHidden(true);
    leftIn->sortKey = 3.0f;
    bottomIn->sortKey = 1.0f;
    drawnHidden->sortKey = 2.0f;
    level.DrawObjects();
    EXPECT_EQ(log, (Log{"bottomIn:Draw", "drawnHidden:Draw", "leftIn:Draw"}));
    EXPECT_EQ(level.GetSortedObjects().size(), 3u);
}

} // namespace

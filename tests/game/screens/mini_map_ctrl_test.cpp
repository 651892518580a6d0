// The mini map control: the camera sent by a press or a drag with the left button, the view
// rectangle, the red crosses' animation clock, and the gain-sign wrapper of the bottom panel.
#include <gtest/gtest.h>

#include "game/screens/MiniMapCtrl.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "tests/support/WidgetFixture.h"

namespace {

using Ostrel::ref_ptr;

TEST(MiniMapViewTest, TheViewRectangleIsTheCamerasPlayAreaAtASixteenthRoundedHalfUp)
{
    // Each edge is divided by 16 and rounded half up: 8.0 gives 0.5, so 1, while 7.4 gives 0.46,
    // so 0, and the right edge of the second row is 1032 / 16 = 64.5, so 65. The bottom is not the
    // full height at a sixteenth: 765 / 16 would be about 48, but the expected 35 covers only the
    // play area.
    const struct {
        float x;
        float y;
        int32_t width;
        int32_t height;
        CMiniMapCtrl::SViewRect rect;
    } cases[] = {
        {0.0f, 0.0f, 1024, 765, {0, 0, 64, 35}},
        {8.0f, 7.4f, 1024, 765, {1, 0, 65, 35}},
        {1536.0f, 1024.0f, 1360, 768, {96, 64, 181, 99}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMiniMapCtrl::GetViewRect(c.x, c.y, c.width, c.height), c.rect) << c.x << " " << c.width;
    }
}

// Marks itself on the mini map with a red cross while flagged.
class CPatient final : public KXObjects::IGameObject {
public:
    explicit CPatient(CKXLevel* level) : IGameObject(level) {}
    void AddToMiniMap(CMiniMapPainter& painter) override
    {
        // The test flips the flag between renders, so the same object can supply the only cross
        // and then take it away.
        if (sick) {
            painter.AddRedCross(100.0f, 100.0f);
        }
    }
    bool sick = true;
};

class MiniMapCtrlTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    // The widget fixture is a base class, so the manager and the root control exist before the map
    // is created on them.
    MiniMapCtrlTest() : OstrelTest::CWidgetFixture(1024, 768)
    {
        map = new CMiniMapCtrl();
        map->Create(&manager, Root(), 800, 620, 192, 128, Ostrel::CString(), Ostrel::Controls::StyleVisible, 2510);
        map->SetLevel(&level);
    }
    // Runs while the level, the manager and the root are still alive, since members and bases are
    // destroyed only after this body.
    ~MiniMapCtrlTest() override { map->Destroy(); }

    Ostrel::Geometry::CPoint Target()
    {
        CGameObjectTarget target = level.GetCameraTarget();
        return target.GetPoint();
    }

    // Declared before the map, which holds its address, so it is destroyed after the map's
    // reference.
    CKXLevel level{nullptr, nullptr};
    ref_ptr<CMiniMapCtrl> map;
};

TEST_F(MiniMapCtrlTest, APressOrALeftDragSendsTheCameraThereWithoutTakingTheMouse)
{
    // The map's corner is at (800, 620) and one map pixel stands for 16 world units: (10, 7)
    // inside the map becomes (160, 112).
    input.MoveTo(810, 627);
    Step(0.1f);
    input.SetButton(0, true);
    Step(0.1f);
    EXPECT_EQ(Target(), (Ostrel::Geometry::CPoint{160, 112}));
    EXPECT_EQ(level.GetCameraMode(), 1);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    // The button is still down, so this move is a drag: (30, 20) inside the map becomes (480,
    // 320).
    input.MoveTo(830, 640);
    Step(0.1f);
    EXPECT_EQ(Target(), (Ostrel::Geometry::CPoint{480, 320}));
    input.SetButton(0, false);
    Step(0.1f);

    // Moves with no button, or the right one, leave the camera's target alone.
    for (const int button : {-1, 1}) {
        if (button >= 0) {
            input.SetButton(button, true);
            Step(0.1f);
        }
        // Inside the map still; a left drag to here would send the camera to (1600, 1280).
        input.MoveTo(900, 700);
        Step(0.1f);
        EXPECT_EQ(Target(), (Ostrel::Geometry::CPoint{480, 320})) << button;
        if (button >= 0) {
            input.SetButton(button, false);
            Step(0.1f);
        }
        // Goes back with the button released, so the next round starts from the same point and its
        // move is a real one.
        input.MoveTo(830, 640);
        Step(0.1f);
    }
}

TEST_F(MiniMapCtrlTest, TheRedCrossesAnimateFromTheirFirstAppearanceAndRestartAfterTheLastGoes)
{
    const ref_ptr<CPatient> patient(new CPatient(&level));
    patient->Init(&level, nullptr, 7000);
    level.AddObject(patient);
    // No render has come yet, so no cross has been seen and this half second must not count.
    Step(0.5f);
    EXPECT_FLOAT_EQ(map->GetRedCrossTime(), 0.0f);
    Render();
    EXPECT_TRUE(map->IsRedCrossShown());
    // The clock runs from the render that found the cross: 0.5 + 0.25 = 0.75.
    Step(0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(map->GetRedCrossTime(), 0.75f);
    patient->sick = false;
    // The loss of the last cross is noticed while drawing, which puts the clock back to zero;
    // later steps leave it there.
    Render();
    EXPECT_FALSE(map->IsRedCrossShown());
    EXPECT_FLOAT_EQ(map->GetRedCrossTime(), 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(map->GetRedCrossTime(), 0.0f);
}

TEST_F(MiniMapCtrlTest, TheWrapperCentresItsShowOnItselfAndDrawsNothingWithoutOne)
{
    const ref_ptr<CMenuTrafficWrapper> wrapper(new CMenuTrafficWrapper());
    wrapper->Create(&manager, Root(), 300, 640, 100, 60, Ostrel::CString(), CMenuTrafficWrapper::DEFAULT_STYLE, 3132);
    // Has no expectation of its own: drawing without a show just has to get through.
    Render();
    CKXShowTrafficBase show;
    // The 100, 100 differs from the anchor expected below, so the wrapper must have moved the
    // show.
    show.Init(&level, 100, 100);
    show.SetOnMap(false);
    wrapper->SetShow(&show);
    Render();
    // The wrapper's middle: 300 + 100 / 2 = 350 across and 640 + 60 / 2 = 670 down.
    EXPECT_EQ(show.GetAnchorX(), 350);
    EXPECT_EQ(show.GetAnchorY(), 670);
    // The show is a local declared after the wrapper and dies first, so the wrapper lets go of its
    // address here.
    wrapper->SetShow(nullptr);
    wrapper->Destroy();
}

} // namespace

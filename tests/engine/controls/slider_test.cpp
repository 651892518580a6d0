/*
 * Checks a slider's geometry, its mapping between position and thumb offset, its input handling
 * and its drawing, then the fill mode and fill width of a progress bar. The slider tests share a
 * logging dialog as parent, and notifications are counted from the entries it leaves in the log.
 * Pointer tests set the input state and run a frame, so messages take the manager's own route;
 * other tests send a message straight to the slider. Tests that count entries clear the log after
 * their setup, otherwise earlier entries would be included. The progress bar tests need no dialog
 * and work on bars of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Slider.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CRecordingScreen;
using ControlsTest::CTestLayout;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;

// A logging dialog at (100, 100)-(400, 300) holding the slider at (20, 40) in its client area. The
// manager's metrics are the defaults: arrows 16 long and 16 thick, thumb 16 long.
class SliderTest : public ::testing::Test, public CControlsFixture {
protected:
    SliderTest() { dialog = Make("dialog", {100, 100, 400, 300}); }

    // The slider starts at position 0 with a range of 0 to 100, which the expected numbers below
    // rely on. The class bits choose the axis; without SliderVertical it is horizontal.
    ref_ptr<CSlider> MakeSlider(int32_t width, int32_t height, uint32_t classBits = 0)
    {
        ref_ptr<CSlider> slider(new CSlider);
        slider->Create(&manager, dialog.get(), 20, 40, width, height, Ostrel::CString(),
                       StyleVisible | StyleChild | classBits, 50);
        return slider;
    }

    int NotifyCount() const
    {
        // Matches the whole entry, so other messages logged by the dialog are not counted. The
        // count runs from the last log.clear().
        return static_cast<int>(std::count(log.begin(), log.end(), "dialog.OnNotify(0,?)"));
    }

    // A press, moves and a release of the left button, each its own frame, at screen positions.
    void Press(int32_t x, int32_t y)
    {
        // Position and button are both set before the single frame, so the press is seen at the
        // new place.
        input.MoveTo(x, y);
        input.SetButton(0, true);
        Frame();
    }
    void Release()
    {
        input.SetButton(0, false);
        Frame();
    }
    void MoveTo(int32_t x, int32_t y)
    {
        input.MoveTo(x, y);
        Frame();
    }

    ref_ptr<CLoggingControl> dialog;
};

// Each arrow is centred across the slider: (20 - 16) / 2 = 2 for the horizontal case and (30 - 16)
// / 2 = 7 for the vertical one. The second arrow ends at the far edge, so it starts at 100 - 16 =
// 84 or 120 - 16 = 104.
TEST_F(SliderTest, ArrowsSitAtTheEndsAcrossTheMiddleAsRepeatingScrollFrameControls)
{
    struct SCase {
        uint32_t classBits;
        int32_t width, height;
        CRect first, second;
        const char* firstText;
        const char* secondText;
        int32_t firstState, secondState;
    };
    const SCase cases[] = {
        {0, 100, 20, {0, 2, 16, 18}, {84, 2, 100, 18}, "<", ">", 2, 3},
        {CSlider::SliderVertical, 30, 120, {7, 0, 23, 16}, {7, 104, 23, 120}, "^", "u", 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.firstText);
        const ref_ptr<CSlider> slider = MakeSlider(c.width, c.height, c.classBits);
        ASSERT_EQ(slider->GetChildCount(), 2);
        const CButton* first = slider->GetFirstArrow();
        const CButton* second = slider->GetSecondArrow();
        // The first arrow is also the first child.
        EXPECT_EQ(slider->GetChildAt(0).get(), first);
        EXPECT_EQ(first->GetWindowRect(), c.first);
        EXPECT_EQ(second->GetWindowRect(), c.second);
        EXPECT_STREQ(first->GetText().c_str(), c.firstText);
        EXPECT_STREQ(second->GetText().c_str(), c.secondText);
        EXPECT_EQ(first->GetStyle(), 0x30000001u);
        EXPECT_EQ(first->GetFrameKind(), CControlsDrawing::C_DFC_SCROLL);
        EXPECT_EQ(first->GetFrameState(), c.firstState);
        EXPECT_EQ(second->GetFrameState(), c.secondState);
    }

    // A resize moves the second arrow to the new end.
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    slider->MoveWindow(20, 40, 150, 30);
    // 150 - 16 = 134 along the slider and (30 - 16) / 2 = 7 across it.
    EXPECT_EQ(slider->GetSecondArrow()->GetWindowRect(), (CRect{134, 7, 150, 23}));
    EXPECT_EQ(slider->GetFirstArrow()->GetWindowRect(), (CRect{0, 7, 16, 23}));
}

// The track is what remains for the thumb's near edge to travel: 100 - 2 * 16 for the arrows - 16
// for the thumb = 52. Position 50 of 0 to 100 therefore gives 50 * 52 / 100 = 26. SetPosition
// clamps its value and returns whether the position changed.
TEST_F(SliderTest, PositionAndThumbOffsetMapOntoEachOther)
{
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    EXPECT_EQ(slider->GetTrackLength(), 52);
    EXPECT_TRUE(slider->SetPosition(50));
    EXPECT_EQ(slider->GetThumbOffset(), 26);
    EXPECT_FALSE(slider->SetPosition(50));
    EXPECT_TRUE(slider->SetPosition(-5));
    EXPECT_EQ(slider->GetPosition(), 0);
    EXPECT_TRUE(slider->SetPosition(500));
    EXPECT_EQ(slider->GetPosition(), 100);
    EXPECT_EQ(slider->GetThumbOffset(), 52);

    // Narrowing the range pulls the current position of 100 back to the new maximum.
    slider->SetRange(10, 20);
    EXPECT_EQ(slider->GetPosition(), 20);
    EXPECT_TRUE(slider->SetThumbOffset(0));
    EXPECT_EQ(slider->GetPosition(), 10);
    // 10 + 26 * 10 / 52 = 15.
    EXPECT_TRUE(slider->SetThumbOffset(26));
    EXPECT_EQ(slider->GetPosition(), 15);
    // An offset beyond the track is clamped to its length, 52, which is the maximum position.
    EXPECT_TRUE(slider->SetThumbOffset(400));
    EXPECT_EQ(slider->GetThumbOffset(), 52);
    EXPECT_EQ(slider->GetPosition(), 20);

    // Vertical sliders measure their height.
    const ref_ptr<CSlider> vertical = MakeSlider(20, 148, CSlider::SliderVertical);
    // 148 - 48 = 100, so with the default range one pixel is one unit.
    EXPECT_EQ(vertical->GetTrackLength(), 100);
    vertical->SetPosition(30);
    EXPECT_EQ(vertical->GetThumbOffset(), 30);
}

// An empty range and a slider too short for a track would divide by zero.
TEST_F(SliderTest, EmptyRangesAndShortTracksHaveDefinedMappings)
{
    const ref_ptr<CSlider> empty = MakeSlider(100, 20);
    empty->SetRange(7, 7);
    // The value is clamped to 7, which is already the position, hence no change is reported.
    EXPECT_FALSE(empty->SetPosition(50));
    EXPECT_EQ(empty->GetPosition(), 7);
    EXPECT_EQ(empty->GetThumbOffset(), 0);
    // There is a track to move on, so the call succeeds although the range leaves just one
    // possible position.
    EXPECT_TRUE(empty->SetThumbOffset(30));
    EXPECT_EQ(empty->GetPosition(), 7);

    // A maximum below the minimum is taken as an empty range.
    empty->SetRange(9, 3);
    EXPECT_EQ(empty->GetMaximum(), 9);
    EXPECT_EQ(empty->GetPosition(), 9);

    // The arrows and thumb need 48 pixels, so these widths give tracks of 0, -8 and -48. The
    // position can still be set as a number, but the thumb stays at offset 0 and cannot be moved.
    for (const int32_t width : {48, 40, 0}) {
        SCOPED_TRACE(width);
        const ref_ptr<CSlider> shortSlider = MakeSlider(width, 20);
        EXPECT_LE(shortSlider->GetTrackLength(), 0);
        EXPECT_TRUE(shortSlider->SetPosition(60));
        EXPECT_EQ(shortSlider->GetThumbOffset(), 0);
        EXPECT_FALSE(shortSlider->SetThumbOffset(10));
        EXPECT_EQ(shortSlider->GetPosition(), 60);
    }

    // The whole int32 range maps without overflow.
    const ref_ptr<CSlider> wide = MakeSlider(100, 20);
    // The span is 4294967295, which does not fit in 32 bits, so both mappings have to calculate in
    // 64 bits.
    wide->SetRange(INT_MIN, INT_MAX);
    wide->SetSmallStep(INT_MAX);
    EXPECT_TRUE(wide->SetPosition(INT_MAX));
    EXPECT_EQ(wide->GetThumbOffset(), 52);
    EXPECT_TRUE(wide->SetThumbOffset(26));
    // 26 * 4294967295 / 52 is cut to 2147483647, which puts the position at -1.
    EXPECT_EQ(wide->GetPosition(), INT_MIN + static_cast<int32_t>(26 * 4294967295LL / 52));
    EXPECT_TRUE(wide->SetThumbOffset(52));
    EXPECT_EQ(wide->GetPosition(), INT_MAX);
    CControlMessage key;
    key.type = MsgKeyDown;
    key.key = 205;
    // Adding the step of INT_MAX to a position of INT_MAX would overflow an int32; the result must
    // be held at the maximum. The key still counts as handled although nothing moved.
    EXPECT_TRUE(SendControlMessage(wide.get(), key));
    EXPECT_EQ(wide->GetPosition(), INT_MAX);
}

TEST_F(SliderTest, ArrowCommandsStepAndNotifyOnlyOnChange)
{
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    slider->SetSmallStep(5);
    log.clear();
    // The slider tells its arrows apart by the sender of the command, so sending it by hand stands
    // for a click on that arrow.
    EXPECT_TRUE(SendCommandMessage(slider.get(), slider->GetSecondArrow(), -1, 0));
    EXPECT_EQ(slider->GetPosition(), 5);
    EXPECT_EQ(NotifyCount(), 1);
    EXPECT_TRUE(SendCommandMessage(slider.get(), slider->GetFirstArrow(), -1, 0));
    EXPECT_EQ(slider->GetPosition(), 0);
    EXPECT_EQ(NotifyCount(), 2);
    // At the limit: nothing changes and nobody hears of it.
    EXPECT_TRUE(SendCommandMessage(slider.get(), slider->GetFirstArrow(), -1, 0));
    EXPECT_EQ(slider->GetPosition(), 0);
    EXPECT_EQ(NotifyCount(), 2);

    // Other senders' commands climb to the parent as usual.
    log.clear();
    // The sender is neither arrow, so the slider must pass the command on instead of stepping.
    SendCommandMessage(slider.get(), dialog.get(), 77, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 7", "dialog.OnCommand(77,dialog)"}));

    // A disabled slider, or one in an inactive window, keeps its value.
    for (const uint32_t bit : {uint32_t{StyleDisabled}, uint32_t{StyleInactive}}) {
        (bit == StyleDisabled ? static_cast<CBaseControl&>(*slider) : *dialog).ModifyStyle(bit, bit);
        // From position 0 the arrow would step to 5 and key 207, End, would jump to 100, so an
        // unchanged 0 shows that both were ignored. The disabled bit is set on the slider itself,
        // the inactive bit on its dialog, and each is cleared again before the next round.
        SendCommandMessage(slider.get(), slider->GetSecondArrow(), -1, 0);
        CControlMessage key;
        key.type = MsgKeyDown;
        key.key = 207;
        SendControlMessage(slider.get(), key);
        EXPECT_EQ(slider->GetPosition(), 0);
        (bit == StyleDisabled ? static_cast<CBaseControl&>(*slider) : *dialog).ModifyStyle(bit, 0);
    }
}

// The press remembers where in the thumb the pointer took hold, and moves keep that distance.
// Capture lets the drag go on outside the slider and ends with the release.
TEST_F(SliderTest, ThumbDragAndTrackClickFollowThePointerUntilRelease)
{
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    slider->SetRange(10, 20);
    // Screen x of the slider's client left: dialog 100 + slider 20.
    constexpr int32_t kLeft = 120;
    // Screen y of the client top: dialog 100 + slider 40.
    constexpr int32_t kTop = 140;
    // Runs a frame with the pointer away from the dialog before the log is cleared, so its entries
    // are not counted.
    MoveTo(0, 0);
    log.clear();

    // Grab the thumb 4 pixels into it and drag to the far end: position 20.
    Press(kLeft + 16 + 4, kTop + 5);
    EXPECT_EQ(manager.GetCapture(), slider.get());
    EXPECT_TRUE(slider->IsDragging());
    // Taking hold of the thumb moves nothing, so the dialog hears nothing yet.
    EXPECT_EQ(NotifyCount(), 0);
    // 300 - 16 for the arrow - 4 for the grip = 280, clamped to 52. The pointer is also below the
    // slider here, which must not end the drag.
    MoveTo(kLeft + 300, kTop + 50);
    EXPECT_EQ(slider->GetThumbOffset(), 52);
    EXPECT_EQ(slider->GetPosition(), 20);
    EXPECT_EQ(NotifyCount(), 1);
    MoveTo(kLeft - 40, kTop);
    EXPECT_EQ(slider->GetPosition(), 10);
    Release();
    EXPECT_EQ(manager.GetCapture(), nullptr);
    // With the capture gone, a plain move over the track has no effect.
    MoveTo(kLeft + 60, kTop);
    EXPECT_EQ(slider->GetPosition(), 10);

    // A click on the track centres the thumb under the pointer and keeps dragging.
    log.clear();
    Press(kLeft + 16 + 30, kTop + 5);
    // The pointer is 30 into the track and half a thumb is 8, giving 22. The position becomes 10 +
    // 22 * 10 / 52 = 14. That position alone would map back to offset 20, so the thumb keeps its
    // pixel offset and does not snap to the position.
    EXPECT_EQ(slider->GetThumbOffset(), 22);
    EXPECT_EQ(slider->GetPosition(), 14);
    EXPECT_EQ(NotifyCount(), 1);
    MoveTo(kLeft + 16 + 40, kTop + 5);
    EXPECT_EQ(slider->GetThumbOffset(), 32);
    Release();
    EXPECT_FALSE(manager.GetCapture());

    // Clamped to the track: a click on the right end puts the thumb at its end.
    Press(kLeft + 83, kTop + 5);
    EXPECT_EQ(slider->GetThumbOffset(), 52);
    Release();
}

// At position 50 the thumb covers 16 + 26 = 42 up to but not including 58, and the full thickness
// of 0 up to 20. A hit on it gives 11; the other points tried, including those outside the slider,
// give 12.
TEST_F(SliderTest, HitTestFindsTheThumbOnEitherAxis)
{
    const ref_ptr<CSlider> horizontal = MakeSlider(100, 20);
    horizontal->SetPosition(50);
    const ref_ptr<CSlider> vertical = MakeSlider(20, 100, CSlider::SliderVertical);
    vertical->SetPosition(50);
    struct SCase {
        CSlider* slider;
        int32_t x, y;
        int32_t hit;
    };
    const SCase cases[] = {
        {horizontal.get(), 42, 0, 11},  {horizontal.get(), 57, 19, 11}, {horizontal.get(), 41, 5, 12},
        {horizontal.get(), 58, 5, 12},  {horizontal.get(), 50, 20, 12}, {horizontal.get(), 50, -1, 12},
        {vertical.get(), 0, 42, 11},    {vertical.get(), 19, 57, 11},   {vertical.get(), 5, 58, 12},
        {vertical.get(), 20, 50, 12},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(c.slider->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(SliderTest, KeysMoveThePositionWhileNobodyHoldsTheCapture)
{
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    slider->SetSmallStep(3);
    slider->SetPosition(50);
    // Key events go to the focused control, so without the focus the slider would see none of
    // them.
    ASSERT_TRUE(manager.SetFocus(slider.get()));
    MoveTo(0, 0);
    log.clear();

    struct SCase {
        int32_t key;
        int32_t position;
    };
    // Home, End, Left, Right; then Up and Down, which are not the slider's and climb to the dialog.
    const SCase cases[] = {{199, 0}, {207, 100}, {203, 97}, {205, 100}, {205, 100}, {200, 100}, {208, 100}};
    for (const SCase& c : cases) {
        manager.AppendKeyEvent({0, c.key, 0});
        Frame();
        EXPECT_EQ(slider->GetPosition(), c.position) << c.key;
    }
    // Four of the keys change the position: 50 to 0, 0 to 100, 100 to 97 and 97 to 100. The second
    // Right is already at the limit and is silent.
    EXPECT_EQ(NotifyCount(), 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog.OnKeyDown(200,0)"), 1);
    // A key the slider uses must not climb to the dialog as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog.OnKeyDown(203,0)"), 0);

    // While a control holds the capture the keys do nothing.
    manager.SetCaptureControl(dialog.get());
    CControlMessage key;
    key.type = MsgKeyDown;
    key.key = 199;
    SendControlMessage(slider.get(), key);
    EXPECT_EQ(slider->GetPosition(), 100);
    manager.ReleaseCapture();
}

TEST_F(SliderTest, DrawsTheTrackThenTheThumbFaceThenTheArrows)
{
    CRecordingScreen screen(400, 300);
    input.SetGraphics(&screen.graphics);
    const ref_ptr<CSlider> slider = MakeSlider(100, 20);
    slider->SetPosition(50);
    screen.graphics.ClearRecord();
    manager.Render(slider.get());

    const std::vector<SDrawnQuad> quads = screen.Quads();
    ASSERT_FALSE(quads.empty());
    // Client origin at (120, 140): the track between the arrows, then the thumb's face over its place.
    EXPECT_EQ(quads[0], (SDrawnQuad{136.0f, 140.0f, 204.0f, 160.0f, 0xFFE3E8E9u}));
    // The thumb lies from 120 + 42 = 162 to 178. Any quad of the face colour inside that box will
    // do, so the test does not depend on how the thumb's edges are drawn.
    const bool thumbFace = std::any_of(quads.begin() + 1, quads.end(), [](const SDrawnQuad& quad) {
        return quad.colour == 0xFFC8D0D4u && quad.left >= 162.0f && quad.right <= 178.0f && quad.top >= 140.0f &&
               quad.bottom <= 160.0f;
    });
    EXPECT_TRUE(thumbFace);

    // Hidden: nothing.
    screen.graphics.ClearRecord();
    slider->Hide();
    CDrawContext context(screen.graphics);
    slider->Draw(context);
    // Flushed before the record is read, so that queued drawing would show up in it.
    context.Flush();
    EXPECT_TRUE(screen.Quads().empty());
    input.SetGraphics(nullptr);
}

// A false key neither selects a mode nor undoes one chosen by another key: with pb_twoframe true
// and pb_resizeable false the bar stays at two frames. Without keys it fills as one frame.
TEST(ProgressBarAttributes, TheLastTrueFillKeyWins)
{
    struct SCase {
        const char* name;
        std::vector<std::pair<const char*, bool>> keys;
        int32_t mode;
    };
    const SCase cases[] = {
        {"none", {}, CProgressBar::FillOneFrame},
        {"two frames, resizeable false", {{"pb_twoframe", true}, {"pb_resizeable", false}}, CProgressBar::FillTwoFrames},
        {"all true", {{"pb_oneframe", true}, {"pb_twoframe", true}, {"pb_resizeable", true}}, CProgressBar::FillResizeable},
        {"one frame after false", {{"pb_twoframe", false}, {"pb_oneframe", true}}, CProgressBar::FillOneFrame},
    };
    CControlsFixture fixture;
    CTestLayout layout;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = layout.Object(c.name, {0, 0, 100, 10});
        for (const auto& [key, value] : c.keys) {
            object.Bool(key, value);
        }
        const ref_ptr<CProgressBar> bar(new CProgressBar);
        bar->CreateFromPlaceObject(&fixture.manager, fixture.Root(), object, nullptr, Ostrel::CString(),
                                   StyleVisible | StyleChild, 0);
        EXPECT_EQ(bar->GetFillMode(), c.mode);
    }
}

// The width is (value - minimum) * width / (maximum - minimum), rounded down: 5 * 7 / 10 = 3. An
// empty range fills the whole width, which avoids a division by zero. A value above the maximum
// counts as the maximum. The widest case multiplies 4294967295 by 2147483647, which just fits in a
// signed 64-bit integer.
TEST(ProgressBarFill, FillWidthIsTheValuesShareOrAllOfAnEmptyRange)
{
    struct SCase {
        int32_t minimum, maximum, value, width, fill;
    };
    const SCase cases[] = {
        {0, 100, 30, 200, 60},  {0, 100, 0, 200, 0},       {0, 100, 100, 200, 200}, {10, 20, 15, 7, 3},
        {5, 5, 5, 200, 200},    {0, 100, 30, 0, 0},        {-50, 50, 0, 10, 5},
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},     {0, 1, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const SCase& c : cases) {
        CProgressBar bar;
        bar.SetRange(c.minimum, c.maximum);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetFillWidth(c.width), c.fill) << c.minimum << ".." << c.maximum << " " << c.value;
    }
}

} // namespace

// The game's sliders: the volume slider's own thumb geometry, input and drawing without touching
// the manager's shared scroll metrics, and the group slider's value from the pointer, its notices
// and its fill and thumb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/controls/ControlMessage.h"
#include "engine/foundation/Exception.h"
#include "game/menu/MenuSlider.h"
#include "tests/game/menu/WidgetTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleVisible;
using WidgetTest::SQuad;

class MenuSlidersTest : public WidgetTest::CWidgetTest {
protected:
    std::vector<SprTool::SSprite> Sprites() override
    {
        return {
            WidgetTest::Frames("slider", {{8, 10}, {34, 16}, {34, 16}}),
            WidgetTest::Frames("short", {{8, 10}}),
            WidgetTest::Frames("thumb", {{30, 20}, {30, 20}}),
            WidgetTest::Frames("bar", {{10, 10}}),
        };
    }

    void SetUp() override
    {
        CWidgetTest::SetUp();
        dialog = Make("dialog", {0, 0, 600, 400});
    }

    ref_ptr<CMenuSlider> Slider(const char* sprite, CRect rect = {0, 0, 220, 20})
    {
        ControlsTest::CTestObject object = layout->Object("slider", rect);
        GiveSprite(object, sprite);
        ref_ptr<CMenuSlider> slider(new CMenuSlider());
        slider->CreateFromPlaceObject(&manager, dialog.get(), object, nullptr, "", StyleVisible | StyleChild, 5);
        return slider;
    }

    // A group at (100, 50) with its bar at x 10, the thumb 5 above the bar.
    ref_ptr<CMenuSliderGroup> Group(int32_t barWidth, bool paddings = true)
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout->AddLayer("sliders");
        const ControlsTest::CTestObject group = layout->AddGroup(layer, "volume", {100, 50, 400, 90});
        ControlsTest::CTestObject thumb = layout->AddMember(group, "Thumb", {100, 55, 130, 75});
        if (paddings) {
            thumb.Int("padding-left", 4).Int("padding-right", 6);
        }
        GiveSprite(thumb, "thumb");
        GiveSprite(layout->AddMember(group, "bar", {110, 60, 110 + barWidth, 70}), "bar");
        ref_ptr<CMenuSliderGroup> slider(new CMenuSliderGroup());
        slider->CreateFromPlaceObject(&manager, dialog.get(), group, nullptr, "", CMenuSliderGroup::DEFAULT_STYLE, 9);
        return slider;
    }

    int Notices() const
    {
        int count = 0;
        for (const std::string& line : log) {
            count += line.find("OnNotify(0") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The tiles of a tiled fill as one rectangle, then the quads after them.
    static std::vector<SQuad> Joined(const std::vector<SQuad>& quads, size_t tiles)
    {
        std::vector<SQuad> joined;
        if (tiles > 0) {
            SQuad fill = quads.front();
            for (size_t index = 1; index < tiles; ++index) {
                fill.right = std::max(fill.right, quads[index].right);
                fill.bottom = std::max(fill.bottom, quads[index].bottom);
            }
            joined.push_back(fill);
        }
        joined.insert(joined.end(), quads.begin() + static_cast<std::ptrdiff_t>(tiles), quads.end());
        return joined;
    }

    ref_ptr<ControlsTest::CLoggingControl> dialog;
};

TEST_F(MenuSlidersTest, TheSliderTakesItsThumbFromTheSpriteAndLeavesTheSharedMetricsAlone)
{
    const int32_t scrollBar = manager.GetScrollBarSize();
    const int32_t thumb = manager.GetSliderThumbSize();
    const ref_ptr<CMenuSlider> slider = Slider("slider");
    EXPECT_EQ(slider->GetThumbLength(), 20);
    EXPECT_EQ(slider->GetTrackSpan(), 200);
    EXPECT_EQ(slider->GetFirstArrow()->GetManager(), nullptr) << "no arrow buttons";
    EXPECT_EQ(slider->GetChildCount(), 0);
    // A list made afterwards keeps its normal scroll bar.
    EXPECT_EQ(manager.GetScrollBarSize(), scrollBar);
    EXPECT_EQ(manager.GetSliderThumbSize(), thumb);
    EXPECT_GT(scrollBar, 0);

    slider->SetPosition(50);
    EXPECT_EQ(slider->GetThumbStart(), 100);
    EXPECT_EQ(slider->HitTest(105, 5), Ostrel::Controls::CSlider::HitThumb);
    EXPECT_EQ(slider->HitTest(130, 5), Ostrel::Controls::CSlider::HitTrack);
    // Track fill up to the thumb, then the thumb picture reaching 14 left of it, 3 down less half
    // the height difference.
    const std::vector<SQuad> quads = Draw(*slider);
    ASSERT_EQ(quads.size(), 14u);
    EXPECT_EQ(Joined(quads, 13), (std::vector<SQuad>{{0, 0, 100, 10}, {86, 0, 120, 16}}));
    slider->SetPosition(0);
    EXPECT_EQ(Draw(*slider), (std::vector<SQuad>{{-14, 0, 20, 16}}));
    // A sprite without thumb frames keeps the manager's thumb length and draws no thumb.
    const ref_ptr<CMenuSlider> bare = Slider("short");
    EXPECT_EQ(bare->GetThumbLength(), thumb);
    bare->SetPosition(100);
    EXPECT_EQ(Joined(Draw(*bare), 26), (std::vector<SQuad>{{0, 0, 204, 10}}));
}

TEST_F(MenuSlidersTest, TheSliderFollowsThePointerAndTheKeys)
{
    const ref_ptr<CMenuSlider> slider = Slider("slider", {0, 0, 220, 20});
    const auto send = [&](int32_t type, int32_t x, int32_t key = 0) {
        Ostrel::Controls::CControlMessage message;
        message.type = type;
        message.x = x;
        message.key = key;
        message.hit = slider->HitTest(x, 5);
        slider->ProcessMessage(message);
    };
    log.clear();
    // A press on the track centres the thumb on the pointer, then the drag follows it.
    send(Ostrel::Controls::MsgLButtonDown, 110);
    EXPECT_EQ(slider->GetPosition(), 50);
    EXPECT_EQ(manager.GetCapture(), slider.get());
    send(Ostrel::Controls::MsgMouseMove, 500);
    EXPECT_EQ(slider->GetPosition(), 100);
    send(Ostrel::Controls::MsgLButtonUp, 500);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(Notices(), 2);
    send(Ostrel::Controls::MsgKeyDown, 0, 203);
    EXPECT_EQ(slider->GetPosition(), 99);
    send(Ostrel::Controls::MsgKeyDown, 0, 199);
    EXPECT_EQ(slider->GetPosition(), 0);
    send(Ostrel::Controls::MsgKeyDown, 0, 207);
    EXPECT_EQ(slider->GetPosition(), 100);
}

TEST_F(MenuSlidersTest, TheGroupsValueComesFromThePointerAndEveryNewRequestNotifies)
{
    const ref_ptr<CMenuSliderGroup> slider = Group(200);
    EXPECT_EQ(slider->GetBarX(), 10);
    log.clear();
    const struct {
        int32_t x;
        float value;
        int notices;
    } presses[] = {{110, 0.5f, 1}, {110, 0.5f, 1}, {5, 0.0f, 2}, {400, 1.0f, 3}, {500, 1.0f, 4}};
    for (const auto& row : presses) {
        SCOPED_TRACE(row.x);
        slider->OnLButtonDown(row.x, 100, 1, 1);
        slider->OnLButtonUp(row.x, 100, 0, 1);
        EXPECT_EQ(slider->GetValue(), row.value);
        EXPECT_EQ(Notices(), row.notices);
    }
    // Dragging holds the capture; moving without a press changes nothing.
    slider->OnMouseMove(60, 0, 0, 1);
    EXPECT_EQ(slider->GetValue(), 1.0f);
    slider->OnLButtonDown(60, 0, 1, 1);
    EXPECT_EQ(manager.GetCapture(), slider.get());
    slider->OnMouseMove(160, 0, 1, 1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    slider->OnLButtonUp(160, 0, 0, 1);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_FALSE(slider->IsDragging());
    // Not a number is no value.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
}

TEST_F(MenuSlidersTest, AGroupWithoutBarWidthTakesNoPointer)
{
    const ref_ptr<CMenuSliderGroup> slider = Group(0);
    log.clear();
    slider->OnLButtonDown(50, 0, 1, 1);
    slider->OnMouseMove(70, 0, 1, 1);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_FALSE(std::isnan(slider->GetValue()));
    EXPECT_EQ(Notices(), 0);
    slider->OnLButtonUp(70, 0, 0, 1);
}

TEST_F(MenuSlidersTest, TheGroupFillsTheBarAndCentresTheThumbsActivePartOnItsEnd)
{
    const ref_ptr<CMenuSliderGroup> slider = Group(200);
    // Thumb 30 wide with paddings 4 and 6: the active part 20 wide centred on the fill end.
    EXPECT_EQ(slider->GetThumbX(100, 30) - slider->GetBarX(), 86);
    // At the right end too.
    EXPECT_EQ(slider->GetThumbX(200, 30) - slider->GetBarX(), 186);
    slider->SetValue(0.5f);
    EXPECT_EQ(Joined(Draw(*slider), 10), (std::vector<SQuad>{{10, 10, 110, 20}, {96, 5, 126, 25}}));

    const ref_ptr<CMenuSliderGroup> odd = Group(201, false);
    odd->SetValue(0.5f);
    // floor(100.5 + 0.5) = 101 pixels of fill.
    EXPECT_EQ(Joined(Draw(*odd), 11).front(), (SQuad{10, 10, 111, 20}));
}

TEST_F(MenuSlidersTest, AGroupNeedsAGroupWithAThumbAndABar)
{
    const auto error = [&](const ControlsTest::CTestObject& object) -> std::string {
        const ref_ptr<CMenuSliderGroup> slider(new CMenuSliderGroup());
        try {
            slider->CreateFromPlaceObject(&manager, dialog.get(), object, nullptr, "", CMenuSliderGroup::DEFAULT_STYLE, 1);
        } catch (const Ostrel::CException& failure) {
            return failure.What();
        }
        return "";
    };
    EXPECT_EQ(error(layout->Object("single", {0, 0, 10, 10})),
              "Incompatible region type in 'single', GroupObject requested");
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout->AddLayer("groups");
    const ControlsTest::CTestObject empty = layout->AddGroup(layer, "empty", {0, 0, 10, 10});
    EXPECT_EQ(error(empty), "Can't find child object 'thumb' in Group 'empty'");
    layout->AddMember(empty, "thumb", {0, 0, 5, 5});
    EXPECT_EQ(error(empty), "Can't find child object 'bar' in Group 'empty'");
}

} // namespace

/*
 * Checks child placement, overlap tests, limit inheritance, fitting a panel to its children, and
 * text measurement, by comparing exact integer rectangles. Most tests build a small control tree
 * from layout objects through FromObject, run one layout function on it and read the window
 * rectangles back, since the functions change the controls in place. Child rectangles are relative
 * to their parent, so expected values start from the container's corner and not the screen's. The
 * overlap test works on bare layout items without controls, and the text test uses a recording
 * screen with a test font.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "game/menu/ChildLayout.h"
#include "game/app/TextHelpers.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/TestFont.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CTestObject;
using Ostrel::ref_ptr;

class ChildLayoutTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    // A control made from a layout object, so that it reads margins, padding, limits and flags.
    ref_ptr<CBaseControl> FromObject(CTestObject object, CBaseControl* parent, uint32_t style = 0)
    {
        ref_ptr<CBaseControl> control(new CBaseControl());
        // A null parent puts the control under the fixture's root. The extra style bits are added
        // to visible and child, so a test that needs a hidden control has to hide it after
        // creation.
        control->CreateFromPlaceObject(&manager, parent != nullptr ? parent : Root(), object, nullptr, "",
                                       StyleVisible | StyleChild | style, 0);
        return control;
    }

    ControlsTest::CTestLayout layout;
};

TEST_F(ChildLayoutTest, ChildrenAreCentredAndAnOverlappingOneGoesBelow)
{
    auto container = FromObject(layout.Object("box", {300, 200, 310, 210})
                                    .Int("padding-left", 4)
                                    .Int("padding-top", 2)
                                    .Int("padding-right", 6)
                                    .Int("padding-bottom", 3),
                                nullptr);
    auto wide = FromObject(layout.Object("wide", {0, 0, 50, 20}), container.get());
    auto narrow = FromObject(layout.Object("narrow", {7, 7, 37, 27}), container.get());
    auto hidden = FromObject(layout.Object("hidden", {1, 1, 500, 500}), container.get());
    // Hidden only after creation, because FromObject makes each control visible. Its 499 by 499
    // size would dominate the container if the layout counted it.
    hidden->Hide();

    LayoutChildren(*container);
    EXPECT_EQ(wide->GetWindowRect(), (CRect{4, 2, 54, 22}));
    // The starting corner (7, 7) is dropped. Centred under the 50 wide child, the 30 wide one
    // moves in by (50 - 30) / 2 = 10, so left is 4 + 10 = 14, and top is the first child's bottom,
    // 22.
    EXPECT_EQ(narrow->GetWindowRect(), (CRect{14, 22, 44, 42}));
    EXPECT_EQ(hidden->GetWindowRect(), (CRect{1, 1, 500, 500}));
    // The container leaves (300, 200) for the origin. Its 56 by 43 equals the children's 50 by 40
    // extent plus the right and bottom padding of 6 and 3.
    EXPECT_EQ(container->GetWindowRect(), (CRect{0, 0, 56, 43}));
}

TEST_F(ChildLayoutTest, RedistributionFlagsAndMarginsPlaceEachChild)
{
    auto container =
        FromObject(layout.Object("box", {0, 0, 10, 10}).Int("padding-left", 5).Int("min_size_x", 100), nullptr);
    auto left = FromObject(layout.Object("left", {0, 0, 20, 10}).Bool("redist-left", true), container.get());
    auto right = FromObject(layout.Object("right", {0, 0, 20, 10})
                                .Bool("redist-right", true)
                                .Int("margin-left", 3)
                                .Int("margin-right", 2)
                                .Int("margin-top", 1),
                            container.get());
    LayoutChildren(*container);
    // Left: at the left padding, then offset by it once more.
    EXPECT_EQ(left->GetWindowRect(), (CRect{10, 0, 30, 10}));
    // Right: its right edge at the bounds' right less both margins (100 - 5), above nothing it
    // overlaps (the left one ends at 25 with its margins).
    EXPECT_EQ(right->GetWindowRect(), (CRect{80, 0, 100, 10}));
}

TEST_F(ChildLayoutTest, ShiftOnOverlapMovesDownByTheDistanceOrToTheNextLine)
{
    // The second child (30 x 10) overlaps the first (50 x 20) with centres 10 apart vertically
    // (doubled). Within the container's maximum width it moves down by that distance; past it,
    // it goes below the first one.
    const struct {
        // The maximum of 0 selects the case past the width, where the second child starts at the
        // first one's bottom, 20, instead of at 10.
        int32_t maxWidth;
        CRect second;
    } cases[] = {{1000, {10, 10, 40, 20}}, {0, {10, 20, 40, 30}}};
    for (const auto& item : cases) {
        auto container = FromObject(layout.Object("box", {0, 0, 10, 10}).Int("max_size_x", item.maxWidth), nullptr);
        auto first = FromObject(layout.Object("first", {0, 0, 50, 20}), container.get());
        auto second = FromObject(layout.Object("second", {0, 0, 30, 10}), container.get());
        // Set on the control directly as a raw bit, after creation and before the layout pass that
        // reads it.
        second->SetRedistribution(0x40u);
        LayoutChildren(*container);
        EXPECT_EQ(first->GetWindowRect(), (CRect{0, 0, 50, 20})) << item.maxWidth;
        EXPECT_EQ(second->GetWindowRect(), item.second) << item.maxWidth;
    }
}

TEST_F(ChildLayoutTest, OverlapCountsTouchingItemsAndGivesDoubledCentreDistances)
{
    // Distances are absolute and doubled, which keeps them whole: the sums of left and right are
    // compared, so 0..10 against 10..20 gives 30 - 10 = 20. That equals the two widths added
    // together and still overlaps, while 22 does not. The last case has an inverted first
    // rectangle, which overlaps nothing yet still reports its distances.
    const struct {
        CRect a;
        CRect b;
        bool overlap;
        int32_t dx;
        int32_t dy;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, 10, 10},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, 20, 0},
        {{0, 0, 10, 10}, {11, 0, 21, 10}, false, 22, 0},
        {{0, 0, 10, 10}, {0, 30, 10, 40}, false, 0, 60},
        {{20, 20, 10, 10}, {0, 0, 5, 5}, false, 25, 25},
    };
    for (const auto& item : cases) {
        SLayoutItem a;
        SLayoutItem b;
        a.rect = item.a;
        b.rect = item.b;
        // Starting at -1 tells a distance of 0 that was written from one left untouched; both are
        // expected even when there is no overlap.
        int32_t dx = -1;
        int32_t dy = -1;
        EXPECT_EQ(LayoutItemsOverlap(a, b, dx, dy), item.overlap) << item.b.left;
        EXPECT_EQ(dx, item.dx) << item.b.left;
        EXPECT_EQ(dy, item.dy) << item.b.left;
    }
    // Margins move the centres.
    SLayoutItem a;
    SLayoutItem b;
    a.rect = {0, 0, 10, 10};
    b.rect = {12, 0, 22, 10};
    // Without the margin the distance is 34 - 10 = 24, over the summed widths of 20, so the items
    // would be apart. The left margin widens the first item to 0..14, giving 34 - 14 = 20 against
    // 24, an overlap.
    a.margins = {4, 0, 0, 0};
    int32_t dx = 0;
    int32_t dy = 0;
    EXPECT_TRUE(LayoutItemsOverlap(a, b, dx, dy));
    EXPECT_EQ(dx, 20);
}

TEST_F(ChildLayoutTest, AResizeableItemTakesItsParentsLimitsLessPadding)
{
    auto parent = FromObject(layout.Object("parent", {0, 0, 300, 300})
                                 .Int("padding-left", 4)
                                 .Int("padding-right", 6)
                                 .Int("max_size_x", 100)
                                 .Int("min_size_y", 50),
                             nullptr);
    auto child = FromObject(layout.Object("child", {0, 0, 150, 20}).Int("max_size_x", 200), parent.get(),
                            StyleResizeable);
    SLayoutItem item;
    BuildLayoutItem(item, *child);
    // 100 less the paddings 4 and 6 is 90, which replaces the child's own maximum of 200. The 150
    // by 20 window is then clamped to 90 by 50.
    EXPECT_EQ(item.maxWidth, 90);
    EXPECT_EQ(item.minHeight, 50);
    EXPECT_EQ(item.rect, (CRect{0, 0, 90, 50}));
    // Building the item also writes the inherited limits back to the control, so the call is not a
    // pure read.
    EXPECT_EQ(child->GetMaxSizeX(), 90);
    EXPECT_EQ(child->GetMinSizeY(), 50);
    EXPECT_EQ(item.control.get(), child.get());
    EXPECT_EQ(item.parent.get(), parent.get());

    // Any other control keeps its window size.
    auto plain = FromObject(layout.Object("plain", {5, 5, 155, 25}).Int("max_size_x", 200), parent.get());
    // The same item is filled again, so values from the resizeable child must not survive. The
    // rectangle keeps the size but drops the position: (5, 5) becomes (0, 0).
    BuildLayoutItem(item, *plain);
    EXPECT_EQ(item.rect, (CRect{0, 0, 150, 20}));
    EXPECT_EQ(plain->GetMaxSizeX(), 200);
}

TEST_F(ChildLayoutTest, FitToChildrenKeepsTheChildrenInPlaceOnScreen)
{
    auto panel = Make("panel", {100, 50, 110, 60});
    auto first = Make("first", {10, 20, 30, 40}, StyleChild, panel.get());
    auto second = Make("second", {-5, 0, 10, 10}, StyleChild, panel.get());
    FitControlToChildren(*panel);
    // The children span -5..30 by 0..40, so the panel's left moves by -5 to 95 and its size
    // becomes 35 by 40. Each child shifts by +5 to make up for it: the first stays at 100 + 10 =
    // 95 + 15 = 110 on screen.
    EXPECT_EQ(panel->GetWindowRect(), (CRect{95, 50, 130, 90}));
    EXPECT_EQ(first->GetWindowRect(), (CRect{15, 20, 35, 40}));
    EXPECT_EQ(second->GetWindowRect(), (CRect{0, 0, 15, 10}));

    auto empty = Make("empty", {1, 2, 3, 4});
    FitControlToChildren(*empty);
    // With no children there is no extent to fit, and the panel keeps its rectangle.
    EXPECT_EQ(empty->GetWindowRect(), (CRect{1, 2, 3, 4}));
}

TEST_F(ChildLayoutTest, MeasureTextGivesWholePixelsInTheFont)
{
    ControlsTest::CRecordingScreen screen(200, 100);
    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeFont(screen.graphics);
    int32_t width = -1;
    int32_t height = -1;
    // A width of 0 without the wrap flag does not limit the text: the full 28 pixels come back.
    MeasureText(font.get(), 0.0f, "abab", 0, width, height);
    EXPECT_EQ(width, 28);
    EXPECT_EQ(height, 12);
    // Vertical alignment is ignored; wrapping is not.
    MeasureText(font.get(), 20.0f, "ab ab", Ostrel::Graphics::TextWrap | Ostrel::Graphics::TextVerticalBottom, width,
                height);
    // Two lines of 12: the text breaks at the space when wrapped to 20 pixels.
    EXPECT_EQ(height, 24);
    MeasureText(nullptr, 0.0f, "abab", 0, width, height);
    // A null font gives zeros instead of leaving the outputs alone; the height still held 24 from
    // the call before.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // Measuring must not draw anything on the screen.
    EXPECT_TRUE(screen.graphics.GetDraws().empty());
}

} // namespace

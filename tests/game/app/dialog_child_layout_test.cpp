// The dialogs' child layout pass: its placement rules as one table of containers and children, a
// pass started from a size handler inside another, and the hint dialog of the demo data set built
// by the controls builder and laid out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/Reflection.h"
#include "game/menu/ChildLayout.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/KXGameDialogs.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/FileSystemRoot.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CTestObject;
using Ostrel::ref_ptr;

// A control whose content asks for the size the test gives it.
class CSized final : public CBaseControl {
public:
    void GetContentSize(int32_t& width, int32_t& height) override
    {
        width = contentWidth;
        height = contentHeight;
    }
    // Both sizes are zero while the control is being created; the test sets them afterwards,
    // before it runs the pass.
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
};

// A control that runs another pass, on another container, whenever its size changes; its content
// asks for 20 x 10.
class CRelayouting final : public CBaseControl {
public:
    void GetContentSize(int32_t& width, int32_t& height) override
    {
        width = 20;
        height = 10;
    }
    void OnSize(int32_t /*width*/, int32_t /*height*/) override
    {
        // The reference is empty until the test sets it, so size changes during creation start no
        // pass.
        if (other != nullptr) {
            LayoutDialogToContent(other);
        }
    }
    ref_ptr<CBaseControl> other;
};

class DialogChildLayoutTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    // Creates a control of type T from a layout object, under the root control when no parent is
    // given. The result is always a visible child, with any further style bits added, so a hidden
    // control has to be hidden afterwards.
    template <typename T = CBaseControl>
    ref_ptr<T> Make(CTestObject object, CBaseControl* parent, uint32_t style = 0)
    {
        ref_ptr<T> control(new T());
        control->CreateFromPlaceObject(&manager, parent != nullptr ? parent : Root(), object, nullptr, "",
                                       StyleVisible | StyleChild | style, 0);
        return control;
    }

    ControlsTest::CTestLayout layout;
};

TEST_F(DialogChildLayoutTest, ThePlacementRules)
{
    struct SChild {
        // A function instead of a finished object, so that each object is made on the fixture's
        // layout when its case runs.
        std::function<CTestObject(ControlsTest::CTestLayout&)> object;
        // StyleResizeable decides whether the pass sizes the child at all. With it, the content
        // size is held between the child's limits; without it, the child keeps its size and is
        // just moved, so a 30-wide child with a minimum of 90 stays 30 wide.
        uint32_t style;
        CRect content;  // the content size of a resizeable child (right, bottom)
        bool hidden;
        // Where several limits apply, the maximum has the last word: content 10 with minimum 80
        // and maximum 60 gives 60. A child marked for both left and right goes right.
        CRect expected;
    };
    // A case is one container with its children in order. The order matters: a child that finds no
    // free room on the current row goes below the earlier ones.
    struct SCase {
        const char* name;
        std::function<CTestObject(ControlsTest::CTestLayout&)> container;
        std::vector<SChild> children;
        // The container is moved to the origin and fitted to its children, whatever size it had.
        // Its minimum holds before the right and bottom padding are added, so minimum 30 x 20 with
        // paddings 5 and 7 gives 35 x 27.
        CRect container_expected;
        // Without a minimum of its own, a resizeable child takes the container's less both side
        // paddings: 300 - 10 - 10 = 280. The pass stores that value in the child, which is why it
        // can be read back afterwards.
        int32_t keptMinWidth;  // checked on the first child when not negative
    };
    using L = ControlsTest::CTestLayout;
    // In a 100-wide container, a left child at 0 to 20 and a right one at 80 to 100 share a row.
    // At 40 wide they would meet at 20, and touching counts as no room, so the second drops by the
    // first one's height. In the centred case, the 30-wide child and its margin of 10 fill the 40,
    // so it sits at 0 and the extent reaches left to -10; the next child is centred in the
    // resulting 50, at (50 - 20) / 2 = 15.
    const SCase cases[] = {
        {"no visible children: the minimums and the right and bottom padding",
         [](L& l) { return l.Object("c", {5, 5, 50, 50}).Int("min_size_x", 30).Int("min_size_y", 20).Int("padding-right", 5).Int("padding-bottom", 7); },
         {{[](L& l) { return l.Object("h", {1, 2, 40, 30}); }, 0, {}, true, {1, 2, 40, 30}}},
         {0, 0, 35, 27},
         -1},
        {"two left children are stacked at twice the left padding",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("padding-left", 6); },
         {{[](L& l) { return l.Object("a", {0, 0, 40, 10}).Bool("redist-left", true); }, 0, {}, false, {12, 0, 52, 10}},
          {[](L& l) { return l.Object("b", {0, 0, 40, 10}).Bool("redist-left", true); }, 0, {}, false, {12, 10, 52, 20}}},
         {0, 0, 46, 20},
         -1},
        {"left and right apart stay on one row",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 100); },
         {{[](L& l) { return l.Object("a", {0, 0, 20, 10}).Bool("redist-left", true); }, 0, {}, false, {0, 0, 20, 10}},
          {[](L& l) { return l.Object("b", {0, 0, 20, 10}).Bool("redist-right", true); }, 0, {}, false, {80, 0, 100, 10}}},
         {0, 0, 100, 10},
         -1},
        {"left and right touching: the second goes below",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 40); },
         {{[](L& l) { return l.Object("a", {0, 0, 20, 10}).Bool("redist-left", true); }, 0, {}, false, {0, 0, 20, 10}},
          {[](L& l) { return l.Object("b", {0, 0, 20, 10}).Bool("redist-right", true); }, 0, {}, false, {20, 10, 40, 20}}},
         {0, 0, 40, 20},
         -1},
        {"left and right both set: right",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 100); },
         {{[](L& l) { return l.Object("a", {0, 0, 20, 10}).Bool("redist-left", true).Bool("redist-right", true); }, 0, {}, false, {80, 0, 100, 10}}},
         {0, 0, 100, 10},
         -1},
        {"a small resizeable content takes the minimum",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}); },
         {{[](L& l) { return l.Object("a", {0, 0, 5, 5}).Int("min_size_x", 50).Int("min_size_y", 20).Bool("redist-left", true); }, StyleResizeable, {0, 0, 10, 8}, false, {0, 0, 50, 20}}},
         {0, 0, 50, 20},
         -1},
        {"a large resizeable content takes the maximum",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}); },
         {{[](L& l) { return l.Object("a", {0, 0, 5, 5}).Int("max_size_x", 60).Int("max_size_y", 30).Bool("redist-left", true); }, StyleResizeable, {0, 0, 200, 90}, false, {0, 0, 60, 30}}},
         {0, 0, 60, 30},
         -1},
        {"a minimum above the maximum: the maximum",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}); },
         {{[](L& l) { return l.Object("a", {0, 0, 5, 5}).Int("min_size_x", 80).Int("max_size_x", 60).Bool("redist-left", true); }, StyleResizeable, {0, 0, 10, 10}, false, {0, 0, 60, 10}}},
         {0, 0, 60, 10},
         -1},
        {"without a minimum of its own the container's less its padding, kept in the control",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 300).Int("padding-left", 10).Int("padding-right", 10); },
         {{[](L& l) { return l.Object("a", {0, 0, 5, 5}).Bool("redist-left", true); }, StyleResizeable, {0, 0, 100, 10}, false, {20, 0, 300, 10}}},
         {0, 0, 310, 10},
         280},
        {"not resizeable: its size kept, only moved",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 100); },
         {{[](L& l) { return l.Object("a", {7, 9, 37, 29}).Int("min_size_x", 90).Bool("redist-right", true); }, 0, {}, false, {70, 0, 100, 20}}},
         {0, 0, 100, 20},
         -1},
        {"a centred child with a left margin in an extent as wide as it: at 0, the extent grows left",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}).Int("min_size_x", 40); },
         {{[](L& l) { return l.Object("a", {0, 0, 30, 10}).Int("margin-left", 10); }, 0, {}, false, {0, 0, 30, 10}},
          {[](L& l) { return l.Object("b", {0, 0, 20, 10}); }, 0, {}, false, {15, 10, 35, 20}}},
         {-10, 0, 40, 20},
         -1},
        {"a hidden child is neither moved nor sized and takes no room",
         [](L& l) { return l.Object("c", {0, 0, 10, 10}); },
         {{[](L& l) { return l.Object("a", {0, 0, 20, 10}); }, 0, {}, false, {0, 0, 20, 10}},
          {[](L& l) { return l.Object("h", {3, 4, 500, 500}); }, StyleResizeable, {0, 0, 9, 9}, true, {3, 4, 500, 500}}},
         {0, 0, 20, 10},
         -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CBaseControl> container = Make(c.container(layout), nullptr);
        std::vector<ref_ptr<CSized>> children;
        for (const SChild& child : c.children) {
            ref_ptr<CSized> made = Make<CSized>(child.object(layout), container.get(), child.style);
            // The content size is set after creation and before the pass, so the rectangle the
            // child starts with is the one from its layout object.
            made->contentWidth = child.content.right;
            made->contentHeight = child.content.bottom;
            if (child.hidden) {
                made->Hide();
            }
            children.push_back(made);
        }
        // Counted right before the pass, when the container and its children are complete, so a
        // difference afterwards can come only from the pass.
        const int references = container->GetRefCount();
        LayoutDialogToContent(container);
        // Children were added in table order, so the index pairs each control with its row. Hidden
        // children are checked too: their rectangles must be unchanged.
        for (size_t index = 0; index < children.size(); ++index) {
            EXPECT_EQ(children[index]->GetWindowRect(), c.children[index].expected) << index;
        }
        EXPECT_EQ(container->GetWindowRect(), c.container_expected);
        if (c.keptMinWidth >= 0) {
            EXPECT_EQ(children[0]->GetMinSizeX(), c.keptMinWidth);
        }
        // The pass lets go of what it took.
        EXPECT_EQ(container->GetRefCount(), references);
        // The root control is shared by all cases, so each container is taken away before the next
        // one is made.
        container->Destroy();
    }
    // Nothing to lay out.
    LayoutDialogToContent(nullptr);
}

TEST_F(DialogChildLayoutTest, APassStartedFromASizeHandlerLeavesTheOuterPassAsItWas)
{
    // With padding 3, a left child starts at twice that, 6, and the container becomes 15 + 3 = 18
    // wide. These numbers differ from the outer pass's, so a mix-up of the two would show.
    const ref_ptr<CBaseControl> inner = Make(layout.Object("inner", {0, 0, 10, 10}).Int("padding-left", 3), nullptr);
    const ref_ptr<CBaseControl> innerChild = Make(layout.Object("ic", {0, 0, 15, 5}).Bool("redist-left", true), inner.get());
    const ref_ptr<CBaseControl> outer = Make(layout.Object("outer", {0, 0, 10, 10}).Int("min_size_x", 100), nullptr);
    // This child has no minimum of its own and would be stretched to the outer container's 100.
    // Its maximum of 20 wins, which keeps it at its content width and leaves room on the row for
    // the second child.
    const ref_ptr<CRelayouting> first =
        Make<CRelayouting>(layout.Object("first", {0, 0, 20, 10}).Bool("redist-left", true).Int("max_size_x", 20), outer.get(),
                           StyleResizeable);
    const ref_ptr<CBaseControl> second =
        Make(layout.Object("second", {0, 0, 20, 10}).Bool("redist-right", true), outer.get());
    first->other = inner;
    // The control was created at 20 x 10, the very size the pass will give it. Shrinking it first
    // makes that a real change, so the size handler runs in the middle of the outer pass.
    first->SetRect({0, 0, 2, 2});
    // The outer pass gives "first" its size again, whose handler lays "inner" out before the outer
    // pass has placed "second".
    LayoutDialogToContent(outer);
    EXPECT_EQ(first->GetWindowRect(), (CRect{0, 0, 20, 10}));
    // Placed after the inner pass has finished. It reaches 80 to 100 only if the outer extent of
    // 100 is still in force; the inner container's 18 would put it elsewhere.
    EXPECT_EQ(second->GetWindowRect(), (CRect{80, 0, 100, 10}));
    EXPECT_EQ(outer->GetWindowRect(), (CRect{0, 0, 100, 10}));
    // Shows that the inner container was really laid out, so the checks above were not met merely
    // because no second pass ran.
    EXPECT_EQ(innerChild->GetWindowRect(), (CRect{6, 0, 21, 5}));
    EXPECT_EQ(inner->GetWindowRect(), (CRect{0, 0, 18, 5}));
}

TEST_F(DialogChildLayoutTest, TheDemoHintBalloonLaysOutItsTextAndButton)
{
    // The registry belongs to the whole process, so a static local runs the registration once even
    // if the test is repeated.
    static const bool registered = [] {
        RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        // Another test in the same process may have registered the screens' types already; the
        // list is run only if the hint dialog's type is not there yet.
        if (Ostrel::Reflection::CReflection::Instance()->FindType("KXMenu::CHintSubDlg") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
        }
        return true;
    }();
    (void)registered;
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    // The place file below is loaded by a relative path, so the test stops here if the data root
    // could not be set.
    ASSERT_TRUE(root.IsSet());
    // Declared before the layout manager that is built on it, so it is destroyed after the
    // manager.
    Ostrel::Graphics::CRecordingGraphics graphics;
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> layouts =
        new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(graphics);
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> menus = layouts->LoadPlaceFile("place/GameMenus.place", false);
    ASSERT_NE(menus, nullptr);
    CControlsBuilder builder(&manager);
    const ref_ptr<CBaseControl> balloon =
        builder.BuildLayerWithRoot(Root(), *menus->GetLayer("HintWndStyle"), nullptr);
    // The cast succeeds only if the builder created the registered dialog class; a plain control
    // would not lay itself out when its text changes.
    ASSERT_NE(dynamic_cast<KXMenu::CHintSubDlg*>(balloon.get()), nullptr);
    const ref_ptr<CBaseControl> text = balloon->GetChildByID(1);
    const ref_ptr<CBaseControl> close = balloon->GetChildByID(2);
    // What the layout reads of them.
    EXPECT_TRUE(text->HasStyle(StyleResizeable));
    EXPECT_EQ(text->GetMinSizeX(), 200);
    EXPECT_EQ(text->GetMaxSizeX(), 308);
    // Masked, because other redistribution bits may be set as well.
    EXPECT_EQ(text->GetRedistribution() & RedistCenter, RedistCenter);
    EXPECT_EQ(close->GetRedistribution() & RedistRight, RedistRight);

    // A short text and a long one: the balloon follows the text, the button stays below it on the
    // right.
    for (const char* words : {"Look.", "Your tasks stand in the list up here. Click a task to see what it asks for, "
                                       "then gather what it names and bring it to the storage."}) {
        SCOPED_TRACE(words);
        // The loop never calls the layout pass itself: setting the text has to run it, and the
        // rectangles read below are its result.
        balloon->SetText(words);
        const CRect t = text->GetWindowRect();
        const CRect b = close->GetWindowRect();
        const CRect d = balloon->GetWindowRect();
        // The width follows the measured text, so the checks use the limits 200 and 308 read above
        // instead of exact numbers. They hold for the one-word text as well as for the long one.
        EXPECT_GE(t.Width(), 200);
        EXPECT_LE(t.Width(), 308);
        EXPECT_GE(t.Height(), 30);
        EXPECT_EQ(b.Width(), 140);
        // Touching is allowed here: the button may start exactly where the text ends.
        EXPECT_GE(b.top, t.bottom);
        EXPECT_GT(b.left, t.left);
        // The children's rectangles are relative to the balloon, so they are compared with its
        // width and height and not with its right and bottom edges.
        EXPECT_LE(b.bottom, d.Height());
        EXPECT_LE(b.right, d.Width());
    }
    balloon->Destroy();
}

} // namespace

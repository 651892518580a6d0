/*
 * Checks how controls form a tree: creation, id assignment, child lookup, reparenting,
 * destruction, window geometry, hit testing and tab order. Most tests build small trees under the
 * root desktop with Make, which gives each control a name and a rectangle in its parent's
 * coordinates. Logging controls write the messages they receive to one shared log, so a test
 * clears it after the setup and then compares the exact sequence that a single operation leaves
 * behind. The hit-test table works apart from the fixture, on a manager of its own with a drawing
 * stub that fixes the caption button size. Tests that need frame margins or size notifications use
 * a small control class defined here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/ControlTemplate.h"
#include "engine/foundation/Exception.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CTestLayout;
using Ostrel::ref_ptr;

// With `framed`, a frame of 2 pixels left and right, 3 above and 1 below the client area.
class CFramedControl : public CBaseControl {
public:
    // Passing false leaves the rectangle untouched in OnMoving, so window and client sizes agree
    // while OnSize is still recorded.
    explicit CFramedControl(bool framed = true) : m_framed(framed) {}

    // Grows the rectangle from client area to outer frame. The tree tests see the result the other
    // way round: an 80 x 60 window keeps a client area of 80 - 2 - 2 = 76 by 60 - 3 - 1 = 56. The
    // four offsets all differ in role, and top and bottom also in size, so swapped margins would
    // show up in the expected rectangles.
    void OnMoving(CRect& rect) override
    {
        if (m_framed) {
            rect.left -= 2;
            rect.top -= 3;
            rect.right += 2;
            rect.bottom += 1;
        }
    }
    // Records each notification as text such as "60x50", so a test can check both the values and
    // how often the size was reported.
    void OnSize(int32_t width, int32_t height) override
    {
        sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
    }

    std::vector<std::string> sizes;

private:
    bool m_framed;
};

class ControlTreeTest : public ::testing::Test, public CControlsFixture {};

TEST_F(ControlTreeTest, CreateSendsCreatedThenChildAddedAndInheritsTheToolTipStyleSilently)
{
    ref_ptr<CLoggingControl> parent = Make("parent", {10, 10, 110, 60}, StyleToolTip);
    // Drops the messages of the parent's own creation, so that the comparison below covers the
    // child's creation alone.
    log.clear();
    // Only StyleChild is asked for here; the tool tip style has to come from the parent. The
    // rectangle gives edges, not a size: 25 - 5 = 20 wide and 15 - 5 = 10 high, which is the
    // client rectangle expected at the end.
    ref_ptr<CLoggingControl> child = Make("child", {5, 5, 25, 15}, StyleChild, parent.get(), 7);
    // A message leaves its number first and then the handler it reached. The child finishes its
    // own creation before the parent hears of it, and taking over the style adds no entry, which
    // is what "silently" in the test name refers to.
    const std::vector<std::string> expected = {"child 12", "child.OnCreate()", "parent 14", "parent.OnChildAdded(child)"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(child->HasStyle(StyleToolTip));
    EXPECT_EQ(child->GetID(), 7);
    EXPECT_EQ(parent->GetChildAt(0).get(), child.get());
    EXPECT_EQ(child->GetParent().get(), parent.get());
    EXPECT_EQ(child->GetClientRect(), (CRect{0, 0, 20, 10}));
}

TEST_F(ControlTreeTest, IdZeroTakesDistinctIdsClearOfLayoutIdsAndCloneRuns)
{
    ref_ptr<CLoggingControl> first = Make("first", {0, 0, 1, 1});
    ref_ptr<CLoggingControl> second = Make("second", {0, 0, 1, 1});
    const int32_t a = first->GetID();
    const int32_t b = second->GetID();
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    // Ids written in layouts in these tests are small numbers such as 7 or 1001; generated ids
    // start at 65536 or above, so the two cannot meet there.
    EXPECT_GE(a, 0x10000);
    // A run of 100 clones counting up from the first id stays below the second.
    EXPECT_GT(b > a ? b - a : a - b, 100);
    EXPECT_EQ(Root()->FindChildByID(b), second.get());
    EXPECT_EQ(Root()->GetChildByID(a), first.get());
}

TEST_F(ControlTreeTest, ChildLookupsAnswerOrThrowWithTheirTexts)
{
    ref_ptr<CLoggingControl> child = Make("child", {0, 0, 10, 10}, 0, nullptr, 1001);
    // Starts at a value that neither lookup leaves behind, so both index checks prove that the
    // call wrote it.
    int32_t index = -1;
    EXPECT_EQ(Root()->FindChildByID(1001, &index), child.get());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Root()->FindChildByID(5, &index), nullptr);
    // A miss still sets the index, here to 1, which equals the number of children and so lies one
    // past the last one.
    EXPECT_EQ(index, 1);
    // Positions past either end of the list answer null, unlike the lookups by id further down,
    // which throw.
    EXPECT_EQ(Root()->GetChildAt(1), nullptr);
    EXPECT_EQ(Root()->GetChildAt(-1), nullptr);
    EXPECT_EQ(Root()->GetChild<CLoggingControl>(1001), child.get());

    // Created with the manager but without a parent, so it is a valid control that is missing from
    // the root's child list. Its id 42 is what the messages must quote.
    ref_ptr<CBaseControl> stranger(new CBaseControl());
    stranger->Create(&manager, nullptr, 0, 0, 1, 1, "", 0, 42);
    // Pairs a call that must throw with the whole text of its exception. The last case finds the
    // child 1001 but asks for a class it does not have, so the type check fails rather than the
    // search.
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { Root()->GetChildByID(5); }, "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '5'"},
        {[&] { Root()->IndexOfChild(stranger.get()); }, "Can't find child with ID = 42"},
        {[&] { Root()->BringChildToFront(stranger.get()); }, "Can't find child with ID = 42"},
        {[&] { Root()->GetChild<CDesktop>(1001); },
         "Controls::CBaseControl::GetChild(...) : FAILED : Child with id '1001' is not a 'Ostrel::Controls::CDesktop'"},
    };
    // ADD_FAILURE is reached just when the call returns normally. An exception of another type is
    // not caught here and fails the test through the framework.
    for (const auto& testCase : cases) {
        try {
            testCase.call();
            ADD_FAILURE() << testCase.text;
        } catch (const Ostrel::CException& error) {
            EXPECT_STREQ(error.What(), testCase.text);
        }
    }
}

TEST_F(ControlTreeTest, ReparentAndReorder)
{
    ref_ptr<CLoggingControl> a = Make("a", {0, 0, 10, 10});
    ref_ptr<CLoggingControl> b = Make("b", {0, 0, 10, 10});
    ref_ptr<CLoggingControl> c = Make("c", {0, 0, 10, 10});
    // Joins the names in child-list order, back to front. The static cast holds because the root's
    // children in this test all come from Make.
    const auto order = [this] {
        std::string names;
        for (const auto& child : Root()->GetChildren()) {
            names += static_cast<CLoggingControl*>(child.get())->Name();
        }
        return names;
    };
    // Bringing to front moves the child to the end of the list, and sending to back moves it to
    // the start: "abc" becomes "bca", then "cba" once c goes back, then "cab" once b brings itself
    // forward.
    Root()->BringChildToFront(a.get());
    EXPECT_EQ(order(), "bca");
    Root()->SendChildToBack(c.get());
    EXPECT_EQ(order(), "cba");
    b->BringToFront();
    EXPECT_EQ(order(), "cab");

    log.clear();
    // Moving c takes it out of the root's list and appends it to a's. The new parent is told;
    // neither c nor the root's other child logs anything.
    c->SetParent(a.get());
    EXPECT_EQ(order(), "ab");
    EXPECT_EQ(a->GetChildAt(0).get(), c.get());
    EXPECT_TRUE(c->IsChildOf(a.get()));
    // The ancestor test is transitive: c lies under a, which lies under the root, so both count as
    // its parents.
    EXPECT_TRUE(c->IsChildOf(Root()));
    EXPECT_FALSE(a->IsChildOf(c.get()));
    EXPECT_EQ(log, (std::vector<std::string>{"a 14", "a.OnChildAdded(c)"}));
    log.clear();
    // Setting the parent a control already has changes nothing and sends no second message.
    c->SetParent(a.get());
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTreeTest, DestroyIsPreOrderLetsGoOfTheSlotsAndHandsTheFocusToTheFormerParent)
{
    ref_ptr<CLoggingControl> dialog = Make("dialog", {0, 0, 200, 200});
    ref_ptr<CLoggingControl> panel = Make("panel", {0, 0, 100, 100}, StyleChild, dialog.get());
    ref_ptr<CLoggingControl> field = Make("field", {0, 0, 50, 20}, StyleChild, panel.get());
    ref_ptr<CLoggingControl> button = Make("button", {0, 30, 50, 50}, StyleChild, panel.get());
    // An assertion rather than an expectation, since the focus checks after the destruction mean
    // nothing if the field never got the focus.
    ASSERT_TRUE(manager.SetFocus(field.get()));
    // Focus sits on the field, capture and hover on the button. Destroying their common parent
    // therefore has to empty three slots of the manager that belong to two different descendants.
    manager.SetCaptureControl(button.get());
    manager.SetHover(button.get());
    log.clear();

    // Each control gets its destroy message before its children do, and the children follow in
    // list order. A control gives up its slots right after its own message, so the field's entries
    // are complete before the button's begin. The dialog comes last and holds the focus
    // afterwards.
    panel->Destroy();
    // The capture holder swallows the hover and capture messages it leaves unhandled.
    const std::vector<std::string> expected = {
        "panel 13",  "panel.OnDestroy()",  "field 13",  "field.OnDestroy()",     "field 41",
        "button 13", "button.OnDestroy()", "button 21", "button.OnMouseLeave()", "button 38",
        "button.OnCaptureReleased()", "dialog 42"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(manager.GetFocus(), dialog.get());
    EXPECT_EQ(manager.GetKeyboardTarget(), dialog.get());
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(dialog->GetChildCount(), 0);
    // The test's own references keep the destroyed objects alive, which is why they can still be
    // asked for their cleared style, children and parent.
    EXPECT_EQ(panel->GetStyle(), 0u);
    EXPECT_EQ(panel->GetChildCount(), 0);
    EXPECT_EQ(field->GetParent(), nullptr);
}

TEST_F(ControlTreeTest, AHandlerMayDestroyItsOwnControlWhileItsMessageIsDelivered)
{
    // The raw pointer is taken before the reference is dropped, because it is the test's remaining
    // way to address the dialog.
    ref_ptr<CLoggingControl> dialog = Make("dialog", {0, 0, 200, 200});
    CLoggingControl* raw = dialog.get();
    // Destroying the control inside its own handler removes it from the tree while the code
    // delivering the message is still running.
    raw->onMessage = [](CLoggingControl& self, CControlMessage& message) {
        if (message.type == MsgCommand) {
            self.Destroy();
        }
    };
    dialog.reset();
    ref_ptr<CLoggingControl> sender = Make("sender", {0, 0, 1, 1});
    // The tree held the dialog's only reference; the delivery keeps it alive until the handler is done.
    EXPECT_TRUE(SendCommandMessage(raw, sender.get(), -1, 0));
    // The sender is what remains under the root; the dialog has removed itself, and the send still
    // reported success.
    EXPECT_EQ(Root()->GetChildCount(), 1);
}

TEST_F(ControlTreeTest, CreateFromTemplateAndFromPlaceObject)
{
    ref_ptr<Ostrel::Graphics::CFont> font;
    CControlTemplate controlTemplate;
    controlTemplate.manager = &manager;
    // The template holds a position and a size, while the window rectangle holds edges: 4 + 30 =
    // 34 on the right and 5 + 20 = 25 at the bottom.
    controlTemplate.x = 4;
    controlTemplate.y = 5;
    controlTemplate.width = 30;
    controlTemplate.height = 20;
    controlTemplate.style = static_cast<int32_t>(StyleVisible | StyleChild);
    controlTemplate.defaultText = "default";
    controlTemplate.colour = 0xFF112233u;
    ref_ptr<CBaseControl> fromTemplate(new CBaseControl());
    fromTemplate->CreateFromTemplate(controlTemplate, Root(), "", 0);
    EXPECT_EQ(fromTemplate->GetText(), "default");
    EXPECT_EQ(fromTemplate->GetWindowRect(), (CRect{4, 5, 34, 25}));
    EXPECT_EQ(fromTemplate->GetColour(), 0xFF112233u);
    ref_ptr<CBaseControl> named(new CBaseControl());
    // A text handed to the call takes precedence over the template's default text.
    named->CreateFromTemplate(controlTemplate, Root(), "own", 0);
    EXPECT_EQ(named->GetText(), "own");

    CTestLayout layout;
    CPlaceObject* object = layout.Object("placed");
    // A reference into the placed object, so the assignments below change the object that the
    // control is then created from.
    PlaceSDK::CPlaceRect& rect = object->GetObject()->GetRect();
    rect.m_x = 110.0f;
    rect.m_y = 60.0f;
    // The fractions tell truncation from rounding: 40.7 becomes 40, not 41. With the left edge at
    // 39 and the top at 30, the right edge is 39 + 40 = 79 and the bottom 30 + 20 = 50. The
    // horizontal scale of 2 moves the pivot offset without widening the control.
    rect.m_Width = 40.7f;
    rect.m_Height = 20.2f;
    rect.m_scaleX = 2.0f;
    rect.m_scaleY = 1.0f;
    rect.m_pivotX = 0.5f;
    rect.m_pivotY = 1.0f;
    object->GetObject()->m_color = 0x80FFFFFFu;
    object->GetObject()->m_flagBit2 = true;
    // Has no extent of its own and serves as the origin that is subtracted from the object's
    // position.
    CPlaceObject* container = layout.Object("container", {30, 10, 30, 10});
    ref_ptr<CBaseControl> placed(new CBaseControl());
    placed->CreateFromPlaceObject(&manager, Root(), object, container, "", StyleVisible, 0);
    // left = floor(110 - 0.5 * 40.7 * 2 + 0.5) = 69, top = floor(60 - 20.2 + 0.5) = 40, less the
    // container's (30, 10); the size is not scaled, and truncated.
    EXPECT_EQ(placed->GetWindowRect(), (CRect{39, 30, 79, 50}));
    EXPECT_EQ(placed->GetColour(), 0x80FFFFFFu);
    // The bit was set on the placed object above, and the control's flag is expected to read
    // false.
    EXPECT_FALSE(placed->GetPlaceFlag());
    EXPECT_EQ(placed->GetPlaceObject(), object);
}

TEST_F(ControlTreeTest, ScreenRectAddsTheFrameMarginsOfChildStyleAncestorsOnly)
{
    ref_ptr<CFramedControl> window(new CFramedControl());
    // Create takes a position and a size, whereas Make takes edges. StyleChild is left out on
    // purpose of the case: the two controls below it have that style and the window does not.
    window->Create(&manager, Root(), 100, 50, 200, 100, "", StyleVisible, 0);
    ref_ptr<CFramedControl> panel(new CFramedControl());
    panel->Create(&manager, window.get(), 10, 20, 80, 60, "", StyleVisible | StyleChild, 0);
    ref_ptr<CBaseControl> leaf(new CBaseControl());
    leaf->Create(&manager, panel.get(), 5, 5, 10, 10, "", StyleVisible | StyleChild, 0);

    EXPECT_EQ(panel->GetFrameMarginLeft(), 2);
    EXPECT_EQ(panel->GetFrameMarginTop(), 3);
    // The panel's frame takes 2 pixels on each side and 3 + 1 in height, so 80 x 60 shrinks to 76
    // x 56.
    EXPECT_EQ(panel->GetClientRect(), (CRect{0, 0, 76, 56}));
    // The window has no child style: its margins do not count, its position does.
    EXPECT_EQ(panel->GetScreenRect(), (CRect{110, 70, 190, 130}));
    // The panel has child style, so its margins count for the leaf: 110 + 2 + 5 = 117 across and
    // 70 + 3 + 5 = 78 down.
    EXPECT_EQ(leaf->GetScreenRect(), (CRect{117, 78, 127, 88}));
    EXPECT_EQ(Root()->ControlFromPoint(117, 78), leaf.get());
    // One pixel past the leaf's last column, since the right edge 127 is exclusive; the panel
    // behind it answers instead.
    EXPECT_EQ(Root()->ControlFromPoint(127, 78), panel.get());
}

TEST_F(ControlTreeTest, SetRectAndMoveWindow)
{
    ref_ptr<CFramedControl> plain(new CFramedControl(false));
    plain->Create(&manager, Root(), 0, 0, 100, 50, "", StyleVisible, 0);
    // A negative width or height keeps the current one, so this is a pure move: 100 x 50 stays,
    // the edges become 10 + 100 and 20 + 50, and no size notification is sent.
    plain->MoveWindow(10, 20, -1, -1);
    EXPECT_EQ(plain->GetWindowRect(), (CRect{10, 20, 110, 70}));
    EXPECT_TRUE(plain->sizes.empty());
    // Same position and same size as before, so it must add nothing to the recorded sizes.
    plain->MoveWindow(10, 20, 100, 50);
    // Changes the width and keeps the height of 50. It is the one call here that alters the size,
    // hence the single entry "60x50".
    plain->MoveWindow(0, 0, 60, -1);
    EXPECT_EQ(plain->GetWindowRect(), (CRect{0, 0, 60, 50}));
    EXPECT_EQ(plain->GetClientRect(), (CRect{0, 0, 60, 50}));
    EXPECT_EQ(plain->sizes, (std::vector<std::string>{"60x50"}));
    // The moves lead from (0, 0) to (10, 20) and back, and both totals read 0 afterwards.
    EXPECT_EQ(plain->GetMovementTotalX(), 0);
    EXPECT_EQ(plain->GetMovementTotalY(), 0);

}

TEST_F(ControlTreeTest, ControlFromPointFollowsZOrderHalfOpenBoundsAndTheTransparentAndPopupRules)
{
    ref_ptr<CLoggingControl> back = Make("back", {0, 0, 100, 100});
    ref_ptr<CLoggingControl> front = Make("front", {50, 50, 150, 150});
    ref_ptr<CLoggingControl> inner = Make("inner", {10, 10, 20, 20}, StyleChild, back.get());
    // A popup child lies outside its parent and is still found.
    ref_ptr<CLoggingControl> popup = Make("popup", {300, 300, 320, 320}, StyleChild | StylePopup, back.get());
    // Lies apart from the other controls, so a hit there can concern just this branch. Its child
    // is an ordinary control, yet (205, 5), inside both, must fall through to the root:
    // transparency takes the subtree out of the search.
    ref_ptr<CLoggingControl> glass = Make("glass", {200, 0, 300, 100}, StyleTransparent);
    ref_ptr<CLoggingControl> underGlass = Make("under", {0, 0, 10, 10}, StyleChild, glass.get());
    ref_ptr<CLoggingControl> hidden = Make("hidden", {400, 400, 500, 500});
    hidden->Hide();

    // Points come in pairs around an edge. (19, 19) is inner's last pixel and (20, 20) already
    // belongs to back. At (60, 60) back and front overlap and the later sibling wins. The hidden
    // control does not stop (450, 450) from reaching the root, and points outside the desktop,
    // such as x = 800, answer null.
    const struct {
        int32_t x;
        int32_t y;
        CBaseControl* expected;
    } cases[] = {
        {60, 60, front.get()},   {49, 49, back.get()},    {10, 10, inner.get()},  {20, 20, back.get()},
        {19, 19, inner.get()},   {100, 99, front.get()},  {99, 40, back.get()},   {100, 40, Root()},
        {310, 310, popup.get()}, {205, 5, Root()},        {450, 450, Root()},     {-1, 0, nullptr},
        {800, 0, nullptr},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Root()->ControlFromPoint(testCase.x, testCase.y), testCase.expected)
            << testCase.x << "," << testCase.y;
    }
    // A control without children answers with itself inside its rectangle.
    EXPECT_EQ(front->ControlFromPoint(149, 149), front.get());
}

// Draws nothing and merely answers how large a caption button is, so the button zones in the
// hit-test table do not depend on artwork.
class CCaptionButtonDrawing final : public CControlsDrawing {
public:
    void DrawEdge(CDrawContext&, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
    void DrawCaptionBar(CDrawContext&, int32_t, int32_t, int32_t, int32_t, bool) override {}
    void DrawButtonFrame(CDrawContext&, int32_t, int32_t, int32_t, int32_t, bool) override {}
    void DrawFrame3D(CDrawContext&, int32_t, int32_t, int32_t, int32_t, bool) override {}
    // Overwrites whatever rectangle the caller passes with 10 x 8, for each kind and state of
    // button alike, and leaves the context pointer alone.
    void DrawFrameControl(CDrawContext*, CRect& rect, uint32_t, uint32_t) override { rect = {0, 0, 10, 8}; }
};

TEST(ControlHitTest, CodesOverTheStyleCombinations)
{
    ControlsTest::CScriptedInput input;
    CControlsManager manager(&input, std::make_unique<CCaptionButtonDrawing>());
    manager.OnCreate(&input);
    // Makes a fresh 100 x 80 control per case, so styles do not carry over between cases. The
    // controls pile up on the same spot, which does no harm because the hit test is asked of the
    // control itself, not of the desktop.
    const auto hit = [&manager](uint32_t style, int32_t x, int32_t y) {
        ref_ptr<CBaseControl> control(new CBaseControl());
        control->Create(&manager, manager.GetRootDesktop(), 0, 0, 100, 80, "", StyleVisible | style, 0);
        return control->HitTest(x, y);
    };
    constexpr uint32_t kSizing = StyleSizingBorder;
    // Sizing border: inset 1, W = 99, H = 79. Raised edge adds 2 more (inset 3, W = 97).
    const struct {
        // Added to StyleVisible. With no style bits, even a point outside the control, such as
        // (-5, 200), yields HitClient, so the code alone does not tell whether the control was
        // hit. Where zones overlap, corners win over edges and the sizing border over the caption:
        // at x = 50, row 0 is HitTop and row 1 already HitCaption.
        uint32_t style;
        int32_t x;
        int32_t y;
        // The plain caption covers rows 0 to 17. Buttons are laid out from the right: 100 - 2 = 98
        // ends the first, which starts at 98 - 10 = 88; a gap of 2 follows, then 76 to 86, and the
        // third touches it at 66 to 76. Vertically they span 2 to 2 + 8 = 10, exclusive, so rows 1
        // and 10 fall back to the caption.
        int32_t code;
    } cases[] = {
        {0, 50, 40, HitClient},
        {0, -5, 200, HitClient},
        {StyleCaption, 50, 0, HitCaption},
        {StyleCaption, 50, 17, HitCaption},
        {StyleCaption, 50, 18, HitClient},
        {StyleCaption, 100, 5, HitClient},
        {StyleCaption, -1, 5, HitClient},
        {kSizing, 0, 0, HitTopLeft},
        {kSizing, 50, 0, HitTop},
        {kSizing, 99, 0, HitTopRight},
        {kSizing, 0, 40, HitLeft},
        {kSizing, 99, 40, HitRight},
        {kSizing, 98, 40, HitClient},
        // The bottom band starts one pixel further down than the right band.
        {kSizing, 50, 79, HitClient},
        {kSizing, 50, 80, HitBottom},
        {kSizing, 0, 80, HitBottomLeft},
        {kSizing, 99, 80, HitBottomRight},
        {kSizing | StyleCaption, 50, 1, HitCaption},
        {kSizing | StyleCaption, 50, 0, HitTop},
        {kSizing | StyleRaisedEdge, 2, 40, HitLeft},
        {kSizing | StyleRaisedEdge, 3, 40, HitClient},
        {kSizing | StyleRaisedEdge, 97, 40, HitRight},
        {StyleSunkenEdge | StyleCaption, 1, 5, HitClient},
        {StyleSunkenEdge | StyleCaption, 2, 2, HitCaption},
        // Caption buttons 10 x 8 at top 2: [88, 98) is 3, [76, 86) is 4, [66, 76) is 5.
        {StyleCaptionButtons | StyleCaption, 88, 2, HitCaptionButton3},
        {StyleCaptionButtons | StyleCaption, 97, 9, HitCaptionButton3},
        {StyleCaptionButtons | StyleCaption, 98, 5, HitCaption},
        {StyleCaptionButtons | StyleCaption, 87, 5, HitCaption},
        {StyleCaptionButtons | StyleCaption, 85, 5, HitCaptionButton4},
        {StyleCaptionButtons | StyleCaption, 76, 5, HitCaptionButton4},
        {StyleCaptionButtons | StyleCaption, 75, 5, HitCaptionButton5},
        {StyleCaptionButtons | StyleCaption, 66, 5, HitCaptionButton5},
        {StyleCaptionButtons | StyleCaption, 90, 10, HitCaption},
        {StyleCaptionButtons | StyleCaption, 90, 1, HitCaption},
    };
    // The style is printed in hexadecimal to make its bits readable, then the stream returns to
    // decimal for the coordinates.
    for (const auto& testCase : cases) {
        EXPECT_EQ(hit(testCase.style, testCase.x, testCase.y), testCase.code)
            << std::hex << testCase.style << std::dec << " at " << testCase.x << "," << testCase.y;
    }
}

TEST_F(ControlTreeTest, TabStopWalksDirectionNavigationAndGroupBounds)
{
    // A 3 x 2 grid of 20 x 20 cells, 30 apart; tab stops everywhere but b; groups start at a and d.
    ref_ptr<CLoggingControl> a = Make("a", {0, 0, 20, 20}, StyleTabStop | StyleGroup);
    // The gap in the tab order: plain child walks stop here, tab walks must pass over it.
    ref_ptr<CLoggingControl> b = Make("b", {30, 0, 50, 20});
    ref_ptr<CLoggingControl> c = Make("c", {60, 0, 80, 20}, StyleTabStop);
    ref_ptr<CLoggingControl> d = Make("d", {0, 30, 20, 50}, StyleTabStop | StyleGroup);
    ref_ptr<CLoggingControl> e = Make("e", {30, 30, 50, 50}, StyleTabStop);
    ref_ptr<CLoggingControl> f = Make("f", {60, 30, 80, 50}, StyleTabStop);
    CDesktop* root = Root();

    // Child walks ignore the tab stop style. From the last child they end with null, or continue
    // at the first when wrapping is asked for; a null start means the first child.
    EXPECT_EQ(root->GetNextChild(f.get(), false), nullptr);
    EXPECT_EQ(root->GetNextChild(f.get(), true), a.get());
    EXPECT_EQ(root->GetNextChild(nullptr, false), a.get());
    EXPECT_EQ(root->GetPrevChild(a.get(), true), f.get());
    // b is skipped in both directions, so a and c are neighbours in the tab order.
    EXPECT_EQ(root->GetNextTabStop(a.get(), false), c.get());
    EXPECT_EQ(root->GetNextTabStop(f.get(), false), nullptr);
    EXPECT_EQ(root->GetNextTabStop(f.get(), true), a.get());
    EXPECT_EQ(root->GetPrevTabStop(c.get(), false), a.get());
    EXPECT_EQ(root->GetNextTabStop(nullptr, false), a.get());

    // The directional searches go by position, not list order, and also pass over b. Going up from
    // e, the cell directly above is b, and a and c are equally far to the sides; a is the expected
    // answer.
    EXPECT_EQ(root->FindTabStopRight(a.get()), c.get());
    EXPECT_EQ(root->FindTabStopLeft(f.get()), e.get());
    EXPECT_EQ(root->FindTabStopDown(a.get()), d.get());
    EXPECT_EQ(root->FindTabStopUp(e.get()), a.get());
    EXPECT_EQ(root->FindTabStopLeft(a.get()), nullptr);
    // Same row first: from e, right is f, not c (nearer on x but on another row).
    EXPECT_EQ(root->FindTabStopRight(e.get()), f.get());

    // A group runs from a control with StyleGroup up to the one before the next such control, or
    // to the last child. That gives a, b, c and d, e, f.
    EXPECT_EQ(root->GetFirstInGroup(c.get()), a.get());
    EXPECT_EQ(root->GetFirstInGroup(f.get()), d.get());
    EXPECT_EQ(root->GetLastInGroup(a.get()), c.get());
    EXPECT_EQ(root->GetLastInGroup(e.get()), f.get());
}

TEST_F(ControlTreeTest, WrappedTabWalkWithTheStartAsOnlyTabStopReturnsTheStart)
{
    ref_ptr<CLoggingControl> panel = Make("panel", {0, 0, 100, 100});
    ref_ptr<CLoggingControl> only = Make("only", {0, 0, 10, 10}, StyleChild | StyleTabStop, panel.get());
    ref_ptr<CLoggingControl> other = Make("other", {0, 20, 10, 30}, StyleChild, panel.get());
    // The walk passes the other child, wraps and arrives at its start, which is a valid answer. It
    // must also end there: with no further tab stop, going on would never finish.
    EXPECT_EQ(panel->GetNextTabStop(only.get(), true), only.get());
    EXPECT_EQ(panel->GetPrevTabStop(only.get(), true), only.get());
    // The start need not be a tab stop itself. The single tab stop lies before it in the list, so
    // without wrapping there is nothing to find.
    EXPECT_EQ(panel->GetNextTabStop(other.get(), false), nullptr);
}

TEST_F(ControlTreeTest, VisibilityChangesSendShowAndHideAndLetGoOfTheSlots)
{
    ref_ptr<CLoggingControl> dialog = Make("dialog", {0, 0, 100, 100});
    manager.SetActiveWindow(dialog.get());
    manager.SetHover(dialog.get());
    log.clear();
    dialog->Hide();
    // Hiding a hidden control must be without effect; the expected log holds one hide message for
    // the two calls.
    dialog->Hide();
    EXPECT_EQ(manager.GetActiveWindow(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    dialog->Show();
    // The hover is released before the hide message goes out. Giving up the active window leaves
    // no entry in the log.
    const std::vector<std::string> expected = {"dialog 21", "dialog.OnMouseLeave()", "dialog 16", "dialog.OnHide()",
                                               "dialog 15", "dialog.OnShow()"};
    EXPECT_EQ(log, expected);
    ref_ptr<CLoggingControl> child = Make("child", {0, 0, 1, 1}, StyleChild, dialog.get());
    EXPECT_TRUE(child->IsVisibleInTree());
    // The first argument names the bits to remove. The child keeps its own visible bit, so
    // AnyChildVisible still says true while IsVisibleInTree, which also asks the ancestors, turns
    // false.
    dialog->ModifyStyle(StyleVisible, 0);
    EXPECT_FALSE(child->IsVisibleInTree());
    EXPECT_TRUE(dialog->AnyChildVisible());
}

} // namespace

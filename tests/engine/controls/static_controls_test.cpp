/*
 * Checks labels, images, panels and dialogs: text flags, measuring, drawing, naming, and how a
 * dialog hands the focus and keys to its children. The fixture connects a recording screen and
 * gives the root a small test font, which labels without a font of their own draw with, so text
 * sizes can be worked out by hand. Build makes a control from a layout object and Make makes one
 * from a rectangle. The dialog key tests add real key events and a list of clicked buttons on top
 * of that fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Button.h"
#include "engine/controls/StaticControls.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;

class StaticControlsTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    // The screen is a member, so it already exists when this body runs. The graphics are connected
    // first and the font is then made for them, with glyphs for just a, b and the space; test
    // texts have to keep to these.
    StaticControlsTest()
    {
        input.SetGraphics(&screen.graphics);
        font = ControlsTest::MakeSquareFont(screen.graphics, u"ab ");
        Root()->SetFont(font.get(), false);
    }

    template <typename T>
    ref_ptr<T> Build(CPlaceObject* object, const char* text = "", CBaseControl* parent = nullptr)
    {
        // Uses the root as parent when none is given. The control starts visible, unlike one built
        // with StyleChild alone.
        ref_ptr<T> control(new T());
        control->CreateFromPlaceObject(&manager, parent != nullptr ? parent : Root(), object, nullptr, text,
                                       StyleVisible | StyleChild, 0);
        return control;
    }
    template <typename T>
    ref_ptr<T> Make(CRect rect, uint32_t style = 0, CBaseControl* parent = nullptr, const char* text = "")
    {
        // Turns the rectangle's edges into the position and size that Create expects. This
        // template hides the fixture's own Make, which takes a name first.
        ref_ptr<T> control(new T());
        control->Create(&manager, parent != nullptr ? parent : Root(), rect.left, rect.top, rect.Width(),
                        rect.Height(), text, StyleVisible | StyleChild | style, 0);
        return control;
    }

    ControlsTest::CRecordingScreen screen{400, 300};
    ref_ptr<Ostrel::Graphics::CFont> font;
    ControlsTest::CTestLayout layout;
};

// With no bits the text is centred on both axes: 0x20 vertically and 0x01 horizontally. Wrapping
// adds 0x40 to that, while justifying replaces the horizontal 0x01 with 0x04.
TEST_F(StaticControlsTest, TheAlignmentBitsGiveTheTextFlags)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0x21},                                          // centred both ways
        {CStatic::StaticTop | CStatic::StaticLeft, 0x00},   // top left
        {CStatic::StaticBottom | CStatic::StaticRight, 0x12},
        {CStatic::StaticTop | CStatic::StaticBottom, 0x01}, // both vertical bits: top
        {CStatic::StaticLeft | CStatic::StaticRight, 0x20}, // both horizontal bits: left
        {CStatic::StaticWordWrap, 0x61},
        {CStatic::StaticJustify, 0x24},
    };
    for (const auto& [style, flags] : cases) {
        EXPECT_EQ(CStatic::TextFlagsOf(style), flags) << std::hex << style;
    }
}

TEST_F(StaticControlsTest, ALabelIsCentredUnlessToldAndCenterChangesNothing)
{
    auto object = layout.Object("label", {100, 50, 160, 74});
    object.Bool("center", true).Bool("vcenter", true);
    auto label = Build<CStatic>(object, "ab");
    // The two centring keys leave no alignment bit behind, because centring is already what zero
    // bits mean.
    EXPECT_EQ(label->GetStyle() & 0xFFu, 0u);
    label->SetColour(0xFF102030u);
    screen.graphics.ClearRecord();
    manager.Render();
    // "ab" is 14 x 12 in 60 x 24.
    EXPECT_EQ(screen.Quads(), (std::vector<ControlsTest::SDrawnQuad>{{123, 56, 124, 57, 0xFF102030u},
                                                                      {130, 56, 131, 57, 0xFF102030u}}));
    EXPECT_FALSE(manager.SetFocus(label.get())) << "a label never takes the focus";
}

// The text has 8 words of 2 characters and 7 spaces, 23 * 7 = 161 pixels on one line, which is
// over the maximum of 100 and must wrap.
TEST_F(StaticControlsTest, AWrappingLabelReportsTheWrappedHeightAndAtLeastItsMinimum)
{
    auto object = layout.Object("label", {0, 0, 300, 20});
    object.Bool("wordwrap", true).Int("max_size_x", 100).Int("min_size_y", 30);
    // 7 pixels a character: 14 wide a word, 6 words a line at most.
    auto twoLines = Build<CStatic>(object, "ab ab ab ab ab ab ab ab");
    int32_t width = 0;
    int32_t height = 0;
    twoLines->GetContentSize(width, height);
    EXPECT_LT(width, 120) << "wrapped near the maximum width, not one line of 161";
    EXPECT_EQ(height, 30) << "two lines of 12 are below the minimum";
    // The longer text needs more than two lines, so its height passes the minimum of 30 and is
    // then a plain multiple of the line height, no longer the minimum.
    twoLines->SetText("ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab ab");
    twoLines->GetContentSize(width, height);
    EXPECT_GT(height, 30);
    EXPECT_EQ(height % 12, 0) << "whole lines";
}

TEST_F(StaticControlsTest, AnImageWithoutASpriteMeasuresNothingAndDrawsNothing)
{
    auto image = Make<CImage>({0, 0, 64, 32});
    // Starts at -1 so that a 0 afterwards proves that GetContentSize wrote the values.
    int32_t width = -1;
    int32_t height = -1;
    image->GetContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    screen.graphics.ClearRecord();
    manager.Render();
    EXPECT_TRUE(screen.Quads().empty());
}

// The object's name is used only when the text passed in is empty; a given text wins over it.
TEST_F(StaticControlsTest, PanelsAndDialogsMadeFromAnObjectWithoutTextTakeItsName)
{
    auto panel = Build<CPanel>(layout.Object("Side panel"));
    auto dialog = Build<CDialog>(layout.Object("Options"));
    auto named = Build<CDialog>(layout.Object("Other"), "Given");
    EXPECT_STREQ(panel->GetText().c_str(), "Side panel");
    EXPECT_STREQ(dialog->GetText().c_str(), "Options");
    EXPECT_STREQ(named->GetText().c_str(), "Given");
    EXPECT_FALSE(manager.SetFocus(dialog.get())) << "a dialog never takes the focus itself";
}

TEST_F(StaticControlsTest, ADialogFocusesANewTabStopChildUnlessOneOfItsOwnHasTheFocus)
{
    auto outside = Make<CButton>({300, 0, 340, 20}, StyleTabStop);
    ASSERT_TRUE(manager.SetFocus(outside.get()));
    auto dialog = Make<CDialog>({0, 0, 200, 200});
    auto label = Make<CStatic>({0, 0, 10, 10}, 0, dialog.get());
    EXPECT_EQ(manager.GetFocus(), outside.get()) << "no tab stop, no move";
    // Creating the first tab stop child takes the focus away from the button outside the dialog.
    auto first = Make<CButton>({10, 10, 50, 30}, StyleTabStop, dialog.get());
    EXPECT_EQ(manager.GetFocus(), first.get());
    auto second = Make<CButton>({60, 10, 100, 30}, StyleTabStop, dialog.get());
    // The focus is already on one of the dialog's own children, so a further tab stop leaves it
    // there.
    EXPECT_EQ(manager.GetFocus(), first.get());
}

// Keys reach the dialog on the real path: key events of the application, polled by the manager
// and delivered to the focused control, whose unhandled key-downs climb to the dialog.
class DialogKeysTest : public StaticControlsTest {
protected:
    void Press(int32_t key, bool shift = false)
    {
        // The shift state is set before the key event is delivered, because it is held in the
        // input and is not part of the event. It is cleared at the end so that it cannot affect
        // the next press. Key down and key up each get a frame of their own.
        input.SetKey(42, shift);
        manager.AppendKeyEvent({0, key, 0});
        Frame();
        manager.AppendKeyEvent({1, key, 0});
        Frame();
        input.SetKey(42, false);
    }

public:
    // Public because the test body lives in a derived class, and C++ does not let it form a
    // pointer to a protected member through the base class's name.
    bool OnClick(const ref_ptr<CButton>& sender)
    {
        clicked.push_back(sender.get());
        return true;
    }

protected:
    std::vector<CButton*> clicked;
};

TEST_F(DialogKeysTest, TabShiftTabAndTheArrowsWalkTheTabStopsAndEnterClicksTheDefaultButton)
{
    // a b      (a top left, b top right)
    // c ok     (c bottom left, ok the default button bottom right)
    auto dialog = Make<CDialog>({0, 0, 200, 200});
    auto a = Make<CButton>({10, 10, 50, 30}, StyleTabStop, dialog.get());
    auto b = Make<CButton>({110, 10, 150, 30}, StyleTabStop, dialog.get());
    auto label = Make<CStatic>({0, 50, 10, 60}, 0, dialog.get());
    auto c = Make<CButton>({10, 110, 50, 130}, StyleTabStop, dialog.get());
    auto ok = Make<CButton>({110, 110, 150, 130}, uint32_t{StyleTabStop} | CButton::ButtonDefault | CButton::ButtonKeyboardClick,
                             dialog.get());
    for (auto* button : {a.get(), b.get(), c.get(), ok.get()}) {
        button->m_onClick.Subscribe(this, &DialogKeysTest::OnClick);
    }
    // The focus came to the first button when it was created, and the walk below starts from
    // there.
    ASSERT_EQ(manager.GetFocus(), a.get());

    struct SStep {
        const char* name;
        int32_t key;
        bool shift;
        CBaseControl* focus;
    };
    // Each step starts where the one before ended, so the order matters. Tab follows the order of
    // creation and wraps at both ends. The arrows go by position on the screen and do not wrap: Up
    // from b finds nothing and stays.
    const SStep steps[] = {
        {"Tab", 15, false, b.get()},       {"Tab skips the label", 15, false, c.get()},
        {"Tab", 15, false, ok.get()},      {"Tab wraps", 15, false, a.get()},
        {"Shift+Tab wraps back", 15, true, ok.get()}, {"Left", 203, false, c.get()},
        {"Up", 200, false, a.get()},       {"Right", 205, false, b.get()},
        {"Down", 208, false, ok.get()},    {"Up from the right", 200, false, b.get()},
        {"Up with nothing above", 200, false, b.get()},
    };
    for (const SStep& step : steps) {
        Press(step.key, step.shift);
        EXPECT_EQ(manager.GetFocus(), step.focus) << step.name;
    }
    // Moving the focus must not click anything.
    EXPECT_TRUE(clicked.empty());

    // Enter with a plain button focused clicks the default button.
    Press(28);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], ok.get());

    // A focused keyboard-click button takes Enter itself: one click, its own.
    clicked.clear();
    ASSERT_TRUE(manager.SetFocus(ok.get()));
    manager.AppendKeyEvent({0, 28, 0});
    // The character that belongs to Enter arrives in the same frame as the key-down. Together with
    // the key-up that makes three events, and they must add up to one click, with no second one
    // from the dialog's default button handling.
    manager.AppendKeyEvent({2, 0, u'\r'});
    Frame();
    manager.AppendKeyEvent({1, 28, 0});
    Frame();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], ok.get());

    // A disabled default button is not clicked.
    clicked.clear();
    // The focus goes to a plain button first, so that Enter climbs to the dialog and it is the
    // dialog that has to notice that its default button is disabled.
    ASSERT_TRUE(manager.SetFocus(a.get()));
    ok->Enable(false);
    Press(28);
    EXPECT_TRUE(clicked.empty());
}

} // namespace

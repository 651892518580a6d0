/*
 * Drives a CEdit with key, character and mouse messages and checks the text, caret, selection,
 * clipboard and drawn quads that result. The fixture's font has glyphs of one fixed width, so a
 * caret position becomes a pixel position when multiplied by 7. Small helpers wrap input in
 * messages and send them straight to the field, while the drawing tests have the manager render
 * into a recording screen. Copy, cut, paste and select-all travel as control characters along the
 * same route as typed letters. The clipboard belongs to the fixture's input object, so the
 * table-driven tests set it again for each case before running its script.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Edit.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::CStringW;
using Ostrel::ref_ptr;

// Key codes go into a message's key member with MsgKeyDown; typed characters take the separate
// MsgChar route, so a test picks Key() or Type() accordingly.
constexpr int32_t kBackspace = 14;
constexpr int32_t kHome = 199;
constexpr int32_t kLeft = 203;
constexpr int32_t kRight = 205;
constexpr int32_t kEnd = 207;
constexpr int32_t kDelete = 211;

class EditTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    // The glyph set decides what the cases may type. Both q and Q, and both accented letters, are
    // in it, so an upper-cased character still finds its glyph; '!' is absent like 'z', which is
    // why it lands only in the case without a font.
    EditTest()
    {
        input.SetGraphics(&screen.graphics);
        // 7 pixels a character, lines of 12; no glyph for 'z' or for anything outside the BMP.
        font = ControlsTest::MakeSquareFont(screen.graphics, u"abcdehiloqxyQ0123456789 \u00E9\u00C9");
    }

    // Creates the field with its text first and sets the length limit and the font afterwards, so
    // the starting text is in place before either can restrict input. A maxLength of -1 means no
    // limit, while 0 lets nothing in. The style argument is added to the visible, child and
    // tab-stop bits.
    ref_ptr<CEdit> MakeEdit(const char* text, bool withFont = true, uint32_t style = 0, int32_t maxLength = -1)
    {
        ref_ptr<CEdit> edit(new CEdit());
        edit->Create(&manager, Root(), 10, 10, 200, 20, text, StyleVisible | StyleChild | StyleTabStop | style, 0);
        edit->SetMaxLength(maxLength);
        if (withFont) {
            edit->SetFont(font.get(), false);
        }
        return edit;
    }

    // Returns whether the message was handled; the scripts ignore that and judge by the field's
    // state.
    static bool Key(CEdit& edit, int32_t key, int32_t flags = 0)
    {
        CControlMessage message;
        message.type = MsgKeyDown;
        message.key = key;
        message.flags = flags;
        return SendControlMessage(&edit, message);
    }
    // Sends one message per UTF-16 unit, so a character outside the BMP would arrive as two.
    static bool Type(CEdit& edit, const std::u16string& characters)
    {
        bool handled = true;
        for (const char16_t character : characters) {
            CControlMessage message;
            message.type = MsgChar;
            message.character = character;
            // The send stands left of && on purpose: with the operands swapped, the first
            // unhandled character would keep the remaining ones from being sent.
            handled = SendControlMessage(&edit, message) && handled;
        }
        return handled;
    }
    // x counts from the field's own left edge, not the screen's. The message skips hit testing, so
    // points outside the field, such as -20 or 500, reach it too.
    static void Mouse(CEdit& edit, int32_t type, int32_t x)
    {
        CControlMessage message;
        message.type = type;
        message.x = x;
        message.y = 5;
        SendControlMessage(&edit, message);
    }
    static std::u16string Text(const CEdit& edit) { return std::u16string(edit.GetTextWide().View()); }

    ControlsTest::CRecordingScreen screen{400, 300};
    // Declared after the screen, so the fixture drops its font reference before the graphics
    // object the font was made with is destroyed.
    ref_ptr<Ostrel::Graphics::CFont> font;
};

// One field, one script of edits, and where text, caret, selection and clipboard end up.
TEST_F(EditTest, EditingExamples)
{
    // The members up to script set up the field; text2 and those after it are the state expected
    // once the script has run. The style bits are extra ones for MakeEdit.
    struct SCase {
        const char* name;
        const char* text;
        bool withFont;
        uint32_t style;
        int32_t maxLength;
        const char16_t* clipboard;
        std::function<void(EditTest&, CEdit&)> script;
        std::u16string text2;
        int32_t caret;
        int32_t selectionStart;
        int32_t selectionEnd;
        std::u16string clipboardAfter;
    };
    // The inner lambda copies the characters because it is stored in the table and runs after this
    // call has returned.
    const auto type = [](std::u16string characters) {
        return [characters](EditTest&, CEdit& edit) { Type(edit, characters); };
    };
    const auto paste = [](EditTest&, CEdit& edit) { Type(edit, u"\x16"); };
    // An empty selection appears in two forms. Typing and unshifted arrows leave it at 0, 0, while
    // a paste or a Backspace that deletes a selection leaves both ends at the caret: pasting a1b2
    // as digits gives caret 2 with selection 2, 2. The expected numbers tell the two apart.
    const SCase cases[] = {
        {"typing at the end", "ab", true, 0, -1, u"", type(u"cd"), u"abcd", 4, 0, 0, u""},
        {"max length full: nothing typed", "abcde", true, 0, 5, u"", type(u"x"), u"abcde", 5, 0, 0, u""},
        {"max length paste counts the old length", "abcde", true, 0, 5, u"xyz",
         [](EditTest&, CEdit& edit) {
             // Two steps left select "de". The room for the paste is worked out from the old
             // length, 5 - 5 = 0, so the selection is deleted but nothing of "xyz" lands and "abc"
             // remains.
             Key(edit, kLeft, KeyFlagShift);
             Key(edit, kLeft, KeyFlagShift);
             Type(edit, u"\x16");
         },
         u"abc", 3, 3, 3, u"xyz"},
        {"max length 0 takes nothing", "", true, 0, 0, u"ab", [](EditTest&, CEdit& edit) { Type(edit, u"a\x16"); },
         u"", 0, 0, 0, u"ab"},
        {"digits only: letters ignored", "", true, CEdit::EditNumber, -1, u"", type(u"a5"), u"5", 1, 0, 0, u""},
        {"digits only: a1b2 pasted gives 12", "", true, CEdit::EditNumber, -1, u"a1b2", paste, u"12", 2, 2, 2,
         u"a1b2"},
        {"upper case", "", true, CEdit::EditUpper, -1, u"", type(u"q\u00E9"), u"Q\u00C9", 2, 0, 0, u""},
        {"no glyph, no character", "", true, 0, -1, u"", type(u"azb"), u"ab", 2, 0, 0, u""},
        {"without a font every printable character", "", false, 0, -1, u"", type(u"az!"), u"az!", 3, 0, 0, u""},
        {"control code 6 never lands", "", false, 0, -1, u"a\x06" u"b", paste, u"ab", 2, 2, 2, u"a\x06" u"b"},
        {"outside the BMP with a font: refused", "a", true, 0, -1, u"\U0001F600", paste, u"a", 1, 1, 1,
         u"\U0001F600"},
        {"Backspace at 0 changes nothing", "ab", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             Key(edit, kHome);
             Key(edit, kBackspace);
         },
         u"ab", 0, 0, 0, u""},
        {"Backspace with a selection deletes only it", "abcd", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             // From caret 4 this selects 2 to 4. Backspace then removes "cd" and stops there; the
             // b before the selection must survive.
             Key(edit, kLeft, KeyFlagShift);
             Key(edit, kLeft, KeyFlagShift);
             Key(edit, kBackspace);
         },
         u"ab", 2, 2, 2, u""},
        {"Delete at the caret and at the end", "abc", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             // The first Delete finds the caret at 3, the end, and does nothing; after Home the
             // second removes the a.
             Key(edit, kDelete);
             Key(edit, kHome);
             Key(edit, kDelete);
         },
         u"bc", 0, 0, 0, u""},
        {"Shift+Right three times from 2, then Shift+Left", "abcdeh", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             // The anchor stays at 2 while the caret moves: three steps right give 2 to 5, and one
             // step back shrinks the selection to 2 to 4 instead of starting a new one.
             Key(edit, kHome);
             Key(edit, kRight);
             Key(edit, kRight);
             for (int i = 0; i < 3; ++i) {
                 Key(edit, kRight, KeyFlagShift);
             }
             EXPECT_EQ(edit.GetSelectionStart(), 2);
             EXPECT_EQ(edit.GetSelectionEnd(), 5);
             Key(edit, kLeft, KeyFlagShift);
         },
         u"abcdeh", 4, 2, 4, u""},
        {"an arrow without Shift drops the selection", "abc", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             // The caret goes from 3 to 2 with a selection, then on to 1. The plain arrow moves
             // from the caret and does not merely collapse the selection to one of its edges.
             Key(edit, kLeft, KeyFlagShift);
             Key(edit, kLeft);
         },
         u"abc", 1, 0, 0, u""},
        {"Ctrl+C with nothing selected empties the clipboard", "abc", true, 0, -1, u"old",
         [](EditTest&, CEdit& edit) { Type(edit, u"\x03"); }, u"abc", 3, 0, 0, u""},
        {"select all and cut", "abc", true, 0, -1, u"", [](EditTest&, CEdit& edit) { Type(edit, u"\x01\x18"); },
         u"", 0, 0, 0, u"abc"},
        {"copy a selection", "abcd", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             Key(edit, kLeft, KeyFlagShift);
             Key(edit, kLeft, KeyFlagShift);
             Type(edit, u"\x03");
         },
         u"abcd", 2, 2, 4, u"cd"},
        {"paste over a selection", "abcd", true, 0, -1, u"xy",
         [](EditTest&, CEdit& edit) {
             Type(edit, u"\x01\x16");
         },
         u"xy", 2, 2, 2, u"xy"},
        {"a refused character still deletes the selection", "abcd", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             // The selection goes before the character is filtered, so z, which has no glyph,
             // leaves an empty field instead of the old text.
             Type(edit, u"\x01z");
         },
         u"", 0, 0, 0, u""},
        {"typing blocked", "ab", true, 0, -1, u"cd",
         [](EditTest&, CEdit& edit) {
             // The blocked paste leaves text and clipboard alone, yet still moves the empty
             // selection to the caret, hence 2, 2.
             edit.SetTypingBlocked(true);
             Type(edit, u"c\x16");
         },
         u"ab", 2, 2, 2, u"cd"},
        {"End and Home", "abc", true, 0, -1, u"",
         [](EditTest&, CEdit& edit) {
             Key(edit, kHome);
             Key(edit, kRight);
             Key(edit, kEnd);
         },
         u"abc", 3, 0, 0, u""},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        input.clipboard = test.clipboard;
        auto edit = MakeEdit(test.text, test.withFont, test.style, test.maxLength);
        test.script(*this, *edit);
        EXPECT_EQ(Text(*edit), test.text2);
        EXPECT_EQ(edit->GetCaret(), test.caret);
        EXPECT_EQ(edit->GetSelectionStart(), test.selectionStart);
        EXPECT_EQ(edit->GetSelectionEnd(), test.selectionEnd);
        EXPECT_EQ(std::u16string(input.clipboard.View()), test.clipboardAfter);
        // Each case takes down its own field before the next one is created at the same place
        // under the same root.
        edit->Destroy();
    }
}

// KeyInput takes a key and a character: the character calls pass -1 as the key, the key-down call
// passes 0 as the character. False means not handled, so the message is free to go on.
TEST_F(EditTest, EnterAndTabTypedIntoTheFieldAreLeftToItsParent)
{
    auto edit = MakeEdit("ab");
    EXPECT_FALSE(edit->KeyInput(-1, u'\r', 0));
    EXPECT_FALSE(edit->KeyInput(-1, u'\t', 0));
    EXPECT_FALSE(edit->KeyInput(15, 0, 0)) << "Tab's key-down goes on to the dialog";
    EXPECT_EQ(Text(*edit), u"ab");
}

// FilterChar returns the character that would be inserted and leaves the text alone. A digit has
// no upper-case form and comes back unchanged.
TEST_F(EditTest, UpperCaseIsTheSameWhateverTheProcessLocale)
{
    auto edit = MakeEdit("", true, CEdit::EditUpper);
    EXPECT_EQ(edit->FilterChar(u'\u00E9'), u'\u00C9') << "under the C locale the C library maps no accented letter";
    EXPECT_EQ(edit->FilterChar(u'q'), u'Q');
    EXPECT_EQ(edit->FilterChar(u'1'), u'1');
}

TEST_F(EditTest, TheMouseSetsTheCaretAtHalfCharactersAndDragsASelectionFromTheAnchor)
{
    auto edit = MakeEdit("abcdeh");
    struct SCase {
        int32_t x;
        int32_t caret;
    };
    // 7 pixels a character: x 3 is still before "a", x 4 is past its middle... 3 = 7 / 2 in whole pixels.
    const SCase clicks[] = {{0, 0}, {2, 0}, {3, 1}, {9, 1}, {10, 2}, {500, 6}, {-20, 0}};
    // The caret passes a character once x reaches its left edge plus 3. For b, which starts at 7,
    // that is 10: x 9 gives caret 1 and x 10 gives caret 2. Points beyond either end stop at 0 and
    // 6. The release after each press ends the capture before the next click.
    for (const SCase& click : clicks) {
        Mouse(*edit, MsgLButtonDown, click.x);
        EXPECT_EQ(edit->GetCaret(), click.caret) << "x " << click.x;
        Mouse(*edit, MsgLButtonUp, click.x);
    }

    // Press in the middle of the text and drag to its left: the selection runs from there to the anchor.
    Mouse(*edit, MsgLButtonDown, 30);
    // x 30 lies in the fifth character, 28 to 35, and short of 31, so the anchor is 4. Moving to x
    // 8 gives caret 1, and the selection is reported in ascending order as 1 to 4.
    EXPECT_EQ(manager.GetCapture(), edit.get());
    EXPECT_EQ(manager.GetFocus(), edit.get());
    Mouse(*edit, MsgMouseMove, 8);
    EXPECT_EQ(edit->GetSelectionStart(), 1);
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    EXPECT_EQ(edit->GetCaret(), 1);
    Mouse(*edit, MsgLButtonUp, 8);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(edit->GetSelectionAnchor(), 0) << "releasing the capture drops the anchor";
}

// The rectangle is relative to the field: left is 7 times the caret, the width is 2, and the
// 12-pixel line in a field 20 high starts at (20 - 12) / 2 = 4. On screen the field's origin of
// 10, 10 is added.
TEST_F(EditTest, TheCaretRectangleFollowsTheCaretAndDrawsAsThePulsingHighlight)
{
    auto edit = MakeEdit("");
    edit->SetText("ab");
    EXPECT_EQ(edit->GetHighlightRect(), (CRect{14, 4, 16, 16})) << "after the text, centred on the line";
    Type(*edit, u"c");
    EXPECT_EQ(edit->GetHighlightRect(), (CRect{21, 4, 23, 16}));
    Key(*edit, kHome);
    EXPECT_EQ(edit->GetHighlightRect(), (CRect{0, 4, 2, 16}));

    // Focused, the field is the keyboard target and the manager fills the caret over its text.
    ASSERT_TRUE(manager.SetFocus(edit.get()));
    EXPECT_EQ(manager.GetKeyboardTarget(), edit.get());
    Frame();
    Frame();
    // Clearing the record after the frames leaves just the quads of the one Render call, so the
    // first is the field's background and the last is the caret.
    screen.graphics.ClearRecord();
    manager.Render();
    const auto quads = screen.Quads();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front(), (ControlsTest::SDrawnQuad{10, 10, 210, 30, 0xFFFFFFFFu})) << "white without a layout";
    const auto& caret = quads.back();
    EXPECT_EQ(caret.left, 10.0f);
    EXPECT_EQ(caret.top, 14.0f);
    EXPECT_EQ(caret.right, 12.0f);
    EXPECT_EQ(caret.bottom, 26.0f);
}

TEST_F(EditTest, TheSelectionIsFilledUnderTheText)
{
    auto edit = MakeEdit("abcd");
    Key(*edit, kLeft, KeyFlagShift);
    Key(*edit, kLeft, KeyFlagShift);
    screen.graphics.ClearRecord();
    manager.Render();
    const auto quads = screen.Quads();
    // One background, one selection and four glyphs make six. Characters 2 to 4 span 14 to 28 in
    // the field, 24 to 38 on screen, and the fill has to precede the glyphs or it would cover
    // them.
    ASSERT_GE(quads.size(), 6u);
    EXPECT_EQ(quads[1], (ControlsTest::SDrawnQuad{24, 14, 38, 26, 0xFFC07035u}));
    EXPECT_EQ(quads[2].left, 10.0f) << "then the glyphs from the left edge";
}

// SetTextWide keeps caret and selection; a shorter text must not let the next edit run past its end.
TEST_F(EditTest, CaretSelectionAndAnchorAreKeptInsideAShorterText)
{
    struct SCase {
        const char* name;
        std::function<void(CEdit&)> action;
        std::u16string text;
        int32_t caret;
    };
    // Each action starts with caret 5 in a text of length 2 and has to pull the caret back to 2
    // before working. Typing x then gives "hix" with caret 3, and Backspace removes the i.
    const SCase cases[] = {
        {"typing", [](CEdit& edit) { Type(edit, u"x"); }, u"hix", 3},
        {"Backspace", [](CEdit& edit) { Key(edit, kBackspace); }, u"h", 1},
        {"Delete", [](CEdit& edit) { Key(edit, kDelete); }, u"hi", 2},
        {"Left", [](CEdit& edit) { Key(edit, kLeft, KeyFlagShift); }, u"hi", 1},
        {"paste", [](CEdit& edit) { Type(edit, u"\x16"); }, u"hiab", 4},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        input.clipboard = u"ab";
        auto edit = MakeEdit("hello");
        edit->SetTextWide(u"hi");
        EXPECT_EQ(edit->GetCaret(), 5) << "SetTextWide leaves the caret";
        test.action(*edit);
        EXPECT_EQ(Text(*edit), test.text);
        EXPECT_EQ(edit->GetCaret(), test.caret);
        edit->Destroy();
    }

    // A selection past the end: deleted up to the end only; the caret rectangle of a far position
    // stops at the text's width.
    auto edit = MakeEdit("hello");
    // The selection 0 to 5 now reaches past "hi", so reading and deleting it are both cut at 2.
    // Position 50 is likewise drawn at 2 * 7 = 14.
    edit->SelectAll();
    edit->SetTextWide(u"hi");
    EXPECT_EQ(std::u16string(edit->GetSelectedText().View()), u"hi");
    edit->UpdateCaret(50);
    EXPECT_EQ(edit->GetHighlightRect().left, 14);
    EXPECT_TRUE(edit->DeleteSelection());
    EXPECT_EQ(Text(*edit), u"");
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(edit->GetSelectionEnd(), 0);
}

// The messages are addressed to each field directly, so it is the field's own style check that has
// to refuse them, not the manager's choice of a target.
TEST_F(EditTest, DisabledAndInactiveFieldsTakeNoInput)
{
    auto edit = MakeEdit("ab", true, StyleDisabled);
    Type(*edit, u"c");
    Key(*edit, kBackspace);
    auto inactive = MakeEdit("ab", true, StyleInactive);
    Type(*inactive, u"c");
    EXPECT_EQ(Text(*edit), u"ab");
    EXPECT_EQ(Text(*inactive), u"ab");
}

// Unlike SetTextWide, SetText moves the caret to the end of the new text, here from 3 to 2, and
// drops the selection.
TEST_F(EditTest, SetTextAndClearPlaceTheCaretAndDropTheSelection)
{
    auto edit = MakeEdit("abc");
    EXPECT_EQ(edit->GetCaret(), 3) << "created at the end of its text";
    edit->SelectAll();
    edit->SetText("xy");
    EXPECT_EQ(edit->GetCaret(), 2);
    EXPECT_EQ(edit->GetSelectionEnd(), 0);
    edit->Clear();
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_TRUE(edit->GetText().IsEmpty());
    CControlMessage cursor;
    cursor.type = MsgSetCursor;
    EXPECT_TRUE(SendControlMessage(edit.get(), cursor));
    EXPECT_EQ(manager.GetCursorKind(), 2);
}

} // namespace

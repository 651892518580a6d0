/*
 * Implements a one-line text field. The base class stores the text as UTF-8, while editing works
 * on wide copies that are written back through SetTextWide. ProcessMessage sends keys and
 * characters to KeyInput and turns mouse positions into text positions with PositionFromX. Caret,
 * selection and anchor are shared by typing, mouse and clipboard code; ClampPositions brings them
 * into range before an edit, and UpdateCaret must follow a caret move to keep the drawn caret in
 * step.
 */
#include "engine/controls/Edit.h"

#include <algorithm>
#include <locale.h>
#include <wctype.h>

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/TextTool.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Controls {

namespace {

constexpr SStyleKey kEditKeys[] = {
    {"edit_lower", 0},
    {"edit_upper", CEdit::EditUpper},
    {"edit_number", CEdit::EditNumber},
};

constexpr int32_t kKeyBackspace = 14;
constexpr int32_t kKeyHome = 199;
constexpr int32_t kKeyLeft = 203;
constexpr int32_t kKeyRight = 205;
constexpr int32_t kKeyEnd = 207;
constexpr int32_t kKeyDelete = 211;
constexpr int32_t kCursorText = 2;

// One case mapping for every player: the C.UTF-8 table, whatever locale the process runs under.
// Where the C library lacks that locale only ASCII letters change.
char16_t UpperCase(char16_t c)
{
    static const locale_t table = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // A surrogate is half of a character and has no case of its own, so it passes through
    // unchanged.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    if (table == static_cast<locale_t>(nullptr)) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    const wint_t upper = towupper_l(static_cast<wint_t>(c), table);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

// The width of one character for hit testing: its advance and the letter padding; 0 without a glyph.
int32_t CharacterWidth(const Graphics::CFont& font, char16_t c)
{
    const Graphics::SGlyphInfo glyph = font.GetGlyph(c);
    if (glyph.imageIndex < 0) {
        return 0;
    }
    return glyph.advance + font.GetLetterPadding().left + font.GetLetterPadding().right;
}

int32_t TextWidth(const Graphics::CFont& font, const CStringW& text, int32_t count)
{
    // The cast truncates, so the small addition absorbs float error: a sum of 11.99999 would give
    // 11 without it and gives 12 with it.
    return static_cast<int32_t>(font.GetTextWidthW(text.c_str(), count) + 0.0001f);
}

} // namespace

CEdit::~CEdit() = default;

void CEdit::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    if (int32_t length = 0; ReadPlaceProperty(*object, "max_length", length)) {
        SetMaxLength(length);
    }
    ReadStyleKeys(*this, *object, kEditKeys);
}

// --- Text, caret and selection ---------------------------------------------------------------------------------

CStringW CEdit::GetTextWide() const
{
    // Caret and selection positions count units of this wide form, not bytes of the stored UTF-8:
    // "é" takes two bytes but one position. Each call converts again, so callers keep the result
    // in a local.
    return Utf8ToWide(GetText());
}

int32_t CEdit::GetTextLength() const
{
    return GetTextWide().GetLength();
}

void CEdit::SetTextWide(const CStringW& text)
{
    // Goes straight to the base class. CEdit::SetText would clear the selection and move the caret
    // to the end, in the middle of an edit that still needs both.
    CBaseControl::SetText(WideToUtf8(text));
}

void CEdit::SetText(const CString& text)
{
    ClearSelection();
    CBaseControl::SetText(text);
    m_caret = GetTextLength();
    UpdateCaret(m_caret);
}

void CEdit::Clear()
{
    ClearSelection();
    SetText(CString());
    m_caret = 0;
    UpdateCaret(m_caret);
}

// The text may have become shorter since the positions were stored. For length 3, a selection of
// 2..6 with the caret at 6 becomes 2..3 with the caret at 3. The last step keeps the start at or
// below the end, so a deletion count is not negative.
void CEdit::ClampPositions(int32_t length)
{
    m_caret = std::clamp(m_caret, 0, length);
    m_selectionStart = std::clamp(m_selectionStart, 0, length);
    m_selectionEnd = std::clamp(m_selectionEnd, 0, length);
    m_selectionAnchor = std::clamp(m_selectionAnchor, 0, length);
    m_selectionStart = std::min(m_selectionStart, m_selectionEnd);
}

CStringW CEdit::GetSelectedText() const
{
    const CStringW text = GetTextWide();
    const int32_t length = text.GetLength();
    const int32_t start = std::clamp(m_selectionStart, 0, length);
    const int32_t end = std::clamp(m_selectionEnd, start, length);
    return text.Mid(start, end - start);
}

void CEdit::SelectAll()
{
    m_selectionStart = 0;
    m_selectionEnd = GetTextLength();
}

// The caret is drawn as the highlight rectangle, 2 wide, one line high and centred vertically: a
// client height of 30 and a line height of 20 put it from 5 to 25. Without a font nothing can be
// measured and the old rectangle stays.
void CEdit::UpdateCaret(int32_t position)
{
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font == nullptr) {
        return;
    }
    const CStringW text = GetTextWide();
    const int32_t width = TextWidth(*font, text, std::clamp(position, 0, text.GetLength()));
    const int32_t lineHeight = font->GetLineHeight();
    const int32_t top = (GetClientRect().Height() - lineHeight) / 2;
    SetHighlightRect({width, top, width + 2, top + lineHeight});
}

void CEdit::RestartCaretPulse() const
{
    if (CControlsManager* manager = GetManager()) {
        manager->RestartPulse();
    }
}

// Returns false only when nothing is selected, which tells Backspace and Delete to remove a single
// character instead. After a deletion the caret and both ends of the selection meet at the cut.
bool CEdit::DeleteSelection()
{
    CStringW text = GetTextWide();
    ClampPositions(text.GetLength());
    if (m_selectionStart == m_selectionEnd) {
        return false;
    }
    text.Delete(m_selectionStart, m_selectionEnd - m_selectionStart);
    SetTextWide(text);
    m_caret = m_selectionEnd = m_selectionStart;
    UpdateCaret(m_caret);
    return true;
}

int32_t CEdit::PositionFromX(int32_t x) const
{
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font == nullptr) {
        return 0;
    }
    const CStringW text = GetTextWide();
    int32_t position = 0;
    int32_t running = 0;
    while (position < text.GetLength()) {
        const int32_t width = CharacterWidth(*font, text[position]);
        // The caret goes to the nearer side of a character. With two characters 10 wide, x = 4
        // gives position 0 because 0 + 5 > 4, while x = 5 passes the first and gives 1. An x
        // beyond the text gives its length.
        if (running + width / 2 > x) {
            break;
        }
        running += width;
        ++position;
    }
    return position;
}

// --- Typing ----------------------------------------------------------------------------------------------------------

char16_t CEdit::FilterChar(char16_t c)
{
    // Returns the character to insert, or 0 to drop it. Typing and pasting both come through here,
    // so a restriction added here holds for both.
    if (m_typingBlocked) {
        return 0;
    }
    if (const ref_ptr<Graphics::CFont> font = GetFont(); font != nullptr && font->GetGlyph(c).imageIndex < 0) {
        return 0;
    }
    // Typed text is never read as markup.
    if (c < 32 || !Graphics::IsAllowedInTypedText(c)) {
        return 0;
    }
    if (HasStyle(EditUpper)) {
        c = UpperCase(c);
    }
    if (HasStyle(EditNumber) && (c < u'0' || c > u'9')) {
        return 0;
    }
    return c;
}

bool CEdit::KeyInput(int32_t key, char16_t character, int32_t flags)
{
    RestartCaretPulse();
    CStringW text = GetTextWide();
    ClampPositions(text.GetLength());
    // MsgKeyDown passes character 0 and MsgChar passes key -1, so one call does either typing or a
    // key command. A control character in MsgChar falls through to the switch, matches no key and
    // returns false.
    if (character >= 32) {
        if (m_selectionStart != m_selectionEnd) {
            DeleteSelection();
            // DeleteSelection has stored a new text, so the local copy is out of date.
            text = GetTextWide();
        }
        const char16_t filtered = FilterChar(character);
        // A negative maximum means no limit. The length is taken after the selection is gone, so a
        // full field can still be typed over: with a limit of 3, typing x over the b of "abc"
        // gives "axc".
        if (filtered != 0 && (GetMaxLength() < 0 || text.GetLength() < GetMaxLength())) {
            text.Insert(m_caret, CStringW(filtered));
            SetTextWide(text);
            ++m_caret;
            UpdateCaret(m_caret);
        }
        ClearSelection();
        return true;
    }

    const int32_t length = text.GetLength();
    const bool shift = (flags & KeyFlagShift) != 0;
    switch (key) {
    case kKeyBackspace:
        if (DeleteSelection()) {
            return true;
        }
        if (m_caret > 0) {
            text.Delete(m_caret - 1, 1);
            SetTextWide(text);
            --m_caret;
            UpdateCaret(m_caret);
        }
        ClearSelection();
        return true;
    case kKeyDelete:
        if (DeleteSelection()) {
            return true;
        }
        if (m_caret < length) {
            text.Delete(m_caret, 1);
            SetTextWide(text);
            UpdateCaret(m_caret);
        }
        ClearSelection();
        return true;
    case kKeyHome:
    case kKeyEnd: {
        const int32_t target = key == kKeyHome ? 0 : length;
        if (m_caret != target) {
            m_caret = target;
            UpdateCaret(m_caret);
        }
        ClearSelection();
        return true;
    }
    case kKeyLeft: {
        const int32_t p = m_caret;
        if (p == 0) {
            return true;
        }
        // With shift, the end of the selection at the caret moves and the other stays. For a
        // selection of 2..5, a caret at 5 shrinks it to 2..4 and a caret at 2 widens it to 1..5. A
        // caret at neither end starts a new selection of one character.
        if (!shift) {
            ClearSelection();
        } else if (m_selectionStart == m_selectionEnd) {
            m_selectionStart = p - 1;
            m_selectionEnd = p;
        } else if (p == m_selectionEnd) {
            m_selectionEnd = p - 1;
        } else if (p == m_selectionStart) {
            m_selectionStart = p - 1;
        } else {
            m_selectionStart = p - 1;
            m_selectionEnd = p;
        }
        m_caret = p - 1;
        UpdateCaret(m_caret);
        return true;
    }
    case kKeyRight: {
        const int32_t p = m_caret;
        if (p == length) {
            return true;
        }
        // The mirror image of the left key: for a selection of 2..5, a caret at 2 gives 3..5 and a
        // caret at 5 gives 2..6.
        const bool selected = m_selectionStart != m_selectionEnd;
        if (!shift) {
            ClearSelection();
        } else if (selected && m_selectionStart == p) {
            m_selectionStart = p + 1;
        } else if (selected && m_selectionEnd == p) {
            m_selectionEnd = p + 1;
        } else {
            m_selectionStart = p;
            m_selectionEnd = p + 1;
        }
        m_caret = p + 1;
        UpdateCaret(m_caret);
        return true;
    }
    default:
        return false;
    }
}

// --- Clipboard --------------------------------------------------------------------------------------------------------

bool CEdit::OnCopy()
{
    CControlsManager* manager = GetManager();
    if (manager != nullptr && manager->GetApplication() != nullptr) {
        manager->GetApplication()->SetClipboardText(GetSelectedText());
    }
    return true;
}

bool CEdit::OnCut()
{
    // Copying has to come first, since it reads the selection that the next call removes.
    OnCopy();
    DeleteSelection();
    return true;
}

bool CEdit::OnSelectAll()
{
    SelectAll();
    return true;
}

bool CEdit::OnPaste()
{
    CStringW text = GetTextWide();
    ClampPositions(text.GetLength());
    const int32_t oldLength = text.GetLength();
    CControlsManager* manager = GetManager();
    const CStringW pasted = manager != nullptr && manager->GetApplication() != nullptr
                                ? manager->GetApplication()->GetClipboardText()
                                : CStringW();
    // The limit counts the text as it was, selection included.
    CStringW kept;
    for (int32_t index = 0; index < pasted.GetLength(); ++index) {
        // With a limit of 10 and 8 characters present, 2 are kept, even if 3 of the 8 are
        // selected. Characters that FilterChar drops do not use up the limit.
        if (GetMaxLength() >= 0 && oldLength + kept.GetLength() >= GetMaxLength()) {
            break;
        }
        if (const char16_t c = FilterChar(pasted[index]); c != 0) {
            kept.Append(c);
        }
    }
    if (m_selectionStart == m_selectionEnd) {
        m_selectionStart = m_selectionEnd = m_caret;
    } else {
        text.Delete(m_selectionStart, m_selectionEnd - m_selectionStart);
    }
    text.Insert(m_selectionStart, kept);
    SetTextWide(text);
    // Assigned from right to left: the start moves behind the pasted text, and the end and caret
    // follow. Pasting "XY" over the bc of "abcdef" gives "aXYdef" and position 3.
    m_caret = m_selectionEnd = m_selectionStart = m_selectionStart + kept.GetLength();
    UpdateCaret(m_caret);
    return true;
}

// --- Drawing and messages ---------------------------------------------------------------------------------------------

void CEdit::DrawEditText(CDrawContext& context, int32_t selectionStart, int32_t selectionEnd)
{
    const CRect& client = GetClientRect();
    if (GetPlaceObject() == nullptr) {
        context.FillRect(0, 0, client.Width(), client.Height(), 0xFFFFFFFFu);
        context.Flush();
    }
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font == nullptr) {
        return;
    }
    const int32_t lineHeight = font->GetLineHeight();
    const int32_t y = (client.Height() - lineHeight) / 2;
    Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(font.get());
    context.EnableBlending();
    if (selectionStart != selectionEnd) {
        const CStringW text = GetTextWide();
        const int32_t length = text.GetLength();
        const int32_t a = std::clamp(selectionStart, 0, length);
        const int32_t b = std::clamp(selectionEnd, 0, length);
        const int32_t left = TextWidth(*font, text, std::min(a, b));
        const int32_t right = TextWidth(*font, text, std::max(a, b));
        // Queued before the text, so the marking lies beneath the letters.
        context.FillRect(left, y, right - left, lineHeight, GetSelectionColor());
    }
    DrawString(GetText(), tool, 0.0f, static_cast<float>(y), 0.0f, 0.0f, GetTextColor(), 0);
    // The queue has to go out while blending is on; quads left in it would be drawn after the
    // switch.
    context.Flush();
    context.DisableBlending();
}

void CEdit::Draw(CDrawContext& context)
{
    DrawEditText(context, m_selectionStart, m_selectionEnd);
}

bool CEdit::ProcessMessage(CControlMessage& message)
{
    if (HasStyle(StyleDisabled) || IsInactive()) {
        return CBaseControl::ProcessMessage(message);
    }
    switch (message.type) {
    case MsgCreate:
        m_caret = GetTextLength();
        UpdateCaret(m_caret);
        return true;
    case MsgMouseMove:
        if (GetFont() == nullptr) {
            return true;
        }
        // Button down takes the capture, so a move with capture is a drag. The anchor stays at the
        // pressed position: with an anchor of 4, dragging to 1 selects 1..4 and puts the caret at
        // 1.
        if (HasCapture()) {
            ClampPositions(GetTextLength());
            const int32_t p = PositionFromX(message.x);
            m_selectionStart = std::min(p, m_selectionAnchor);
            m_selectionEnd = std::max(p, m_selectionAnchor);
            m_caret = p;
            UpdateCaret(m_caret);
            RestartCaretPulse();
        }
        break;
    case MsgLButtonDown:
        if (GetFont() != nullptr) {
            const int32_t p = PositionFromX(message.x);
            m_caret = m_selectionAnchor = m_selectionStart = m_selectionEnd = p;
            UpdateCaret(m_caret);
            RestartCaretPulse();
            SetFocus();
            SetCapture();
        }
        return true;
    case MsgLButtonUp:
        if (HasCapture()) {
            ReleaseCapture();
        }
        break;
    case MsgKeyDown:
        // During a drag keys go to the base class instead, so that KeyInput does not change the
        // text under the anchor.
        if (!HasCapture() && KeyInput(message.key, 0, message.flags)) {
            return true;
        }
        break;
    case MsgChar:
        if (!HasCapture() && KeyInput(-1, message.character, message.flags)) {
            return true;
        }
        break;
    case MsgCaptureReleased:
    case MsgCaptureCancelled:
        m_selectionAnchor = 0;
        break;
    case MsgFocusGained:
        UpdateCaret(m_caret);
        break;
    case MsgSetCursor:
        if (CControlsManager* manager = GetManager()) {
            manager->SetCursorKind(kCursorText);
        }
        return true;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

} // namespace Ostrel::Controls

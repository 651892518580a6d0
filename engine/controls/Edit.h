#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/String.h"

namespace Ostrel::Controls {

// What every text field shares: its length limit.
class CEditBase : public CBaseControl {
public:
    CEditBase() = default;

    // Negative: no limit.
    int32_t GetMaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int32_t length) noexcept { m_maxLength = length; }

private:
    int32_t m_maxLength = -1;
};

// A one-line text field: a caret, a selection by mouse or Shift and the arrows, the editing keys,
// the clipboard, and a filter that lets in only what the font can draw. The text is the control's
// UTF-8 text; positions count UTF-16 units. There is no horizontal scrolling.
class CEdit : public CEditBase {
public:
    // Class bits of the style word; no bit keeps the case (lower case is the absence of upper).
    enum EEditStyle : uint32_t {
        EditUpper = 0x0001u,
        EditNumber = 0x0002u,
    };

    CEdit() = default;
    ~CEdit() override;

    // The generic keys, then the length limit and the filter bits.
    void LoadAttributes() override;
    bool OnCopy() override;
    bool OnPaste() override;
    bool OnCut() override;
    bool OnSelectAll() override;
    // Clears the selection and puts the caret at the end of the new text.
    void SetText(const CString& text) override;
    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;

    virtual uint32_t GetTextColor() const { return GetColour(); }
    virtual uint32_t GetSelectionColor() const { return 0xFFC07035u; }
    // The character to insert for c, or 0 to refuse it.
    virtual char16_t FilterChar(char16_t c);

    void Clear();
    CStringW GetSelectedText() const;
    // Stores the text; caret and selection stay as they are (and are kept inside the text wherever
    // they are used).
    void SetTextWide(const CStringW& text);
    CStringW GetTextWide() const;
    int32_t GetTextLength() const;
    void DrawEditText(CDrawContext& context, int32_t selectionStart, int32_t selectionEnd);
    // The caret rectangle (the control's highlight rectangle) for a position; only with a font.
    void UpdateCaret(int32_t position);
    // Selects the whole text; the caret stays.
    void SelectAll();
    // Removes the selected characters; false when nothing is selected.
    bool DeleteSelection();
    // Key-down messages pass their key code and character 0, character messages key code -1 and
    // their character; true when the field used it.
    bool KeyInput(int32_t key, char16_t character, int32_t flags);
    // The position that a click at x (client coordinates) puts the caret at: after a character once
    // x reaches its second half.
    int32_t PositionFromX(int32_t x) const;

    int32_t GetCaret() const noexcept { return m_caret; }
    int32_t GetSelectionStart() const noexcept { return m_selectionStart; }
    int32_t GetSelectionEnd() const noexcept { return m_selectionEnd; }
    int32_t GetSelectionAnchor() const noexcept { return m_selectionAnchor; }
    // While set, no character passes the filter: typing and pasting insert nothing.
    bool IsTypingBlocked() const noexcept { return m_typingBlocked; }
    void SetTypingBlocked(bool blocked) noexcept { m_typingBlocked = blocked; }

private:
    // Caret, selection and anchor inside 0 .. length, the selection's start not after its end.
    void ClampPositions(int32_t length);
    void ClearSelection() noexcept { m_selectionStart = m_selectionEnd = 0; }
    void RestartCaretPulse() const;

    bool m_typingBlocked = false;
    int32_t m_caret = 0;
    int32_t m_selectionStart = 0;
    int32_t m_selectionEnd = 0;
    int32_t m_selectionAnchor = 0;
};

} // namespace Ostrel::Controls

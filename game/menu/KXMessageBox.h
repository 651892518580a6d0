#pragma once

#include <cstdint>

#include "engine/controls/Button.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/StyleRecords.h"

// A dialog that shows a word-wrapped text above one button, sized to the text and centred on the
// descriptor's point. Any command of its button hides it, and it destroys itself once hidden.
class CKXMessageBox : public CMenuDialog {
public:
    // The rectangle the box takes until its text lays it out: 400 x 300 about the canvas centre.
    static constexpr Ostrel::Controls::CRect FIRST_RECT{312, 232, 712, 532};
    static constexpr uint32_t TEXT_STYLE = 0x30000010u;

    // Copies the descriptor, creates the box, its label and (for a button kind of 0, 1 or 2) its
    // button under the parent, and lays it out for the text.
    void CreateFromStyle(const CStyleMessageBox& style, Ostrel::Controls::CBaseControl* parent,
                         const Ostrel::CString& text, int32_t id);
    // A new text lays the box out again; the same text changes nothing.
    void SetText(const Ostrel::CString& text) override;
    // Any command hides the box; the box and the sender stay alive until the command returns.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Raises the hidden event, then leaves the parent and the manager.
    bool OnHide() override;
    void OnPreDraw() override {}
    // The stretched nine-part frame in frame mode 2, then the children.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    Ostrel::ref_ptr<Ostrel::Controls::CStatic> GetTextControl() const { return m_label; }
    // Null when the descriptor's button kind made none.
    Ostrel::ref_ptr<Ostrel::Controls::CButton> GetButton() const { return m_button; }
    int32_t GetKind() const noexcept { return m_style.kind; }
    const Ostrel::Controls::CRect& GetTextRect() const noexcept { return m_textRect; }
    const Ostrel::Controls::CRect& GetButtonRect() const noexcept { return m_buttonRect; }
    const Ostrel::Controls::CRect& GetBoxRect() const noexcept { return m_boxRect; }
    // How often the box was laid out.
    int32_t GetLayoutCount() const noexcept { return m_layoutCount; }

private:
    void Layout();

    CStyleMessageBox m_style;
    Ostrel::Controls::CRect m_textRect;
    Ostrel::Controls::CRect m_boxRect;
    Ostrel::Controls::CRect m_buttonRect;
    Ostrel::ref_ptr<Ostrel::Controls::CStatic> m_label;
    Ostrel::ref_ptr<Ostrel::Controls::CButton> m_button;
    Ostrel::CString m_text;
    int32_t m_layoutCount = 0;
};

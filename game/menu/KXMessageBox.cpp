#include "game/menu/KXMessageBox.h"

#include <algorithm>

using Ostrel::Controls::CBaseControl;

namespace {

constexpr uint32_t kChildStyle = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;

} // namespace

void CKXMessageBox::CreateFromStyle(const CStyleMessageBox& style, CBaseControl* parent, const Ostrel::CString& text,
                                    int32_t id)
{
    const int32_t width = std::max(style.width, 0);
    const int32_t height = std::max(style.height, 0);
    int32_t x = 0;
    int32_t y = 0;
    if (IsAlive(parent)) {
        const Ostrel::Controls::CRect& area = parent->GetClientRect();
        x = (area.Width() - width) / 2;
        y = (area.Height() - height) / 2;
    }
    Create(style.manager, parent, x, y, width, height, Ostrel::CString(), style.style, id);
    SetSprite(style.image);
    if (style.font != nullptr) {
        SetFont(style.font.get(), false);
    }
    m_kind = style.kind;

    const auto& [left, top, right, bottom] = style.paddings;
    int32_t buttonWidth = 0;
    int32_t buttonHeight = 0;
    if (style.buttonStyle != nullptr) {
        buttonWidth = std::max(style.buttonStyle->width, 0);
        buttonHeight = std::max(style.buttonStyle->height, 0);
    }
    const int32_t buttonTop = std::max(height - bottom - buttonHeight, 0);

    // The tree holds the children from their creation on.
    const Ostrel::ref_ptr<Ostrel::Controls::CStatic> textControl(new Ostrel::Controls::CStatic());
    textControl->Create(style.manager, this, left, top, std::max(width - left - right, 0),
                        std::max(buttonTop - top, 0), text, kChildStyle, TEXT_ID);
    if (style.textStyle != nullptr && style.textStyle->font != nullptr) {
        textControl->SetFont(style.textStyle->font.get(), false);
    }

    const Ostrel::ref_ptr<Ostrel::Controls::CButton> button(new Ostrel::Controls::CButton());
    const uint32_t buttonStyle = style.buttonStyle != nullptr ? style.buttonStyle->style : kChildStyle;
    const Ostrel::CString buttonText = style.buttonStyle != nullptr ? style.buttonStyle->text : Ostrel::CString();
    button->Create(style.manager, this, (width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight, buttonText,
                     buttonStyle, BUTTON_ID);
    if (style.buttonStyle != nullptr) {
        button->SetSprite(style.buttonStyle->image);
        if (style.buttonStyle->font != nullptr) {
            button->SetFont(style.buttonStyle->font.get(), false);
        }
    }
}

bool CKXMessageBox::OnCommand(int32_t id, CBaseControl* sender)
{
    if (id == BUTTON_ID && sender != nullptr && sender == GetButton()) {
        Hide();
        return true;
    }
    return CMenuDialog::OnCommand(id, sender);
}

Ostrel::Controls::CStatic* CKXMessageBox::GetTextControl() const
{
    return dynamic_cast<Ostrel::Controls::CStatic*>(FindChildByID(TEXT_ID));
}

Ostrel::Controls::CButton* CKXMessageBox::GetButton() const
{
    return dynamic_cast<Ostrel::Controls::CButton*>(FindChildByID(BUTTON_ID));
}

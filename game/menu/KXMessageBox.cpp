#include "game/menu/KXMessageBox.h"

#include <algorithm>

#include "engine/controls/DrawContext.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuButton.h"
#include "game/menu/NinePartSprite.h"

using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

void CKXMessageBox::CreateFromStyle(const CStyleMessageBox& style, CBaseControl* parent, const Ostrel::CString& text,
                                    int32_t id)
{
    m_style = style;
    ::CreateFromStyle(*this, m_style, parent, Ostrel::CString(), id);
    SetRect(FIRST_RECT);

    m_label = new Ostrel::Controls::CStatic();
    m_label->Create(m_style.manager, this, 0, 0, m_style.width, m_style.height, text, TEXT_STYLE, 0);
    m_label->SetColour(m_style.colour);

    const CStyleButton* buttonStyle = m_style.buttonStyle.get();
    if (buttonStyle != nullptr && buttonStyle->buttonKind >= CStyleButton::KIND_PLAIN &&
        buttonStyle->buttonKind <= CStyleButton::KIND_SCALED) {
        switch (buttonStyle->buttonKind) {
        case CStyleButton::KIND_TILED:
            m_button = new CMenuTiledButton();
            break;
        case CStyleButton::KIND_SCALED:
            m_button = new CMenuScaledButton();
            break;
        default:
            m_button = new CMenuButton();
            break;
        }
        ::CreateFromStyle(*m_button, *buttonStyle, this, Ostrel::CString(), 0);
    }
    SetText(text);
}

void CKXMessageBox::SetText(const Ostrel::CString& text)
{
    if (m_layoutCount > 0 && text == m_text) {
        return;
    }
    m_text = text;
    if (m_label != nullptr) {
        m_label->SetText(text);
    }
    Layout();
}

void CKXMessageBox::Layout()
{
    ++m_layoutCount;
    const auto& [leftPad, topPad, rightPad, bottomPad] = m_style.paddings;
    float measuredWidth = 0.0f;
    float measuredHeight = 0.0f;
    if (m_label != nullptr) {
        const int32_t limit = std::max(m_style.textWidth - leftPad - rightPad, 0);
        m_label->MeasureText(static_cast<float>(limit), true, measuredWidth, measuredHeight);
    }
    const auto tw = static_cast<int32_t>(measuredWidth);
    const auto th = static_cast<int32_t>(measuredHeight);

    int32_t bw = 0;
    int32_t bh = 0;
    if (m_button != nullptr) {
        CRect rect = m_button->GetWindowRect();
        m_button->OnMoving(rect);
        bw = rect.Width();
        bh = rect.Height();
    }
    const int32_t gap = m_style.textStyle != nullptr ? m_style.textStyle->margins[3] : 0;

    m_textRect = {leftPad, topPad, leftPad + tw, topPad + th};
    // The box is wide enough for its button too, and the button, centred under the text, stays
    // inside it: a short text under a wide button would leave the button hanging out of the box.
    const int32_t width = std::max({leftPad + tw + rightPad, leftPad + bw + rightPad, m_style.width});
    const int32_t centred = static_cast<int32_t>(static_cast<float>(leftPad) + static_cast<float>(tw) * 0.5f) - bw / 2;
    const int32_t buttonLeft = std::clamp(centred, leftPad, width - rightPad - bw);
    const int32_t buttonTop = m_textRect.bottom + gap;
    m_buttonRect = {buttonLeft, buttonTop, buttonLeft + bw, buttonTop + bh};

    const int32_t height = std::max(m_buttonRect.bottom + bottomPad, m_style.height);
    int32_t frameWidth = width;
    int32_t frameHeight = height;
    Ostrel::Graphics::CSprite* sprite = GetSprite();
    if (sprite != nullptr && m_style.kind == CStyleMessageBox::KIND_TILED) {
        GetTiled9PartsSize(*sprite, frameWidth, frameHeight);
    } else if (sprite != nullptr && m_style.kind == CStyleMessageBox::KIND_SCALED_IMAGE &&
               sprite->GetFrameCount() >= 9) {
        int32_t w0 = 0;
        int32_t h0 = 0;
        int32_t w2 = 0;
        int32_t h2 = 0;
        int32_t w6 = 0;
        int32_t h6 = 0;
        sprite->GetFrameSize(w0, h0, 0);
        sprite->GetFrameSize(w2, h2, 2);
        sprite->GetFrameSize(w6, h6, 6);
        frameWidth = std::max(width, w0 + w2);
        frameHeight = std::max(height, h0 + h6);
    }
    const int32_t dx = (frameWidth - width) / 2;
    const int32_t dy = (frameHeight - height) / 2;
    m_textRect = {m_textRect.left + dx, m_textRect.top + dy, m_textRect.right + dx, m_textRect.bottom + dy};
    m_buttonRect = {m_buttonRect.left + dx, m_buttonRect.top + dy, m_buttonRect.right + dx, m_buttonRect.bottom + dy};
    if (m_button != nullptr) {
        m_button->SetRect(m_buttonRect);
    }
    if (m_label != nullptr) {
        m_label->SetRect(m_textRect);
    }
    const int32_t left = m_style.x - (frameWidth >> 1);
    const int32_t top = m_style.y - (frameHeight >> 1);
    m_boxRect = {left, top, left + frameWidth, top + frameHeight};
    SetRect(m_boxRect);
}

bool CKXMessageBox::OnCommand(int32_t /*id*/, CBaseControl* sender)
{
    // Hiding destroys the box, which may release the last references to both.
    const Ostrel::ref_ptr<CKXMessageBox> self(this);
    const Ostrel::ref_ptr<CBaseControl> held(sender);
    Hide();
    return true;
}

bool CKXMessageBox::OnHide()
{
    const Ostrel::ref_ptr<CKXMessageBox> self(this);
    CMenuDialog::OnHide();
    Destroy();
    return true;
}

void CKXMessageBox::Draw(Ostrel::Controls::CDrawContext& context)
{
    context.EnableBlending();
    Ostrel::Graphics::CSprite* sprite = GetSprite();
    if (m_style.kind == CStyleMessageBox::KIND_SCALED_IMAGE && sprite != nullptr) {
        const CRect& client = GetClientRect();
        DrawScaled9PartsSprite(context.GetSpriteBatch(), *sprite, client.left, client.top, client.right,
                               client.bottom, false, Ostrel::CColor(0xFFFFFFFFu));
    }
    DrawChildren(context);
}

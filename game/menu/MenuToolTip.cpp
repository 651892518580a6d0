#include "game/menu/MenuToolTip.h"

#include <algorithm>

#include "engine/controls/DrawContext.h"
#include "engine/reflection/Color.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/NinePartSprite.h"

using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

void CMenuToolTip::SetIcon(Ostrel::Graphics::CSprite* icon) noexcept
{
    if (icon != m_icon) {
        m_icon = icon;
        m_iconDirty = true;
    }
}

void CMenuToolTip::OnPreDraw()
{
    if (m_iconDirty) {
        AdjustSize();
        m_iconDirty = false;
    }
    CToolTipWnd::OnPreDraw();
}

bool CMenuToolTip::OnHide()
{
    if (m_icon != nullptr) {
        m_iconDirty = true;
    }
    m_icon = nullptr;
    return CToolTipWnd::OnHide();
}

void CMenuToolTip::GetContentSize(int32_t& width, int32_t& height)
{
    CBaseControl* text = GetChildByID(TEXT_ID);
    CBaseControl* icon = GetChildByID(ICON_ID);
    text->SetText(GetText());
    text->SetSizeLimits(text->GetMinSizeX(), text->GetMinSizeY(), TEXT_MAX_WIDTH, TEXT_MAX_HEIGHT);
    text->GetContentSize(m_textWidth, m_textHeight);
    const CRect& textMargins = text->GetMargins();
    const int32_t textOuterWidth = m_textWidth + textMargins.left + textMargins.right;
    const int32_t textOuterHeight = m_textHeight + textMargins.top + textMargins.bottom;
    int32_t iconOuterWidth = 0;
    int32_t iconOuterHeight = 0;
    if (m_icon != nullptr) {
        icon->SetSprite(m_icon);
        icon->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
        icon->GetContentSize(m_iconWidth, m_iconHeight);
        const CRect& iconMargins = icon->GetMargins();
        iconOuterWidth = m_iconWidth + iconMargins.left + iconMargins.right;
        iconOuterHeight = m_iconHeight + iconMargins.top + iconMargins.bottom;
    } else {
        icon->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
    width = iconOuterWidth + textOuterWidth;
    height = std::max(textOuterHeight, iconOuterHeight);
}

void CMenuToolTip::AdjustSize()
{
    CToolTipWnd::AdjustSize();
    const int32_t windowHeight = GetWindowRect().Height();
    const CRect& padding = GetPadding();
    CBaseControl* text = GetChildByID(TEXT_ID);
    CBaseControl* icon = GetChildByID(ICON_ID);
    icon->ModifyStyle(Ostrel::Controls::StyleVisible, m_icon != nullptr ? Ostrel::Controls::StyleVisible : 0u);
    int32_t x = padding.left;
    if (m_icon != nullptr) {
        icon->SetSprite(m_icon);
        const CRect& margins = icon->GetMargins();
        const int32_t left = padding.left + margins.left;
        const int32_t top = padding.top + (windowHeight - padding.top - padding.bottom - m_iconHeight) / 2;
        icon->SetRect({left, top, left + m_iconWidth, top + m_iconHeight});
        x = left + m_iconWidth + margins.right;
    }
    text->SetRect({x, 0, x + m_textWidth, windowHeight});
}

void CMenuToolTip::Draw(Ostrel::Controls::CDrawContext& context)
{
    context.EnableBlending();
    if (Ostrel::Graphics::CSprite* background = GetSprite()) {
        const CRect& client = GetClientRect();
        DrawScaled9PartsSprite(context.GetSpriteBatch(), *background, client.left, client.top, client.right,
                               client.bottom, false, Ostrel::CColor(GetColour()));
        context.Flush();
    }
    DrawChildren(context);
}

#include "game/menu/SmallGameControls.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/ClipOff.h"
#include "game/menu/MenuStatic.h"

namespace KXMenu {

void CWormsCounterDlg::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    auto* label = dynamic_cast<CMenuStaticInt*>(GetChildByID(ID_COUNT));
    // The label marks itself changed only for a new value.
    if (label != nullptr) {
        label->SetValue(m_count);
    }
}

CUnitNeedIcon::~CUnitNeedIcon()
{
    m_alarm.reset();
}

void CUnitNeedIcon::Update(float dt)
{
    // Not the blink of the widget template: the pulse is the icon's only animation.
    if (IsAlarmed()) {
        m_alarm->Advance(dt);
    }
}

void CUnitNeedIcon::SetAlarm(bool on)
{
    if (!on) {
        m_alarm.reset();
        return;
    }
    if (!IsAlarmed()) {
        m_alarm = new CAlarmTime(nullptr, 0.0f);
    }
}

float CUnitNeedIcon::GetDrawScale() const
{
    if (!IsAlarmed()) {
        return 1.0f;
    }
    return std::fabs(std::cos(3.0f * m_alarm->time) * m_amplitude) + 0.8f;
}

void CUnitNeedIcon::Draw(Ostrel::Controls::CDrawContext& context)
{
    Ostrel::Graphics::CSprite* sprite = GetSprite();
    context.EnableBlending();
    if (sprite == nullptr) {
        return;
    }
    const float scale = GetDrawScale();
    // Filtering smooths the scaled picture; at full size it stays sharp.
    const uint32_t flags = IsAlarmed() ? 4u : 0u;
    const Ostrel::Controls::CRect& client = GetClientRect();
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    batch.AddSpriteScaled(sprite, Ostrel::Geometry::CPoint{client.Width() / 2, client.Height() / 2}, scale, scale,
                          flags);
    batch.Flush(batch.IsSorting());
}

int32_t CPageButtonCtrl::GetPageState() const
{
    if (IsChecked()) {
        return 2;
    }
    return IsHighlighted() ? 1 : 0;
}

void CPageButtonCtrl::Draw(Ostrel::Controls::CDrawContext& context)
{
    context.EnableBlending();
    context.GetGraphics().SetBlendFunc(5, 6);
    if (Ostrel::Graphics::CSprite* sprite = GetSprite()) {
        const int32_t first = (3 * GetPageState()) % std::max(sprite->GetFrameCount(), 1);
        // The tab may reach past its rectangle.
        const CClipOff clipOff(context);
        Draw3PartsScaled(context, *sprite, GetClientRect(), first, 0xFFFFFFFFu);
    }
    DrawCaption(context);
}

} // namespace KXMenu

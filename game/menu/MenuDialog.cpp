#include "game/menu/MenuDialog.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/reflection/Matrix.h"

using Ostrel::Controls::CBaseControl;

bool CMenuDialog::OnCommand(int32_t /*id*/, CBaseControl* /*sender*/)
{
    return GetParent() == nullptr;
}

bool CMenuDialog::ProcessMessage(Ostrel::Controls::CControlMessage& message)
{
    if (message.type == Ostrel::Controls::MsgShow) {
        StartShowAnimation();
    }
    return CKXBaseControl<Ostrel::Controls::CDialog>::ProcessMessage(message);
}

void CMenuDialog::Hide()
{
    if (!HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    if (!HasLiveHideCurve()) {
        StartHideAnimation();
    }
    if (!HasLiveHideCurve()) {
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

void CMenuDialog::Update(float dt)
{
    if (HasLiveShowCurve()) {
        m_showCurve->Advance(dt);
        if (m_showCurve->IsExpired()) {
            m_showCurve.reset();
        }
    }
    if (HasLiveHideCurve()) {
        m_hideCurve->Advance(dt);
        if (m_hideCurve->IsExpired()) {
            m_hideCurve.reset();
            ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        }
    }
}

void CMenuDialog::CreateDialog(Ostrel::Controls::CControlsManager* manager, CBaseControl* parent, int32_t x,
                               int32_t y, int32_t width, int32_t height, int32_t id)
{
    const uint32_t style = IsAlive(parent) ? DIALOG_STYLE : Ostrel::Controls::StyleVisible;
    Create(manager, parent, x, y, width, height, Ostrel::CString(), style, id);
}

void CMenuDialog::Popup(int32_t menuState)
{
    SetMenuStateTag(menuState);
    BringToFront();
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        manager->SetActiveWindow(this);
        const CBaseControl* focus = manager->GetFocus();
        if (focus == nullptr || !focus->IsChildOf(this)) {
            SetFocus();
        }
    }
    Show();
}

Ostrel::ref_ptr<CMenuDialog::CCurve> CMenuDialog::MakeCurve(float from, float to, float duration)
{
    return Ostrel::ref_ptr<CCurve>(new CCurve(nullptr, from, to, 0.0f, duration));
}

float CMenuDialog::GetAnimationValue() const
{
    if (HasLiveHideCurve()) {
        return m_hideCurve->GetValue();
    }
    if (HasLiveShowCurve()) {
        return m_showCurve->GetValue();
    }
    return 1.0f;
}

void CMenuDialog::DrawAnimated(Ostrel::Controls::CDrawContext& context)
{
    const SAnimatedDrawState saved = BeginAnimatedDraw(context, true);
    Ostrel::Controls::CDialog::Draw(context);
    EndAnimatedDraw(context, saved);
}

void CMenuDialog::DrawFaded(Ostrel::Controls::CDrawContext& context)
{
    const SAnimatedDrawState saved = BeginAnimatedDraw(context, false);
    Ostrel::Controls::CDialog::Draw(context);
    EndAnimatedDraw(context, saved);
}

CMenuDialog::SAnimatedDrawState CMenuDialog::BeginAnimatedDraw(Ostrel::Controls::CDrawContext& context, bool scale)
{
    const float v = GetAnimationValue();
    const float squared = v * v;
    const float alpha = std::clamp(squared, 0.0f, 1.0f);
    const float factor = 0.75f + 0.25f * squared;

    Ostrel::Graphics::CGraphics& graphics = context.GetGraphics();
    // What was queued before belongs to the old transform and alpha.
    context.Flush();
    const SAnimatedDrawState saved{graphics.GetTransform(), graphics.GetGlobalAlpha()};
    if (scale && factor != 1.0f) {
        const Ostrel::Controls::CRect screen = GetScreenRect();
        const float centreX = (static_cast<float>(screen.left) + static_cast<float>(screen.right)) * 0.5f;
        const float centreY = (static_cast<float>(screen.top) + static_cast<float>(screen.bottom)) * 0.5f;
        Ostrel::CMatrix23 local;
        local.m[0][0] = factor;
        local.m[0][2] = centreX * (1.0f - factor);
        local.m[1][1] = factor;
        local.m[1][2] = centreY * (1.0f - factor);
        graphics.SetTransform(saved.transform.Multiply(local));
    }
    graphics.SetGlobalAlpha(alpha);
    return saved;
}

void CMenuDialog::EndAnimatedDraw(Ostrel::Controls::CDrawContext& context, const SAnimatedDrawState& saved)
{
    context.Flush();
    Ostrel::Graphics::CGraphics& graphics = context.GetGraphics();
    graphics.SetGlobalAlpha(saved.globalAlpha);
    graphics.SetTransform(saved.transform);
}

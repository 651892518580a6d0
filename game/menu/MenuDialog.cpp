#include "game/menu/MenuDialog.h"

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"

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

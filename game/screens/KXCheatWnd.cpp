#include "game/screens/KXCheatWnd.h"

#include "game/world/level/KXLevel.h"

using Ostrel::Controls::CBaseControl;

namespace KXMenu {

void CKXCheatWnd::PostBuild()
{
    CBaseControl* control = GetChildByID(FAST_FORWARD_ID);
    control->m_onLButtonDown.Subscribe(this, &CKXCheatWnd::OnFastForwardDown);
    control->m_onLButtonUp.Subscribe(this, &CKXCheatWnd::OnFastForwardUp);
}

bool CKXCheatWnd::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    const int code = CheatCode(id);
    if (CKXLevel* level = CKXLevel::GetCurrentLevel(); level != nullptr && code != 0) {
        level->ProcessCheatKeys(code);
    }
    return true;
}

bool CKXCheatWnd::OnFastForwardDown(const Ostrel::ref_ptr<CBaseControl>& /*sender*/)
{
    if (CKXLevel* level = CKXLevel::GetCurrentLevel()) {
        level->SetSpeedMode(FAST_SPEED_MODE);
    }
    return true;
}

bool CKXCheatWnd::OnFastForwardUp(const Ostrel::ref_ptr<CBaseControl>& /*sender*/)
{
    if (CKXLevel* level = CKXLevel::GetCurrentLevel()) {
        level->SetSpeedMode(NORMAL_SPEED_MODE);
    }
    return true;
}

} // namespace KXMenu

#include "game/menu/GamePauseDlg.h"

#include "game/menu/MenuStateStack.h"

using Ostrel::Controls::CBaseControl;

namespace KXMenu {

bool CGamePauseDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    switch (id) {
    case COMMAND_YES:
        PushParentMenuState(*this, STATE_QUIT_TO_MAIN_MENU);
        break;
    case COMMAND_RESUME:
        Hide();
        break;
    case COMMAND_OPTIONS:
        PushParentMenuState(*this, STATE_OPTIONS);
        break;
    case COMMAND_LEAVE:
        if (auto* question = dynamic_cast<CMenuDialog*>(FindChildByID(LEAVE_QUESTION_ID))) {
            question->Popup(0);
        }
        break;
    case COMMAND_HELP:
        Hide();
        PushParentMenuState(*this, STATE_HELP);
        break;
    default:
        break;
    }
    return true;
}

bool CGamePauseDlg::OnHide()
{
    if (CBaseControl* question = FindChildByID(LEAVE_QUESTION_ID)) {
        question->Hide();
    }
    return CMenuDialog::OnHide();
}

} // namespace KXMenu

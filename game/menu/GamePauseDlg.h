#pragma once

#include <cstdint>

#include "game/menu/MenuDialog.h"

namespace KXMenu {

// The game screen's pause menu: resume, options, help, and the question whether to leave the game,
// a yes/no dialog the game desktop puts inside it as child 11010.
class CGamePauseDlg : public CMenuDialog {
public:
    static constexpr int32_t COMMAND_YES = 201;
    static constexpr int32_t COMMAND_RESUME = 1001;
    static constexpr int32_t COMMAND_OPTIONS = 1002;
    static constexpr int32_t COMMAND_LEAVE = 1003;
    static constexpr int32_t COMMAND_HELP = 1004;
    static constexpr int32_t LEAVE_QUESTION_ID = 11010;
    // The game desktop's menu states the dialog pushes.
    static constexpr int32_t STATE_OPTIONS = 7;
    static constexpr int32_t STATE_QUIT_TO_MAIN_MENU = 8;
    static constexpr int32_t STATE_HELP = 23;

    // Answers every command, so none goes on to the desktop.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // The leave question goes with the dialog.
    bool OnHide() override;
};

} // namespace KXMenu

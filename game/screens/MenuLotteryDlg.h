#pragma once

#include <cstdint>

#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuWidgets.h"

class CLotteryTicket;

namespace KXMenu {

// Shows one lottery ticket: its text, its picture or its villager, and one take button or a Yes
// and a No with the ticket's own captions. A button applies the chosen outcome, opens the
// outcome's answer when it has one, and closes the dialog. It grows and fades about the middle of
// the screen.
class CMenuLotteryDlg : public CMenuScaledDialog, public CLevelReference {
public:
    enum EChildId : int32_t {
        ID_YES = 101,
        ID_NO = 102,
        ID_TAKE = 103,
        ID_UNIT = 104,
        ID_PICTURE = 105,
        ID_TEXT = 110,
    };
    // Commands count only once the dialog has been up this long.
    static constexpr float COMMAND_AFTER_SECONDS = 1.0f;
    static constexpr int32_t TEXT_MIN_WIDTH = 400;
    static constexpr int32_t TEXT_MIN_HEIGHT = 100;
    static constexpr int32_t MAX_WIDTH = 819;
    static constexpr int32_t MAX_HEIGHT = 612;
    // The play area between the top bar and the bottom panel of the 1024-pixel canvas.
    static constexpr int32_t CANVAS_WIDTH = 1024;
    static constexpr int32_t TOP_BAR = 66;
    static constexpr int32_t PANELS = 66 + 145;

    // The ticket of the context; without one only the take button and an empty text.
    bool OnShow() override;
    // Acts on a button once the dialog has been up a second; every command is taken.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Lets go of the ticket, then the hidden event.
    bool OnHide() override;
    // The ticket's text goes to child 110.
    void SetText(const Ostrel::CString& text) override;
    // Scaled and faded about the centre of the screen.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }

    CLotteryTicket* GetTicket() const;

    // Where a dialog of that size stands on a screen of that height.
    static Ostrel::Geometry::CPoint PlaceFor(int32_t width, int32_t height, int32_t screenHeight) noexcept;

private:
    void ShowButtons(const CLotteryTicket* ticket);
    void Answer(CLotteryTicket& ticket, int32_t id);
};

void RegisterMenuLotteryDlgClass();

} // namespace KXMenu

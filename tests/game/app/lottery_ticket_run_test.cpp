// A lottery ticket of the test's own script in the real program on the demo data: a map offered for
// 50 waits while the money is short, then pops the lottery dialog with its text; a click on its Yes
// takes the 50, runs the answer's trigger and opens the answer box, whose OK ends the ticket and
// lets the script go on. A customer of the script's customer task walks in with the ticket's icon;
// the ticket panel's button hands the ticket over, and No applies the no entry. Ctrl+S with one
// ticket waiting and one shown, then Ctrl+L on a script that gained a command before them: both
// come back, and the shown one shows again. The same when the game is left by quitting (which
// saves) and a second start continues it; before that, a click on the Pause button goes to the
// shown dialog, which is the active window, and opens no pause menu. And the same when the game is
// left by the pause key, the pause menu's Leave and its question, and continued from the menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/GamePauseDlg.h"
#include "tests/game/app/NewGameRun.h"
#include "game/menu/MenuState.h"
#include "game/screens/CustomerTicketPanel.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/script/XMLScript.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/objects/UserData.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;
using OstrelTest::PushMouse;
using Ostrel::Controls::CBaseControl;

// The wait lets the probe take the new game's money down before the ticket asks for it. The text is
// the default entry's, whose amount fills it in; with a choice only the yes entry's is paid.
constexpr const char* kScript = "<level><script><block><wait time=\"3\"/>"
                                "<ticket txt=\"TICKET_MAP_TXT\" money=\"-50\" sprite=\"spr/game_shop.spr:lottery_map\">"
                                "<yes money=\"-50\" title=\"TICKET_MAP_YES\" txt=\"TICKET_MAP_BOUGHT\">"
                                "<trigger set=\"ALLOW_HIDDEN_COINS\"/></yes>"
                                "<no title=\"TICKET_MAP_NO\"/>"
                                "</ticket>"
                                "<trigger set=\"DO_CAVE_OPEN\"/>"
                                "</block></script></level>";

// Steps in every frame in which a game runs, also while the ticket's dialogs are up, and clicks controls as a player does: the mouse moves onto a control's middle,
// then presses and releases.
class CClickingProbe : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_done) {
            return;
        }
        if (time > TimeOut()) {
            report << "timed out at frame " << m_frame << " in stage " << m_stage << "\n";
            Finish();
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (game == nullptr || level == nullptr || game->GetGameDesktop() == nullptr || !game->IsActive()) {
            return;
        }
        if (!level->IsRunning() || level->GetGameTime() <= 0.0f) {
            return;
        }
        Step(*game->GetGameDesktop(), *level);
        ++m_frame;
    }

    std::ostringstream report;

protected:
    virtual void Step(CKXGameDesktop& desktop, CKXLevel& level) = 0;
    virtual double TimeOut() const { return 150.0; }

    void Finish()
    {
        m_done = true;
        RequestQuit();
    }
    void Click(const Ostrel::Controls::CBaseControl& control)
    {
        const Ostrel::Controls::CRect rect = control.GetScreenRect();
        m_x = (rect.left + rect.right) / 2;
        m_y = (rect.top + rect.bottom) / 2;
        m_clickFrame = m_frame;
        PushMouse(SDL_MOUSEMOTION, m_x, m_y);
    }
    // True until the release is out.
    bool Clicking()
    {
        if (m_frame == m_clickFrame + 3) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        } else if (m_frame == m_clickFrame + 5) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
        }
        return m_frame <= m_clickFrame + 6;
    }

    int m_frame = 0;
    int m_stage = 0;

private:
    bool m_done = false;
    int m_clickFrame = 0;
    int m_x = 0;
    int m_y = 0;
};

class CLotteryProbe final : public CClickingProbe {
protected:
    void Step(CKXGameDesktop& desktop, CKXLevel& level) override
    {
        auto* sequence = level.GetScript() != nullptr
                             ? dynamic_cast<KXXMLScript::CCommandSequence*>(level.GetScript()->GetChild(0))
                             : nullptr;
        auto* command = sequence != nullptr ? dynamic_cast<KXXMLScript::LotteryTicketCmd*>(sequence->GetChild(1))
                                            : nullptr;
        if (command == nullptr || command->GetTicket() == nullptr) {
            report << "no desktop or ticket\n";
            Finish();
            return;
        }
        CLotteryTicket& ticket = *command->GetTicket();
        Ostrel::Controls::CBaseControl* dialog = desktop.GetLotteryDlg().get();
        switch (m_stage) {
        case 0:
            // The new game's money is more than the map costs: take it down below.
            level.AddMoney(20 - level.GetMoney(), false);
            m_stage = 1;
            m_mark = m_frame;
            break;
        case 1:
            // Thirty frames of waiting once the ticket asks to be shown.
            if (ticket.GetState() != CLotteryTicket::STATE_WAITING) {
                m_mark = m_frame;
            } else if (m_frame == m_mark + 30) {
                report << "short of money: state " << ticket.GetState() << "\n";
                level.AddMoney(40, false);
                m_stage = 2;
            }
            break;
        case 2:
            // The dialog takes a click once it has been up a second.
            if (ticket.GetState() == CLotteryTicket::STATE_SHOWN && dialog->HasStyle(Ostrel::Controls::StyleVisible) &&
                dialog->GetVisibleTime() >= 1.1f) {
                report << "dialog: " << dialog->GetChildByID(110)->GetText().c_str() << "\n"
                       << "picture " << (ticket.GetPicture().sprite != nullptr ? ticket.GetPicture().name.c_str() : "none")
                       << ", yes " << dialog->GetChildByID(101)->GetText().c_str() << ", no "
                       << dialog->GetChildByID(102)->GetText().c_str() << "\n";
                Click(*dialog->GetChildByID(101));
                m_stage = 3;
            }
            break;
        case 3:
            if (Clicking()) {
                break;
            }
            // The dialog fades out before the game goes on and the answer's commands run.
            if (ticket.GetState() == CLotteryTicket::STATE_ANSWERED && desktop.HasMenuState(SHOW_LOTTERY_ANSWER_DLG) &&
                !dialog->HasStyle(Ostrel::Controls::StyleVisible)) {
                report << "money " << level.GetMoney() << ", trigger " << int{level.GetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS)}
                       << "\n";
                Ostrel::Controls::CBaseControl* box = ticket.GetShownControl().get();
                if (box == nullptr || box->GetChildren().empty()) {
                    report << "no answer box\n";
                    Finish();
                    return;
                }
                // The box's one button is its last child.
                Click(*box->GetChildren().back());
                m_stage = 4;
            }
            break;
        case 4:
            if (Clicking()) {
                break;
            }
            if (ticket.GetState() == CLotteryTicket::STATE_DONE && level.GetEventFlag(ELevelEvent::DO_CAVE_OPEN) != 0) {
                report << "done, the script went on\n";
                Finish();
            }
            break;
        default:
            break;
        }
        if (m_frame > 2000) {
            report << "stuck in stage " << m_stage << " with ticket state " << ticket.GetState() << "\n";
            Finish();
        }
    }
private:
    int m_mark = 0;
};

constexpr const char* kCustomerScript = "<level><script><block>"
                                        "<customer_task txt=\"TICKET_MAP_TXT\" icon=\"spr/game_shop.spr:lottery_map\">"
                                        "<yes money=\"-5\"/><no money=\"7\"/>"
                                        "</customer_task>"
                                        "<trigger set=\"DO_CAVE_OPEN\"/>"
                                        "</block></script></level>";

KXMenu::CCustomerTicketPanel* FindPanel(Ostrel::Controls::CBaseControl& desktop)
{
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& child : desktop.GetChildren()) {
        if (auto* panel = dynamic_cast<KXMenu::CCustomerTicketPanel*>(child.get())) {
            return panel;
        }
    }
    return nullptr;
}

class CCustomerLotteryProbe final : public CClickingProbe {
protected:
    void Step(CKXGameDesktop& desktop, CKXLevel& level) override
    {
        auto* sequence = level.GetScript() != nullptr
                             ? dynamic_cast<KXXMLScript::CCommandSequence*>(level.GetScript()->GetChild(0))
                             : nullptr;
        auto* command = sequence != nullptr ? dynamic_cast<KXXMLScript::CustomerTicketTask*>(sequence->GetChild(0))
                                            : nullptr;
        KXMenu::CCustomerTicketPanel* panel = FindPanel(desktop);
        if (panel == nullptr || command == nullptr || command->GetTicket() == nullptr) {
            report << "no panel or customer task\n";
            Finish();
            return;
        }
        CLotteryTicket& ticket = *command->GetTicket();
        const Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer = command->GetCustomer();
        switch (m_stage) {
        case 0:
            if (customer != nullptr && customer->HasShownTicket() && panel->GetShownCount() == 1) {
                report << "customer shows the ticket, icon " << ticket.GetIcon().name.c_str() << "\n";
                m_money = level.GetMoney();
                Click(*panel->GetChildren().front());
                m_stage = 1;
            }
            break;
        case 1:
            if (!Clicking() && ticket.GetState() == CLotteryTicket::STATE_SHOWN &&
                desktop.GetLotteryDlg()->HasStyle(Ostrel::Controls::StyleVisible) &&
                desktop.GetLotteryDlg()->GetVisibleTime() >= 1.1f) {
                report << "handed over, the dialog shows\n";
                Click(*desktop.GetLotteryDlg()->GetChildByID(102));
                m_stage = 2;
            }
            break;
        case 2:
            if (!Clicking() && level.GetEventFlag(ELevelEvent::DO_CAVE_OPEN) != 0) {
                // The customer resets the ticket it brought once the ticket is done.
                report << "no: money " << (level.GetMoney() - m_money) << ", ticket "
                       << (customer == nullptr || customer->GetTicket() == nullptr ? "let go" : "kept")
                       << ", the script went on\n";
                Finish();
            }
            break;
        default:
            break;
        }
        if (m_frame > 3000) {
            report << "stuck in stage " << m_stage << " with ticket state " << ticket.GetState() << "\n";
            Finish();
        }
    }
    double TimeOut() const override { return 200.0; }

private:
    int32_t m_money = 0;
};


constexpr const char* kSavedScript = "<level><script>"
                                     "<ticket txt=\"TICKET_MAP_TXT\" money=\"-50000\"><yes money=\"-50000\"/><no/></ticket>"
                                     "<ticket txt=\"TICKET_MAP_BOUGHT\"/>"
                                     "</script></level>";
// The same tickets behind a command the script gained before them.
constexpr const char* kGrownScript = "<level><script><trigger set=\"ALLOW_HIDDEN_COINS\"/>"
                                     "<ticket txt=\"TICKET_MAP_TXT\" money=\"-50000\"><yes money=\"-50000\"/><no/></ticket>"
                                     "<ticket txt=\"TICKET_MAP_BOUGHT\"/>"
                                     "</script></level>";
// A value slot that the save does not hold tells the old level from the one read back.
constexpr int32_t kMarkSlot = 11;
constexpr int32_t kMark = 7321;

CLotteryTicket* TicketAt(CKXLevel& level, size_t index)
{
    auto* command = level.GetScript() != nullptr
                        ? dynamic_cast<KXXMLScript::LotteryTicketCmd*>(level.GetScript()->GetChild(index))
                        : nullptr;
    return command != nullptr ? command->GetTicket().get() : nullptr;
}

class CSavedLotteryProbe final : public CClickingProbe {
protected:
    void Step(CKXGameDesktop& desktop, CKXLevel& level) override
    {
        Ostrel::Controls::CBaseControl* dialog = desktop.GetLotteryDlg().get();
        if (m_stage == 3) {
            if (!m_released && m_frame >= m_mark + 8) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_L);
                PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
                m_released = true;
            }
            const Ostrel::ref_ptr<KXObjects::CUserData> mark = level.GetUserData(kMarkSlot);
            CLotteryTicket* waiting = TicketAt(level, 1);
            CLotteryTicket* shown = TicketAt(level, 2);
            if (mark->GetInt() == kMark || !level.IsRunning() || waiting == nullptr || shown == nullptr) {
                return;
            }
            if (shown->GetState() == CLotteryTicket::STATE_SHOWN && dialog->HasStyle(Ostrel::Controls::StyleVisible)) {
                report << "continued: states " << waiting->GetState() << " " << shown->GetState() << ", dialog: "
                       << dialog->GetChildByID(110)->GetText().c_str() << "\n";
                Finish();
            }
            return;
        }
        CLotteryTicket* waiting = TicketAt(level, 0);
        CLotteryTicket* shown = TicketAt(level, 1);
        if (waiting == nullptr || shown == nullptr) {
            report << "no tickets\n";
            Finish();
            return;
        }
        if (m_stage == 0 && waiting->GetState() == CLotteryTicket::STATE_WAITING &&
            shown->GetState() == CLotteryTicket::STATE_SHOWN && dialog->HasStyle(Ostrel::Controls::StyleVisible)) {
            report << "saved: states " << waiting->GetState() << " " << shown->GetState() << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            m_mark = m_frame;
            m_stage = 1;
        } else if (m_stage == 1 && m_frame == m_mark + 2) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        } else if (m_stage == 1 && m_frame == m_mark + 6) {
            std::ofstream("data/xml/tasks.xml", std::ios::binary | std::ios::trunc) << kGrownScript;
            level.SetUserDataValue(kMarkSlot, kMark);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_L);
            // The level read back may come before the keys are up.
            m_stage = 3;
        }
    }
    double TimeOut() const override { return 200.0; }

private:
    int m_mark = 0;
    bool m_released = false;
};

// Ctrl+S with one ticket waiting and one shown, the script grown, and the program quit; made for the
// continued game, it waits there for both tickets and the dialog shown again.
class CLeftLotteryProbe : public CClickingProbe {
public:
    explicit CLeftLotteryProbe(bool continued = false) : m_continued(continued) {}

protected:
    void Step(CKXGameDesktop& desktop, CKXLevel& level) override
    {
        Ostrel::Controls::CBaseControl* dialog = desktop.GetLotteryDlg().get();
        const size_t first = m_continued ? 1 : 0;
        CLotteryTicket* waiting = TicketAt(level, first);
        CLotteryTicket* shown = TicketAt(level, first + 1);
        if (waiting == nullptr || shown == nullptr) {
            report << "no tickets\n";
            Finish();
            return;
        }
        const bool up = waiting->GetState() == CLotteryTicket::STATE_WAITING &&
                        shown->GetState() == CLotteryTicket::STATE_SHOWN && dialog->HasStyle(Ostrel::Controls::StyleVisible);
        if (m_continued) {
            if (up) {
                report << "continued: states " << waiting->GetState() << " " << shown->GetState() << ", dialog: "
                       << dialog->GetChildByID(110)->GetText().c_str() << "\n";
                Finish();
            }
            return;
        }
        if (m_stage == 0 && up) {
            report << "saved: states " << waiting->GetState() << " " << shown->GetState() << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            m_mark = m_frame;
            m_stage = 1;
        } else if (m_stage == 1 && m_frame == m_mark + 2) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        } else if (m_stage == 1 && m_frame == m_mark + 6) {
            std::ofstream("data/xml/tasks.xml", std::ios::binary | std::ios::trunc) << kGrownScript;
            // The shown dialog is the active window: a press on the top panel's Pause button goes
            // to the dialog, and the game goes on under it.
            const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> top = desktop.GetTopPanel();
            Ostrel::Controls::CBaseControl* pause =
                top != nullptr ? top->FindChildByID(CKXGameDesktop::CMD_PAUSE) : nullptr;
            if (pause == nullptr || !pause->IsVisibleInTree()) {
                report << "no pause button\n";
                Finish();
                return;
            }
            Click(*pause);
            m_stage = 2;
        } else if (m_stage == 2) {
            if (Clicking()) {
                m_clickDone = m_frame;
            } else if (m_frame >= m_clickDone + 10) {
                report << "a click on Pause while the dialog is up: the pause menu "
                       << desktop.HasMenuState(SHOW_PAUSE_MENU_DLG) << ", the dialog still up "
                       << dialog->HasStyle(Ostrel::Controls::StyleVisible) << "\n";
                Finish();
            }
        }
    }
    double TimeOut() const override { return 200.0; }

private:
    const bool m_continued;
    int m_clickDone = 0;
    int m_mark = 0;
};

class CContinuedLotteryProbe final : public CLeftLotteryProbe {
public:
    CContinuedLotteryProbe() : CLeftLotteryProbe(true) {}
};

// Ctrl+S with one ticket waiting and one shown, the script grown; the pause key (the main row's 4,
// as the Pause button's press goes to the shown dialog) opens the pause menu, whose Leave and the
// question's Yes save and go back to the program's own main menu, where Play and the continue
// question's Yes, clicked with the mouse, continue the game; both tickets come back there and the
// dialog shows again.
class CMenuLeftLotteryProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_done) {
            return;
        }
        ++m_frame;
        if (time > 250.0) {
            report << "timed out in stage " << m_stage << ", main menu state " << m_menuState << "\n";
            Finish();
            return;
        }
        CKXEngine* engine = GetEngine();
        if (engine == nullptr || engine->IsFadeActive()) {
            return;
        }
        if (engine->GetState() == SCREEN_STATE_MAIN_MENU) {
            Menu(*engine);
            return;
        }
        auto* game = dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME));
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (game == nullptr || level == nullptr || game->GetGameDesktop() == nullptr || !game->IsActive()) {
            return;
        }
        Game(*game->GetGameDesktop(), *level);
    }

    std::ostringstream report;

private:
    enum EStage { SAVE, SAVING, PAUSE, MENU };

    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    // Over the control, then pressed and released some frames apart; true once the release is out.
    bool ClickOn(const Ostrel::Controls::CBaseControl* control)
    {
        if (control == nullptr || control->GetRefCount() == 0 || !control->IsVisibleInTree()) {
            m_clickFrame = -1;
            return false;
        }
        if (m_clickFrame < 0) {
            m_clickFrame = m_frame;
            const Ostrel::Controls::CRect rect = control->GetScreenRect();
            m_x = (rect.left + rect.right) / 2;
            m_y = (rect.top + rect.bottom) / 2;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
        } else if (m_frame == m_clickFrame + 3) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        } else if (m_frame == m_clickFrame + 5) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
        } else if (m_frame >= m_clickFrame + 15) {
            // Answered by now, or the click is made again.
            m_clickFrame = -1;
            return true;
        }
        return false;
    }

    // The main menu's Play; its continue question answered No before the game, Yes once the game
    // was left; a new game's question Yes.
    void Menu(CKXEngine& engine)
    {
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine.GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr || !menu->IsActive()) {
            return;
        }
        const std::vector<int32_t> states = desktop->GetMenuStates();
        const int32_t top = states.empty() ? -1 : states.back();
        m_menuState = top;
        if (top == CKXMainMenuDesktop::STATE_MAIN_MENU) {
            if (ClickOn(desktop->GetMainMenuDialog() != nullptr
                            ? desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_PLAY)
                            : nullptr) &&
                m_asked && !m_played) {
                m_played = true;
                report << "play clicked on the main menu\n";
            }
        } else if (top == CKXMainMenuDesktop::STATE_CONTINUE_QUESTION) {
            const CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
            if (ClickOn(question != nullptr ? question->FindChildByID(m_asked ? CKXMainMenuDesktop::COMMAND_YES
                                                                               : CKXMainMenuDesktop::COMMAND_NO)
                                            : nullptr) &&
                m_asked && !m_continueClicked) {
                m_continueClicked = true;
                report << "continue: yes clicked\n";
            }
        } else if (top == CKXMainMenuDesktop::STATE_NEW_GAME_QUESTION) {
            const CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_NEW_GAME_QUESTION);
            ClickOn(question != nullptr ? question->FindChildByID(CKXMainMenuDesktop::COMMAND_YES) : nullptr);
        }
    }

    void Game(CKXGameDesktop& desktop, CKXLevel& level)
    {
        Ostrel::Controls::CBaseControl* dialog = desktop.GetLotteryDlg().get();
        if (m_stage == PAUSE && m_asked && &level != m_left) {
            report << "left, and continued from the main menu\n";
            m_stage = MENU;
        }
        const bool continued = m_stage >= MENU;
        CLotteryTicket* waiting = TicketAt(level, continued ? 1 : 0);
        CLotteryTicket* shown = TicketAt(level, continued ? 2 : 1);
        const bool up = waiting != nullptr && shown != nullptr && waiting->GetState() == CLotteryTicket::STATE_WAITING &&
                        shown->GetState() == CLotteryTicket::STATE_SHOWN &&
                        dialog->HasStyle(Ostrel::Controls::StyleVisible);
        switch (m_stage) {
        case SAVE:
            if (up && level.IsRunning()) {
                report << "saved: states " << waiting->GetState() << " " << shown->GetState() << "\n";
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
                m_mark = m_frame;
                m_stage = SAVING;
            }
            return;
        case SAVING:
            if (m_frame == m_mark + 2) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            } else if (m_frame == m_mark + 6) {
                std::ofstream("data/xml/tasks.xml", std::ios::binary | std::ios::trunc) << kGrownScript;
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_4);
            } else if (m_frame == m_mark + 8) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_4);
                m_stage = PAUSE;
            }
            return;
        case PAUSE: {
            const Ostrel::ref_ptr<CBaseControl> pause = desktop.GetPauseDlg();
            if (!desktop.HasMenuState(SHOW_PAUSE_MENU_DLG) || pause == nullptr || !pause->IsVisibleInTree()) {
                return;
            }
            CBaseControl* question = pause->FindChildByID(KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID);
            if (question != nullptr && question->IsVisibleInTree()) {
                if (!m_asked) {
                    m_asked = true;
                    m_left = &level;
                    m_clickFrame = -1;
                    report << "the pause key opens the pause menu over the dialog, Leave asks\n";
                }
                // Again until the game is left: a click while the question grows in is swallowed.
                ClickOn(question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES));
            } else if (!m_asked) {
                ClickOn(pause->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_LEAVE));
            }
            return;
        }
        case MENU:
            if (up && level.IsRunning()) {
                report << "continued: states " << waiting->GetState() << " " << shown->GetState() << ", dialog: "
                       << dialog->GetChildByID(110)->GetText().c_str() << "\n";
                Finish();
            }
            return;
        }
    }

    bool m_done = false;
    bool m_played = false;
    bool m_continueClicked = false;
    int32_t m_menuState = -1;
    int m_frame = 0;
    int m_stage = SAVE;
    int m_mark = 0;
    bool m_asked = false;
    const CKXLevel* m_left = nullptr;
    int m_clickFrame = -1;
    int m_x = 0;
    int m_y = 0;
};

// The demo data folder with the script; `keys` turns the debug keys on.
void WriteScriptFolder(const OstrelTest::CScratchFolder& folder, const char* script, bool keys = false)
{
    std::string settings = OstrelTest::ReadText(ScreenTest::DemoFolder() / "Settings.folder.xml");
    if (keys) {
        const size_t at = settings.find("keys=\"0\"");
        if (at != std::string::npos) {
            settings.replace(at, 8, "keys=\"1\"");
        }
    }
    OstrelTest::WriteBytes(folder / "Settings.xml", OstrelTest::Bytes(settings));
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(script));
}

TEST(LotteryTicketRunTest, AMapForFiftyWaitsForTheMoneyAndIsBoughtWithTheMouse)
{
    const OstrelTest::CScratchFolder folder;
    WriteScriptFolder(folder, kScript);
    const auto& [code, log, report] = ScreenTest::RunLevelProbeIn<CLotteryProbe>(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "short of money: state 1\n"
                      "dialog: A traveller offers an old map of the valley for 50 coins.\n"
                      "picture lottery_map, yes Buy it, no No, thanks\n"
                      "money 10, trigger 1\n"
                      "done, the script went on\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

TEST(LotteryTicketRunTest, ACustomerBringsTheTicketAndItsPanelButtonHandsItOver)
{
    const OstrelTest::CScratchFolder folder;
    WriteScriptFolder(folder, kCustomerScript);
    const auto& [code, log, report] = ScreenTest::RunLevelProbeIn<CCustomerLotteryProbe>(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "customer shows the ticket, icon lottery_map\n"
                      "handed over, the dialog shows\n"
                      "no: money 7, ticket let go, the script went on\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

TEST(LotteryTicketRunTest, AWaitingAndAShownTicketComeBackFromASaveOnAScriptThatGrew)
{
    const OstrelTest::CScratchFolder folder;
    WriteScriptFolder(folder, kSavedScript, true);
    const auto& [code, log, report] = ScreenTest::RunLevelProbeIn<CSavedLotteryProbe>(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "saved: states 1 2\n"
                      "continued: states 1 2, dialog: The map shows a path to the waterfall.\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

TEST(LotteryTicketRunTest, AWaitingAndAShownTicketComeBackWhenTheGameIsLeftAndContinuedOnAScriptThatGrew)
{
    const OstrelTest::CScratchFolder folder;
    WriteScriptFolder(folder, kSavedScript, true);
    const auto& [code, log, report] = ScreenTest::RunLevelProbeIn<CLeftLotteryProbe>(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "saved: states 1 2\n"
                      "a click on Pause while the dialog is up: the pause menu 0, the dialog still up 1\n")
        << log;

    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedLotteryProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, "continued: states 1 2, dialog: The map shows a path to the waterfall.\n")
        << continued.log;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

TEST(LotteryTicketRunTest, AWaitingAndAShownTicketComeBackWhenTheGameIsLeftByThePauseMenuAndContinuedFromTheMainMenu)
{
    const OstrelTest::CScratchFolder folder;
    WriteScriptFolder(folder, kSavedScript, true);
    // A named player who has played before: the main menu's Play asks whether to continue.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(ScreenTest::DemoFolder() / "profiles.named.cfg", store);
    std::string report = "none";
    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        // The program's own main menu; the splash and the intro comic are skipped.
        static const PartFactoryTable parts = [] {
            PartFactoryTable rows = ScreenTest::GameScreenFactories();
            rows[PART_SLOT_MAIN_MENU] = GetProgramPartFactories()[PART_SLOT_MAIN_MENU];
            return rows;
        }();
        const ScreenTest::CFactoryScope factories(parts);
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_INTRO_COMIC].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_INTRO_COMIC].requestState = SCREEN_STATE_NEW_GAME;
        const std::unique_ptr<CMenuLeftLotteryProbe> application = CKXGameApplication::Create<CMenuLeftLotteryProbe>();
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application->report.str()));
        return result;
    });
    const std::string log = ScreenTest::LogOf(folder);
    if (fs::exists(folder / "probe.txt")) {
        report = OstrelTest::ReadText(folder / "probe.txt");
    }
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "saved: states 1 2\n"
                      "the pause key opens the pause menu over the dialog, Leave asks\n"
                      "play clicked on the main menu\n"
                      "continue: yes clicked\n"
                      "left, and continued from the main menu\n"
                      "continued: states 1 2, dialog: The map shows a path to the waterfall.\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

// The ticket panel in the real program on the demo data: a customer made by the manager and given a
// lottery ticket shows it, the game screen's panel shows a button for it, and an injected click on
// that button has the customer hand the ticket over.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/CustomerTicketPanel.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CCustomerUnit;

using OstrelTest::PushMouse;

// Searches only the desktop's direct children, so a panel nested deeper would not be found. The
// returned pointer is borrowed from the desktop's list; Step looks it up anew each time instead of
// keeping it.
KXMenu::CCustomerTicketPanel* FindPanel(Ostrel::Controls::CBaseControl& desktop)
{
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& child : desktop.GetChildren()) {
        if (auto* panel = dynamic_cast<KXMenu::CCustomerTicketPanel*>(child.get())) {
            return panel;
        }
    }
    return nullptr;
}

// Asks each button for its own visible style and ignores the panel's, so a hidden panel can still
// give a count above zero.
int VisibleButtons(const KXMenu::CCustomerTicketPanel& panel)
{
    int visible = 0;
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& child : panel.GetChildren()) {
        visible += child->HasStyle(Ostrel::Controls::StyleVisible) ? 1 : 0;
    }
    return visible;
}

// Starts in the game screen's plain state and runs on past it: the handed-over ticket may open its
// dialog.
class CTicketProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The game advances first, so the checks below see the state this update has left behind.
        // They stop at m_done because Finish has by then let go of the customer and the ticket.
        CKXGameApplication::Update(time, step);
        if (m_done) {
            return;
        }
        if (time > 90.0) {
            Finish("timed out at frame " + std::to_string(m_frame));
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Waits for a desktop, a level, an active game part and a game clock above zero. While one
        // is missing no step is taken and m_frame stays at 0.
        if (desktop == nullptr || level == nullptr || !game->IsActive() || level->GetGameTime() <= 0.0f) {
            return;
        }
        // The new game's opening talk blocks the panel: the run starts once it is closed.
        if (m_frame == 0 && ScreenTest::RunningGameScreen(*this) == nullptr) {
            return;
        }
        Step(*desktop, *level);
        // Counts steps, not updates. The waits and click offsets in Step are measured in this
        // number.
        ++m_frame;
    }

    std::string report;

private:
    // Frame 0 makes the customer and its ticket. While m_x is negative the step waits for the
    // button, and after that it plays the click by its distance from m_clickFrame.
    void Step(CKXGameDesktop& desktop, CKXLevel& level)
    {
        KXMenu::CCustomerTicketPanel* panel = FindPanel(desktop);
        auto* customers = dynamic_cast<KXObjects::CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER));
        if (panel == nullptr || customers == nullptr) {
            Finish(panel == nullptr ? "no panel" : "no customer manager");
            return;
        }
        if (m_frame == 0) {
            // Taken before the customer exists, so it records the panel with no ticket to show:
            // its buttons are there but hidden.
            m_notes << "buttons " << panel->GetChildCount() << " shown " << VisibleButtons(*panel) << "\n";
            // A negative pick means no type was chosen; type 0 is used then, so the run does not
            // hang on the pick.
            const int32_t type = customers->PickCustomerType();
            m_customer = customers->CreateCustomer(type < 0 ? 0 : type);
            if (m_customer == nullptr) {
                Finish("no customer");
                return;
            }
            m_ticket = new CLotteryTicket(&level);
            // The ticket is given before the wish is posted, so the customer already holds it when
            // the telegram reaches it.
            m_customer->SetTicket(m_ticket);
            level.PostTelegram(nullptr, m_customer.get(), KXObjects::ETelegramID::TICKET_WISH, nullptr, 0.0f);
            return;
        }
        if (m_x < 0) {
            // The panel's own count and the children's styles must agree on one button before the
            // click is aimed.
            if (panel->GetShownCount() == 1 && VisibleButtons(*panel) == 1) {
                m_notes << "shown " << (m_customer->HasShownTicket() ? "ticket" : "nothing") << "\n";
                // The first child is taken as the shown button and its centre as the target: edges
                // 100 and 140 give x 120. Setting m_x also ends the waiting stage.
                const Ostrel::Controls::CRect rect = panel->GetChildren().front()->GetScreenRect();
                m_x = (rect.left + rect.right) / 2;
                m_y = (rect.top + rect.bottom) / 2;
                m_clickFrame = m_frame;
                PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            } else if (m_frame > 300) {
                // Gathers the state for the failure message after 300 frames; an empty slot prints
                // as -1.
                const Ostrel::ref_ptr<KXObjects::CUserData> slot = level.GetUserData(9);
                Finish("no button shown: ticket state " + std::to_string(m_customer->GetTicketState()) + ", slot " +
                       std::to_string(slot != nullptr ? slot->GetInt() : -1) + ", panel " +
                       (panel->HasStyle(Ostrel::Controls::StyleVisible) ? "visible" : "hidden") + ", ready " +
                       std::to_string(m_ticket->CanShow()));
            }
            return;
        }
        // With the pointer moved in frame 40, the press goes out in frame 43 and the release in
        // 45. The hand-over is looked for from frame 46, and the run gives up in frame 241.
        if (m_frame == m_clickFrame + 3) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        } else if (m_frame == m_clickFrame + 5) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
        } else if (m_frame > m_clickFrame + 5 && m_customer->GetTicketState() == CCustomerUnit::TICKET_HANDED_OVER) {
            m_notes << "handed over to " << (m_ticket->GetUnit().get() == m_customer.get() ? "its customer" : "another")
                   << ", ticket " << (m_ticket->GetState() != CLotteryTicket::STATE_IDLE ? "started" : "idle")
                   << "\n";
            Finish("done");
        } else if (m_frame > m_clickFrame + 200) {
            Finish("not handed over, state " + std::to_string(m_customer->GetTicketState()));
        }
    }

    // Every ending goes through here. The references are dropped before the quit is asked for, so
    // the probe does not keep the customer and ticket alive while the level is torn down.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        report = m_notes.str();
        m_done = true;
        m_customer = nullptr;
        m_ticket = nullptr;
        RequestQuit();
    }

    std::ostringstream m_notes;
    Ostrel::ref_ptr<CCustomerUnit> m_customer;
    Ostrel::ref_ptr<CLotteryTicket> m_ticket;
    bool m_done = false;
    int m_frame = 0;
    int m_clickFrame = 0;
    // A negative value means that no button has been aimed at yet.
    int m_x = -1;
    int m_y = -1;
};

TEST(CustomerTicketRunTest, AClickOnTheShownTicketsButtonHasTheCustomerHandItOver)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CTicketProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "buttons 5 shown 0\n"
                          "shown ticket\n"
                          "handed over to its customer, ticket started\n"
                          "done\n")
        << run.log;
}

} // namespace

#pragma once

// A run test's player for the demo level's market chapter, with SDL events as a player makes them:
// when the storage lacks the dish's potatoes, villagers are dragged onto the garden bed until its
// harvest is stored; the villager panel's market button opens the market, the dish's receipt is found on its pages and
// cooked with the panel's cook button, the dish is seen on a tray, and the close button leaves.
// The customers the script then lets in queue and buy; the sale completes the sell task and pays
// the dish's price. A dish that leaves the trays without a sale is cooked again. Each move waits for
// what the game shows, never for a number of frames; a chapter that makes no progress for a long
// time is left to the probe's task key, and the report says so.

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/menu/MenuState.h"
#include "game/screens/MarketControls.h"
#include "game/screens/MarketDlg.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/market/Market.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/DemoGardenBed.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlannedMouse.h"
#include "tests/support/SdlMouseEvent.h"

namespace ScreenTest {

class CDemoMarketChapter {
public:
    static constexpr int32_t kDish = EFoodItem::RC_POTATO_SALAD;

    explicit CDemoMarketChapter(CMouseCarry& carry) : m_bed(carry) {}

    // One frame of the market chapter. True when the chapter is left to the probe's task key.
    bool Play(CKXLevel& level, CKXGameDesktop& desktop, std::ostream& report)
    {
        m_mouse.Tick();
        if (m_mouse.IsBusy()) {
            return false;
        }
        auto* dialog = dynamic_cast<KXMenu::CMarketDlg*>(desktop.GetMarketDlg().get());
        const bool open = dialog != nullptr && IsShown(dialog) && desktop.HasMenuState(SHOW_MARKET_DLG);
        if (++m_idleFrames > (m_step == EStep::SELL || m_step == EStep::GATHER ? kSaleFrames : kMoveFrames)) {
            if (!m_gaveUp) {
                report << "DEMO_MARKET: left to the task key in step " << static_cast<int>(m_step) << ": "
                       << Describe(level, dialog) << "\n";
                m_gaveUp = true;
            }
            // The task key takes no effect while the market stands over the game.
            if (open && dialog->GetChildByID(KXMenu::CMarketDlg::ID_CLOSE) != nullptr) {
                ClickControl(*dialog->GetChildByID(KXMenu::CMarketDlg::ID_CLOSE));
                return false;
            }
            return !open;
        }
        WatchSales(level, report);
        if (dialog == nullptr) {
            return false;
        }
        m_openFrames = open ? m_openFrames + 1 : 0;
        switch (m_step) {
        case EStep::GATHER:
            if (!WantsDish(level) || level.IsInputLocked()) {
                return false;
            }
            if (level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) >= kPotatoes && !CDemoGardenBed::BedBusy(level)) {
                if (m_bed.HasWorked()) {
                    report << "potatoes for the dish harvested at the garden bed\n";
                }
                Advance(EStep::OPEN);
            } else if (level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) < kPotatoes ||
                       CDemoGardenBed::BedRipe(level)) {
                // The garden's task asked for three potatoes, which the villagers may have eaten
                // since: the bed's whole harvest is brought in, so that the hungry eat potatoes and
                // leave the dish to the customers.
                m_bed.Work(level, desktop, kEveryone, [](const CKXUnit&) { return true; });
            }
            return false;
        case EStep::OPEN:
            if (open) {
                report << "the market dialog opened\n";
                Advance(EStep::FIND_DISH);
            } else if (WantsDish(level) && !level.IsInputLocked() &&
                       desktop.GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE}) {
                const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = desktop.GetDownPanel();
                Ostrel::Controls::CBaseControl* button =
                    panel != nullptr ? panel->GetChildByID(kMarketButton) : nullptr;
                if (IsShown(button) && !button->HasStyle(Ostrel::Controls::StyleDisabled)) {
                    ClickControl(*button);
                }
            }
            return false;
        case EStep::FIND_DISH:
            // The dialog has faded in before its buttons take clicks.
            if (!open || m_openFrames < kSettleFrames) {
                return false;
            }
            if (KXMenu::CMarketReceiptPanel* panel = DishPanel(*dialog)) {
                m_panel = panel;
                const Ostrel::Controls::CRect rect = panel->GetScreenRect();
                Plan(0, SDL_MOUSEMOTION, rect.left + 10, rect.top + 10);
                Advance(EStep::COOK);
            } else if (m_pagesTried <= KXMenu::CMarketDlg::ID_LAST_PAGE - KXMenu::CMarketDlg::ID_RECOMMENDED_PAGE) {
                // The next page tab, from the recommended page on.
                Ostrel::Controls::CBaseControl* tab =
                    dialog->GetChildByID(KXMenu::CMarketDlg::ID_RECOMMENDED_PAGE + m_pagesTried++);
                if (IsShown(tab)) {
                    ClickControl(*tab);
                }
            } else {
                report << "the dish is on no page of the market\n";
                m_idleFrames = kMoveFrames;
            }
            return false;
        case EStep::COOK: {
            Ostrel::Controls::CBaseControl* cook = m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK);
            if (!IsShown(cook)) {
                return false;
            }
            m_traysBefore = level.GetMarketStorage().CountOf(kDish);
            m_potatoesBefore = level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO);
            ClickControl(*cook);
            Advance(EStep::SEE_TRAY);
            return false;
        }
        case EStep::SEE_TRAY: {
            if (!dialog->GetFlights().empty() || dialog->GetZoomState() != 0 ||
                level.GetMarketStorage().CountOf(kDish) <= m_traysBefore) {
                return false;
            }
            const int32_t slot = TraySlot(level);
            report << "cooked: the dish on the trays " << level.GetMarketStorage().CountOf(kDish) << ", potatoes used "
                   << m_potatoesBefore - level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) << ", its tray slot "
                   << (slot >= 0 && IsShown(dialog->GetChildByID(KXMenu::CMarketDlg::ID_FIRST_SLOT + slot)) ? "shown"
                                                                                                           : "missing")
                   << "\n";
            Ostrel::Controls::CBaseControl* close = dialog->GetChildByID(KXMenu::CMarketDlg::ID_CLOSE);
            if (IsShown(close)) {
                ClickControl(*close);
            }
            Advance(EStep::CLOSE);
            return false;
        }
        case EStep::CLOSE:
            if (open) {
                return false;
            }
            report << "the market dialog closed\n";
            Advance(EStep::SELL);
            return false;
        case EStep::SELL:
            if (WantsDish(level) && level.GetMarketStorage().CountOf(kDish) == 0 && !m_sold) {
                // Gone from the trays without a sale: the player cooks another.
                report << "the dish left the trays unsold; cooked again\n";
                m_pagesTried = 0;
                Advance(EStep::GATHER);
            }
            return false;
        }
        return false;
    }

private:
    enum class EStep { GATHER, OPEN, FIND_DISH, COOK, SEE_TRAY, CLOSE, SELL };

    static constexpr int32_t kMarketButton = 3024;
    // The dish's ingredients: two potatoes.
    static constexpr int32_t kPotatoes = 2;
    // The ripe bed is harvested by whoever is free.
    static constexpr int kEveryone = 1000;

    static constexpr int kSettleFrames = 20;
    // A move's answer comes within a few seconds; a customer may take minutes to come and buy.
    static constexpr int kMoveFrames = 1500;
    static constexpr int kSaleFrames = 15000;

    // What the market shows, for the report of a chapter left to the task key.
    std::string Describe(CKXLevel& level, KXMenu::CMarketDlg* dialog) const
    {
        std::ostringstream out;
        out << "potatoes " << level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) << ", dish on the trays "
            << level.GetMarketStorage().CountOf(kDish) << ", trays " << level.GetMarketStorage().GetEntries().size()
            << " of " << level.GetMarketStorage().GetSlotLimit();
        if (dialog != nullptr) {
            out << ", page " << dialog->GetCurrentPage() << ", zoom " << dialog->GetZoomState() << ", flights "
                << dialog->GetFlights().size() << ", no-room box " << (dialog->GetNoRoomBox() != nullptr);
        }
        if (m_panel != nullptr) {
            out << ", panel can cook " << m_panel->CanCook() << ", cook button shown "
                << IsShown(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK));
        }
        return out.str();
    }

    // The cook task asks for the dish, or the sell task waits for its sale.
    static bool WantsDish(CKXLevel& level)
    {
        KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
        if (tasks == nullptr || tasks->GetTaskCount() == 0 ||
            tasks->GetTask(0)->GetState() == KXTasks::CTaskBase::STATE_FINISHING) {
            return false;
        }
        if (const auto* sell = dynamic_cast<const KXTasks::CSellFoodTask*>(tasks->GetTask(0).get())) {
            return sell->GetLeft() > 0;
        }
        return dynamic_cast<const KXTasks::TaskCookFood*>(tasks->GetTask(0).get()) != nullptr;
    }

    // Customers allowed, their queue, and the sale: the tray's dish taken in a frame that pays its
    // price; the sell task's end.
    void WatchSales(CKXLevel& level, std::ostream& report)
    {
        const int32_t money = level.GetMoney();
        const int32_t onTrays = level.GetMarketStorage().CountOf(kDish);
        if (!m_customersSeen && level.GetEventFlag(ELevelEvent::ALLOW_CUSTOMERS) != 0) {
            report << "customers allowed\n";
            m_customersSeen = true;
        }
        if (const auto* market = dynamic_cast<const KXObjects::CMarket*>(level.GetObjectByID(MARKET).get());
            market != nullptr && m_customersSeen && !m_queueSeen) {
            for (int32_t tray = 0; tray < KXObjects::CMarket::kTrayCount && !m_queueSeen; ++tray) {
                if (!market->GetTray(tray).queue.empty()) {
                    report << "customers queue at the market\n";
                    m_queueSeen = true;
                }
            }
        }
        if (m_lastOnTrays >= 0 && onTrays < m_lastOnTrays && !m_sold) {
            // A hungry villager served from the trays pays nothing; a customer pays the price.
            const int32_t price = GetFoodTables().foodItems[static_cast<size_t>(kDish)].price;
            if (money > m_lastMoney) {
                const int32_t paid = money - m_lastMoney;
                report << "a customer bought the dish and paid "
                       << (paid == price * (m_lastOnTrays - onTrays) ? std::string("its price") : std::to_string(paid))
                       << "\n";
                m_sold = true;
            } else {
                report << "the dish left the trays unpaid\n";
            }
            m_idleFrames = 0;
        }
        KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
        const auto* sell = tasks != nullptr && tasks->GetTaskCount() > 0
                               ? dynamic_cast<const KXTasks::CSellFoodTask*>(tasks->GetTask(0).get())
                               : nullptr;
        if (sell != nullptr && sell->GetLeft() <= 0 && !m_sellDone) {
            report << "the sell task is done by " << (m_sold ? "the sale" : "no sale seen") << "\n";
            m_sellDone = true;
        }
        m_lastMoney = money;
        m_lastOnTrays = onTrays;
    }

    static KXMenu::CMarketReceiptPanel* DishPanel(KXMenu::CMarketDlg& dialog)
    {
        for (int32_t i = 0; i < KXMenu::CMarketDlg::PANEL_COUNT; ++i) {
            auto* panel = dynamic_cast<KXMenu::CMarketReceiptPanel*>(
                dialog.GetChildByID(KXMenu::CMarketDlg::ID_FIRST_PANEL + i));
            if (IsShown(panel) && panel->GetReceipt() != nullptr && panel->GetReceipt()->id == kDish) {
                return panel;
            }
        }
        return nullptr;
    }

    static int32_t TraySlot(CKXLevel& level)
    {
        const std::vector<CFoodStorageBase::CEntry>& entries = level.GetMarketStorage().GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].food == kDish) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    static bool IsShown(const Ostrel::Controls::CBaseControl* control)
    {
        return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
    }

    void Advance(EStep step)
    {
        m_step = step;
        m_idleFrames = 0;
    }

    void Plan(int after, uint32_t type, int x, int y) { m_mouse.Plan(after, type, x, y); }

    // Onto the control, pressed, released in the next frame, and rested there.
    void ClickControl(const Ostrel::Controls::CBaseControl& control)
    {
        const Ostrel::Controls::CRect rect = control.GetScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        Plan(0, SDL_MOUSEMOTION, x, y);
        Plan(2, SDL_MOUSEBUTTONDOWN, x, y);
        Plan(3, SDL_MOUSEBUTTONUP, x, y);
        Plan(6, SDL_MOUSEMOTION, x, y);
    }

    CPlannedMouse m_mouse;
    EStep m_step = EStep::GATHER;
    KXMenu::CMarketReceiptPanel* m_panel = nullptr;
    int m_idleFrames = 0;
    int m_openFrames = 0;
    int32_t m_pagesTried = 0;
    int32_t m_traysBefore = 0;
    int32_t m_potatoesBefore = 0;
    int32_t m_lastMoney = 0;
    int32_t m_lastOnTrays = -1;
    bool m_customersSeen = false;
    bool m_queueSeen = false;
    bool m_sold = false;
    bool m_sellDone = false;
    bool m_gaveUp = false;
    CDemoGardenBed m_bed;
};

} // namespace ScreenTest

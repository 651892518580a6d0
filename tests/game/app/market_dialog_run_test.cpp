// The market dialog in the real program on the demo data, with real mouse events: the villager
// panel's market button opens it with the food storage's goods; clicks and a held press pick
// oranges and a right click clears a pick; OK sells once seven oranges are picked; a cook button
// takes the ingredients and puts the dish on the trays with flights and a zoom; a tray slot's price
// button raises the dish's price, and the receipt panel's own buttons lower and raise it again;
// with the trays full a cook brings the no-room box and the market-slots twist, which the box's
// button turns off; the close button leaves and menu state 4 goes. The continued game keeps the
// dishes on the trays and the price set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MenuState.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/MarketDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXMenu::CMarketDlg;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using OstrelTest::PushMouse;

// The shared helper builds the event, then the button is overwritten, so press and release differ
// from a left click in that field alone. The window id comes from the window of the current GL
// context and stays 0 when there is none.
void PushRight(uint32_t type, int x, int y)
{
    SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

// Passes the control through if it exists and has the visible style, and gives null otherwise. The
// steps can therefore hand it the result of a lookup unchecked and use the answer as a wait
// condition.
CBaseControl* Visible(CBaseControl* control)
{
    return control != nullptr && control->HasStyle(Ostrel::Controls::StyleVisible) ? control : nullptr;
}

// What lies on the trays, in order: "product x count" per slot.
std::string TrayCounts(CKXLevel& level)
{
    // The text ends up in saved.txt and continued.txt, which are compared whole, so the slot order
    // counts as well as the amounts. Food 5 twice and then food 9 once gives "5x2 9x1 ", with the
    // trailing space.
    std::string text;
    for (const CFoodStorageBase::CEntry& entry : level.GetMarketStorage().GetEntries()) {
        text += std::to_string(entry.food) + "x" + std::to_string(entry.count) + " ";
    }
    return text;
}

// The continued game's juice price and trays.
class CContinueProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The base class runs the frame first, so what is read below is the state after it.
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // The counter stands last in the condition, so it counts just the frames in which the
        // level's clock has started. The second such frame writes the file, and the exact match
        // with 2 keeps later frames from writing it again.
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 2) {
            std::ostringstream kept;
            // The wording must stay the same as in the first run's last step, because the test
            // compares the two files as strings.
            kept << "juice price " << GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price << ", trays "
                 << TrayCounts(*level);
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt", OstrelTest::Bytes(kept.str()));
            RequestQuit();
        }
        // Gives up without writing continued.txt, which the test then reports as a missing file.
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

// Plays the market as a list of steps. The constructor only queues them; Update calls the current
// one once a frame and moves on when it returns true. Input pushed by one step is handled by the
// program in later frames, so its effect is checked by a later step. Values needed across steps
// live in the members.
class CMarketDialogProbe final : public CKXGameApplication {
public:
    // Enough that the juice's two are left whatever the held press picked past seven.
    static constexpr int32_t kOranges = 20;

    using CStep = std::function<bool(CKXLevel&, CMarketDlg&, CKXGameDesktop&)>;

    CMarketDialogProbe()
    {
        // Wait for the game, then fill the storage as the script's food_storage does.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            // The goods and the money are added on the first call only. The counter then goes 1,
            // 2, 3, 4, so the step ends on its fourth call.
            if (m_wait++ == 0) {
                level.GetFoodStorage().Add(EFoodItem::FOOD_ORANGE, kOranges);
                level.GetFoodStorage().Add(EFoodItem::FOOD_MILK, 4);
                level.SetMoney(1000);
            }
            return m_wait > 3;
        });
        ClickOn([](CMarketDlg&, CKXGameDesktop& desktop) { return desktop.GetDownPanel()->GetChildByID(3024); });
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            // Returning false repeats the step next frame, so nothing may be noted before this
            // check passes.
            if (Visible(&dialog) == nullptr) {
                return false;
            }
            m_notes << "opened: state 4 " << (desktop.HasMenuState(SHOW_MARKET_DLG) ? "on" : "off") << ", goods "
                    << dialog.GetGoods().size() << "\n";
            return true;
        });
        // One click on the orange cell, then a held press until seven are picked.
        ClickOn([this](CMarketDlg& dialog, CKXGameDesktop&) { return OrangeCell(dialog); });
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            // The click's release was pushed some frames earlier, so the pick has had time to be
            // counted.
            m_notes << "click: " << Picked(dialog, EFoodItem::FOOD_ORANGE) << " picked\n";
            const CRect rect = OrangeCell(dialog)->GetScreenRect();
            // The point is kept in members because the release, pushed by the next step, has to
            // land on the same spot.
            m_x = rect.left + 8;
            m_y = rect.top + 8;
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // No release has been pushed yet, so the button stays down while this step polls, and
            // the dialog keeps adding picks by itself.
            if (Picked(dialog, EFoodItem::FOOD_ORANGE) < 7) {
                return false;
            }
            // The release is only queued here, so the count may still pass seven. That is why the
            // picked number is read again by later steps.
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            m_gateBefore = level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED) != 0 ? "open" : "closed";
            return true;
        });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // The flag is the sign that selling has opened, and it may come some frames after the
            // seventh orange.
            if (level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED) == 0) {
                return false;
            }
            m_picked = Picked(dialog, EFoodItem::FOOD_ORANGE);
            m_notes << "held: at least 7 picked, selling " << (m_picked >= 7 ? "open" : "closed") << "\n";
            // A milk picked and cleared by a right click.
            const CRect rect = dialog.GetChildByID(101)->GetScreenRect();
            m_x = rect.left + 8;
            m_y = rect.top + 8;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // The mouse was moved here one frame earlier, so press and release can go out
            // together.
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            if (Picked(dialog, EFoodItem::FOOD_MILK) < 1) {
                return false;
            }
            PushRight(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            PushRight(SDL_MOUSEBUTTONUP, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // Zero means the milk is still listed but unpicked. A milk that dropped out of the
            // goods would give -1 and keep the step waiting.
            if (Picked(dialog, EFoodItem::FOOD_MILK) != 0) {
                return false;
            }
            m_notes << "right click: milk cleared\n";
            // Money and picks are taken just before OK, as the base for checking the sale.
            m_money = level.GetMoney();
            m_picked = Picked(dialog, EFoodItem::FOOD_ORANGE);
            return true;
        });
        ClickOn([](CMarketDlg& dialog, CKXGameDesktop&) { return dialog.GetChildByID(CMarketDlg::ID_OK); });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            // Both must be gone, the dialog from view and its state from the desktop, before the
            // sale is judged.
            if (Visible(&dialog) != nullptr || desktop.HasMenuState(SHOW_MARKET_DLG)) {
                return false;
            }
            const int32_t price = GetFoodTables().foodItems[EFoodItem::FOOD_ORANGE].price;
            // With 8 oranges picked at a price of 3, the money must be up by 24 and the storage
            // must hold 20 - 8 = 12. The text after "oranges left" is the result of that
            // comparison, 1 for true, so it stays the same however many the held press picked.
            m_notes << "ok: sold " << (level.GetMoney() == m_money + m_picked * price ? "at the price" : "wrongly")
                    << ", oranges left " << (level.GetFoodStorage().CountOf(EFoodItem::FOOD_ORANGE) == kOranges - m_picked)
                    << "\n";
            return true;
        });
        ClickOn([](CMarketDlg&, CKXGameDesktop& desktop) { return desktop.GetDownPanel()->GetChildByID(3024); });
        // Waits for the reopened dialog, because the page button is looked up in it next.
        Step([](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) { return Visible(&dialog) != nullptr; });
        // The juice of two oranges is on receipt page 2.
        ClickOn([](CMarketDlg& dialog, CKXGameDesktop&) { return dialog.GetChildByID(202); });
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            m_panel = JuicePanel(dialog);
            if (m_panel == nullptr) {
                // Finish marks the run as done, so Update calls no further step and the later ones
                // never meet a null panel.
                Finish("no juice panel");
                return false;
            }
            const CRect rect = m_panel->GetScreenRect();
            // The mouse has to rest on the panel for its buttons to show, and the next step waits
            // for the cook button before it is clicked.
            PushMouse(SDL_MOUSEMOTION, rect.left + 10, rect.top + 10);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            return Visible(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK)) != nullptr;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK); },
                [this](CKXLevel& level, CMarketDlg& dialog) {
                    // Read right after the click, while the zoom is still running. The later step
                    // waits for it to return to 0.
                    m_notes << "cook: juice on the trays " << level.GetMarketStorage().CountOf(EFoodItem::RC_FRESH_JUICE)
                            << ", zoom " << dialog.GetZoomState() << ", oranges left "
                            << level.GetFoodStorage().CountOf(EFoodItem::FOOD_ORANGE) << "\n";
                });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // The trays are touched only after the flights have landed and the zoom is back at 0.
            if (!dialog.GetFlights().empty() || dialog.GetZoomState() != 0) {
                return false;
            }
            m_notes << "flights and zoom ended\n";
            const int32_t slot = TraySlot(level, EFoodItem::RC_FRESH_JUICE);
            if (slot < 0) {
                Finish("the juice is on no tray");
                return false;
            }
            // Slot controls are numbered in the order of the storage's entries, so a dish at index
            // 2 has the control ID_FIRST_SLOT + 2.
            m_slot = dialog.GetChildByID(CMarketDlg::ID_FIRST_SLOT + slot);
            m_price = GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price;
            const CRect rect = m_slot->GetScreenRect();
            PushMouse(SDL_MOUSEMOTION, rect.left + 30, rect.top + 20);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) { return Visible(m_slot->GetChildByID(301)) != nullptr; });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_slot->GetChildByID(301); },
                [this](CKXLevel&, CMarketDlg&) {
                    // Notes the change rather than the price itself, so the expected text does not
                    // depend on the demo data's prices.
                    m_notes << "tray price: " << GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price - m_price << "\n";
                });
        // The juice panel's own price buttons, shown while the mouse is over the panel: down, then up.
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            const CRect rect = m_panel->GetScreenRect();
            PushMouse(SDL_MOUSEMOTION, rect.left + 10, rect.top + 10);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // This one base serves both buttons. From a price of 13, down gives 12 and notes -1,
            // then up gives 13 again and notes 0.
            m_price = GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price;
            return Visible(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_PRICE_DOWN)) != nullptr;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_PRICE_DOWN); },
                [this](CKXLevel&, CMarketDlg&) {
                    m_notes << "panel price down: " << GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price - m_price;
                });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            return Visible(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_PRICE_UP)) != nullptr;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_PRICE_UP); },
                [this](CKXLevel&, CMarketDlg&) {
                    m_notes << ", up: " << GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price - m_price << "\n";
                });
        // Trays full to the last place: the next juice finds no room.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            CMarketStorage& trays = level.GetMarketStorage();
            // The dishes go straight into the storage, past the dialog. The limit is tested before
            // each further dish, so the loop stops as soon as the entries reach it.
            trays.Add(EFoodItem::RC_FRESH_JUICE, 1000);
            for (int32_t dish = EFoodItem::RC_APPLE_CAKE; dish <= EFoodItem::RC_YOGURT; ++dish) {
                if (trays.GetEntries().size() >= static_cast<size_t>(trays.GetSlotLimit())) {
                    break;
                }
                trays.Add(dish, 1000);
            }
            // Taken before the cook is tried, so that an equal count afterwards shows the
            // ingredients were given back.
            m_oranges = level.GetFoodStorage().CountOf(EFoodItem::FOOD_ORANGE);
            const CRect rect = m_panel->GetScreenRect();
            PushMouse(SDL_MOUSEMOTION, rect.left + 12, rect.top + 12);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            return Visible(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK)) != nullptr;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK); });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // The cast gives null both while there is no box and for a box of another type, so one
            // check covers the wait.
            auto* box = dynamic_cast<CKXMessageBox*>(dialog.GetNoRoomBox());
            if (box == nullptr) {
                return false;
            }
            m_notes << "no room: box shown, twist " << (SlotsTwistOn(level) ? "on" : "off") << ", event 36 "
                    << int{level.GetEventFlag(ELevelEvent::MARKET_IS_FULL)} << ", oranges back "
                    << (level.GetFoodStorage().CountOf(EFoodItem::FOOD_ORANGE) == m_oranges) << "\n";
            m_box = box;
            return true;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_box->GetButton().get(); });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // Asks the dialog and not m_box, which is of no use once the box has closed.
            if (dialog.GetNoRoomBox() != nullptr) {
                return false;
            }
            m_notes << "box closed: twist " << (SlotsTwistOn(level) ? "on" : "off") << "\n";
            return true;
        });
        ClickOn([](CMarketDlg& dialog, CKXGameDesktop&) { return dialog.GetChildByID(CMarketDlg::ID_CLOSE); });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            if (Visible(&dialog) != nullptr || desktop.HasMenuState(SHOW_MARKET_DLG)) {
                return false;
            }
            m_notes << "closed\n";
            // The trays and the raised price go into the save.
            m_notes << "saved: " << (level.SaveGame() ? "ok" : "failed") << "\n";
            // Written in the same step as the save, with no frame between, so the file describes
            // the state that was saved.
            std::ostringstream kept;
            kept << "juice price " << GetFoodTables().foodItems[EFoodItem::RC_FRESH_JUICE].price << ", trays "
                 << TrayCounts(level);
            OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(kept.str()));
            Finish("done");
            return true;
        });
    }

    void Update(double time, double step) override
    {
        // The program's own frame comes first, so a step sees its result, and the input a step
        // pushes waits for a later frame.
        CKXGameApplication::Update(time, step);
        if (m_done) {
            return;
        }
        if (time > 150.0) {
            // The number is an index into the queued steps, where a click takes two, or three with
            // a follow-up. Step 0 fills the storage, 1 and 2 click the market button, and 3 waits
            // for the dialog.
            Finish("timed out at step " + std::to_string(m_step));
            return;
        }
        // Once the game runs, the market's own state is on the desktop's stack.
        CKXGamePart* game = m_step == 0 ? ScreenTest::RunningGameScreen(*this)
                                        : dynamic_cast<CKXGamePart*>(GetEngine()->GetPart(PART_SLOT_GAME));
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Steps are held back until the level's clock has started and while a screen fade is
        // running.
        if (level == nullptr || level->GetGameTime() <= 0.0f || GetEngine()->IsFadeActive()) {
            return;
        }
        CKXGameDesktop* desktop = game->GetGameDesktop().get();
        // The desktop must hold the dialog even while it is closed, because the steps before its
        // opening get a reference to it too.
        auto* dialog = dynamic_cast<CMarketDlg*>(desktop->GetMarketDlg().get());
        if (dialog == nullptr) {
            Finish("no market dialog");
            return;
        }
        // A step that returns false is called again next frame, so whatever it does before that
        // return is repeated.
        if (m_step < m_steps.size() && m_steps[m_step](*level, *dialog, *desktop)) {
            ++m_step;
        }
    }

private:
    void Step(CStep step) { m_steps.push_back(std::move(step)); }
    // Move, press and release on frames of their own, then what follows the click.
    void ClickOn(std::function<CBaseControl*(CMarketDlg&, CKXGameDesktop&)> target,
                 std::function<void(CKXLevel&, CMarketDlg&)> after = nullptr)
    {
        // The target is looked up when the step runs, not when it is queued, because m_panel,
        // m_slot and m_box are still null in the constructor. It must not return null. A control
        // from 100 to 140 is clicked at 120.
        Step([this, target](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            const CRect rect = target(dialog, desktop)->GetScreenRect();
            m_x = (rect.left + rect.right) / 2;
            m_y = (rect.top + rect.bottom) / 2;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            m_wait = 0;
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // The calls count 1 to 5: the press goes out on 2, the release on 3, and 4 and 5 leave
            // the program time to react.
            if (++m_wait == 2) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_wait == 3) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            }
            return m_wait >= 5;
        });
        if (after) {
            // The follow-up is captured by value, since it runs long after the constructor has
            // returned.
            Step([after](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
                after(level, dialog);
                return true;
            });
        }
    }
    static CBaseControl* OrangeCell(CMarketDlg& dialog)
    {
        const std::vector<CMarketDlg::CGoodsEntry>& goods = dialog.GetGoods();
        // The index in the goods is also the cell's offset, so oranges at index 2 are in the cell
        // ID_FIRST_CELL + 2. Without oranges in the first 15 goods the first cell is returned.
        for (size_t i = 0; i < goods.size() && i < 15; ++i) {
            if (goods[i].product == EFoodItem::FOOD_ORANGE) {
                return dialog.GetChildByID(CMarketDlg::ID_FIRST_CELL + static_cast<int32_t>(i));
            }
        }
        return dialog.GetChildByID(CMarketDlg::ID_FIRST_CELL);
    }
    static int32_t Picked(CMarketDlg& dialog, int32_t product)
    {
        const CMarketDlg::CGoodsEntry* entry = dialog.FindGoodsEntry(product);
        // -1 tells a product that is not among the goods from one that is listed with nothing
        // picked.
        return entry != nullptr ? entry->selected : -1;
    }
    static KXMenu::CMarketReceiptPanel* JuicePanel(CMarketDlg& dialog)
    {
        for (int32_t i = 0; i < CMarketDlg::PANEL_COUNT; ++i) {
            auto* panel = dynamic_cast<KXMenu::CMarketReceiptPanel*>(dialog.GetChildByID(CMarketDlg::ID_FIRST_PANEL + i));
            // Visibility is checked first, and it also drops a null from the cast. A panel without
            // a receipt is passed over too.
            if (Visible(panel) != nullptr && panel->GetReceipt() != nullptr &&
                panel->GetReceipt()->id == EFoodItem::RC_FRESH_JUICE) {
                return panel;
            }
        }
        return nullptr;
    }
    static bool SlotsTwistOn(CKXLevel& level)
    {
        const auto* twist = dynamic_cast<const KXObjects::CGamePlaceObject*>(level.FindObjectByID(HINT_MARKET_MARKET_SLOTS));
        // A missing object counts as off, so the "on" noted with the no-room box is the proof that
        // it exists.
        return twist != nullptr && twist->IsHintActive();
    }
    static int32_t TraySlot(const CKXLevel& level, int32_t product)
    {
        // The const is cast away just to reach the storage; the entries are only read.
        const auto& entries = const_cast<CKXLevel&>(level).GetMarketStorage().GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].food == product) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "market.txt", OstrelTest::Bytes(m_notes.str()));
        // Frames may still run after the quit request, and this flag keeps them from calling
        // further steps.
        m_done = true;
        RequestQuit();
    }

    std::vector<CStep> m_steps;
    size_t m_step = 0;
    std::ostringstream m_notes;
    std::string m_gateBefore;
    // These three point at controls found in the dialog and are not owned here. Each is set by a
    // step that runs before the first use.
    KXMenu::CMarketReceiptPanel* m_panel = nullptr;
    CBaseControl* m_slot = nullptr;
    CKXMessageBox* m_box = nullptr;
    int32_t m_oranges = 0;
    int32_t m_money = 0;
    int32_t m_picked = 0;
    int32_t m_price = 0;
    // Shared by the first step and by the clicks, which reset it to 0 as they start.
    int m_wait = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_done = false;
};

TEST(MarketDialogRunTest, ThePlayerPicksSellsCooksPricesAndClosesWithTheMouse)
{
    // Both runs use this one folder, so the second finds the save of the first. The probes report
    // through text files left there.
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CMarketDialogProbe>(folder, [](CMarketDialogProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "market.txt")) << log;
    const std::string notes = OstrelTest::ReadText(folder / "market.txt");
    // The number of goods is left out of the match.
    EXPECT_NE(notes.find("opened: state 4 on, goods "), std::string::npos) << notes;
    // Matched as one block, so the order of the notes is checked along with their text.
    EXPECT_NE(notes.find("click: 1 picked\n"
                         "held: at least 7 picked, selling open\n"
                         "right click: milk cleared\n"
                         "ok: sold at the price, oranges left 1\n"),
              std::string::npos)
        << notes;
    // The match stops before the number of oranges, which depends on how many the held press sold.
    EXPECT_NE(notes.find("cook: juice on the trays 1, zoom 1, oranges left "), std::string::npos) << notes;
    EXPECT_NE(notes.find("flights and zoom ended\n"
                         "tray price: 1\n"
                         "panel price down: -1, up: 0\n"
                         "no room: box shown, twist on, event 36 1, oranges back 1\n"
                         "box closed: twist off\n"
                         "closed\n"
                         "saved: ok\n"
                         "done\n"),
              std::string::npos)
        << notes;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;

    const int again =
        ScreenTest::RunFromMenuInChild<CContinueProbe>(folder, SCREEN_STATE_CONTINUE, [](CContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), OstrelTest::ReadText(folder / "saved.txt"));
}

} // namespace

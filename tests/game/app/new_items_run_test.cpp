// The new-item announcements in the real program on the demo data, closed with the mouse as a
// player clicks: a shop item (as the script's "shop_item" hands it to the desktop) pops its
// picture with its price, takes no click in its first 0.75 s and, clicked later, flies to its
// house on the map; a recipe and an interior item fly to the bottom panel.
//
// The probe steps in every frame of the running game itself: the run tests' shared wait for the
// game screen closes every offer of the level script it meets, so the announcement made here
// would be taken down again in the next frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/sprite/SprFile.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/MarketControls.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using Ostrel::Controls::StyleVisible;

class CNewItemsProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_done || IsQuitRequested()) {
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (time > 300.0) {
            report << "timed out in stage " << m_stage;
            if (level != nullptr && game->GetGameDesktop() != nullptr) {
                report << ", states";
                for (const int32_t state : game->GetGameDesktop()->GetMenuStates()) {
                    report << " " << state;
                }
                report << ", blocked " << game->GetGameDesktop()->IsInputBlocked() << ", paused " << level->IsPaused()
                       << ", tasks " << (level->GetTaskManager() != nullptr ? level->GetTaskManager()->GetTaskCount() : -1);
            }
            report << "\n";
            Finish();
            return;
        }
        if (game == nullptr || level == nullptr || game->GetGameDesktop() == nullptr || !game->IsActive() ||
            !level->IsStarted() || level->GetGameTime() <= 0.0f) {
            return;
        }
        Step(*game->GetGameDesktop(), *level);
    }

    std::ostringstream report;

private:
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    void Step(CKXGameDesktop& desktop, CKXLevel& level)
    {
        ++m_at;
        switch (m_stage) {
        case 0:
            Settle(desktop, level);
            break;
        case 1:
        case 3:
        case 5:
            ClickAway(desktop, level);
            break;
        case 2:
            Announce(desktop, level, CKXGameDesktop::ID_NEW_RECEIPT, EFoodItem::RC_APPLE_CAKE);
            break;
        case 4:
            Announce(desktop, level, CKXGameDesktop::ID_NEW_INTERIER_ITEM, 3);
            break;
        default:
            report << "done\n";
            Finish();
            break;
        }
    }

    // The new game's welcome talk and its hint read away; then the collect task the script gives
    // next, and the game at rest, before the first announcement.
    void Settle(CKXGameDesktop& desktop, CKXLevel& level)
    {
        if (auto* talk = dynamic_cast<KXMenu::CPersonTalkDlg*>(desktop.GetPersonTalkDlg().get());
            desktop.HasMenuState(SHOW_PERSON_TALK_DLG) && talk != nullptr && talk->HasStyle(StyleVisible)) {
            if (++m_paced % 10 == 0) {
                talk->GetOkButton()->Click();
            }
            m_at = 0;
            return;
        }
        if (desktop.HasMenuState(SHOW_HINT_DLG)) {
            if (auto* hint = desktop.GetChild<KXMenu::CHintMenuDlg>(CKXGameDesktop::ID_HINT);
                hint != nullptr && !hint->HasLiveShowCurve() && ++m_paced % 10 == 0) {
                hint->GetCloseButton()->Click();
            }
            m_at = 0;
            return;
        }
        const bool atRest = desktop.GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} &&
                            !desktop.IsInputBlocked() && !level.IsPaused() &&
                            level.GetTaskManager() != nullptr && level.GetTaskManager()->GetTaskCount() != 0;
        if (!atRest) {
            m_at = 0;
        } else if (m_at > 10) {
            Announce(desktop, level, CKXGameDesktop::ID_NEW_SHOP_ITEM, EShopItems::SHOP_HOUSE_2);
        }
    }

    // What the script's command does: the item to the dialog, the dialog's state on the desktop.
    void Announce(CKXGameDesktop& desktop, CKXLevel& level, int32_t dialogId, int32_t item)
    {
        KXXMLScript::SScriptDialogItem given{item, nullptr, {}};
        int32_t state = SHOW_NEW_SHOP_ITEM_DLG;
        if (dialogId == CKXGameDesktop::ID_NEW_RECEIPT) {
            state = SHOW_NEW_RECEIPT_DLG;
        } else if (dialogId == CKXGameDesktop::ID_NEW_INTERIER_ITEM) {
            state = SHOW_NEW_INTERIER_ITEM_DLG;
            const CShopBaseItem* house = level.GetShop()->GetItem(EShopItems::SHOP_HOUSE_2);
            given.sprite = house != nullptr ? level.GetData()->GetSprFile("spr/game_shop.spr")->GetSprite(
                                                  house->sprite.c_str(), false)
                                            : nullptr;
            given.name = "A new chair";
        }
        desktop.GiveItemToDialog(dialogId, given);
        desktop.PushAndApplyMenuState(state);
        m_state = state;
        m_dialog = desktop.GetChild<KXMenu::CNewItemBaseDlg>(dialogId);
        m_flyers = level.GetFlyerCount();
        m_at = 0;
        m_step = 0;
        m_largest = 0.0f;
        ++m_stage;
    }

    // A click at once, which the dialog ignores, then one once it has been up a second; then the
    // flight, which lands and goes.
    void ClickAway(CKXGameDesktop& desktop, CKXLevel& level)
    {
        KXMenu::CNewItemBaseDlg& dialog = *m_dialog;
        const Ostrel::Controls::CRect rect = dialog.GetScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = rect.bottom - 12;
        const bool shown = dialog.HasStyle(StyleVisible);
        if (auto* picture = dynamic_cast<KXMenu::CMarketReceiptImage*>(
                dialog.GetChildByID(KXMenu::CNewItemBaseDlg::ID_PICTURE))) {
            m_largest = std::max(m_largest, picture->GetZoomScale());
        }
        if (m_at > 600) {
            report << "stuck in stage " << m_stage << " at step " << m_step << ", states";
            for (const int32_t state : desktop.GetMenuStates()) {
                report << " " << state;
            }
            report << "\n";
            Finish();
            return;
        }
        switch (m_step) {
        case 0:
            // Shown, its state on top; the mouse onto it, pressed and let go at once.
            if (!shown) {
                return;
            }
            report << "shown, state on top " << (desktop.GetMenuStates().back() == m_state) << ", name '"
                   << dialog.GetChildByID(KXMenu::CNewItemBaseDlg::ID_NAME)->GetText().c_str() << "', picture "
                   << (dialog.GetItemSprite() != nullptr) << "\n";
            if (m_state == SHOW_NEW_SHOP_ITEM_DLG) {
                // The house costs money and tech points: the two prices show, each with its sign,
                // and the single price does not.
                const CShopBaseItem* item = level.GetShop()->GetItem(EShopItems::SHOP_HOUSE_2);
                const auto* single = dialog.FindChildByID(KXMenu::CNewItemBaseDlg::ID_PRICE);
                const auto* money = dynamic_cast<CMenuMoneyBaseStaticInt*>(
                    dialog.FindChildByID(KXMenu::CNewItemBaseDlg::ID_MONEY));
                const auto* tech = dynamic_cast<CMenuMoneyBaseStaticInt*>(
                    dialog.FindChildByID(KXMenu::CNewItemBaseDlg::ID_TECHPOINTS));
                report << "tech price " << (item != nullptr && item->techPrice != 0) << ": single price shown "
                       << single->HasStyle(StyleVisible) << ", money " << (money->GetValue() == item->price)
                       << " with sign " << (money->GetSign() != nullptr) << ", tech points "
                       << (tech->GetValue() == item->techPrice) << " with sign " << (tech->GetSign() != nullptr)
                       << ", building mark " << dialog.FindChildByID(KXMenu::CNewItemBaseDlg::ID_BUILDING_MARK)->HasStyle(StyleVisible)
                       << "\n";
            }
            OstrelTest::PushMouse(SDL_MOUSEMOTION, x, y);
            OstrelTest::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            OstrelTest::PushMouse(SDL_MOUSEBUTTONUP, x, y);
            m_early = dialog.GetVisibleTime();
            m_step = 1;
            m_at = 0;
            return;
        case 1:
            // Read back once the events are in: still up. The early press came well inside 0.75 s.
            if (m_at == 3) {
                report << "early click within 0.75 s " << (m_early < KXMenu::CNewItemBaseDlg::CLICK_AFTER_SECONDS)
                       << ": still shown " << dialog.HasStyle(StyleVisible) << ", no flight "
                       << (level.GetFlyerCount() == m_flyers) << "\n";
                m_step = 2;
            }
            return;
        case 2:
            // The pop has grown past full size and settled; a second up, the late click.
            if (dialog.GetVisibleTime() >= 1.0f) {
                OstrelTest::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
                OstrelTest::PushMouse(SDL_MOUSEBUTTONUP, x, y);
                m_step = 3;
            }
            return;
        case 3:
            if (!shown) {
                report << "popped past full size " << (m_largest > 1.05f) << "; clicked away "
                       << dialog.IsClosedByClick() << ", state left " << !desktop.HasMenuState(m_state)
                       << ", flight " << (level.GetFlyerCount() == m_flyers + 1) << "\n";
                m_step = 4;
            }
            return;
        default:
            // The flight lands in its 2.5 s and goes.
            if (level.GetFlyerCount() == m_flyers) {
                report << "landed\n";
                m_at = 0;
                ++m_stage;
            }
            return;
        }
    }

    bool m_done = false;
    int m_stage = 0;
    int m_step = 0;
    int m_state = 0;
    int m_at = 0;
    int m_paced = 0;
    float m_early = 0.0f;
    float m_largest = 0.0f;
    size_t m_flyers = 0;
    KXMenu::CNewItemBaseDlg* m_dialog = nullptr;
};

TEST(NewItemsRunTest, AnnouncedItemsPopUpTakeOnlyALateClickAndFlyToWhereTheyLive)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CNewItemsProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "shown, state on top 1, name 'House 2', picture 1\n"
                          "tech price 1: single price shown 0, money 1 with sign 1, tech points 1 with sign 1, building mark 1\n"
                          "early click within 0.75 s 1: still shown 1, no flight 1\n"
                          "popped past full size 1; clicked away 1, state left 1, flight 1\n"
                          "landed\n"
                          "shown, state on top 1, name 'Apple cake', picture 1\n"
                          "early click within 0.75 s 1: still shown 1, no flight 1\n"
                          "popped past full size 1; clicked away 1, state left 1, flight 1\n"
                          "landed\n"
                          "shown, state on top 1, name 'A new chair', picture 1\n"
                          "early click within 0.75 s 1: still shown 1, no flight 1\n"
                          "popped past full size 1; clicked away 1, state left 1, flight 1\n"
                          "landed\n"
                          "done\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace

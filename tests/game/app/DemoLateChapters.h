#pragma once

// A run test's player for the demo level's late chapters (the fire and the illness, the shop, the
// fountain's research and finds, the end) and the final comic, with SDL events as a player makes
// them: buttons and popups clicked, villagers dragged (onto the science house to train, onto the
// research objects to study them, onto the market to eat, onto the garden bed for its potatoes),
// finds clicked, the camera sent by the mini map. Each move waits for what the level shows, never
// for a number of frames; a task with no player action the game builds is left to the probe's task
// key.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/app/ComixPart.h"
#include "game/app/GameDesktop.h"
#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/KXAmbulance.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/trash/CaveAndBranch.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/DemoChapters.h"
#include "tests/game/app/DemoGardenBed.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/MouseCarry.h"
#include "tests/game/app/PlannedMouse.h"
#include "tests/support/SdlMouseEvent.h"

namespace ScreenTest {

class CDemoLateChapters {
public:
    explicit CDemoLateChapters(CMouseCarry& carry) : m_carry(carry), m_bed(carry) {}

    static bool IsLate(const std::string& chapter)
    {
        return chapter == "DEMO_FIRE" || chapter == "DEMO_SHOP" || chapter == "DEMO_FOUNTAIN" || chapter == "DEMO_END" ||
               chapter == "the end";
    }

    // True while events of a move are still to be sent: the probe then sends none of its own.
    bool IsBusy() const { return m_mouse.IsBusy(); }
    bool IsComicOver() const { return m_comicOver; }

    // The pattern the villager runs, or the one it is given next; 0 for none.
    static int32_t PatternOf(const CKXUnit& unit)
    {
        const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
        if (unit.GetRequestedPattern() != nullptr) {
            pattern = unit.GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    // How often each research object had a villager dropped on it to study, the drops onto the
    // science house to train, and the hungry carried to the market: a research that stalls or a
    // villager that starves shows which of them kept breaking off.
    std::string PlayerNotes() const
    {
        std::string notes = "study drops:";
        for (const auto& [item, drops] : m_studyDrops) {
            notes += std::string(" ") + GetShopItemTable().FindName(item) + " " + std::to_string(drops);
        }
        return notes + ", trainings " + std::to_string(m_trainings) + ", fed " + std::to_string(m_feedDrops) +
               ", feeding carries let go " + std::to_string(m_feedMisses) +
               ", frames none of the hungry could be taken " + std::to_string(m_feedRefusals) +
               ", frames with nothing to give " + std::to_string(m_nothingToGive) + ", drags onto the garden bed " +
               std::to_string(m_bed.Drags()) + "\n";
    }

    // Sends the events whose frame has come; called once every frame before anything else.
    void Tick()
    {
        m_mouse.Tick();
    }

    // One frame of a late chapter. True when the current task has no player action here, so the
    // probe may complete it with the task key.
    bool Play(CKXLevel& level, CKXGameDesktop& desktop, const KXXMLScript::CXMLScript& script,
              const std::string& chapter, std::ostream& report)
    {
        m_desktop = &desktop;
        m_report = &report;
        if (chapter != m_chapter) {
            m_chapter = chapter;
            if (chapter == "DEMO_SHOP" || chapter == "DEMO_FOUNTAIN") {
                report << chapter << " starts with " << level.GetMoney() << " coins and " << level.GetTechpoints()
                       << " tech points\n";
            }
        }
        // The last ring found may end the fountain's chapter at once.
        if (KXObjects::CLostObjectsMgr* search = FindLostObjectsSearch(level);
            m_ringsLeft > 0 && (search == nullptr || search->GetRemaining() == 0)) {
            report << "the rings found by clicks\n";
            m_ringsLeft = 0;
        }
        if (IsBusy()) {
            return false;
        }
        if (desktop.HasMenuState(SHOW_UNIT_LOST_DLG)) {
            // A villager that died: the player reads the report and closes it.
            Ostrel::Controls::CBaseControl* dialog = desktop.FindChildByID(CKXGameDesktop::ID_UNIT_GO_OFF);
            Ostrel::Controls::CBaseControl* ok =
                dialog != nullptr ? dialog->GetChildByID(KXMenu::CUnitGoOffDlg::ID_OK) : nullptr;
            if (!m_lostSeen) {
                report << "a villager was lost:";
                for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
                    report << " [" << villager->GetId() << " act " << villager->GetActivity() << " sick " << villager->IsSick()
                           << " health " << villager->GetShownNeed(EUnitNeed::HEALTH) << " hungry "
                           << villager->GetShownNeed(EUnitNeed::HUNGRY) << " pattern " << PatternOf(*villager)
                           << " visible " << villager->IsVisible() << "]";
                }
                int32_t onTrays = 0;
                for (const CFoodStorageBase::CEntry& entry : level.GetMarketStorage().GetEntries()) {
                    onTrays += entry.count;
                }
                report << " time " << level.GetGameTime() << ", potatoes "
                       << level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) << ", on the trays " << onTrays << "\n"
                       << PlayerNotes();
                m_lostSeen = true;
            }
            if (IsControlShownHere(ok)) {
                ClickControl(*ok);
            }
            return false;
        }
        // The castle's interior stands over the paused game while it is open.
        if (PlayInterior(level, desktop)) {
            return false;
        }
        // The ticket's dialogs hold the map's input while they are up.
        if (AnswerTicket(desktop, script, report)) {
            return false;
        }
        if (level.IsInputLocked()) {
            return false;
        }
        if (HealTheSick(level)) {
            return false;
        }
        // The fire first: it burns the storage's food.
        if (!MillBurns(level) && Feed(level)) {
            return false;
        }
        if (chapter == "DEMO_FIRE") {
            return PlayFire(level, report);
        }
        if (chapter == "DEMO_FOUNTAIN") {
            return PlayFountain(level, report);
        }
        if (chapter == "DEMO_SHOP") {
            return PlayShop(level);
        }
        return false;
    }

    // The final comic once the level has cut to it: clicks over the page until it hands over to the
    // continued game. True while the comic is up.
    bool PlayComic(CKXGameApplication& application, std::ostream& report)
    {
        CKXEngine* engine = application.GetEngine();
        auto* comic =
            engine != nullptr ? dynamic_cast<CFinalComixPart*>(engine->GetPart(PART_SLOT_FINAL_COMIC)) : nullptr;
        CKXComixDesktop* desktop = comic != nullptr && comic->IsActive() ? comic->GetComixDesktop() : nullptr;
        if (desktop == nullptr) {
            if (m_comicSeen && !m_comicOver && engine != nullptr && engine->GetState() == SCREEN_STATE_CONTINUE) {
                report << "after the comic: state " << engine->GetState() << ", last step " << m_comicStep << "\n";
                m_comicOver = true;
            }
            return m_comicSeen && !m_comicOver;
        }
        if (!m_comicSeen && desktop->GetStep() >= 1) {
            report << "final comic on page " << desktop->GetPageName().c_str() << "\n";
        }
        m_comicSeen = m_comicSeen || desktop->GetStep() >= 1;
        m_comicStep = std::max(m_comicStep, desktop->GetStep());
        // A click every 2.2 s of comic time ends the wait it falls in, or a balloon's printing.
        if (!IsBusy() && desktop->GetNow() - m_lastComicClick >= 2.2f) {
            m_lastComicClick = desktop->GetNow();
            int x = 0;
            int y = 0;
            GameToClient(application.GetRenderer(), SDL_GL_GetCurrentWindow(), 512, 300, x, y);
            Click(x, y, (m_comicClicks++ % 2) == 0);
        }
        return true;
    }

    // The market's question what a dropped villager should eat, in whichever chapter a drop near
    // the market raised it: the first (best) food offered picked, or the question cancelled when
    // nothing is offered. True while it is up.
    bool AnswerWhatEat(CKXGameDesktop& desktop, std::ostream& report)
    {
        auto* eat = dynamic_cast<KXMenu::CWhatEatDlg*>(desktop.GetWhatEatDlg().get());
        if (eat != nullptr && desktop.HasMenuState(WHAT_EAT_DLG)) {
            // The dialog has faded in and drawn its list before its buttons take clicks.
            if (!IsControlShownHere(eat) || ++m_askedFrames < 20) {
                return true;
            }
            for (int32_t index = 0; index < KXMenu::CWhatEatDlg::BUTTON_COUNT; ++index) {
                const KXMenu::CWhatEatDlg::CEatButton* button = eat->GetButton(index);
                const Ostrel::Controls::CBaseControl* pick =
                    button != nullptr && button->GetFood() >= 0
                        ? button->GetChildByID(KXMenu::CWhatEatDlg::CEatButton::ID_PICK)
                        : nullptr;
                if (IsControlShownHere(pick)) {
                    // The pick button's free strip below the picture and the numbers.
                    const Ostrel::Controls::CRect rect = pick->GetScreenRect();
                    Click((rect.left + rect.right) / 2, rect.bottom - 8);
                    if (m_meals++ == 0) {
                        report << "a hungry villager dragged onto the market and fed\n";
                    }
                    m_askedFrames = 0;
                    return true;
                }
            }
            if (Ostrel::Controls::CBaseControl* cancel = eat->GetChildByID(KXMenu::CWhatEatDlg::ID_CANCEL);
                IsControlShownHere(cancel)) {
                ClickControl(*cancel);
            }
            m_askedFrames = 0;
            return true;
        }
        m_askedFrames = 0;
        return false;
    }

private:
    void Plan(int after, uint32_t type, int x, int y) { m_mouse.Plan(after, type, x, y); }

    // Onto the point, pressed, released: the release in a later frame, or in the press's frame.
    void Click(int x, int y, bool apart = true)
    {
        Plan(0, SDL_MOUSEMOTION, x, y);
        Plan(2, SDL_MOUSEBUTTONDOWN, x, y);
        Plan(apart ? 4 : 2, SDL_MOUSEBUTTONUP, x, y);
        Plan(6, SDL_MOUSEMOTION, x, y);
    }

    void ClickControl(const Ostrel::Controls::CBaseControl& control, bool apart = true)
    {
        const Ostrel::Controls::CRect rect = control.GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, apart);
    }

    static Ostrel::Geometry::CPoint CentreOf(const KXObjects::SObjectRect& rect)
    {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // The middle of the object's layout box: its bounds also hold its buy button's panel.
    static Ostrel::Geometry::CPoint LayoutMiddle(const KXObjects::IGameObject& object)
    {
        const Ostrel::Graphics::PlaceFile::CPlaceObject* layout = object.GetPlaceObject();
        if (layout == nullptr) {
            return CentreOf(object.GetBounds());
        }
        const Ostrel::Geometry::CVector2 corner = layout->GetTopLeft();
        const Ostrel::Geometry::CVector2 size = layout->GetSize();
        return {static_cast<int32_t>(corner.x + size.x / 2.0f), static_cast<int32_t>(corner.y + size.y / 2.0f)};
    }

    bool InView(CKXLevel& level, CKXGameDesktop& desktop, Ostrel::Geometry::CPoint point)
    {
        return m_carry.InView(level, desktop, point);
    }

    // The place's buy button on the map, then the popup's buy button. True once the item is bought.
    bool Buy(CKXLevel& level, CKXGameDesktop& desktop, KXObjects::CGamePlaceObject& place, int32_t item)
    {
        if (level.GetShop()->GetItem(item)->bought) {
            return true;
        }
        if (!InView(level, desktop, CentreOf(place.GetBounds()))) {
            return false;
        }
        KXMenu::CTerraShopPopupDlg* popup =
            level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        Ostrel::Controls::CBaseControl* button =
            place.GetBuyPanel().panel != nullptr
                ? place.GetBuyPanel().panel->GetChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)
                : nullptr;
        // A popup still fading out over another item's button is not this item's.
        if (IsControlShownHere(popup) && popup->GetItemId() == item) {
            ClickControl(*popup->GetChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY));
            Plan(12, SDL_MOUSEMOTION, 840, 30);
            *m_report << GetShopItemTable().FindName(item) << ": the popup's buy button clicked\n";
        } else if (IsControlShownHere(button)) {
            // The popup opens while the mouse rests on the button.
            const Ostrel::Controls::CRect rect = button->GetScreenRect();
            Plan(0, SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Plan(8, SDL_MOUSEMOTION, (rect.left + rect.right) / 2 + 1, (rect.top + rect.bottom) / 2);
        }
        return false;
    }

    static bool IsControlShownHere(const Ostrel::Controls::CBaseControl* control)
    {
        return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
    }

    // The villager carried from where it stands onto the target: the drop falls on `at` when
    // given, else on the target's middle. False while it cannot be taken.
    bool DragOnto(CKXLevel& level, CKXGameDesktop& desktop, CKXUnit& unit, const KXObjects::IGameObject& target,
                  const Ostrel::Geometry::CPoint* at = nullptr, CMouseCarry::Done done = {})
    {
        const Ostrel::Geometry::CPoint drop =
            DropPointOn(level, target, unit, at != nullptr ? *at : CentreOf(target.GetBounds()));
        return m_carry.Carry(level, desktop, unit, drop, std::move(done));
    }

    // The ticket's dialog answered Yes once it has been up a second, then its answer box's button.
    bool AnswerTicket(CKXGameDesktop& desktop, const KXXMLScript::CXMLScript& script, std::ostream& report)
    {
        const auto* command = dynamic_cast<const KXXMLScript::LotteryTicketCmd*>(CurrentDemoCommand(script));
        CLotteryTicket* ticket = command != nullptr ? command->GetTicket().get() : nullptr;
        if (ticket == nullptr) {
            return false;
        }
        Ostrel::Controls::CBaseControl* dialog = desktop.GetLotteryDlg().get();
        if (ticket->GetState() == CLotteryTicket::STATE_SHOWN && dialog != nullptr &&
            dialog->HasStyle(Ostrel::Controls::StyleVisible) && dialog->GetVisibleTime() >= 1.1f) {
            report << "ticket answered yes\n";
            ClickControl(*dialog->GetChildByID(101));
            return true;
        }
        Ostrel::Controls::CBaseControl* box = ticket->GetShownControl().get();
        if (ticket->GetState() == CLotteryTicket::STATE_ANSWERED && desktop.HasMenuState(SHOW_LOTTERY_ANSWER_DLG) &&
            (dialog == nullptr || !dialog->HasStyle(Ostrel::Controls::StyleVisible)) && box != nullptr &&
            !box->GetChildren().empty()) {
            ClickControl(*box->GetChildren().back(), false);
            return true;
        }
        return true;
    }

    // The first living villager of the village, sick or not; never a market customer, whom a drop
    // onto the mill or the ambulance gives nothing to do.
    CKXUnit* FirstVillager(CKXLevel& level, bool sick)
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (IsLivingVillager(*villager) && villager->IsSick() == sick) {
                return villager.get();
            }
        }
        return nullptr;
    }

    // The mill put out by a villager dragged onto it again whenever its last run is over; the
    // ambulance bought; the sick villager dragged onto it once its health has fallen.
    bool PlayFire(CKXLevel& level, std::ostream& report)
    {
        CKXGameDesktop& desktop = *m_desktop;
        auto* mill = dynamic_cast<KXObjects::CKXBuilding*>(level.FindObjectByID(MILL));
        auto* ambulance = dynamic_cast<KXObjects::CKXAmbulance*>(level.FindObjectByID(AMBULANCE));
        if (mill == nullptr || ambulance == nullptr) {
            return true;
        }
        if (MillBurns(level)) {
            CKXUnit* fighter = FirstVillager(level, false);
            if (fighter != nullptr && PatternOf(*fighter) != EPatternID::PATTERN_FIRE_DOWN_MILL) {
                if (!m_fireSeen) {
                    report << "the mill burns\n";
                    m_fireSeen = true;
                }
                DragOnto(level, desktop, *fighter, *mill);
            }
            return false;
        }
        if (m_fireSeen && !m_fireOut) {
            report << "the mill's fire is out\n";
            m_fireOut = true;
        }
        if (!m_ambulanceBought) {
            m_ambulanceBought = Buy(level, desktop, *ambulance, EShopItems::SHOP_AMBULANCE);
            if (m_ambulanceBought) {
                report << "the ambulance bought\n";
            }
            return false;
        }
        return false;
    }

    // The interior good of the current buy task: the castle button on the villager panel, the
    // good's button in the castle hovered until its popup shows, the popup's buy button, then the
    // castle's close button. True while the castle is being played.
    bool PlayInterior(CKXLevel& level, CKXGameDesktop& desktop)
    {
        KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
        const auto* task = tasks != nullptr && tasks->GetTaskCount() > 0
                               ? dynamic_cast<const KXTasks::CKXBuyTask*>(tasks->GetTask(0).get())
                               : nullptr;
        const bool wanted = task != nullptr && task->GetItem() >= EShopItems::SHOPINT_FIREPLACE_NEW &&
                            task->GetItem() <= EShopItems::SHOPINT_LAMP_NEW &&
                            !level.GetShop()->GetItem(task->GetItem())->bought;
        Ostrel::Controls::CBaseControl* hosted = desktop.FindChildByID(CKXGameDesktop::ID_INTERIER_DESKTOP);
        auto* castle = dynamic_cast<CInterDesktop*>(hosted);
        const bool open = castle != nullptr && IsControlShownHere(hosted) && desktop.HasMenuState(_SHOW_INTERIER_DLG_);
        if (!open) {
            if (!wanted || desktop.GetMenuStates() != std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE}) {
                return false;
            }
            const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = desktop.GetDownPanel();
            Ostrel::Controls::CBaseControl* button =
                panel != nullptr ? panel->GetChildByID(KXMenu::CKXGameUnitDlg::ID_INTERIER) : nullptr;
            if (IsControlShownHere(button) && !button->HasStyle(Ostrel::Controls::StyleDisabled)) {
                ClickControl(*button);
                m_castleFrames = 0;
            }
            return true;
        }
        // The castle has faded in before its buttons take clicks.
        if (++m_castleFrames < 30) {
            return true;
        }
        if (!wanted) {
            Ostrel::Controls::CBaseControl* frame = hosted->FindChildByID(CInterDesktop::CLOSE_DIALOG_ID);
            Ostrel::Controls::CBaseControl* close = frame != nullptr ? frame->FindChildByID(kCastleCloseButton) : nullptr;
            if (IsControlShownHere(close)) {
                ClickControl(*close);
                Plan(8, SDL_MOUSEMOTION, 840, 30);
            }
            return true;
        }
        KXMenu::CTerraShopPopupDlg* popup = castle->GetPopup();
        Ostrel::Controls::CBaseControl* good = hosted->FindChildByID(task->GetItem());
        if (IsControlShownHere(popup) && popup->GetItemId() == task->GetItem()) {
            ClickControl(*popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY));
            *m_report << GetShopItemTable().FindName(task->GetItem()) << ": bought in the castle\n";
        } else if (IsControlShownHere(good)) {
            // The popup opens while the mouse rests on the good's button.
            const Ostrel::Controls::CRect rect = good->GetScreenRect();
            Plan(0, SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Plan(8, SDL_MOUSEMOTION, (rect.left + rect.right) / 2 + 1, (rect.top + rect.bottom) / 2);
        }
        return true;
    }

    // A buy task whose item has a place on the map is bought at the place's buy button and popup
    // (the vases at the first vase's model, the house's decoration at its own place); true for one
    // without (the interior goods are bought in the castle), which the probe's task key completes.
    bool PlayShop(CKXLevel& level)
    {
        KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
        const auto* task = tasks != nullptr && tasks->GetTaskCount() > 0
                               ? dynamic_cast<const KXTasks::CKXBuyTask*>(tasks->GetTask(0).get())
                               : nullptr;
        if (task == nullptr) {
            return true;
        }
        // Bought: the task shows its tick a moment before it goes, and an unlimited item, which is
        // never marked bought, must not be bought again meanwhile.
        if (task->IsBought() || task->GetState() == KXTasks::CTaskBase::STATE_FINISHING) {
            return false;
        }
        const CShopBaseItem* item = level.GetShop()->GetItem(task->GetItem());
        auto* place = item != nullptr && item->objectId != 0
                          ? dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByID(item->objectId))
                          : nullptr;
        if (place == nullptr || place->GetBuyPanel().panel == nullptr) {
            return true;
        }
        // A place whose button never shows or never opens its popup (the house's decoration once
        // the house stands elsewhere on the map) is left to the task key, and the report says so.
        if (task->GetItem() != m_shopItem) {
            m_shopItem = task->GetItem();
            m_shopFrames = 0;
        }
        // Not on sale: an upgrade whose building the task key put up without a purchase.
        if (!item->bought && !CShopBaseItem::IsAvailable(*item)) {
            if (m_shopFrames++ == 0) {
                *m_report << GetShopItemTable().FindName(m_shopItem) << ": not on sale, left to the task key\n";
            }
            return true;
        }
        if (++m_shopFrames > kShopFrameLimit) {
            if (m_shopFrames == kShopFrameLimit + 1) {
                *m_report << GetShopItemTable().FindName(m_shopItem) << ": left to the task key at its buy button\n";
            }
            return true;
        }
        Buy(level, *m_desktop, *place, task->GetItem());
        return false;
    }
    static constexpr int kShopFrameLimit = 1500;
    int32_t m_shopItem = 0;
    int m_shopFrames = 0;

    // A villager whose illness has worn its health down dragged onto the bought ambulance, in
    // whichever chapter it falls ill. True while one waits for its treatment.
    bool HealTheSick(CKXLevel& level)
    {
        auto* ambulance = dynamic_cast<KXObjects::CKXAmbulance*>(level.FindObjectByID(AMBULANCE));
        CKXUnit* sick = FirstVillager(level, true);
        if (ambulance == nullptr || sick == nullptr || !ambulance->IsVisible() ||
            !level.GetShop()->GetItem(EShopItems::SHOP_AMBULANCE)->bought) {
            return false;
        }
        // Once admitted it walks to the ambulance on its own.
        if (ambulance->GetPatient() != nullptr || sick->GetShownNeed(EUnitNeed::HEALTH) >= 0.8f ||
            PatternOf(*sick) == EPatternID::PATTERN_MEDICAL_HEALING) {
            return false;
        }
        const Ostrel::Geometry::CPoint onto = ClearPointOn(level, *ambulance);
        DragOnto(level, *m_desktop, *sick, *ambulance, &onto, [this](bool dropped) {
            if (dropped) {
                *m_report << "a sick villager dragged onto the ambulance\n";
            }
        });
        return true;
    }

    static bool IsStudying(const CKXUnit& unit)
    {
        switch (PatternOf(unit)) {
        case EPatternID::PATTERN_SCIENCE_KUBOK:
        case EPatternID::PATTERN_SCIENCE_CHEST:
        case EPatternID::PATTERN_SCIENCE_FIGURINE_1:
        case EPatternID::PATTERN_SCIENCE_FIGURINE_2:
        case EPatternID::PATTERN_SCIENCE_FIGURINE_4:
        case EPatternID::PATTERN_SCIENCE_FIGURINE_5:
        case EPatternID::PATTERN_SCIENCE_FIGURINE_6:
            return true;
        default:
            return false;
        }
    }

    static bool MillBurns(CKXLevel& level)
    {
        const auto* mill = dynamic_cast<const KXObjects::CKXBuilding*>(level.FindObjectByID(MILL));
        return mill != nullptr && mill->GetFire() != nullptr && mill->GetFire()->IsBurning();
    }

    static bool IsEating(const CKXUnit& unit)
    {
        const int32_t pattern = PatternOf(unit);
        return pattern == EPatternID::PATTERN_EAT_FOOD || pattern == EPatternID::PATTERN_CHOOSE_WHAT_EAT;
    }

    // A villager of the village (not a market customer) that lives.
    static bool IsLivingVillager(const CKXUnit& unit)
    {
        const int32_t activity = unit.GetActivity();
        return dynamic_cast<const KXObjects::CCustomerUnit*>(&unit) == nullptr && activity != EUnitActivity::DEAD &&
               activity != EUnitActivity::SKELETON;
    }

    // Fed below this: before the hunger's drain slows down at a quarter, so that every run of the
    // level feeds a villager, and one busy far from the market reaches its meal long before hunger
    // harms it, under a tenth.
    static constexpr float kFeedBelow = 0.3f;
    // The garden bed is worked between the tasks while the storage holds fewer potatoes.
    static constexpr int32_t kPotatoStock = 6;

    // The village kept fed as a player feeds it: the hungriest villager dragged onto the market,
    // which asks what it should eat (answered above); the garden bed worked for potatoes when the
    // village has nothing to give it, or now and then while the storage runs low. True while it
    // plays.
    bool Feed(CKXLevel& level)
    {
        CKXGameDesktop& desktop = *m_desktop;
        std::vector<CKXUnit*> hungry;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (IsLivingVillager(*villager) && !IsEating(*villager) &&
                villager->GetCarryItem() == ECarryItem::CARRY_NOTHING &&
                PatternOf(*villager) != EPatternID::PATTERN_MEDICAL_HEALING &&
                villager->GetShownNeed(EUnitNeed::HUNGRY) < kFeedBelow) {
                hungry.push_back(villager.get());
            }
        }
        std::stable_sort(hungry.begin(), hungry.end(), [](const CKXUnit* left, const CKXUnit* right) {
            return left->GetShownNeed(EUnitNeed::HUNGRY) < right->GetShownNeed(EUnitNeed::HUNGRY);
        });
        if (!hungry.empty()) {
            KXMenu::CWhatEatDlg::BuildChoices(hungry.front()->GetNeed(EUnitNeed::HUNGRY), level.GetMarketStorage(),
                                              level.GetFoodStorage(), m_choices, m_cookable);
            KXObjects::IGameObject* market = level.FindObjectByID(MARKET);
            if (m_choices.empty() || market == nullptr) {
                // Nothing to give: the bed's potatoes, by whoever is free.
                ++m_nothingToGive;
                return m_bed.Work(level, desktop, kEveryone, IsFreeVillager);
            }
            // The hungriest that can be taken now: one standing among others, which would take
            // the press, waits for the next.
            for (CKXUnit* villager : hungry) {
                if (DragOnto(level, desktop, *villager, *market, nullptr, [this](bool dropped) {
                        ++(dropped ? m_feedDrops : m_feedMisses);
                    })) {
                    return true;
                }
            }
            ++m_feedRefusals;
        }
        if (level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) < kPotatoStock) {
            return m_bed.Work(level, desktop, 1, IsFreeVillager);
        }
        return false;
    }
    static constexpr int kEveryone = 1000;
    int m_feedDrops = 0;
    int m_feedMisses = 0;
    int m_feedRefusals = 0;
    int m_nothingToGive = 0;
    int m_askedFrames = 0;
    int m_meals = 0;
    std::vector<KXMenu::CWhatEatDlg::CFoodChoice> m_choices;
    std::vector<EFoodItem::CFoodPair> m_cookable;
    CMouseCarry& m_carry;
    CDemoGardenBed m_bed;

    // A living, healthy grown-up villager (not a market customer) that neither studies nor trains,
    // nor eats, nor carries a load. One taken off its meal goes hungry to the next task and back.
    static bool IsFreeVillager(const CKXUnit& villager)
    {
        return IsLivingVillager(villager) && !villager.IsSick() && !villager.IsChild() && !IsStudying(villager) &&
               PatternOf(villager) != EPatternID::PATTERN_SCIENCE_TRAINING && !IsEating(villager) &&
               villager.GetCarryItem() == ECarryItem::CARRY_NOTHING;
    }

    // Of the free villagers, the best fed and healthiest, or null.
    CKXUnit* FreeVillager(CKXLevel& level)
    {
        CKXUnit* best = nullptr;
        float bestNeeds = -1.0f;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (!IsFreeVillager(*villager)) {
                continue;
            }
            const float needs =
                villager->GetShownNeed(EUnitNeed::HEALTH) + villager->GetShownNeed(EUnitNeed::HUNGRY);
            if (needs > bestNeeds) {
                best = villager.get();
                bestNeeds = needs;
            }
        }
        return best;
    }

    // Two villagers at a time dragged onto the science house, where they train for tech points.
    void Train(CKXLevel& level)
    {
        KXObjects::IGameObject* house = level.FindObjectByID(SCIENCE_HOUSE);
        int trainers = 0;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            trainers += PatternOf(*villager) == EPatternID::PATTERN_SCIENCE_TRAINING ? 1 : 0;
        }
        CKXUnit* student = trainers < 2 ? FreeVillager(level) : nullptr;
        if (house == nullptr || student == nullptr) {
            return;
        }
        // Onto the house's front wall, clear of its parts' buy buttons.
        const Ostrel::Geometry::CVector2 position = house->GetPosition();
        const Ostrel::Geometry::CPoint wall{static_cast<int32_t>(position.x) - 40, static_cast<int32_t>(position.y) - 30};
        DragOnto(level, *m_desktop, *student, *house, &wall, [this](bool dropped) {
            if (dropped && m_trainings++ == 0) {
                *m_report << "a villager dragged onto the science house to train\n";
            }
        });
    }

    // The fountain chapter's research, while its tasks or the chest's figurine wait: the science
    // house's base bought at its buy button; the research object of the current task bought at its
    // buy button once the tech points cover its price, then studied by a villager dragged onto it
    // once they cover the study; the points earned meanwhile by villagers training in the science
    // house; the chest's figurine sent flying by a villager dropped on it. True while it plays.
    bool PlayResearch(CKXLevel& level, std::ostream& report)
    {
        CKXGameDesktop& desktop = *m_desktop;
        if (!m_baseReported && level.GetShop()->GetItem(EShopItems::SHOP_SCIENCE_BASE)->bought) {
            report << "the science house's base bought\n";
            m_baseReported = true;
        }
        auto* chest = dynamic_cast<KXObjects::CKXScienceObj*>(level.FindObjectByID(CHEST));
        auto* third = dynamic_cast<KXObjects::CKXScienceObj*>(level.FindObjectByID(FIGURINE_3));
        if (chest != nullptr && third != nullptr && chest->GetResearchState() == KXObjects::CKXScienceObj::RESEARCH_DONE &&
            third->IsVisible() && third->IGameObject::IsActive() &&
            level.GetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_3) == 0) {
            const Ostrel::Geometry::CPoint middle = LayoutMiddle(*third);
            if (CKXUnit* launcher = FreeVillager(level)) {
                DragOnto(level, desktop, *launcher, *third, &middle, [this](bool dropped) {
                    if (dropped) {
                        *m_report << "a villager dropped on the chest's figurine\n";
                    }
                });
            }
            return true;
        }
        KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
        KXTasks::CTaskBase* task = tasks != nullptr && tasks->GetTaskCount() > 0 ? tasks->GetTask(0).get() : nullptr;
        if (task == nullptr) {
            return false;
        }
        if (auto* buy = dynamic_cast<KXTasks::CKXBuyTask*>(task); buy != nullptr && buy->GetItem() == EShopItems::SHOP_SCIENCE_BASE) {
            auto* base = dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByID(SCIENCE_HOUSE_BASE));
            if (base != nullptr && !buy->IsBought()) {
                Buy(level, desktop, *base, EShopItems::SHOP_SCIENCE_BASE);
            }
            return true;
        }
        auto* watcher = dynamic_cast<KXTasks::CTaskObjectWatcher*>(task);
        auto* science = watcher != nullptr ? dynamic_cast<KXObjects::CKXScienceObj*>(watcher->GetObject().get()) : nullptr;
        if (science == nullptr) {
            return false;
        }
        if (science->GetResearchState() == KXObjects::CKXScienceObj::RESEARCH_DONE ||
            task->GetState() == KXTasks::CTaskBase::STATE_FINISHING) {
            return true;
        }
        const int32_t item = science->GetShopItemIndex();
        const CShopBaseItem* record = level.GetShop()->GetItem(item);
        if (record == nullptr) {
            return false;
        }
        const float points = level.GetTechpoints();
        if (science->GetResearchState() == KXObjects::CKXScienceObj::RESEARCH_NONE) {
            if (points < static_cast<float>(record->techPrice) + 0.5f) {
                Train(level);
            } else if (Buy(level, desktop, *science, item)) {
                report << GetShopItemTable().FindName(item) << ": bought on tech points\n";
            }
            return true;
        }
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (IsStudying(*villager)) {
                // One studies it: the others train meanwhile.
                Train(level);
                return true;
            }
        }
        // The study takes a point for every two seconds still to study, a little less with skill.
        const KXObjects::CObjectProgress* progress = science->GetProgress();
        const float left = science->GetResearchTime() - (progress != nullptr ? progress->current : 0.0f);
        CKXUnit* student = FreeVillager(level);
        const Ostrel::Geometry::CPoint middle = LayoutMiddle(*science);
        if (points < left / 2.0f + 0.5f || student == nullptr) {
            Train(level);
        } else {
            DragOnto(level, desktop, *student, *science, &middle, [this, item](bool dropped) {
                m_studyDrops[item] += dropped ? 1 : 0;
                if (dropped && m_studied.insert(item).second) {
                    *m_report << GetShopItemTable().FindName(item) << ": a villager dragged on to study it\n";
                }
            });
        }
        return true;
    }
    int m_trainings = 0;
    bool m_baseReported = false;
    std::set<int32_t> m_studied;
    std::map<int32_t, int> m_studyDrops;
    std::string m_chapter;

    bool PlayFountain(CKXLevel& level, std::ostream& report)
    {
        CKXGameDesktop& desktop = *m_desktop;
        auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH));
        if (branch != nullptr && level.GetEventFlag(ELevelEvent::ON_TREE_BRANCH_CLICKED) == 0) {
            if (branch->GetState() == KXObjects::CKXTreeBranch::STATE_LYING && !branch->HasCurve() &&
                InView(level, desktop, CentreOf(branch->GetBounds()))) {
                const Ostrel::Geometry::CPoint at = level.MapToScreen(CentreOf(branch->GetBounds()).x,
                                                                      CentreOf(branch->GetBounds()).y);
                Click(at.x, at.y);
                report << "the branch clicked\n";
            }
            return false;
        }
        if (PlayResearch(level, report)) {
            return false;
        }
        if (level.GetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS) != 0 &&
            level.GetEventFlag(ELevelEvent::ON_COINS_COLLECTED) == 0) {
            auto* coins = dynamic_cast<KXObjects::CHiddenObjectsMgr*>(level.FindObjectByID(HIDDEN_COINS_MANAGER));
            for (const KXObjects::CHiddenItem& item : coins != nullptr ? coins->GetItems() : std::vector<KXObjects::CHiddenItem>{}) {
                if (item.shown && !item.found) {
                    const Ostrel::Geometry::CPoint middle{(item.rect.left + item.rect.right) / 2,
                                                          (item.rect.top + item.rect.bottom) / 2};
                    if (InView(level, desktop, middle)) {
                        const Ostrel::Geometry::CPoint at = level.MapToScreen(middle.x, middle.y);
                        Click(at.x, at.y, (m_coins++ % 2) == 0);
                    }
                    return false;
                }
            }
            return false;
        }
        if (m_coins > 0 && !m_coinsReported && level.GetEventFlag(ELevelEvent::ON_COINS_COLLECTED) != 0) {
            report << "the coins found with " << m_coins << " clicks\n";
            m_coinsReported = true;
        }
        if (KXObjects::CLostObjectsMgr* search = FindLostObjectsSearch(level);
            search != nullptr && search->GetRemaining() > 0) {
            m_ringsLeft = search->GetRemaining();
            const KXObjects::SObjectRect ring = search->GetEntries()[0].item->GetBounds();
            if (InView(level, desktop, CentreOf(ring))) {
                const Ostrel::Geometry::CPoint at = level.MapToScreen(CentreOf(ring).x, CentreOf(ring).y);
                Click(at.x, at.y);
            }
            return false;
        }
        return true;
    }

    // The close button in the castle's close frame.
    static constexpr int32_t kCastleCloseButton = 401;

    CPlannedMouse m_mouse;
    bool m_fireSeen = false;
    bool m_fireOut = false;
    bool m_ambulanceBought = false;
    int m_coins = 0;
    bool m_coinsReported = false;
    int32_t m_ringsLeft = 0;
    int m_castleFrames = 0;
    bool m_lostSeen = false;
    bool m_comicSeen = false;
    bool m_comicOver = false;
    int32_t m_comicStep = 0;
    int m_comicClicks = 0;
    float m_lastComicClick = -10.0f;
    CKXGameDesktop* m_desktop = nullptr;
    std::ostream* m_report = nullptr;
};

} // namespace ScreenTest

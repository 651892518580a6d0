// The villager dialogs in the real program on the demo data, with real mouse and keys: the panel's
// list button shows the villagers, a sort button reorders them, a skill sends a villager to work and
// a photo selects one; the rename button's dialog takes a typed name; a new villager bought with
// the mouse at a buy point on the map is chosen among six, named and walks in; a villager who dies
// is announced once and leaves the list; a villager dragged onto the market is asked what to eat
// and eats the food picked. The continued game keeps the new villager, its id and the list's order,
// and does not announce the dead villager again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/base/Spline.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/menu/MenuState.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/screens/UnitsListDlg.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/Market.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXMenu::CKXGameUnitDlg;
using KXMenu::CNewUnitDlg;
using KXMenu::CUnitsListDlg;
using KXMenu::CWhatEatDlg;
using Ostrel::Controls::CBaseControl;
using Card = CUnitsListDlg::CUnitPhotoPanel;

constexpr const char* kTypedName = "Tilda";
constexpr const char* kNewName = "Nova";

void PushText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.text.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

void PushBackspaces(int count)
{
    for (int i = 0; i < count; ++i) {
        OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
        OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    }
}

// A food the villagers eat that lies on no receipt's list: the market's trays hold it.
int32_t EdibleFood()
{
    for (int32_t food = EFoodItem::FOOD_APPLE; food <= EFoodItem::FOOD_ORANGE; ++food) {
        const CFoodItemInfo& record = GetFoodTables().foodItems.at(static_cast<size_t>(food));
        if (record.loaded && record.hungry > 0.0f && record.price >= 1) {
            return food;
        }
    }
    return -1;
}

// The first point of the map's arrival path, where a newcomer starts; (0, 0) without the path.
Ostrel::Geometry::CVector2 ArrivalStart(CKXLevel& level)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level.GetLevelMap();
    Ostrel::Graphics::PlaceFile::CPlaceLayer* helper =
        map != nullptr ? map->FindLayer(CNewUnitDlg::ARRIVAL_LAYER) : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceObject* path =
        helper != nullptr ? helper->FindObject(CNewUnitDlg::ARRIVAL_PATH) : nullptr;
    PlaceSDK::CSplinePoints points;
    if (path != nullptr) {
        path->GetWorldSpline(points);
    }
    if (points.points.empty()) {
        return {0.0f, 0.0f};
    }
    return {points.points[0].position.x, points.points[0].position.y};
}

// On the scripted clock, a step a frame: the dialogs' animations and the newcomer's walk cover the
// same game time between the player's events however loaded the machine.
class CVillagerDialogsProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
public:
    // The frame probe steps only while the game shows no dialog; this run opens them, so once the
    // game is under way it steps on every frame, with the script's talks and hints closed.
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > TimeOut()) {
            report << "timed out at frame " << m_frame << " in phase " << m_phase << " step " << m_step << "\n";
            RequestQuit();
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        if (m_started && game == nullptr) {
            CKXEngine* engine = GetEngine();
            game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
            if (game != nullptr && game->GetGameDesktop() != nullptr) {
                ScreenTest::CloseScriptDialogs(*game->GetGameDesktop());
            }
        }
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || m_done || level->GetGameTime() <= 0.0f) {
            return;
        }
        m_started = true;
        Step(*level);
        ++m_frame;
    }

protected:
    double TimeOut() const override { return 400.0; }
    static constexpr int kWaitSteps = 600;

    void Play(CKXLevel& level) override
    {
        CKXGameDesktop* desktop = level.GetDesktop();
        auto* market = dynamic_cast<KXObjects::CMarket*>(level.GetObjectByID(MARKET).get());
        if (desktop == nullptr || market == nullptr) {
            report << "no desktop or market\n";
            Finish();
            return;
        }
        auto* panel = dynamic_cast<CKXGameUnitDlg*>(desktop->GetDownPanel().get());
        auto* list = dynamic_cast<CUnitsListDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_UNITS_LIST));
        auto* named = dynamic_cast<CNewUnitDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_NEW_UNIT));
        auto* lost = desktop->FindChildByID(CKXGameDesktop::ID_UNIT_GO_OFF);
        auto* eat = dynamic_cast<CWhatEatDlg*>(desktop->GetWhatEatDlg().get());
        if (panel == nullptr || list == nullptr || named == nullptr || lost == nullptr || eat == nullptr) {
            report << "a villager dialog is missing\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case kStart:
            if (!market->IsActive() || desktop->IsModal(true)) {
                if (++m_waited >= kWaitSteps) {
                    report << "market active " << market->IsActive() << ", modal " << desktop->IsModal(true) << "\n";
                    Next(kDone);
                }
                return;
            }
            for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(level)) {
                m_villagers.push_back(villager);
            }
            report << "villagers " << m_villagers.size() << "\n";
            if (m_villagers.size() != 3) {
                Finish();
                return;
            }
            Next(kOpenList);
            return;
        case kOpenList:
            if (Click(panel->GetChildByID(CKXGameUnitDlg::ID_UNITS_LIST)) && Waited(ScreenTest::IsControlShown(list))) {
                report << "list: " << ShownCards(*list) << " cards on " << list->GetPageCount() << " page\n";
                // The last by id becomes the hungriest.
                Villager(2).SetNeed(EUnitNeed::HUNGRY, 0.05f);
                Villager(2).SetShownNeed(EUnitNeed::HUNGRY, 0.05f);
                Next(kSort);
            }
            return;
        case kSort:
            if (Click(list->GetChildByID(CUnitsListDlg::ID_SORT_HUNGRY))) {
                report << "sorted by hunger: " << (list->GetCard(0)->GetUnit() == &Villager(2) ? "hungriest first" : "?")
                       << ", mode " << level.GetUnitsList()->GetListSortMode() << "\n";
                Villager(0).AddRecentSkill(ESkill::SKILL_TRASH);
                Next(kSkill);
            }
            return;
        case kSkill: {
            const Card* card = CardOf(*list, Villager(0));
            const auto* bar = card != nullptr ? dynamic_cast<const KXMenu::CSkillBarCtrl*>(card->GetChildByID(5120))
                                              : nullptr;
            if (bar == nullptr || bar->GetItems().empty()) {
                report << "no skill item on the card\n";
                Next(kDone);
                return;
            }
            if (Click(bar->GetItems().front()->GetChildByID(5130))) {
                report << "skill: " << (level.GetSelectedUnit().get() == &Villager(0) ? "selected" : "not selected")
                       << ", camera mode " << level.GetCameraMode() << "\n";
                Next(kPhoto);
            }
            return;
        }
        case kPhoto: {
            // The card goes with the list: its place is taken before the click.
            if (m_at == 0) {
                const Card* card = CardOf(*list, Villager(1));
                if (card == nullptr) {
                    report << "no card of the second villager\n";
                    Next(kDone);
                    return;
                }
                m_photo = ScreenTest::CentreOfRect(card->GetChildByID(Card::ID_PHOTO)->GetScreenRect());
            }
            if (ClickAt(m_photo.x, m_photo.y) && Waited(!ScreenTest::IsControlShown(list))) {
                report << "photo: " << (level.GetSelectedUnit().get() == &Villager(1) ? "selected" : "not selected")
                       << ", list closed, camera mode " << level.GetCameraMode() << "\n";
                Next(kRename);
            }
            return;
        }
        case kRename:
            if (m_step == 0) {
                if (Click(panel->GetChildByID(CKXGameUnitDlg::ID_RENAME)) && Waited(ScreenTest::IsControlShown(named))) {
                    m_step = 1;
                    m_typedAt = m_at;
                }
                return;
            }
            if (TypeName(kTypedName, true) && Waited(!ScreenTest::IsControlShown(named))) {
                report << "renamed: " << std::string(panel->GetChildByID(CKXGameUnitDlg::ID_NAME)->GetText()) << "\n";
                Next(kBuy);
            }
            return;
        case kBuy:
            if (m_step == 0) {
                // Put on sale at a buy point on the map: the bench's button, with the map in view,
                // offers a new villager instead of the bench.
                CShopBaseItem* item =
                    level.GetShop() != nullptr ? level.GetShop()->GetItem(EShopItems::SHOP_NEW_UNIT) : nullptr;
                m_buyPoint = dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByID(BENCH_1));
                auto* button = m_buyPoint != nullptr && m_buyPoint->GetBuyPanel().panel != nullptr
                                   ? dynamic_cast<CTerraBuyBtn*>(m_buyPoint->GetBuyPanel().panel->GetChildByID(
                                         KXObjects::CGamePlaceObject::kBuyButtonId))
                                   : nullptr;
                if (item == nullptr || button == nullptr) {
                    report << "no new villager in the shop or no buy point on the map\n";
                    Finish();
                    return;
                }
                item->enabled = true;
                CShopBaseItem::Unlock(*item);
                m_buyPoint->SetShopItemIndex(EShopItems::SHOP_NEW_UNIT);
                button->SetShopItemIndex(EShopItems::SHOP_NEW_UNIT);
                level.AddMoney(100000, false);
                m_money = level.GetMoney();
                const Ostrel::Geometry::CVector2 at = m_buyPoint->GetPosition();
                level.SetCameraPosition(at.x - 512.0f, at.y - 330.0f);
                m_step = 1;
                // The map comes to the buy point before the mouse goes to its button.
                m_at = -6;
                return;
            }
            if (m_step == 1) {
                if (Buy(level, *m_buyPoint, EShopItems::SHOP_NEW_UNIT,
                        [named] { return ScreenTest::IsControlShown(named); })) {
                    report << "bought with the mouse: paid " << (m_money - level.GetMoney() > 0) << ", candidates "
                           << named->GetCandidates().size() << "\n";
                    m_step = 2;
                    m_at = -1;
                }
                return;
            }
            if (m_step == 2) {
                if (Click(named->GetChildByID(CNewUnitDlg::ID_NEXT))) {
                    m_chosen = named->GetCurrentUnit();
                    m_step = 3;
                    m_typedAt = m_at;
                }
                return;
            }
            if (m_step == 3) {
                // Typed, then OK clicked.
                if (TypeName(kNewName, false)) {
                    m_step = 4;
                    m_at = -1;
                }
                return;
            }
            // Where the newcomer stands in the first frame after the dialog has let it in.
            if (m_startX == 0.0f && m_chosen != nullptr && m_at > 3 && !ScreenTest::IsControlShown(named) &&
                level.GetSelectedUnit().get() == m_chosen) {
                m_startX = m_chosen->GetPosition().x;
            }
            if (Click(named->GetChildByID(CNewUnitDlg::ID_OK)) && Waited(!ScreenTest::IsControlShown(named))) {
                auto* added = dynamic_cast<CKXUnit*>(level.GetSelectedUnit().get());
                m_newcomer = added;
                report << "new villager: " << (added != nullptr && added == m_chosen ? "the one shown" : "another")
                       << ", named " << (added != nullptr ? std::string(added->GetName()) : "-") << ", id is last "
                       << (added != nullptr && CDef::Get(KXDef::G_LAST_UNIT_ID).intValue == added->GetId())
                       << ", villagers " << level.GetUnitsList()->GetLivingCount() << "\n";
                if (m_startX == 0.0f && added != nullptr) {
                    m_startX = added->GetPosition().x;
                }
                Next(kWalkIn);
            }
            return;
        case kWalkIn:
            if (m_newcomer != nullptr && m_newcomer->GetPosition().x < m_startX - 40.0f) {
                const Ostrel::Geometry::CVector2 edge = ArrivalStart(level);
                report << "walks in from "
                       << (std::abs(m_startX - edge.x) < 1.0f ? "the arrival path's first point" : "elsewhere")
                       << "\n";
                Villager(1).SetActivity(EUnitActivity::DEAD);
                Next(kDie);
            } else if (++m_waited >= kWaitSteps) {
                report << "the new villager does not walk in\n";
                Villager(1).SetActivity(EUnitActivity::DEAD);
                Next(kDie);
            }
            return;
        case kDie:
            if (m_step == 0) {
                if (Waited(ScreenTest::IsControlShown(lost))) {
                    const std::string text(lost->GetChildByID(1004)->GetText());
                    report << "announced: names the villager "
                           << (text.find(std::string(Villager(1).GetName())) != std::string::npos) << "\n";
                    m_step = 1;
                    m_at = -1;
                }
                return;
            }
            if (m_step == 1) {
                if (Click(lost->GetChildByID(1001)) && Waited(!ScreenTest::IsControlShown(lost))) {
                    const Ostrel::ref_ptr<KXObjects::IGameObject> active = level.GetActiveUnit();
                    const auto* shown = dynamic_cast<const CKXUnit*>(active.get());
                    report << "the panel then shows "
                           << (shown != nullptr && shown != &Villager(1) && shown->GetActivity() != EUnitActivity::DEAD
                                   ? "a villager still here"
                                   : "the villager who left")
                           << "\n";
                    m_step = 2;
                    m_at = -1;
                }
                return;
            }
            if (desktop->HasMenuState(SHOW_UNIT_LOST_DLG)) {
                m_announcedAgain = true;
            }
            // Thirty frames of decisions, which would announce the villager again.
            if (m_step == 2) {
                if (m_at >= 30) {
                    m_step = 3;
                    m_at = -1;
                }
                return;
            }
            if (Click(panel->GetChildByID(CKXGameUnitDlg::ID_UNITS_LIST)) && Waited(ScreenTest::IsControlShown(list))) {
                report << "after the announcement: again " << m_announcedAgain << ", reported "
                       << int{Villager(1).IsLostReported()} << ", list " << ShownCards(*list) << " cards\n";
                Next(kCloseList);
            }
            return;
        case kCloseList:
            if (Click(list->GetChildByID(CUnitsListDlg::ID_CLOSE)) && Waited(!ScreenTest::IsControlShown(list))) {
                m_food = EdibleFood();
                level.GetMarketStorage().Add(m_food, 5);
                // The hungry villager, idle and left so by the decision maker, is the one dropped,
                // with the market in view.
                ScreenTest::HoldDecisionMaker(level);
                Villager(2).CancelCommand();
                Villager(2).SetDraggable(true);
                if (m_newcomer != nullptr) {
                    m_newcomer->CancelCommand();
                }
                // The camera follows the newcomer since its arrival: it is stopped, so that the drag's
                // points stay where they were aimed.
                const Ostrel::Geometry::CVector2 at = market->GetPosition();
                level.StopCameraFollow();
                level.SetCameraPosition(at.x - 512.0f, at.y - 330.0f);
                Next(kDrop);
            }
            return;
        case kDrop:
            // Carried with the mouse from beside the market and let go over it. The newcomer, whose
            // way in ends by the market, is kept aside with the others.
            if (m_newcomer != nullptr) {
                m_newcomer->PlaceAt({1460.0f, 1420.0f});
            }
            if (DropOnMarket(level, Villager(2))) {
                Next(kAsked);
            }
            return;
        case kAsked:
            // The market's food among the choices (after the dishes the stock can cook), once the
            // dialog has drawn its list.
            m_slot = -1;
            for (int32_t index = 0; index < CWhatEatDlg::BUTTON_COUNT && m_slot < 0; ++index) {
                m_slot = eat->GetButton(index)->GetFood() == m_food ? index : -1;
            }
            if (m_waited == kWaitSteps - 1) {
                report << "not asked: state " << desktop->HasMenuState(WHAT_EAT_DLG) << " shown "
                       << ScreenTest::IsControlShown(eat) << " slot " << m_slot << " answer " << Answer(Villager(2))
                       << " market food " << level.GetMarketStorage().CountOf(m_food) << "\n";
            }
            if (Waited(ScreenTest::IsControlShown(eat) && desktop->HasMenuState(WHAT_EAT_DLG) && m_slot >= 0)) {
                report << "asked what to eat: the market's food offered 1\n";
                Next(kPick);
            }
            return;
        case kPick: {
            // The pick button's free strip below the picture and the numbers.
            const CBaseControl* pick = eat->GetButton(m_slot)->GetChildByID(CWhatEatDlg::CEatButton::ID_PICK);
            const Ostrel::Controls::CRect rect = pick->GetScreenRect();
            if (ClickAt((rect.left + rect.right) / 2, rect.bottom - 8) && Waited(!ScreenTest::IsControlShown(eat))) {
                report << "picked: chosen " << (Villager(2).GetChosenFood() == m_food) << "\n";
                Next(kEats);
            }
            return;
        }
        case kEats:
            if (PatternOf(Villager(2)) == 105) {
                report << "eats the food picked\n";
                report << "sort mode " << level.GetUnitsList()->GetListSortMode() << ", saved " << level.SaveGame()
                       << "\n";
                report << "done\n";
                Finish();
            } else if (++m_waited >= kWaitSteps) {
                report << "the villager does not eat: pattern " << PatternOf(Villager(2)) << "\n";
                Next(kDone);
            }
            return;
        default:
            report << "gave up\n";
            Finish();
            return;
        }
    }

private:
    enum EPhase { kStart, kOpenList, kSort, kSkill, kPhoto, kRename, kBuy, kWalkIn, kDie, kCloseList, kDrop, kAsked,
                  kPick, kEats, kDone };

    static int ShownCards(const CUnitsListDlg& list)
    {
        int shown = 0;
        for (int32_t slot = 0; slot < CUnitsListDlg::CARDS_PER_PAGE; ++slot) {
            shown += list.GetCard(slot)->HasStyle(Ostrel::Controls::StyleVisible) ? 1 : 0;
        }
        return shown;
    }
    static const Card* CardOf(const CUnitsListDlg& list, const CKXUnit& unit)
    {
        for (int32_t slot = 0; slot < CUnitsListDlg::CARDS_PER_PAGE; ++slot) {
            if (list.GetCard(slot)->GetUnit() == &unit) {
                return list.GetCard(slot);
            }
        }
        return nullptr;
    }

    // A click in the middle of the control: over it, pressed, released, a step a frame; true from
    // two frames after the release on.
    bool Click(const CBaseControl* control)
    {
        if (m_at == 0 && !ScreenTest::IsControlShown(control)) {
            m_at = -1;
            if (++m_waited >= kWaitSteps) {
                report << "nothing to click in phase " << m_phase << " step " << m_step << "\n";
                Next(kDone);
            }
            return false;
        }
        const Ostrel::Geometry::CPoint at = ScreenTest::CentreOfRect(control->GetScreenRect());
        return ClickAt(at.x, at.y);
    }
    bool ClickAt(int x, int y)
    {
        if (m_at == 0) {
            m_clickX = x;
            m_clickY = y;
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, x, y);
        } else if (m_at == 2) {
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_clickX, m_clickY);
        } else if (m_at == 3) {
            ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, m_clickX, m_clickY);
        }
        return m_at >= 5;
    }
    // True once the condition holds; a wait of a minute of steps goes into the report.
    bool Waited(bool condition)
    {
        if (condition) {
            return true;
        }
        if (++m_waited >= kWaitSteps) {
            report << "waited in vain in phase " << m_phase << " step " << m_step << "\n";
            Next(kDone);
        }
        return false;
    }
    // The edit's text cleared by Backspace, the name typed, then Enter when asked; true a few
    // frames after.
    bool TypeName(const char* name, bool enter)
    {
        const int at = m_at - m_typedAt;
        if (at == 2) {
            PushBackspaces(24);
        } else if (at == 5) {
            PushText(name);
        } else if (at == 8 && enter) {
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
        }
        return at >= 10;
    }

    bool m_started = false;
    Ostrel::Geometry::CPoint m_photo{};
    int m_step = 0;
    int m_typedAt = 0;
    int m_clickX = 0;
    int m_clickY = 0;
    int32_t m_food = -1;
    int32_t m_slot = -1;
    float m_startX = 0.0f;
    bool m_announcedAgain = false;
    CKXUnit* m_chosen = nullptr;
    KXObjects::CGamePlaceObject* m_buyPoint = nullptr;
    int32_t m_money = 0;
    CKXUnit* m_newcomer = nullptr;

    void Next(int phase)
    {
        CPlaceRun::Next(phase);
        m_step = 0;
    }
};

// The continued game: the new villager under its name and id, and the list's order; the villager
// who died and was announced before the save is not announced again.
class CVillagerDialogsContinueProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (time > 90.0) {
            report << "timed out\n";
            RequestQuit();
        }
        if (m_done || level == nullptr || !level->IsStarted() || level->GetGameTime() <= 0.0f) {
            return;
        }
        if (game->GetGameDesktop() != nullptr && game->GetGameDesktop()->HasMenuState(SHOW_UNIT_LOST_DLG)) {
            m_announced = true;
        }
        // Forty frames of decisions, which would announce the villager again.
        if (++m_frames < 40) {
            return;
        }
        const int32_t id = CDef::Get(KXDef::G_LAST_UNIT_ID).intValue;
        const auto* unit = dynamic_cast<const CKXUnit*>(level->GetObjectByID(id).get());
        report << "continued: last id names " << (unit != nullptr ? std::string(unit->GetName()) : "nobody")
               << ", sort mode " << level->GetUnitsList()->GetListSortMode() << ", announced again " << m_announced
               << "\n";
        m_done = true;
        RequestQuit();
    }

    std::ostringstream report;

private:
    int m_frames = 0;
    bool m_announced = false;
    bool m_done = false;
};

TEST(VillagerDialogsRunTest, TheListTheNewAndLeavingVillagersAndWhatToEatWorkInTheProgram)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CVillagerDialogsProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    ScreenTest::ExpectReported(run, {"villagers 3\n",
                                     "list: 3 cards on 1 page\n",
                                     "sorted by hunger: hungriest first, mode 6\n",
                                     "skill: selected, camera mode 5\n",
                                     "photo: selected, list closed, camera mode 1\n",
                                     "renamed: Tilda\n",
                                     "bought with the mouse: paid 1, candidates 6\n",
                                     "new villager: the one shown, named Nova, id is last 1, villagers 4\n",
                                     "walks in from the arrival path's first point\n",
                                     "announced: names the villager 1\n",
                                     "the panel then shows a villager still here\n"
                                     "after the announcement: again 0, reported 1, list 3 cards\n",
                                     "asked what to eat: the market's food offered 1\n",
                                     "picked: chosen 1\n",
                                     "eats the food picked\n",
                                     "sort mode 6, saved 1\n",
                                     "done\n"});
    EXPECT_EQ(ScreenTest::CountOf(run.log, "WARNING: new villager"), 0u) << run.log;

    const ScreenTest::SProbeRun again =
        ScreenTest::RunFromMenuProbeIn<CVillagerDialogsContinueProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.report, "continued: last id names Nova, sort mode 6, announced again 0\n") << again.log;
}

} // namespace

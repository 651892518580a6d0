// The program's own new game on the demo data set, played with SDL events: the hen house, offered
// over its plot, is bought from its buy button and built by two villagers dragged onto it; it is
// silent while it is built and heard once it stands. A chicken bought in the shop stands in a
// nesting area, walks, pecks, nests and lays an egg; a click makes it flee clucking, and a villager
// dropped on the hen house carries the egg to the storage. The cow house and the sheep fold are
// bought and worked; chickens, eggs and cows saved by Ctrl+S come back on Continue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/Button.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using OstrelTest::PushMouse;
using ScreenTest::IsControlShown;

int32_t PatternOf(CKXLevel& level, int32_t id)
{
    auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
    const KXPatterns::CBasePattern* pattern =
        unit != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand()) : nullptr;
    if (pattern == nullptr && unit != nullptr) {
        pattern = unit->GetRequestedPattern();
    }
    return pattern != nullptr ? pattern->GetPatternId() : 0;
}

class CFarmProbe final : public ScreenTest::CStepClockProbe {
protected:
    // Building, laying and carrying take about 200 s of game time between them.
    double TimeOut() const override { return 400.0; }

private:
    enum EPhase { LOOK, OFFER, BUY, CONFIRM, BUILD, CHICKEN, CLICK, FLEE, COLLECT, CARRY, DONE };

    static Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    // A click on the shown button, `spacing` frames at least after the last one.
    bool Clicked(Ostrel::Controls::CBaseControl* control, int spacing = 10)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!IsControlShown(button) || m_frame - m_lastClick < spacing) {
            return false;
        }
        m_lastClick = m_frame;
        button->Click();
        return true;
    }

    // One drag of the villager onto the object, `at` frames into it. True once it is over.
    bool DragStep(CKXLevel& level, const KXObjects::IGameObject& target, int32_t id, int at)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        if (unit == nullptr) {
            return true;
        }
        const Ostrel::Geometry::CPoint to = Centre(level, target);
        switch (at) {
        case 0:
            m_from = Centre(level, *unit);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 7:
            PushMouse(SDL_MOUSEMOTION, to.x, to.y);
            break;
        case 10:
            PushMouse(SDL_MOUSEMOTION, to.x + 1, to.y);
            break;
        case 13:
            PushMouse(SDL_MOUSEBUTTONUP, to.x + 1, to.y);
            break;
        case 15:
            if (const int32_t pattern = PatternOf(level, id); pattern != 0) {
                m_given.insert(pattern);
            }
            break;
        default:
            break;
        }
        return at >= 20;
    }

    // The two builders are kept at it: an idle one is dragged onto the site again.
    void KeepBuilding(CKXLevel& level, KXObjects::CKXBuilding& house)
    {
        if (m_drag >= 0) {
            if (DragStep(level, house, kVillagers[m_dragUnit], m_frame - m_drag)) {
                m_drag = -1;
            }
            return;
        }
        for (int index = 0; index < 2; ++index) {
            auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kVillagers[index]).get());
            const bool idle = unit != nullptr && unit->GetCommand() == nullptr && unit->GetRequestedPattern() == nullptr;
            if (idle && house.IsUnderConstruction()) {
                m_drag = m_frame;
                m_dragUnit = index;
                return;
            }
        }
    }

    void Step(CKXLevel& level) override
    {
        auto* hens = dynamic_cast<KXObjects::CKXHenHouse*>(level.GetObjectByID(HEN_HOUSE).get());
        KXObjects::CKXEggManager* eggs = KXObjects::FindEggManager(&level);
        if (hens == nullptr || eggs == nullptr) {
            report << "no hen house or egg manager\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case LOOK:
            if (m_frame < 5) {
                return;
            }
            report << "hen house hidden " << !hens->IsVisible() << " nesting areas "
                   << (eggs->GetPositionSet() != nullptr ? eggs->GetPositionSet()->entries.size() : 0) << "\n";
            // The script's offer: the hen house goes on sale over its plot, brought into view.
            level.GetShop()->UnlockItem(EShopItems::SHOP_HEN_HOUSE);
            level.GetShop()->SetItemVisible(EShopItems::SHOP_HEN_HOUSE, true);
            level.SetCamera(300, 500);
            // Two villagers walk over to the plot, as the player would have them.
            for (int index = 0; index < 2; ++index) {
                if (auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kVillagers[index]).get())) {
                    unit->PlaceAt({560.0f + 60.0f * static_cast<float>(index), 980.0f});
                }
            }
            m_phase = OFFER;
            return;
        case OFFER:
            if (IsControlShown(hens->GetBuyPanel().panel.get())) {
                report << "offered with its buy button\n";
                m_phase = BUY;
            }
            return;
        case BUY:
            if (Clicked(hens->GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId))) {
                m_phase = CONFIRM;
            }
            return;
        case CONFIRM: {
            KXMenu::CTerraShopPopupDlg* popup =
                level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
            // The popup fades out half a second after the buy button's click unless the mouse
            // rests on it: its own button is taken as soon as it shows.
            if (popup != nullptr && Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY), 1)) {
                return;
            }
            if (hens->IsUnderConstruction() && m_frame - m_lastClick > 5) {
                report << "site shown, silent " << !hens->GetObjectSound()->IsEnabled() << "\n";
                m_phase = BUILD;
            }
            return;
        }
        case BUILD:
            // Both villagers are dragged onto the site, then kept at it.
            if (m_firstDrags < 2) {
                if (m_drag < 0) {
                    m_drag = m_frame;
                }
                if (DragStep(level, *hens, kVillagers[m_firstDrags], m_frame - m_drag)) {
                    m_drag = -1;
                    ++m_firstDrags;
                }
                return;
            }
            if (hens->GetConstructionState() != KXObjects::CKXBuilding::STATE_BUILT) {
                KeepBuilding(level, *hens);
                return;
            }
            if (m_drag >= 0 && !DragStep(level, *hens, kVillagers[m_dragUnit], m_frame - m_drag)) {
                return;
            }
            report << "built with its build pattern " << m_given.count(EPatternID::PATTERN_BUILD_HEN_HOUSE) << "\n";
            // Chickens lay soon in the test.
            CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorX = 3.0f;
            CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorY = 4.0f;
            level.BuyShopItem(EShopItems::SHOP_CHICKEN);
            m_phase = CHICKEN;
            return;
        case CHICKEN: {
            KXObjects::CKXChick* chick = FindChick(level);
            if (chick == nullptr) {
                return;
            }
            if (m_states.empty()) {
                const Ostrel::Geometry::CPoint at = chick->GetLocation();
                report << "heard " << hens->GetObjectSound()->IsEnabled() << "\n";
                report << "bought chicken in a nesting area " << InNest(*eggs, at) << "\n";
            }
            m_states.insert(chick->GetState());
            if (eggs->GetEggCount() > 0 && chick->GetState() == KXObjects::CKXChick::STATE_STAND) {
                report << "laid an egg after walking " << m_states.count(KXObjects::CKXChick::STATE_WALK) << " pecking "
                       << m_states.count(KXObjects::CKXChick::STATE_PECK) << " nesting "
                       << m_states.count(KXObjects::CKXChick::STATE_NEST) << "\n";
                // One egg is enough: the chicken lays no more while it is watched.
                chick->SetEggTimer(1.0e6f);
                m_phase = CLICK;
                m_at = m_frame;
            }
            return;
        }
        case CLICK: {
            // A player's click: over the chicken, then pressed and let go before the next frame.
            KXObjects::CKXChick* chick = FindChick(level);
            if (chick == nullptr || m_frame - m_at < 3) {
                return;
            }
            const Ostrel::Geometry::CPoint at = Centre(level, *chick);
            PushMouse(SDL_MOUSEMOTION, at.x, at.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
            PushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
            m_phase = FLEE;
            m_at = m_frame;
            return;
        }
        case FLEE: {
            KXObjects::CKXChick* chick = FindChick(level);
            if (chick != nullptr && chick->GetState() == KXObjects::CKXChick::STATE_FLEE) {
                report << "clicked chicken flees, clucking " << level.GetData()->IsSoundPlaying(KXData::CHICKEN_CLICK)
                       << "\n";
                m_phase = COLLECT;
                m_at = m_frame;
                // Out of the collector's way.
                PushMouse(SDL_MOUSEMOTION, 840, 30);
            } else if (m_frame - m_at > 20) {
                // The click fell where the chicken no longer was: the player clicks again.
                m_phase = CLICK;
                m_at = m_frame;
                ++m_clicks;
                if (m_clicks > 5) {
                    report << "the chicken never fled\n";
                    Finish();
                }
            }
            return;
        }
        case COLLECT:
            // A villager, fetched from wherever it went and let alone by the decision maker, is
            // dropped on the hen house and goes for the eggs.
            if (m_drag < 0) {
                auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kVillagers[0]).get());
                if (unit == nullptr) {
                    return;
                }
                ScreenTest::HoldDecisionMaker(level);
                unit->CancelCommand();
                const KXObjects::SObjectRect bounds = hens->GetBounds();
                unit->PlaceAt({static_cast<float>(bounds.left + bounds.right) / 2.0f, static_cast<float>(bounds.bottom + 30)});
                m_drag = m_frame + 2;
                m_stock = level.GetFoodStorage().GetUsedAmount();
                return;
            }
            if (m_frame >= m_drag && DragStep(level, *hens, kVillagers[0], m_frame - m_drag)) {
                m_drag = -1;
                const int32_t pattern = PatternOf(level, kVillagers[0]);
                // A drag the busy program swallowed is made again.
                if (pattern != EPatternID::PATTERN_FIND_EGGS && ++m_collectDrags < 5) {
                    return;
                }
                report << "dropped on the hen house " << pattern << "\n";
                m_phase = CARRY;
            }
            return;
        case CARRY: {
            auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kVillagers[0]).get());
            if (unit == nullptr) {
                return;
            }
            if (unit->GetCarryItem() == ECarryItem::CARRY_EGG) {
                m_carried = true;
            }
            if (m_carried && unit->GetCarryItem() == ECarryItem::CARRY_NOTHING) {
                report << "carried an egg to the storage " << (level.GetFoodStorage().GetUsedAmount() > m_stock) << "\n";
                m_phase = DONE;
                Finish();
            }
            return;
        }
        case DONE:
            return;
        }
    }

    static KXObjects::CKXChick* FindChick(CKXLevel& level)
    {
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        level.CollectObjects(objects);
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            if (auto* chick = dynamic_cast<KXObjects::CKXChick*>(object.get())) {
                return chick;
            }
        }
        return nullptr;
    }

    static bool InNest(const KXObjects::CKXEggManager& eggs, Ostrel::Geometry::CPoint at)
    {
        for (const CRandomPosManager::SEntry& entry : eggs.GetPositionSet()->entries) {
            const KXObjects::SObjectRect& box = entry.shape.GetBounds();
            if (at.x >= box.left - 16 && at.x <= box.right + 16 && at.y >= box.top - 16 && at.y <= box.bottom + 16) {
                return true;
            }
        }
        return false;
    }

    static constexpr int32_t kVillagers[2] = {5001, 5002};

    EPhase m_phase = LOOK;
    int m_drag = -1;
    int m_dragUnit = 0;
    int m_firstDrags = 0;
    int m_lastClick = -100;
    int m_at = 0;
    int m_clicks = 0;
    int m_collectDrags = 0;
    float m_stock = 0.0f;
    bool m_carried = false;
    std::set<int32_t> m_given;
    std::set<int32_t> m_states;
    Ostrel::Geometry::CPoint m_from{};
};

TEST(FarmAnimalsRunTest, TheHenHouseIsBoughtAndBuiltAndABoughtChickenLaysInItsNestingArea)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CFarmProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "hen house hidden 1 nesting areas 2\n"
                          "offered with its buy button\n"
                          "site shown, silent 1\n"
                          "built with its build pattern 1\n"
                          "heard 1\n"
                          "bought chicken in a nesting area 1\n"
                          "laid an egg after walking 1 pecking 1 nesting 1\n"
                          "clicked chicken flees, clucking 1\n"
                          "dropped on the hen house 101\n"
                          "carried an egg to the storage 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// The cow house and the sheep fold, bought from their buy buttons and built by a dragged villager:
// the cow house's first cow comes with it and a second from the shop, milk comes up to the cows'
// number, a click on a cow moos and a dragged villager fetches the milk; a villager dragged onto
// the sheep fold makes wool.
class CCowHouseProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
    enum EPhase { LOOK, BUY_COWS, BUILD_COWS, MILK, QUIET, MOO, FETCH, FETCHED, BUY_SHEEP, BUILD_SHEEP, WOOL };

    void Play(CKXLevel& level) override
    {
        auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level.GetObjectByID(KOROVNIK).get());
        auto* sheep = dynamic_cast<KXObjects::CKXSheepFold*>(level.GetObjectByID(SHEEPFOLD).get());
        if (cows == nullptr || sheep == nullptr) {
            report << "no cow house or sheep fold\n";
            Finish();
            return;
        }
        KXObjects::CKXBaseCrop* milk = cows->GetCrop();
        if (milk != nullptr && milk->current > cows->GetCowCount()) {
            m_overCows = true;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            m_villagers = ScreenTest::CollectVillagers(level);
            if (m_villagers.empty() || milk == nullptr) {
                report << "no villagers or no milk\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            level.AddMoney(5000, false);
            level.SetTechpoints(100.0f);
            // The script's offer: both go on sale over their plots, the cow house brought into view.
            for (const int32_t item : {EShopItems::SHOP_KOROVNIK, EShopItems::SHOP_SHEEPFOLD}) {
                level.GetShop()->UnlockItem(item);
                level.GetShop()->SetItemVisible(item, true);
            }
            level.SetCamera(2100, 350);
            cows->SetBuildVolume(2);
            sheep->SetBuildVolume(2);
            // The cows give milk soon in the test.
            CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorX = 1.0f;
            CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorY = 2.0f;
            for (const std::unique_ptr<KXObjects::CKXKorovnik::CowPlace>& place : cows->GetPlaces()) {
                place->ResetMilkTimer();
            }
            Villager(0).SetAge(30.0f);
            Villager(0).AddSkillPoints(ESkill::SKILL_BUILDER, 20);
            Next(BUY_COWS);
            return;
        case BUY_COWS:
            if (Buy(level, *cows, EShopItems::SHOP_KOROVNIK)) {
                report << "cow house bought: visible " << cows->IsVisible() << " state " << cows->GetConstructionState()
                       << " cows " << cows->GetCowCount() << "\n";
                Next(BUILD_COWS);
            }
            return;
        case BUILD_COWS:
            // A villager dropped on the site is sent to build it and builds it.
            if (!m_dropped) {
                if (Drag(level, Villager(0), *cows)) {
                    report << "dropped on the site: " << Answer(Villager(0)) << "\n";
                    m_dropped = true;
                }
                return;
            }
            if (cows->GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT ||
                GaveUp("the cow house was never built", BUILD_COWS)) {
                if (cows->GetConstructionState() != KXObjects::CKXBuilding::STATE_BUILT) {
                    cows->CompleteConstruction();
                }
                Villager(0).CancelCommand();
                m_dropped = false;
                report << "cow house built: state " << cows->GetConstructionState() << " cows " << cows->GetCowCount()
                       << "\n";
                level.BuyShopItem(EShopItems::SHOP_COW_1);
                report << "a cow bought: cows " << cows->GetCowCount() << "\n";
                Next(MILK);
            }
            return;
        case MILK:
            if (milk->current >= 2) {
                // Enough milk: the cows stay quiet from now on, so that only the click moos.
                CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorX = 1.0e5f;
                CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorY = 1.0e5f + 1.0f;
                m_quietFrom = level.GetGameTime();
                Next(QUIET);
            }
            return;
        case QUIET:
            // Every cow has mooed once more and reset its timer to the long interval.
            if (level.GetGameTime() - m_quietFrom > 4.0f && !level.GetData()->IsSoundPlaying(KXData::COW_MOO)) {
                report << "milk " << milk->current << " with " << cows->GetCowCount() << " cows, ever more than the cows "
                       << m_overCows << "\n";
                Next(MOO);
            }
            return;
        case MOO:
            if (m_at == 0) {
                // A player's click on the first cow: over it, pressed and let go before the next frame.
                const KXObjects::SObjectRect& box = cows->GetPlaces().front()->cowView.GetBounds();
                const Ostrel::Geometry::CPoint at =
                    level.MapToScreen((box.left + box.right) / 2, (box.top + box.bottom) / 2);
                ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, at.x, at.y);
                ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
                ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
            } else if (level.GetData()->IsSoundPlaying(KXData::COW_MOO)) {
                report << "the clicked cow moos\n";
                ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, 840, 30);
                Next(FETCH);
            } else if (m_at > 30) {
                report << "the clicked cow is silent: alpha " << cows->GetAlpha() << " hovered " << cows->IsHovered()
                       << " hoverable " << cows->IsHoverAble() << " buy panel "
                       << IsControlShown(cows->GetBuyPanel().panel.get()) << "\n";
                Next(FETCH);
            }
            return;
        case FETCH:
            if (Drag(level, Villager(0), *cows)) {
                report << "dropped on the cow house: " << Answer(Villager(0)) << "\n";
                Next(FETCHED);
            }
            return;
        case FETCHED:
            if (GaveUp("the milk was never fetched", BUY_SHEEP)) {
                return;
            }
            if (milk->current < 2) {
                report << "a villager fetched the milk\n";
                Villager(0).CancelCommand();
                level.SetCamera(2200, 900);
                Next(BUY_SHEEP);
            }
            return;
        case BUY_SHEEP:
            if (Buy(level, *sheep, EShopItems::SHOP_SHEEPFOLD)) {
                report << "sheep fold bought: state " << sheep->GetConstructionState() << "\n";
                m_given.clear();
                Next(BUILD_SHEEP);
            }
            return;
        case BUILD_SHEEP:
            // The same for the sheep fold.
            if (!m_dropped) {
                if (Drag(level, Villager(0), *sheep)) {
                    report << "dropped on the site: " << Answer(Villager(0)) << "\n";
                    m_dropped = true;
                }
                return;
            }
            if (sheep->GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT ||
                GaveUp("the sheep fold was never built", BUILD_SHEEP)) {
                if (sheep->GetConstructionState() != KXObjects::CKXBuilding::STATE_BUILT) {
                    sheep->CompleteConstruction();
                }
                Villager(0).CancelCommand();
                report << "sheep fold built: state " << sheep->GetConstructionState() << "\n";
                Next(WOOL);
            }
            return;
        case WOOL:
            if (Drag(level, Villager(0), *sheep)) {
                report << "dropped on the sheep fold: " << Answer(Villager(0)) << ", heard "
                       << sheep->GetObjectSound()->IsEnabled() << "\n";
                Finish();
            }
            return;
        }
    }

    float m_quietFrom = 0.0f;
    bool m_overCows = false;
    bool m_dropped = false;
};

TEST(FarmAnimalsRunTest, TheCowHouseAndTheSheepFoldAreBoughtBuiltAndWorked)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CCowHouseProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "cow house bought: visible 1 state 1 cows 0\n"
                          "dropped on the site: 32\n"
                          "cow house built: state 2 cows 1\n"
                          "a cow bought: cows 2\n"
                          "milk 2 with 2 cows, ever more than the cows 0\n"
                          "the clicked cow moos\n"
                          "dropped on the cow house: 75\n"
                          "a villager fetched the milk\n"
                          "sheep fold bought: state 1\n"
                          "dropped on the site: 47\n"
                          "sheep fold built: state 2\n"
                          "dropped on the sheep fold: 82, heard 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// The farm as a save keeps it: each chicken's state and egg timer, the eggs where they lie, the
// cows in their places, their milk timers and the milk. The timers go as numbers, the rest as text.
struct SFarmState {
    std::string text;
    std::vector<float> timers;
};

SFarmState FarmState(CKXLevel& level)
{
    SFarmState state;
    std::ostringstream out;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    std::vector<std::pair<int32_t, int32_t>> eggs;
    int chickens = 0;
    std::string states;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (auto* chick = dynamic_cast<KXObjects::CKXChick*>(object.get())) {
            ++chickens;
            states += " " + std::to_string(chick->GetState());
            state.timers.push_back(chick->GetEggTimer());
        } else if (dynamic_cast<KXObjects::CKXEgg*>(object.get()) != nullptr && object->IsActive()) {
            const Ostrel::Geometry::CPoint at = object->GetLocation();
            eggs.emplace_back(at.x, at.y);
        }
    }
    std::sort(eggs.begin(), eggs.end());
    out << "chickens " << chickens << " in states" << states << "\neggs";
    for (const auto& [x, y] : eggs) {
        out << " (" << x << ", " << y << ")";
    }
    out << "\n";
    if (auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level.GetObjectByID(KOROVNIK).get())) {
        out << "cow house state " << cows->GetConstructionState() << " cows " << cows->GetCowCount() << " milk "
            << (cows->GetCrop() != nullptr ? cows->GetCrop()->current : -1) << " places";
        for (const std::unique_ptr<KXObjects::CKXKorovnik::CowPlace>& place : cows->GetPlaces()) {
            out << " " << place->placeNumber << ":" << place->hasCow;
            state.timers.push_back(place->milkTimer);
        }
        out << "\n";
    }
    state.text = out.str();
    return state;
}

void WriteFarmState(const SFarmState& state, const char* name)
{
    std::ostringstream out;
    out << state.text;
    for (const float timer : state.timers) {
        out << timer << "\n";
    }
    OstrelTest::WriteBytes(std::filesystem::current_path() / name, OstrelTest::Bytes(out.str()));
}

// Two chickens, two eggs by the nests and the cow house with two cows, then Ctrl+S and a quit (which
// saves once more as it leaves); the farm as it was at the end goes to "saved.txt".
class CFarmSaveProbe final : public ScreenTest::CFrameProbe {
    void Step(CKXLevel& level) override
    {
        auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level.GetObjectByID(KOROVNIK).get());
        KXObjects::CKXEggManager* eggs = KXObjects::FindEggManager(&level);
        if (cows == nullptr || eggs == nullptr) {
            report << "no cow house or egg manager\n";
            Finish();
            return;
        }
        if (m_frame == 5) {
            level.AddMoney(5000, false);
            level.BuyShopItem(EShopItems::SHOP_CHICKEN);
            level.BuyShopItem(EShopItems::SHOP_CHICKEN);
            eggs->AddEgg(640, 900);
            eggs->AddEgg(780, 905);
            level.BuyShopItem(EShopItems::SHOP_KOROVNIK);
            cows->CompleteConstruction();
        } else if (m_frame == 10) {
            level.BuyShopItem(EShopItems::SHOP_COW_1);
        } else if (m_frame == 20) {
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        } else if (m_frame == 23) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        } else if (m_frame == 30) {
            WriteFarmState(FarmState(level), "saved.txt");
            Finish();
        }
    }
};

// The continued farm at its first running frame goes to "continued.txt".
class CFarmContinueProbe final : public ScreenTest::CFrameProbe {
    void Step(CKXLevel& level) override
    {
        WriteFarmState(FarmState(level), "continued.txt");
        Finish();
    }
};

// The text lines of a farm state, and its timers after them.
std::pair<std::string, std::vector<float>> ReadFarmState(const std::filesystem::path& file)
{
    std::istringstream in(OstrelTest::ReadText(file));
    std::string text;
    std::vector<float> timers;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 || line[0] == '-')) {
            timers.push_back(std::stof(line));
        } else {
            text += line + "\n";
        }
    }
    return {text, timers};
}

TEST(FarmAnimalsRunTest, ChickensEggsAndCowsComeBackAsTheyWereSavedByCtrlS)
{
    namespace fs = std::filesystem;
    // The debug keys' settings, for Ctrl+S.
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CFarmSaveProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.report << run.log;
    const auto [saved, savedTimers] = ReadFarmState(folder / "saved.txt");
    EXPECT_NE(saved.find("chickens 2 in states"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cow house state 2 cows 2 milk 0 places 3:1 2:1 1:0\n"), std::string::npos) << saved;

    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CFarmContinueProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << continued.report << continued.log;
    const auto [again, againTimers] = ReadFarmState(folder / "continued.txt");
    // The chickens stand after loading, whatever they were doing.
    std::string expected = saved;
    const size_t states = expected.find(" in states") + 10;
    expected.replace(states, expected.find('\n') - states, " 0 0");
    EXPECT_EQ(again, expected) << continued.log;
    ASSERT_EQ(againTimers.size(), savedTimers.size()) << again;
    // The continued game's first frame has run its timers on by one step.
    for (size_t index = 0; index < savedTimers.size(); ++index) {
        EXPECT_NEAR(againTimers[index], savedTimers[index], 0.5f) << index;
    }
}

} // namespace

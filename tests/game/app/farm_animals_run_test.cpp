// The program's own new game on the demo data set, played with SDL events: the hen house, offered
// over its plot, is bought from its buy button and built by two villagers dragged onto it; it is
// silent while it is built and heard once it stands. A chicken bought in the shop stands in a
// nesting area, walks, pecks, nests and lays an egg.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/controls/Button.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

void PushMouse(uint32_t type, int x, int y)
{
    SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

bool IsShown(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
}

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

class CFarmProbe final : public ScreenTest::CFrameProbe {
protected:
    double TimeOut() const override { return 200.0; }

private:
    enum EPhase { LOOK, OFFER, BUY, CONFIRM, BUILD, CHICKEN, DONE };

    static Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    bool Clicked(Ostrel::Controls::CBaseControl* control)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!IsShown(button) || m_frame - m_lastClick < 10) {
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
            if (IsShown(hens->GetBuyPanel().panel.get())) {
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
            if (popup != nullptr && Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY))) {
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
                          "laid an egg after walking 1 pecking 1 nesting 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace

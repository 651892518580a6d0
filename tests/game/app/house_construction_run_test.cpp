// The program's own new game on the demo data set, played with SDL events: the first house stands,
// the second waits hidden behind its buy button, and three villagers live in room for five. Once the
// potatoes are in, the script offers the second house; buying it shows the site with its materials
// and its progress bar. Two villagers dragged onto the site build it: each gets the house's build
// pattern, the stage views step, the walk grid takes the house at half, and completion brings the
// camera and the sound (while the player rests), hides the pile and raises the limit to eight.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/controls/Button.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/BitMask2D.h"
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

bool HasBuildTask(CKXLevel& level)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
    for (int32_t index = 0; tasks != nullptr && index < tasks->GetTaskCount(); ++index) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = tasks->GetTask(index);
        if (dynamic_cast<const KXTasks::CKXBuildTask*>(task.get()) != nullptr &&
            task->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
            return true;
        }
    }
    return false;
}

class CHouseProbe final : public ScreenTest::CFrameProbe {
protected:
    double TimeOut() const override { return 200.0; }

private:
    enum EPhase { LOOK, OFFER, BUY, CONFIRM, DRAG, BUILD, DONE };

    static KXObjects::CKXBuilding* House(CKXLevel& level, int32_t id)
    {
        return dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(id).get());
    }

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

    void Step(CKXLevel& level) override
    {
        KXObjects::CKXBuilding* first = House(level, HOUSE_1);
        KXObjects::CKXBuilding* house = House(level, HOUSE_2);
        KXObjects::IGameObject* pile = level.GetObjectByID(HOUSE_2_MATER).get();
        if (first == nullptr || house == nullptr || pile == nullptr) {
            report << "no houses\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case LOOK:
            if (m_frame < 5) {
                return;
            }
            report << "house 1 built " << (first->IsVisible() && first->GetConstructionState() == 2) << "\n";
            report << "house 2 hidden " << !house->IsVisible() << " pile hidden " << !pile->IsVisible() << "\n";
            report << "villagers " << level.GetUnitCount() << "/" << level.GetUnitCapacity() << "\n";
            m_phase = OFFER;
            return;
        case OFFER:
            // The potato task done, as its debug key does it.
            if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
                tasks != nullptr && tasks->GetTaskCount() > 0 && !HasBuildTask(level) &&
                tasks->GetTask(0)->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
                tasks->CompleteTask(0);
            }
            if (IsShown(house->GetBuyPanel().panel.get()) && HasBuildTask(level)) {
                report << "offered with its buy button\n";
                m_phase = BUY;
            }
            return;
        case BUY:
            if (Clicked(house->GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId))) {
                m_phase = CONFIRM;
            }
            return;
        case CONFIRM: {
            KXMenu::CTerraShopPopupDlg* popup =
                level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
            if (popup != nullptr && Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY))) {
                return;
            }
            if (house->IsVisible() && house->GetConstructionState() == 1 && m_frame - m_lastClick > 5) {
                report << "site shown " << house->IsConstructionBegun() << " pile " << pile->IsVisible() << " bar "
                       << IsShown(house->GetBarPanel().panel.get()) << " state " << house->GetCurrentState() << "\n";
                m_phase = DRAG;
                m_dragFrame = m_frame;
            }
            return;
        }
        case DRAG:
            Drag(level, *house);
            return;
        case BUILD:
            Watch(level, *house, *pile);
            return;
        case DONE:
            return;
        }
    }

    static int32_t PatternOf(CKXLevel& level, int32_t id)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        const KXPatterns::CBasePattern* pattern =
            unit != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand()) : nullptr;
        if (pattern == nullptr && unit != nullptr) {
            pattern = unit->GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    // One drag of the villager onto the site, `at` frames into it: over the villager, pressed,
    // carried over the site, dropped. True once it is over.
    bool DragStep(CKXLevel& level, KXObjects::CKXBuilding& house, int32_t id, int at)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        if (unit == nullptr) {
            return true;
        }
        const Ostrel::Geometry::CPoint target = Centre(level, house);
        switch (at) {
        case 0:
            m_from = Centre(level, *unit);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 7:
            PushMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 10:
            PushMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 13:
            PushMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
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

    // Two villagers, one after the other, onto the site.
    void Drag(CKXLevel& level, KXObjects::CKXBuilding& house)
    {
        const int at = m_frame - m_dragFrame;
        const int round = at / 21;
        if (round < 2) {
            DragStep(level, house, kBuilders[round], at % 21);
            return;
        }
        m_phase = BUILD;
    }

    // A builder whose work step is over is dragged onto the site again, as a player keeps them at it.
    void KeepBuilding(CKXLevel& level, KXObjects::CKXBuilding& house)
    {
        if (m_redrag >= 0) {
            if (DragStep(level, house, kBuilders[m_redragUnit], m_frame - m_redrag)) {
                m_redrag = -1;
            }
            return;
        }
        for (int index = 0; index < 2; ++index) {
            auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kBuilders[index]).get());
            const bool idle = unit != nullptr && unit->GetCommand() == nullptr && unit->GetRequestedPattern() == nullptr;
            if (idle && house.IsUnderConstruction()) {
                m_redrag = m_frame;
                m_redragUnit = index;
                return;
            }
        }
    }

    void Watch(CKXLevel& level, KXObjects::CKXBuilding& house, KXObjects::IGameObject& pile)
    {
        m_states.insert(house.GetCurrentState());
        if (house.GetConstructionState() != 2) {
            KeepBuilding(level, house);
        }
        if (house.GetProgress() >= 0.5f && !m_halfSeen && m_frame > m_halfFrame + 30) {
            if (m_halfFrame < 0) {
                m_halfFrame = m_frame;
            } else {
                const KXObjects::SObjectRect bounds = house.GetBounds();
                const int column = (bounds.left + bounds.right) / 2 / 16;
                const int row = ((bounds.top + bounds.bottom) / 2 + 20) / 16;
                report << "walk grid takes it at half "
                       << (level.GetWalkGrid() != nullptr && level.GetWalkGrid()->IsBlocked(column, row)) << "\n";
                m_halfSeen = true;
            }
        }
        if (house.GetConstructionState() != 2) {
            return;
        }
        if (!m_builtSeen) {
            m_builtSeen = true;
            m_builtFrame = m_frame;
            report << "the house's build pattern given " << m_given.count(EPatternID::PATTERN_BUILD_HOUSE_2) << "\n";
            // The camera and the sound come only while the player has left the camera alone: a
            // drag of the last second (picking under the mouse) holds them back.
            const bool ceremony = level.GetCameraMode() == CKXLevel::CAMERA_GO_TO_LOCKED &&
                                  level.GetData()->IsSoundPlaying(KXData::BUILD_COMPLETE);
            report << "built: ceremony as the player rests " << (ceremony == level.IsCameraResting())
                   << " pile hidden " << !pile.IsVisible()
                   << " stages seen " << m_states.size() << "\n";
        }
        if (m_frame - m_builtFrame > 20) {
            report << "villagers " << level.GetUnitCount() << "/" << level.GetUnitCapacity() << "\n";
            m_phase = DONE;
            Finish();
        }
    }

    static constexpr int32_t kBuilders[2] = {5001, 5002};

    EPhase m_phase = LOOK;
    int m_redrag = -1;
    int m_redragUnit = 0;
    std::set<int32_t> m_given;
    int m_lastClick = -100;
    int m_dragFrame = 0;
    int m_halfFrame = -1;
    int m_builtFrame = 0;
    bool m_halfSeen = false;
    bool m_builtSeen = false;
    std::set<int32_t> m_states;
    Ostrel::Geometry::CPoint m_from{};
};

TEST(HouseConstructionRunTest, TheSecondHouseIsBoughtBuiltByTwoVillagersAndRaisesTheLimit)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CHouseProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "house 1 built 1\n"
                          "house 2 hidden 1 pile hidden 1\n"
                          "villagers 3/5\n"
                          "offered with its buy button\n"
                          "site shown 1 pile 1 bar 1 state 4\n"
                          "walk grid takes it at half 1\n"
                          "the house's build pattern given 1\n"
                          "built: ceremony as the player rests 1 pile hidden 1 stages seen 4\n"
                          "villagers 3/8\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace

// The program's own new game on the demo data set, played with SDL events: the mill stands built
// with its blades and platform, and the mouse resting over it shows its tool tip. With a full slot
// of flour in the store the heap beside it shows its last frame; set burning, the mill sends the
// next dragged villager to its fire, and its ambient sound follows its activity.
// Once the science base is bought a villager dragged onto the science house researches and "+n"
// signs rise; while the house burns its tech points fall by one an interval.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/KXScienceHouse.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/ObjectShape.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CKXMill;
using KXObjects::CKXMillFlourHeap;
using KXObjects::CKXScienceHouse;
using OstrelTest::PushMouse;

int32_t PatternOf(const CKXUnit& unit)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    if (pattern == nullptr) {
        pattern = unit.GetRequestedPattern();
    }
    return pattern != nullptr ? pattern->GetPatternId() : 0;
}

int32_t HeapFrame(const CKXMillFlourHeap& heap)
{
    const KXObjects::CGameObjectState* state = heap.GetCurrentStatePtr();
    return state != nullptr && !state->viewShapes.empty() ? state->viewShapes.front().GetFrame() : -1;
}

class CProductionProbe final : public ScreenTest::CStepClockProbe {
protected:
    double TimeOut() const override { return 240.0; }

private:
    enum EPhase { LOOK, HOVER, FLOUR, FIRE, RESEARCH, BURN, DONE };

    // The mill and the science house on the screen, whatever the script's camera did.
    static constexpr int kMillCameraX = 1900;
    static constexpr int kMillCameraY = 450;
    static constexpr int kHouseCameraX = 1700;
    static constexpr int kHouseCameraY = 400;

    CKXUnit* Villager(CKXLevel& level, int index) const
    {
        return dynamic_cast<CKXUnit*>(level.GetObjectByID(5001 + index).get());
    }

    // One drag of the villager from (fromX, fromY) onto the map point, `at` frames into it. True once
    // it is over.
    bool DragStep(CKXLevel& level, CKXUnit& unit, float fromX, float fromY, int toX, int toY, int at)
    {
        const Ostrel::Geometry::CPoint target = level.MapToScreen(toX, toY);
        switch (at) {
        case 0:
            unit.CancelCommand();
            unit.PlaceAt({fromX, fromY});
            break;
        case 1: {
            const KXObjects::SObjectRect bounds = unit.GetBounds();
            m_from = level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        }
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
        default:
            break;
        }
        return at >= 20;
    }

    // Drags the villager again and again until it has the pattern, as a player does when the busy
    // program swallowed a drag; true once it has it.
    bool DragUntil(CKXLevel& level, CKXUnit& unit, float fromX, float fromY, int toX, int toY, int32_t pattern)
    {
        const int at = m_frame - m_phaseFrame;
        if (PatternOf(unit) == pattern) {
            return true;
        }
        if (at < 400) {
            DragStep(level, unit, fromX, fromY, toX, toY, at % 40);
        }
        return false;
    }

    void Next(EPhase phase)
    {
        m_phase = phase;
        m_phaseFrame = m_frame + 1;
    }

    void Step(CKXLevel& level) override
    {
        auto* mill = dynamic_cast<CKXMill*>(level.GetObjectByID(MILL).get());
        auto* house = dynamic_cast<CKXScienceHouse*>(level.GetObjectByID(SCIENCE_HOUSE).get());
        KXObjects::IGameObject* blades = level.GetObjectByID(MILL_BLADES).get();
        if (mill == nullptr || house == nullptr || blades == nullptr || Villager(level, 2) == nullptr) {
            report << "no mill, science house or villagers\n";
            Finish();
            return;
        }
        if (m_heap == nullptr) {
            m_heap = dynamic_cast<CKXMillFlourHeap*>(level.FindObjectByName("MILL_FLOUR_HEAP").get());
        }
        const int at = m_frame - m_phaseFrame;
        switch (m_phase) {
        case LOOK:
            if (m_frame < 60) {
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            report << "mill built " << mill->IsComplete() << " blades " << blades->IsVisible() << " tool tip "
                   << mill->HasToolTip() << " heap " << (m_heap != nullptr) << "\n";
            Next(HOVER);
            return;
        case HOVER: {
            level.SetCamera(kMillCameraX, kMillCameraY);
            const Ostrel::Geometry::CPoint over = level.MapToScreen(2330, 730);
            if (at % 30 == 2) {
                PushMouse(SDL_MOUSEMOTION, over.x + (at / 30) % 2, over.y);
            }
            const bool shown = KXObjects::Balloons::IsCurrent(&level, mill->GetBalloon().get());
            if (shown || at > 1200) {
                report << "the mouse over the mill shows its tool tip " << shown << "\n";
                Next(FLOUR);
            }
            return;
        }
        case FLOUR: {
            // A full slot of flour in the store: the heap shows its last frame at the next draw.
            if (at == 0) {
                const int32_t slot = level.GetFoodStorage().GetSlotSize();
                level.GetFoodStorage().Add(EFoodItem::FOOD_FLOUR, slot);
                return;
            }
            if ((m_heap != nullptr && HeapFrame(*m_heap) == 4) || at > 600) {
                report << "the heap shows a full slot of flour " << (m_heap != nullptr && HeapFrame(*m_heap) == 4)
                       << "\n";
                const CAmbientSound* sound = mill->GetObjectSound();
                m_soundWhileActive = sound != nullptr && sound->IsEnabled() && mill->IsActive();
                mill->SetOnFire(CDef::Get(KXDef::FIRE_MILL_ITER).intValue);
                Next(FIRE);
            }
            return;
        }
        case FIRE: {
            level.SetCamera(kMillCameraX, kMillCameraY);
            CKXUnit& fighter = *Villager(level, 2);
            const bool fighting =
                DragUntil(level, fighter, 2330.0f, 880.0f, 2330, 760, EPatternID::PATTERN_FIRE_DOWN_MILL);
            if (fighting || at > 600) {
                // Hidden, the mill is no longer active: its sound goes quiet, and comes back with it.
                mill->SetVisible(false);
                mill->Update(0.0f, level.GetGameTime());
                const CAmbientSound* sound = mill->GetObjectSound();
                const bool quiet = sound != nullptr && !sound->IsEnabled();
                mill->SetVisible(true);
                mill->Update(0.0f, level.GetGameTime());
                const bool again = sound != nullptr && sound->IsEnabled();
                report << "the fire fighter got " << (fighting ? EPatternID::PATTERN_FIRE_DOWN_MILL : 0)
                       << " sound while active " << m_soundWhileActive << " quiet while inactive " << quiet
                       << " and back " << again << "\n";
                mill->GetFire()->SetIntensity(0.0f);
                level.SetMoney(5000);
                level.SetTechpoints(100.0f);
                m_bought = level.BuyShopItem(EShopItems::SHOP_SCIENCE_BASE);
                Next(RESEARCH);
            }
            return;
        }
        case RESEARCH: {
            level.SetCamera(kHouseCameraX, kHouseCameraY);
            CKXUnit& student = *Villager(level, 1);
            m_studying = m_studying || DragUntil(level, student, 2030.0f, 600.0f, 2035, 690,
                                                 EPatternID::PATTERN_SCIENCE_TRAINING);
            CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_TECH);
            for (const auto& sign : signs != nullptr ? signs->GetItems() : std::vector<CShowItemBase>{}) {
                m_gainSign = m_gainSign || (sign.value > 0 && !sign.anchored && sign.tag == student.GetId());
            }
            if ((m_studying && m_gainSign) || at > 6000) {
                report << "base bought " << m_bought << " the student got "
                       << (m_studying ? EPatternID::PATTERN_SCIENCE_TRAINING : 0) << " +n signs " << m_gainSign
                       << "\n";
                student.CancelCommand();
                level.SetTechpoints(50.0f);
                house->SetOnFire(CDef::Get(KXDef::FIRE_SCIENCE_HOUSE_ITER).intValue);
                house->GetFire()->SetTimer(0.0f);
                m_burnStart = level.GetGameTime();
                Next(BURN);
            }
            return;
        }
        case BURN: {
            const float interval = CDef::Get(KXDef::FIRE_DECREASE_TECHPOINTS_PER_SEC).floatValue;
            const float burnt = level.GetGameTime() - m_burnStart;
            if (burnt < 10.0f * interval) {
                return;
            }
            // One at once, then one an interval: ten intervals take ten or eleven, a frame's own
            // step one more.
            const float lost = 50.0f - level.GetTechpoints();
            report << "burning " << house->GetFire()->IsBurning() << " one point per interval "
                   << (lost >= 10.0f && lost <= 12.0f) << "\n";
            m_phase = DONE;
            Finish();
            return;
        }
        case DONE:
            return;
        }
    }

    EPhase m_phase = LOOK;
    int m_phaseFrame = 0;
    CKXMillFlourHeap* m_heap = nullptr;
    bool m_soundWhileActive = false;
    bool m_bought = false;
    bool m_studying = false;
    bool m_gainSign = false;
    float m_burnStart = 0.0f;
    Ostrel::Geometry::CPoint m_from{};
};

TEST(ProductionRunTest, TheMillWorksShowsItsToolTipAndBurnsAndTheScienceHouseResearches)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CProductionProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "mill built 1 blades 1 tool tip 1 heap 1\n"
                          "the mouse over the mill shows its tool tip 1\n"
                          "the heap shows a full slot of flour 1\n"
                          "the fire fighter got 81 sound while active 1 quiet while inactive 1 and back 1\n"
                          "base bought 1 the student got 9 +n signs 1\n"
                          "burning 1 one point per interval 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace

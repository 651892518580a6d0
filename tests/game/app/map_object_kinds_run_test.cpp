// The program's own new game on the demo data set, headless, played with SDL events: a click picks
// the trash can up, the held mouse drags it over the pond's blocked ground (where it is drawn
// tinted) and lets go inside the area trigger's square, which raises the trigger's event; the pier's
// rods and the mushroom manager run beside it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AreaTrigger.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/FishingRods.h"
#include "game/world/objects/Mushrooms.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushMouse;

// Map points of the demo map: the trash can, the pond's blocked ground, the trigger's square.
constexpr int32_t kCanX = 1650;
constexpr int32_t kCanY = 1500;
constexpr int32_t kBlockedX = 2150;
constexpr int32_t kBlockedY = 1500;
constexpr int32_t kAreaX = 1900;
constexpr int32_t kAreaY = 1540;

class CKindsProbe final : public ScreenTest::CFrameProbe {
private:
    void Move(CKXLevel& level, int32_t mapX, int32_t mapY, uint32_t type = SDL_MOUSEMOTION)
    {
        const Ostrel::Geometry::CPoint point = level.MapToScreen(mapX, mapY);
        PushMouse(type, point.x, point.y);
    }

    void Step(CKXLevel& level) override
    {
        auto* can = dynamic_cast<KXObjects::CKXDragableObj*>(level.FindObjectByID(TRASH_CAN));
        auto* trigger = dynamic_cast<KXObjects::CKXAreaTrigger*>(level.FindObjectByID(AREA_TRASH_CAN_TRIGGER));
        if (can == nullptr || trigger == nullptr) {
            report << "no trash can or trigger\n";
            Finish();
            return;
        }
        switch (m_frame) {
        case 0: {
            auto* pier = dynamic_cast<KXObjects::CFishingRodsManager*>(level.FindObjectByID(FISHING_RODS));
            auto* rod = dynamic_cast<KXObjects::CFishingRod*>(level.FindObjectByID(FISHING_ROD_2));
            report << "rods " << (pier != nullptr ? pier->GetRods().size() : 0u) << " positions "
                   << (rod != nullptr && rod->GetPositionsLayout() != nullptr) << " catch "
                   << (rod != nullptr ? rod->GetCatchLength() : 0.0f) << "\n";
            report << "mushroom manager "
                   << (dynamic_cast<KXObjects::CKXMushroomManager*>(level.FindObjectByID(MUSHROOM_MANAGER)) != nullptr)
                   << "\n";
            level.SetCameraPosition(1400.0f, 1100.0f);
            break;
        }
        case 2:
            Move(level, kCanX, kCanY);
            break;
        case 4:
            Move(level, kCanX, kCanY, SDL_MOUSEBUTTONDOWN);
            break;
        case 6:
            Move(level, kCanX, kCanY, SDL_MOUSEBUTTONUP);
            break;
        case 8:
            report << "picked up " << can->IsPickedUp() << "\n";
            Move(level, kCanX, kCanY, SDL_MOUSEBUTTONDOWN);
            break;
        case 10:
            Move(level, kCanX + 30, kCanY - 30);
            break;
        case 13:
            Move(level, kBlockedX, kBlockedY);
            break;
        case 16:
            report << "dragged " << can->IsDragged() << " over blocked ground " << !can->WasDragSpotFree() << "\n";
            Move(level, kAreaX, kAreaY);
            break;
        case 19:
            report << "over free ground " << can->WasDragSpotFree() << "\n";
            Move(level, kAreaX, kAreaY, SDL_MOUSEBUTTONUP);
            break;
        case 23:
            // Within the square: the drop point is where the level reads the mouse, not the pushed pixel.
            report << "dropped inside "
                   << (std::abs(can->GetPosition().x - kAreaX) < 80.0f && std::abs(can->GetPosition().y - kAreaY) < 60.0f)
                   << " triggered "
                   << trigger->IsTriggered() << " event "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_TRASHCAN_IN_AREA)) << "\n";
            Finish();
            break;
        default:
            break;
        }
    }

};

TEST(MapObjectKindsRunTest, InjectedMouseCarriesTheTrashCanOverBlockedGroundIntoItsTrigger)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CKindsProbe>();
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "rods 3 positions 1 catch 10\n"
                      "mushroom manager 1\n"
                      "picked up 1\n"
                      "dragged 1 over blocked ground 1\n"
                      "over free ground 1\n"
                      "dropped inside 1 triggered 1 event 1\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

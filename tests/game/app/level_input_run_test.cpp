// The program's own new game on the demo data set, headless, played with SDL events: a left press on
// a villager selects it, moving the held mouse drags it and the release drops it; holding the Right
// arrow key scrolls the camera to the right, and letting it go stops it. Input quicker than a frame:
// a click on the ground whose press and release come in one frame leaves the map still, and a tap
// of "4" in one frame pauses the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>

#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/ScreenCursor.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;
using OstrelTest::PushMouse;

// Once the game screen runs: the first villager is pressed, dragged 80 pixels and dropped, then the
// Right key is held for 20 frames; each stage's outcome is written down, then the program quits.
class CInputProbe final : public ScreenTest::CFrameProbe {
private:
    void Step(CKXLevel& level) override
    {
        const Ostrel::ref_ptr<KXObjects::IGameObject> villager = level.GetObjectByID(5001);
        auto* unit = dynamic_cast<CKXUnit*>(villager.get());
        if (unit == nullptr) {
            report << "no villager\n";
            Finish();
            return;
        }
        switch (m_frame) {
        case 0: {
            // The villagers' own code makes them pickable; until it lands the test does.
            for (int32_t id = 5001; id <= 5003; ++id) {
                if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = level.GetObjectByID(id)) {
                    object->SetVisible(true);
                    object->SetHoverAble(true);
                    object->SetSelectable(true);
                    object->SetDraggable(true);
                }
            }
            const KXObjects::SObjectRect bounds = unit->GetBounds();
            const Ostrel::Geometry::CPoint point =
                level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            m_x = point.x;
            m_y = point.y;
            report << "villager on screen " << (m_x > 0 && m_x < 1024 && m_y > 66 && m_y < 620) << "\n";
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            break;
        }
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            break;
        case 6:
            report << "selected " << (level.GetSelectedUnit() == villager) << " pressed "
                   << level.GetPressTracker().pressed << "\n";
            PushMouse(SDL_MOUSEMOTION, m_x + 80, m_y + 10);
            break;
        case 10:
            report << "dragging " << level.IsDragBegun() << " " << unit->IsDragged() << "\n";
            PushMouse(SDL_MOUSEBUTTONUP, m_x + 80, m_y + 10);
            break;
        case 14:
            report << "dropped " << (!level.IsDragBegun() && !unit->IsDragged() && !level.GetPressTracker().pressed)
                   << " still selected " << (level.GetSelectedUnit() == villager) << "\n";
            m_cameraX = level.GetCameraPositionX();
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
            break;
        case 34:
            m_scrolled = level.GetCameraPositionX() - m_cameraX;
            report << "scrolled right " << (m_scrolled > 20.0f) << "\n";
            PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
            break;
        case 38:
            m_cameraX = level.GetCameraPositionX();
            break;
        case 42:
            report << "stopped " << (level.GetCameraPositionX() == m_cameraX) << "\n";
            // The placed objects' buttons sit on the map overlay, which follows the camera.
            if (CTerraMenuDesktop* overlay = level.GetMapOverlay()) {
                const Ostrel::Controls::CRect& rect = overlay->GetWindowRect();
                report << "overlay at view " << (rect.left == level.GetViewOffsetX() && rect.top == level.GetViewOffsetY())
                       << "\n";
            }
            Finish();
            break;
        default:
            break;
        }
    }

    int m_x = 0;
    int m_y = 0;
    float m_cameraX = 0.0f;
    float m_scrolled = 0.0f;
};

TEST(LevelInputRunTest, InjectedMouseAndKeysSelectDragAndDropAVillagerAndScrollTheMap)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CInputProbe>();
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "villager on screen 1\n"
                      "selected 1 pressed 1\n"
                      "dragging 1 1\n"
                      "dropped 1 still selected 1\n"
                      "scrolled right 1\n"
                      "stopped 1\n"
                      "overlay at view 1\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

// Once the game screen runs: a ground point where a held press drags the map is found; there a
// press and a release in one frame must leave the map still while the mouse moves on, and the
// cursor open; then "4" pressed and let go in one frame must open the pause menu and stop the level.
class CQuickInputProbe final : public ScreenTest::CFrameProbe {
public:
    void Update(double time, double step) override
    {
        ScreenTest::CFrameProbe::Update(time, step);
        if (m_tapFrames < 0 || m_done) {
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        const bool paused = desktop != nullptr && desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) &&
                            game->GetLevel() != nullptr && game->GetLevel()->IsPaused();
        if (paused || ++m_tapFrames > 40) {
            report << "paused by a tap " << paused << "\n";
            m_done = true;
            RequestQuit();
        }
    }

private:
    // Spots in the play area away from the panels; the first one on bare ground is used.
    static constexpr int kSpots[][2] = {{300, 300}, {700, 420}, {180, 520}, {850, 250}, {520, 560}};

    void Step(CKXLevel& level) override
    {
        ++m_stage;
        switch (m_phase) {
        case EPhase::FindGround:
            if (m_stage == 1) {
                if (m_spot == std::size(kSpots)) {
                    report << "no bare ground\n";
                    Finish();
                    return;
                }
                m_x = kSpots[m_spot][0];
                m_y = kSpots[m_spot][1];
                PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            } else if (m_stage == 4) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_stage == 7) {
                m_heldDrags = level.IsMapDrag();
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else if (m_stage == 10) {
                if (!m_heldDrags || level.IsMapDrag()) {
                    // Something there took the press: the next spot.
                    ++m_spot;
                } else {
                    report << "a held press drags the map 1\n";
                    m_phase = EPhase::QuickClick;
                }
                m_stage = 0;
            }
            break;
        case EPhase::QuickClick:
            if (m_stage == 1) {
                m_cameraX = level.GetCameraPositionX();
                m_cameraY = level.GetCameraPositionY();
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else if (m_stage == 4) {
                report << "map dragging after a quick click " << level.IsMapDrag() << "\n";
                PushMouse(SDL_MOUSEMOTION, m_x + 60, m_y + 40);
            } else if (m_stage == 7) {
                PushMouse(SDL_MOUSEMOTION, m_x + 120, m_y + 80);
            } else if (m_stage == 10) {
                const bool still =
                    level.GetCameraPositionX() == m_cameraX && level.GetCameraPositionY() == m_cameraY;
                report << "map still as the mouse moves " << still << " closed hand "
                       << (level.IsMapDragCursor() || GetEngine()->GetCursorMode() == CURSOR_MODE_HAND_HOLD) << "\n";
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_4);
                PushKey(SDL_KEYUP, SDL_SCANCODE_4);
                // The pause stops the level's frames: Update watches for it from here on.
                m_tapFrames = 0;
                m_phase = EPhase::Done;
            }
            break;
        case EPhase::Done:
            break;
        }
    }

    enum class EPhase { FindGround, QuickClick, Done };
    EPhase m_phase = EPhase::FindGround;
    int m_stage = 0;
    size_t m_spot = 0;
    bool m_heldDrags = false;
    int m_x = 0;
    int m_y = 0;
    float m_cameraX = 0.0f;
    float m_cameraY = 0.0f;
    int m_tapFrames = -1;
};

TEST(LevelInputRunTest, AClickAndAKeyTapQuickerThanAFrameAreAClickAndAPress)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CQuickInputProbe>();
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "a held press drags the map 1\n"
                      "map dragging after a quick click 0\n"
                      "map still as the mouse moves 1 closed hand 0\n"
                      "paused by a tap 1\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

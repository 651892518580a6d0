// The mini map and the gain signs in the real program on the demo data, with real mouse events: a
// new game shows its three villagers as dots and the bought buildings' icons; a click on the mini
// map sends the camera there and a drag with the button held follows; buying the bench raises its
// price as a sign that rises from (100, 100) and is gone after 4 s; the continued game draws the
// same mini map.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/place/PlaceViews.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CRect;
using OstrelTest::PushMouse;

// What the mini map drew last: the villagers' marks and the icons it shows.
std::string MiniMapSummary(CKXLevel& level)
{
    // The level fills this painter with markers at the moment of the call, so the dots are counted
    // afresh. The icons further down are read from the level's own table, with the hidden flags as
    // they stand.
    CMiniMapPainter painter(level.GetMiniMapTable(), nullptr);
    level.CollectMiniMapMarkers(painter);
    int dots = 0;
    for (const CMiniMapMarker& marker : painter.GetMarkers()) {
        dots += marker.kind == CMiniMapMarker::KIND_DOT ? 1 : 0;
    }
    std::ostringstream text;
    text << dots << " dots, icons";
    const CMiniMapIconTable* table = level.GetMiniMapTable();
    // With no table or no layer the text ends at "icons" with no names after it. Otherwise each
    // name gets a space in front and none behind, in the layer's own order.
    if (table != nullptr && table->GetLayer() != nullptr) {
        for (const PlaceSDK::CPlaceObject* icon : table->GetLayer()->m_layer->GetObjects()) {
            if (!icon->m_hidden) {
                text << " " << icon->m_name.c_str();
            }
        }
    }
    return text.str();
}

// The file goes to the process's current folder while the test reads it from its scratch folder,
// so the probe has to run with that folder as its working directory.
void WriteNotes(const std::ostringstream& notes, const char* file)
{
    OstrelTest::WriteBytes(fs::current_path() / file, OstrelTest::Bytes(notes.str()));
}

// Plays a scripted session as a state machine stepped once per frame, and writes down what it saw.
// The phases run in the order 0, 3, 4, 5, 1, 2 and not by number: first look, purchase, sign,
// click on the mini map, camera check, drag. Next() enters a phase and Finish() ends the run from
// any of them. Mouse events and the reading of their effect are kept frames apart, because an
// event pushed here comes after the current frame's update.
class CMiniMapProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        // Finish() sets the phase to -1. Frames that still run after the quit request stop here,
        // so the notes are written once.
        if (m_phase < 0) {
            return;
        }
        // The limit is on program time and is tested before the wait for the game screen, so a run
        // whose level never starts ends too, with the phase it hung in as its last note.
        if (time > 120.0) {
            Finish("timed out in phase " + std::to_string(m_phase));
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Frames before the level's clock runs or during a fade are not counted in m_frames. The
        // null test has to stay first, as the other two conditions rely on a level being there.
        if (level == nullptr || level->GetGameTime() <= 0.0f || GetEngine()->IsFadeActive()) {
            return;
        }
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = game->GetGameDesktop()->GetDownPanel();
        auto* map = dynamic_cast<CMiniMapCtrl*>(panel->FindChildByID(2510));
        if (map == nullptr) {
            Finish("no mini map");
            return;
        }
        // The rectangle is taken anew in each frame, and the mouse points below are offsets from
        // its corner, so they hold wherever the panel puts the control.
        const CRect rect = map->GetScreenRect();
        // Next() sets the counter to 0 and it is raised before the switch, so the first frame of a
        // phase entered that way sees 1.
        ++m_frames;
        switch (m_phase) {
        case 0:
            if (m_frames == 3) {
                m_notes << "mini map " << rect.Width() << "x" << rect.Height() << " at y " << rect.top << ": "
                        << MiniMapSummary(*level) << "\n";
                // Writes 1 when the panel's wrapper control and the level hand out the same list
                // object, not merely equal contents.
                m_notes << "collection wrapper " << (ShowOf(*game) == level->GetSignList(CKXLevel::SIGNS_SMALL))
                        << "\n";
                // The purchase comes before the camera is sent anywhere: BuyBench aims at where
                // the bench's button lies on the screen.
                Next(3);
            }
            break;
        case 5:
            if (m_frames == 1) {
                // A click at (40, 30) of the mini map: the map point (640, 480).
                PushMouse(SDL_MOUSEMOTION, rect.left + 40, rect.top + 30);
            } else if (m_frames == 3) {
                // The press waits two frames after the move, and the release comes one frame
                // later. The expected targets put 16 map pixels to one mini map pixel: 40 * 16 =
                // 640 and 30 * 16 = 480.
                PushMouse(SDL_MOUSEBUTTONDOWN, rect.left + 40, rect.top + 30);
            } else if (m_frames == 4) {
                PushMouse(SDL_MOUSEBUTTONUP, rect.left + 40, rect.top + 30);
                m_clickedAt = time;
                Next(1);
            }
            break;
        case 1:
            // The camera needs time to travel, so its place is judged only once 4 s of program
            // time have passed since the release.
            if (time - m_clickedAt > 4.0) {
                // The camera stops once the point is within 50 pixels of the play area's centre.
                const float centreX = level->GetCameraPositionX() + 512.0f;
                // The play area's centre is 512 right of and (765 - 211) / 2 = 277 below the
                // camera position. For the point (640, 480) the camera passes with x from 77 to
                // 179 and y from 152 to 254; the 51 leaves one pixel beyond the stopping distance.
                const float centreY = level->GetCameraPositionY() + (765.0f - 211.0f) / 2.0f;
                const bool near = std::fabs(centreX - 640.0f) <= 51.0f && std::fabs(centreY - 480.0f) <= 51.0f;
                m_notes << "click: target " << Target(*level) << ", camera " << (near ? "there" : "elsewhere") << "\n";
                PushMouse(SDL_MOUSEMOTION, rect.left + 100, rect.top + 50);
                Next(2);
            }
            break;
        case 2:
            if (m_frames == 2) {
                PushMouse(SDL_MOUSEBUTTONDOWN, rect.left + 100, rect.top + 50);
            } else if (m_frames == 4) {
                // Read while the button is still down: the press alone has to set the target, (100
                // * 16, 50 * 16) = (1600, 800). The move that follows makes the drag, to (1920,
                // 1440).
                m_notes << "press: target " << Target(*level) << "\n";
                PushMouse(SDL_MOUSEMOTION, rect.left + 120, rect.top + 90);
            } else if (m_frames == 6) {
                m_notes << "drag: target " << Target(*level) << "\n";
                PushMouse(SDL_MOUSEBUTTONUP, rect.left + 120, rect.top + 90);
            } else if (m_frames == 8) {
                // The released mouse moves over the mini map without sending the camera.
                PushMouse(SDL_MOUSEMOTION, rect.left + 20, rect.top + 20);
            } else if (m_frames == 10) {
                // At the same scale (20, 20) would be the map point (320, 320), so a target still
                // at (1920, 1440) shows that the move was ignored.
                m_notes << "move without button: target " << Target(*level) << "\n";
                m_notes << "mini map " << MiniMapSummary(*level) << "\n";
                // The summary is also kept in a file of its own, taken at the end so that it
                // includes the effect of the purchase. The test compares it with the continued
                // game's.
                OstrelTest::WriteBytes(fs::current_path() / "summary.txt", OstrelTest::Bytes(MiniMapSummary(*level)));
                Finish("done");
            }
            break;
        case 3:
            // Called in every counted frame of this phase. BuyBench keeps its own step and moves
            // on to phase 4 itself.
            BuyBench(*level, time);
            break;
        // The braces give the case's variables a scope of their own; without them the jump to the
        // default label would cross their initialisation, which C++ forbids.
        case 4: {
            const CKXShowTrafficBase& signs = *level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER);
            const double shown = time - m_boughtAt;
            // The frame two seconds after the buy: on the 0.1-s frames of the scripted clock the
            // difference of the two program times lies just below or just above 2.0 by rounding
            // alone, as the run's start time happens to fall.
            if (!m_risen && shown >= 1.95 && !signs.GetItems().empty()) {
                // Limits the note to one frame. A sign that vanished before 1.95 s would leave the
                // line out, and the test's expected text would not match.
                m_risen = true;
                const CShowItemBase& sign = signs.GetItems().front();
                int32_t x = 0;
                int32_t y = 0;
                sign.GetScreenPoint(x, y);
                // Heights from 68 to 99 count as risen, that is 1 to 32 pixels above the start at
                // 100. Any other height is written as a number, so a failure shows where the sign
                // was.
                m_notes << "sign " << sign.value << " " << sign.text.c_str() << " at x " << x << ", risen "
                        << (y < 100 && y >= 68 ? "into the bar" : std::to_string(y)) << "\n";
            }
            if (signs.GetItems().empty()) {
                // The window from 3.9 to 4.5 s allows for the 0.1-s frames, on which the end can
                // be noticed a frame late. Outside it the measured time is written instead.
                m_notes << "sign gone after " << (shown > 3.9 && shown < 4.5 ? "4 s" : std::to_string(shown) + " s")
                        << "\n";
                Next(5);
            } else if (shown > 8.0) {
                Finish("the sign stayed");
            }
            break;
        }
        default:
            break;
        }
    }

private:
    static CKXShowTrafficBase* ShowOf(CKXGamePart& game)
    {
        // A missing control and a control of another class both give null here, since a
        // dynamic_cast of null is null.
        auto* wrapper = dynamic_cast<CMenuTrafficWrapper*>(game.GetGameDesktop()->GetDownPanel()->FindChildByID(3132));
        return wrapper != nullptr ? wrapper->GetShow() : nullptr;
    }
    static std::string Target(CKXLevel& level)
    {
        CGameObjectTarget target = level.GetCameraTarget();
        const Ostrel::Geometry::CPoint point = target.GetPoint();
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }
    // The bench's buy button on the map, then the popup's buy button, as a player clicks them.
    void BuyBench(CKXLevel& level, double time)
    {
        auto* bench = dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByName("BENCH_1").get());
        CTerraMenuDesktop* menus = level.GetMapOverlay();
        KXMenu::CTerraShopPopupDlg* popup = menus != nullptr ? menus->GetPopup() : nullptr;
        // One arm is nullptr, so the conditional yields a temporary. Binding it to a const
        // reference keeps it alive until the function returns.
        const auto& panel = bench != nullptr ? bench->GetBuyPanel().panel : nullptr;
        if (popup == nullptr || panel == nullptr) {
            Finish("no bench or popup");
            return;
        }
        // This step has no frame limit of its own: a panel that never shows is ended by the 120 s
        // limit in Update.
        if (m_buyStep == 0 && panel->HasStyle(Ostrel::Controls::StyleVisible)) {
            const CRect button = panel->GetChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)->GetScreenRect();
            // Only a move is sent to the map's button; the press and release below go to the
            // popup.
            PushMouse(SDL_MOUSEMOTION, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
            m_buyStep = 1;
            // The phase stays the same, so the counter is reset by hand. The frame numbers 4, 6, 7
            // and 60 below count from this move.
            m_frames = 0;
        } else if (m_buyStep == 1 && m_frames == 4) {
            const CRect buy = popup->GetChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY)->GetScreenRect();
            // The point is kept in members because the press and the release come in later frames
            // and must hit the same spot.
            m_x = (buy.left + buy.right) / 2;
            m_y = (buy.top + buy.bottom) / 2;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
        } else if (m_buyStep == 1 && m_frames == 6) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        } else if (m_buyStep == 1 && m_frames == 7) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
        } else if (m_buyStep == 1 && m_frames > 7 && level.GetShop()->GetItem(EShopItems::SHOP_BENCH_1)->bought) {
            // The sign is read in the same frame in which the item is first seen as bought, before
            // it has had time to go. Its value is the price with a minus, -50 for the bench.
            const CKXShowTrafficBase& signs = *level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER);
            m_notes << "bench bought: " << signs.GetItems().size() << " sign of " << signs.GetItems().front().value
                    << " at " << signs.GetAnchorX() << "," << signs.GetAnchorY() << "\n";
            m_boughtAt = time;
            Next(4);
        } else if (m_buyStep == 1 && m_frames > 60) {
            Finish("never bought");
        }
    }
    void Next(int phase)
    {
        m_phase = phase;
        m_frames = 0;
    }
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        // The notes are written before the quit is requested, on success and failure alike, so the
        // test can show how far the run came.
        WriteNotes(m_notes, "minimap.txt");
        m_phase = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_phase = 0;
    int m_frames = 0;
    int m_buyStep = 0;
    int m_x = 0;
    int m_y = 0;
    double m_clickedAt = 0.0;
    double m_boughtAt = 0.0;
    bool m_risen = false;
};

// The continued game's mini map, once it has drawn a few times.
class CMiniMapContinueProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // The counter stands last in the condition, so it rises only in frames with a running
        // level, and the comparison with 5 is true once.
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 5) {
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt", OstrelTest::Bytes(MiniMapSummary(*level)));
            RequestQuit();
        }
        // Giving up leaves no continued.txt, which the test reports as a missing file.
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

TEST(MiniMapRunTest, TheMiniMapFollowsTheVillageAndMovesTheCameraAndTheBenchsPriceRisesAndGoes)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CMiniMapProbe>(folder, [](CMiniMapProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "minimap.txt")) << log;
    const std::string notes = OstrelTest::ReadText(folder / "minimap.txt");
    // The text up to the first comma covers the size, the place and the dots; the icons' names
    // come after it.
    EXPECT_EQ(notes.substr(0, notes.find(',')), "mini map 192x128 at y 632: 3 dots") << notes;
    // The icons of the buildings that stand.
    EXPECT_NE(notes.find(" MARKET "), std::string::npos) << notes;
    EXPECT_NE(notes.find("collection wrapper 1\n"), std::string::npos) << notes;
    // These lines are matched as one block, so they must follow each other directly and in this
    // order.
    EXPECT_NE(notes.find("bench bought: 1 sign of -50 at 100,100\n"
                         "sign -50 -50 at x 100, risen into the bar\n"
                         "sign gone after 4 s\n"
                         "click: target 640,480, camera there\n"
                         "press: target 1600,800\n"
                         "drag: target 1920,1440\n"
                         "move without button: target 1920,1440\n"),
              std::string::npos)
        << notes;
    // A probe that gives up also quits by request, so this last note, not the exit code, tells a
    // full run from a broken one.
    EXPECT_NE(notes.find("\ndone\n"), std::string::npos) << notes;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;

    // The second run uses the same folder, so it continues from what the first run left there.
    const int again = ScreenTest::RunFromMenuInChild<CMiniMapContinueProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                            [](CMiniMapContinueProbe&) {});
    // The log is read again here, as the variable above holds the first run's text.
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), OstrelTest::ReadText(folder / "summary.txt"));
}

} // namespace

// The program's own new game on the demo data set, headless through OpenGL: a flying icon launched
// from a map point bends along the demo's "FlySpline2" to the down panel's target control and is
// drawn on its way (its red cross read back from the frame), and a fly object flies, tells the
// object waiting for it with telegram 26 and leaves the level.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/base/Spline.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Geometry::CVector2;

// Waits for the fly object: counts the telegrams 26 that reach it.
class CWaitingObject final : public KXObjects::IGameObject {
public:
    // Returns true for whatever telegram comes, but counts just the one that ends a flight. A
    // count rather than a flag lets Report() tell one ending from two.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        endings += telegram->GetId() == KXObjects::CKXFlyObject::kFlightEndedTelegram ? 1 : 0;
        return true;
    }
    int endings = 0;
};

// Red pixels (the frame's light may darken them) of the demo's cross in a square around a screen point of the frame just drawn.
int CountRedAround(Ostrel::Graphics::CGraphics& graphics, const CVector2& point)
{
    // A scene still open is ended before the pixels are read, and its flag cleared so that the
    // state matches the call just made.
    if (graphics.IsSceneBegun()) {
        graphics.gEndScene();
        graphics.SetSceneBegun(false);
    }
    // Half the side of the square: 24 by 24 pixels around the point, 576 in all, at four bytes
    // each.
    constexpr int kHalf = 12;
    const int height = graphics.GetDisplayMode().displayHeight;
    const int left = static_cast<int>(point.x) - kHalf;
    const int top = static_cast<int>(point.y) - kHalf;
    std::vector<uint8_t> pixels(static_cast<size_t>(2 * kHalf) * 2 * kHalf * 4);
    glFinish();
    // The back buffer holds the frame just drawn. OpenGL leaves its contents undefined after a
    // swap, so this has to run before the buffers are swapped.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Points count y from the top, OpenGL from the bottom, so the square is turned over. With a
    // height of 768 and a point at y 266, top is 254 and the read starts at 768 - 254 - 24 = 490,
    // which covers rows 254 to 277 from the top.
    glReadPixels(left, height - top - 2 * kHalf, 2 * kHalf, 2 * kHalf, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int red = 0;
    for (size_t index = 0; index < pixels.size(); index += 4) {
        const int r = pixels[index];
        // Red is judged by its ratio to the other channels, so a darkened cross still counts: (90,
        // 20, 25) passes, while (200, 80, 10) fails, 200 being less than 3 * 80.
        red += r > 80 && r > 3 * pixels[index + 1] && r > 3 * pixels[index + 2] ? 1 : 0;
    }
    return red;
}

// Launches both flights once a level runs, follows them in Update() and samples the frame in
// OnAfterDraw(). The two share m_icon: a pointer means in flight, and null after the launch means
// arrived. Report() turns what was gathered into yes and no lines when both flights are over.
class CFlightsProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The base goes first, so the code below sees the level as this update left it, with an
        // arrived icon already deleted.
        CKXGameApplication::Update(time, step);
        // The limit ends a run whose flights never finish. The extra line makes the report differ
        // from the expected text.
        if (time > 60.0) {
            report += "timed out\n";
            RequestQuit();
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || m_done) {
            return;
        }
        // Both are null just before the launch. Afterwards m_fly stays set until Report() clears
        // it, and by then m_done returns above, so nothing is launched twice.
        if (m_icon == nullptr && m_fly == nullptr) {
            Launch(*level);
            return;
        }
        FollowIcon(*level);
        FollowFly(*level);
        // Passes on the fourth update with both flights over. The updates in between give
        // OnAfterDraw() frames in which to look at the spot the icon has left.
        if (m_icon == nullptr && m_flyGone && ++m_framesAfter > 3) {
            m_done = true;
            Report();
            RequestQuit();
        }
    }

    // The loading loop draws its frames without the game.
    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override
    {
        CKXGameApplication::SetLoadingProgress(fraction, outsideLoadingLoop);
        m_loadingFrame = true;
    }

    void OnAfterDraw() override
    {
        CKXGameApplication::OnAfterDraw();
        // The flag is taken and cleared in one go, so a loading step skips one draw and not the
        // game's own frames after it.
        if (std::exchange(m_loadingFrame, false)) {
            return;
        }
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
        if (graphics == nullptr) {
            return;
        }
        // Sampled once, well away from both ends of the path. The point is kept so that the later
        // count looks at the same place.
        if (m_icon != nullptr && m_redInFlight < 0 && m_icon->GetProgress() > 0.3f && m_icon->GetProgress() < 0.8f) {
            m_sampledAt = m_icon->GetCurrent();
            m_redInFlight = CountRedAround(*graphics, m_sampledAt);
        } else if (m_icon == nullptr && m_redInFlight >= 0 && m_redAfter < 0) {
            // Taken after a sample in flight exists. Without one both counts stay at -1 and both
            // report lines say no.
            m_redAfter = CountRedAround(*graphics, m_sampledAt);
        }
    }

    std::string report;

private:
    void Launch(CKXLevel& level)
    {
        m_sprite = level.GetData()->FindPlaceLayer("place/KXPosHelper.place", "Invaders").GetObject("worms");
        // An offset from the camera puts the map point inside the view wherever the camera stands.
        const float x = static_cast<float>(level.GetCameraX()) + 300.0f;
        const float y = static_cast<float>(level.GetCameraY()) + 200.0f;
        // The level owns the icon; this is a plain pointer that FollowIcon() must drop once the
        // level has deleted it.
        m_icon = level.LaunchFlyingIcon(x, y);
        m_icon->SetSprite(m_sprite);
        m_path.push_back(m_icon->GetCurrent());
        const PlaceSDK::CSplinePoints* spline = m_icon->GetSpline();
        report += "icon path points " + std::to_string(spline != nullptr ? spline->points.size() : 0) + "\n";
        // The start is compared in screen coordinates: the camera is taken off again, which leaves
        // x at 300.
        report += "icon starts at the map point " + Yes(m_icon->GetStart() == CVector2{300.0f, 266.0f}) + "\n";

        Ostrel::ref_ptr<KXObjects::CKXFlyObject> fly(new KXObjects::CKXFlyObject);
        fly->Init(&level, nullptr, level.NewObjectId());
        level.AddObject(fly);
        Ostrel::ref_ptr<CWaitingObject> waiting(new CWaitingObject);
        waiting->Init(&level, nullptr, level.NewObjectId());
        level.AddObject(waiting);
        auto* listener = dynamic_cast<KXObjects::CTelegramListner*>(level.GetTelegramListenerPtr());
        report += std::string("listener ") + (listener != nullptr ? "found" : "missing") + "\n";
        if (listener != nullptr) {
            // Registered before Fly() starts the flight, so the ending cannot come before there is
            // someone to hear it.
            listener->AddListener(waiting.get(), fly.get());
        }
        fly->Fly(m_sprite, {x, y}, {x + 200.0f, y - 100.0f}, -1.0f);
        // The id outlives the object's place in the level: FollowFly() looks it up to see the
        // removal, while m_fly keeps the object itself readable.
        m_flyId = fly->GetId();
        m_fly = fly;
        m_waiting = waiting;
    }

    void FollowIcon(CKXLevel& level)
    {
        if (m_icon == nullptr) {
            return;
        }
        // The level deletes the icon in the update that finds it arrived.
        if (level.GetFlyerCount() == 0) {
            // The count is checked before m_icon is touched, as the pointer is already dead here.
            // This relies on the icon being the level's one flyer.
            m_icon = nullptr;
            return;
        }
        m_path.push_back(m_icon->GetCurrent());
        m_end = m_icon->GetEnd();
        ++m_iconFrames;
        ILevelScreen::SRect rect;
        if (level.GetScreen() != nullptr && level.GetScreen()->GetDownPanelRect(3027, rect)) {
            // Integer division gives a whole-pixel centre: edges 100 and 141 give 120. If the
            // rectangle is never found, the target keeps (-1, -1) and the report says no.
            m_target = {static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2)};
        }
    }

    void FollowFly(CKXLevel& level)
    {
        if (m_flyGone) {
            return;
        }
        // The marks hold the update number at which a thing was first seen, -1 until then. Flight
        // over at 40, telegram at 41 and removal at 41 would satisfy the report.
        if (m_fly->GetFlight() == nullptr && m_flightEndedAt < 0) {
            m_flightEndedAt = m_frame;
        }
        if (m_waiting->endings > 0 && m_toldAt < 0) {
            m_toldAt = m_frame;
        }
        if (level.FindObjectByID(m_flyId) == nullptr) {
            m_flyGone = true;
            m_removedAt = m_frame;
        }
        // Raised after the checks, so marks made in the same update carry the same number.
        ++m_frame;
    }

    void Report()
    {
        // The farthest the icon strayed from the straight line between its ends.
        const CVector2 start = m_path.front();
        const float length = std::hypot(m_end.x - start.x, m_end.y - start.y);
        float bend = 0.0f;
        for (const CVector2& point : m_path) {
            // The cross product divided by the length is the distance from the line. From (0, 0)
            // to (100, 0), the point (50, 60) gives 6000 / 100 = 60, which is over the 50 asked
            // for below.
            const float cross = (m_end.x - start.x) * (point.y - start.y) - (m_end.y - start.y) * (point.x - start.x);
            bend = std::max(bend, std::fabs(cross) / length);
        }
        // Exact equality: the last position recorded before the icon left the level must be the
        // control's centre itself.
        report += "icon ends on the target control " + Yes(m_path.back() == m_target) + "\n";
        report += "icon bends off the straight line " + Yes(bend > 50.0f) + "\n";
        // Asks for more than ten updates with the icon still listed by the level.
        report += "icon flew for about 2.5 s " + Yes(m_iconFrames > 10) + "\n";
        report += "icon drawn in flight " + Yes(m_redInFlight > 5) + "\n";
        // Zero, not merely below one: -1 means the frame was never sampled and has to read as no.
        report += "icon gone from the frame after " + Yes(m_redAfter == 0) + "\n";
        report += "fly object told once " + Yes(m_waiting->endings == 1) + "\n";
        report += "telegram after the flight ended " + Yes(m_flightEndedAt >= 0 && m_toldAt > m_flightEndedAt) + "\n";
        report += "fly object removed after telling " + Yes(m_removedAt >= m_toldAt) + "\n";
        // The references are let go here, while the level still exists, and not at the probe's own
        // end.
        m_fly = nullptr;
        m_waiting = nullptr;
    }

    static std::string Yes(bool value) { return value ? "yes" : "no"; }

    // Drawn by both flights, the icon and the fly object.
    Ostrel::Graphics::PlaceFile::CPlaceObject* m_sprite = nullptr;
    CFlySpriteObj* m_icon = nullptr;
    std::vector<CVector2> m_path;
    CVector2 m_end;
    // The centre of the game desktop's down-panel control 3027.
    CVector2 m_target{-1.0f, -1.0f};
    CVector2 m_sampledAt;
    int m_iconFrames = 0;
    // Red pixels counted in flight and after it; -1 means not sampled yet, which also keeps each
    // sample to one.
    int m_redInFlight = -1;
    int m_redAfter = -1;
    Ostrel::ref_ptr<KXObjects::CKXFlyObject> m_fly;
    Ostrel::ref_ptr<CWaitingObject> m_waiting;
    int32_t m_flyId = 0;
    int m_frame = 0;
    int m_flightEndedAt = -1;
    int m_toldAt = -1;
    int m_removedAt = -1;
    bool m_flyGone = false;
    int m_framesAfter = 0;
    bool m_done = false;
    bool m_loadingFrame = false;
};

TEST(FlightsNewGameTest, AnIconFliesAlongTheDemoPathToTheDownPanelAndAFlyObjectEndsWithItsTelegram)
{
    const OstrelTest::CScratchFolder folder;
    OstrelTest::WriteText(folder / "Settings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                   "<app_settings>\n"
                                                   "    <render fullscreen=\"0\" window_size=\"1024,768\" driver=\"OpenGL\"/>\n"
                                                   "    <settings packfile=\"0\" loglevel=\"1\"/>\n"
                                                   "    <game keys=\"0\" fps=\"0\"/>\n"
                                                   "</app_settings>\n");
    // The demo's data is linked into the scratch folder, with no entry left out.
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
    // The probe lives in the child run, so its report comes back through a file in the folder.
    const int code = ScreenTest::RunNewGameInChild<CFlightsProbe>(folder, [&](CFlightsProbe& application) {
        OstrelTest::WriteBytes(folder / "flights.txt", OstrelTest::Bytes(application.report));
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // A run that ended before writing its report fails the comparison below with a readable text.
    const std::string report = fs::exists(folder / "flights.txt") ? OstrelTest::ReadText(folder / "flights.txt") : "no report";
    EXPECT_EQ(report, "icon path points 3\n"
                      "icon starts at the map point yes\n"
                      "listener found\n"
                      "icon ends on the target control yes\n"
                      "icon bends off the straight line yes\n"
                      "icon flew for about 2.5 s yes\n"
                      "icon drawn in flight yes\n"
                      "icon gone from the frame after yes\n"
                      "fly object told once yes\n"
                      "telegram after the flight ended yes\n"
                      "fly object removed after telling yes\n")
        << log;
    EXPECT_EQ(log.find("WARNING: LaunchFlyingIcon"), std::string::npos) << log;
}

} // namespace

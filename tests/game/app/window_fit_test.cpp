#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "game/app/KXGameApplication.h"

// The game's display mode from the request to the window, the picture and the pointer: the rules
// of the game application, the renderer's fitting and its client-to-game mapping together, over a
// recording renderer whose "system" offers the desktop and the modes of each case.
namespace {

using Ostrel::CDisplayMode;
using Ostrel::Graphics::CGraphics;
using Ostrel::Graphics::CRecordingGraphics;
using Ostrel::Graphics::CVideoMode;

// The renderer asks the game application for its full-screen size search and nothing else.
class CGameModeSearch final : public Ostrel::Graphics::IGraphicsApplication {
public:
    explicit CGameModeSearch(CKXGameApplication& game) : m_game(game) {}
    void AdjustFloatVideoModes(CDisplayMode& mode, const CGraphics& graphics) override
    {
        m_game.AdjustFloatVideoModes(mode, graphics);
    }

private:
    CKXGameApplication& m_game;
};

CVideoMode Mode(int32_t width, int32_t height)
{
    return {width, height, 60, 32, 0, {}};
}

TEST(WindowFitTest, WindowFitsTheDesktopAndThePointerLandsOnThePicture)
{
    struct SCase {
        const char* name;
        int32_t desktop[2];
        // The sizes the display can switch to besides the desktop's own.
        std::vector<CVideoMode> otherModes;
        bool keepAspect;
        bool fullscreen;
        int32_t game[2];
        // The picture's rectangle in the window: left, top, right, bottom.
        int32_t picture[4];
        // Where the window sits on the desktop.
        int32_t windowLeft;
        int32_t windowTop;
    };
    const SCase cases[] = {
        {"window on a larger desktop", {1280, 1024}, {}, false, false, {1024, 768}, {0, 0, 1024, 768}, 128, 128},
        {"window as large as the desktop shrinks to the canvas", {1024, 768}, {}, false, false, {1024, 765},
         {0, 0, 1024, 765}, 0, 1},
        {"full screen, the desktop cannot switch (5:4)", {1280, 1024}, {}, false, true, {1280, 1024},
         {0, 0, 1280, 1024}, 0, 0},
        {"full screen, the desktop cannot switch (16:9)", {1920, 1080}, {}, false, true, {1920, 1080},
         {0, 0, 1920, 1080}, 0, 0},
        {"full screen in a mode of the game's size", {1920, 1080}, {Mode(1360, 765)}, false, true, {1360, 765},
         {0, 0, 1360, 765}, 0, 0},
        // Keep aspect: the supported size nearest the desktop's ratio, narrower than the desktop,
        // between side bars; 1360 x 1080 / 768 = 1912, centred: (2560 - 1912) / 2 = 324.
        {"letterboxed", {2560, 1080}, {Mode(1360, 768)}, true, true, {1360, 768}, {324, 0, 2236, 1080}, 0, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::unique_ptr<CKXGameApplication> game = CKXGameApplication::Create();
        game->SetKeepAspect(test.keepAspect);
        CGameModeSearch search(*game);
        CRecordingGraphics graphics(&search);
        graphics.SetDesktopMode(Mode(test.desktop[0], test.desktop[1]));
        std::vector<CVideoMode> modes = test.otherModes;
        modes.push_back(Mode(test.desktop[0], test.desktop[1]));
        graphics.SetSystemModes(modes);
        graphics.SetLetterboxSupport(true);
        graphics.SetLetterboxAllowed(test.keepAspect);

        // Settings.xml's window size with the profile store's choice of full screen.
        CDisplayMode request;
        request.gameWidth = 1024;
        request.gameHeight = 768;
        request.displayWidth = 1024;
        request.displayHeight = 768;
        request.colourBits = 24;
        request.fullscreen = test.fullscreen;
        ASSERT_TRUE(CKXGameApplication::CheckDisplayMode(false, test.desktop[0], test.desktop[1], request));
        ASSERT_TRUE(graphics.Create("test", request));
        const CDisplayMode& mode = graphics.GetDisplayMode();
        EXPECT_EQ(mode.fullscreen, test.fullscreen);
        EXPECT_EQ(mode.gameWidth, test.game[0]);
        EXPECT_EQ(mode.gameHeight, test.game[1]);

        // The window lies on the desktop.
        const Ostrel::Graphics::SRect& window = graphics.Recorder().GetWindowPlacement().rect;
        EXPECT_EQ(window.left, test.windowLeft);
        EXPECT_EQ(window.top, test.windowTop);
        EXPECT_LE(window.right, test.desktop[0]);
        EXPECT_LE(window.bottom, test.desktop[1]);
        EXPECT_EQ(window.right - window.left, mode.displayWidth);
        EXPECT_EQ(window.bottom - window.top, mode.displayHeight);

        // The picture's first and last pixels are the game's first and last.
        EXPECT_EQ((std::vector<int32_t>{mode.gameAreaLeft, mode.gameAreaTop, mode.gameAreaRight, mode.gameAreaBottom}),
                  (std::vector<int32_t>(std::begin(test.picture), std::end(test.picture))));
        int32_t x = -1;
        int32_t y = -1;
        graphics.ClientToGame(test.picture[0], test.picture[1], x, y);
        EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{0, 0}));
        graphics.ClientToGame(test.picture[2] - 1, test.picture[3] - 1, x, y);
        EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{mode.gameWidth - 1, mode.gameHeight - 1}));

        // Without bars the pointer is the game's pixel for pixel, and the canvas the screens lay
        // out sits centred at the pixel the pointer names.
        if (!mode.widescreen) {
            game->OnScreenSizeChanged(mode.gameWidth, mode.gameHeight);
            EXPECT_EQ(CanvasOffsetX, (mode.gameWidth - CKXGameApplication::CANVAS_MIN_WIDTH) / 2);
            EXPECT_EQ(CanvasOffsetY, (mode.gameHeight - CKXGameApplication::CANVAS_MIN_HEIGHT) / 2);
            const int32_t points[][2] = {{CanvasOffsetX, CanvasOffsetY},
                                         {CanvasOffsetX + 1023, CanvasOffsetY + 764},
                                         {mode.displayWidth / 3, mode.displayHeight / 7}};
            for (const auto& point : points) {
                graphics.ClientToGame(point[0], point[1], x, y);
                EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{point[0], point[1]}));
            }
        }
    }
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicsTestSupport.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics::Testing {
namespace {

CVideoMode Mode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate)
{
    return {width, height, refreshRate, bitsPerPixel, 0, {}};
}

class DisplayModeTest : public ::testing::Test {
protected:
    DisplayModeTest() : m_graphics(&m_application)
    {
        m_application.Attach(&m_graphics);
        m_graphics.SetDesktopMode(Mode(1920, 1080, 32, 60));
        m_graphics.SetSystemModes({Mode(1920, 1080, 32, 60), Mode(1024, 768, 32, 60), Mode(1024, 768, 32, 75),
                                   Mode(1024, 768, 32, 85), Mode(800, 600, 16, 60), Mode(800, 600, 16, 72),
                                   Mode(1280, 1024, 32, 60), Mode(1024, 768, 32, 60), Mode(640, 480, 15, 60)});
    }

    static CDisplayMode Request(int32_t width, int32_t height, bool fullscreen)
    {
        CDisplayMode mode;
        mode.gameWidth = width;
        mode.gameHeight = height;
        mode.displayWidth = width;
        mode.displayHeight = height;
        mode.colourBits = 24;
        mode.fullscreen = fullscreen;
        return mode;
    }

    // The mode as the graphics fits it on creation.
    CDisplayMode Fit(CDisplayMode mode)
    {
        EXPECT_TRUE(m_graphics.Create("test", mode));
        return m_graphics.GetDisplayMode();
    }

    CRecordingApplication m_application;
    CRecordingGraphics m_graphics;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(DisplayModeTest, NarrowGameIsLetterboxedOnAWideDesktop)
{
    CLogCapture log;
    const CDisplayMode mode = Fit(Request(1024, 768, true));
    EXPECT_TRUE(mode.widescreen);
    EXPECT_EQ(mode.displayWidth, 1920);
    EXPECT_EQ(mode.displayHeight, 1080);
    EXPECT_EQ((std::vector<int32_t>{mode.gameAreaLeft, mode.gameAreaTop, mode.gameAreaRight, mode.gameAreaBottom}),
              (std::vector<int32_t>{240, 0, 1680, 1080}));
    EXPECT_EQ(mode.colourBits, 24);
    EXPECT_EQ(mode.alphaBits, 8);
    EXPECT_EQ(mode.refreshRate, 60);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(Contains(lines, "Before: 1024x768x24 0 Hz Fullscreen"));
    EXPECT_TRUE(Contains(lines, "Window: 1024x768x24 WideScreen Fullscreen (4:3)"));
    EXPECT_TRUE(Contains(lines, "Display: 1920x1080x24 60 Hz Fullscreen (16:9)"));
    EXPECT_EQ(CallsStartingWith(m_graphics, "AdjustFloatVideoModes"),
              std::vector<std::string>{"AdjustFloatVideoModes(1920x1080)"});
}

TEST_F(DisplayModeTest, BackEndsWithoutLetterboxKeepTheGameSize)
{
    m_graphics.SetLetterboxSupport(false);
    const CDisplayMode mode = Fit(Request(1024, 768, true));
    EXPECT_FALSE(mode.widescreen);
    EXPECT_EQ(mode.displayWidth, 1024);
    EXPECT_EQ(mode.displayHeight, 768);
    EXPECT_EQ(mode.gameAreaRight, 1024);
    EXPECT_EQ(mode.gameAreaBottom, 768);
}

TEST_F(DisplayModeTest, RefreshRateClimbsOnlyWhileTheRateHeldIsNotAboveTheDesktops)
{
    m_graphics.SetLetterboxSupport(false);
    EXPECT_EQ(Fit(Request(1024, 768, true)).refreshRate, 75);
}

TEST_F(DisplayModeTest, DepthFollowsWhatTheSizeIsOfferedAt)
{
    m_graphics.SetLetterboxSupport(false);
    const CDisplayMode mode = Fit(Request(800, 600, true));
    EXPECT_EQ(mode.colourBits, 16);
    EXPECT_EQ(mode.alphaBits, 0);
    EXPECT_EQ(mode.refreshRate, 72);
}

TEST_F(DisplayModeTest, SizeNotOfferedFallsBackToTheDesktop)
{
    m_graphics.SetLetterboxSupport(false);
    CLogCapture log;
    const CDisplayMode mode = Fit(Request(1000, 700, true));
    EXPECT_EQ(mode.displayWidth, 1920);
    EXPECT_EQ(mode.displayHeight, 1080);
    EXPECT_EQ(mode.refreshRate, 60);
    EXPECT_EQ(mode.colourBits, 24);
    EXPECT_EQ(mode.alphaBits, 8);
    EXPECT_TRUE(Contains(log.Lines(), "AdjustVideoMode : Unsupported video mode 1000x700x32 - Set Display to Desktop mode"));
}

TEST_F(DisplayModeTest, WindowLargerThanTheDesktopBecomesFullscreen)
{
    CDisplayMode request = Request(1024, 768, false);
    request.displayWidth = 2560;
    request.displayHeight = 1440;
    EXPECT_TRUE(Fit(request).fullscreen);

    CDisplayMode windowed = Request(1024, 768, true);
    windowed.forceWindowed = true;
    const CDisplayMode mode = Fit(windowed);
    EXPECT_FALSE(mode.fullscreen);
    EXPECT_FALSE(mode.widescreen);
    EXPECT_EQ(mode.colourBits, 24);
    EXPECT_EQ(mode.alphaBits, 8);
}

TEST_F(DisplayModeTest, ZeroGameSizeIsRefused)
{
    m_graphics.FindVideoModes();
    for (const auto& size : {std::pair{0, 768}, std::pair{1024, 0}, std::pair{-4, 3}}) {
        CDisplayMode mode = Request(size.first, size.second, true);
        EXPECT_THROW(m_graphics.AdjustVideoMode(mode), CException);
    }
}

TEST_F(DisplayModeTest, ModesAreFilteredListedOnceAndLoggedSorted)
{
    m_graphics.FindVideoModes();
    EXPECT_EQ(m_graphics.GetVideoModes().size(), 7u);
    EXPECT_EQ(m_graphics.GetDesktopMode().aspect.width, 16);
    EXPECT_EQ(m_graphics.GetDesktopMode().aspect.height, 9);

    CLogCapture log;
    m_graphics.LogVideoModes();
    const std::vector<std::string> expected = {
        "Desktop : 1920x1080x32 60 Hz (16x9)",
        "[Supported resolutions]",
        "1280 x1024 x32  60 Hz ( 5: 4),  800 x 600 x16  60 Hz ( 4: 3),  800 x 600 x16  72 Hz ( 4: 3), "
        "1024 x 768 x32  60 Hz ( 4: 3)",
        "1024 x 768 x32  75 Hz ( 4: 3), 1024 x 768 x32  85 Hz ( 4: 3), 1920 x1080 x32  60 Hz (16: 9)",
        "[/Supported resolutions]",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(DisplayModeTest, WindowRectangleFollowsTheMode)
{
    m_graphics.FindVideoModes();
    CDisplayMode windowed = Request(800, 600, false);
    SWindowPlacement placement = m_graphics.ComputeWindowRect(windowed);
    EXPECT_EQ(placement.rect, (SRect{560, 240, 1360, 840}));
    EXPECT_EQ(placement.style,
              static_cast<uint32_t>(WindowStyleVisible | WindowStyleCaption | WindowStyleSystemMenu | WindowStyleMinimizeBox));
    EXPECT_EQ(placement.exStyle, static_cast<uint32_t>(WindowExStyleAppWindow));

    windowed.centre = false;
    EXPECT_EQ(m_graphics.ComputeWindowRect(windowed).rect, (SRect{0, 0, 800, 600}));
    windowed.keepPosition = true;
    windowed.windowX = 30;
    windowed.windowY = 40;
    EXPECT_EQ(m_graphics.ComputeWindowRect(windowed).rect, (SRect{30, 40, 830, 640}));

    const CDisplayMode covering = Request(1920, 1080, false);
    EXPECT_EQ(m_graphics.ComputeWindowRect(covering).style, static_cast<uint32_t>(WindowStyleVisible | WindowStylePopup));

    placement = m_graphics.ComputeWindowRect(Request(1024, 768, true));
    EXPECT_EQ(placement.style, static_cast<uint32_t>(WindowStylePopup));
    EXPECT_EQ(placement.exStyle, static_cast<uint32_t>(WindowExStyleAppWindow | WindowExStyleTopmost));
    EXPECT_EQ(placement.rect, (SRect{0, 0, 1024, 768}));
}

TEST_F(DisplayModeTest, ClientPointsMapToTheGameArea)
{
    struct SCase {
        const char* name;
        int32_t displayWidth;
        int32_t displayHeight;
        bool widescreen;
        // left, top, right, bottom
        int32_t area[4];
        int32_t client[2];
        int32_t game[2];
    };
    const SCase cases[] = {
        {"window", 1024, 768, false, {0, 0, 1024, 768}, {100, 200}, {100, 200}},
        {"no display size", 0, 0, false, {0, 0, 0, 0}, {100, 200}, {100, 200}},
        {"stretched centre", 1920, 1080, false, {0, 0, 1024, 768}, {960, 540}, {512, 384}},
        {"stretched corner", 1920, 1080, false, {0, 0, 1024, 768}, {1919, 1079}, {1023, 767}},
        {"pillarbox first column", 1920, 1080, true, {240, 0, 1680, 1080}, {240, 0}, {0, 0}},
        {"pillarbox last column", 1920, 1080, true, {240, 0, 1680, 1080}, {1679, 1079}, {1023, 767}},
        {"pillarbox centre", 1920, 1080, true, {240, 0, 1680, 1080}, {960, 540}, {512, 384}},
        {"pillarbox left bar", 1920, 1080, true, {240, 0, 1680, 1080}, {0, 0}, {-171, 0}},
        {"letterbox first row", 1024, 1024, true, {0, 128, 1024, 896}, {0, 128}, {0, 0}},
        {"letterbox last row", 1024, 1024, true, {0, 128, 1024, 896}, {1023, 895}, {1023, 767}},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CDisplayMode& mode = m_graphics.EditDisplayMode();
        mode.gameWidth = 1024;
        mode.gameHeight = 768;
        mode.displayWidth = testCase.displayWidth;
        mode.displayHeight = testCase.displayHeight;
        mode.widescreen = testCase.widescreen;
        mode.gameAreaLeft = testCase.area[0];
        mode.gameAreaTop = testCase.area[1];
        mode.gameAreaRight = testCase.area[2];
        mode.gameAreaBottom = testCase.area[3];
        int32_t x = -1;
        int32_t y = -1;
        m_graphics.ClientToGame(testCase.client[0], testCase.client[1], x, y);
        EXPECT_EQ(x, testCase.game[0]);
        EXPECT_EQ(y, testCase.game[1]);
    }
}

} // namespace
} // namespace Ostrel::Graphics::Testing

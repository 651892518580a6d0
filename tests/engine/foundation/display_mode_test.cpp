#include <gtest/gtest.h>

#include <climits>

#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/DisplayModeSearch.h"
#include "engine/foundation/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace Ostrel {
namespace {

using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;

TEST(DisplayMode, DefaultsSetOnlyCentreAccelerationAndTopmost)
{
    const CDisplayMode mode;
    EXPECT_TRUE(mode.centre);
    EXPECT_TRUE(mode.hardwareAccelerationRequired);
    EXPECT_TRUE(mode.topmost);
    EXPECT_FALSE(mode.fullscreen || mode.verticalSync || mode.keepPosition || mode.forceFullscreen ||
                 mode.forceWindowed || mode.widescreen);
    EXPECT_EQ(mode.gameWidth + mode.gameHeight + mode.colourBits + mode.alphaBits + mode.depthBits +
                  mode.stencilBits + mode.refreshRate + mode.windowX + mode.windowY,
              0);
    EXPECT_EQ(mode.displayWidth + mode.displayHeight + mode.gameAreaLeft + mode.gameAreaTop +
                  mode.gameAreaRight + mode.gameAreaBottom,
              0);
}

TEST(DisplayMode, AspectRatioIsReducedWithAPositiveHeight)
{
    struct SCase {
        int32_t width;
        int32_t height;
        int32_t reducedWidth;
        int32_t reducedHeight;
    };
    const SCase cases[] = {{0, 0, 0, 1},           {1024, 768, 4, 3},        {1366, 768, 683, 384},
                           {-8, 6, -4, 3},         {5, -2, 5, 1},            {INT32_MIN, 1 << 30, -2, 1},
                           {INT32_MIN, 1, INT32_MIN, 1}};
    for (const SCase& test : cases) {
        const CAspectRatio aspect(test.width, test.height);
        EXPECT_EQ(aspect.width, test.reducedWidth) << test.width << ":" << test.height;
        EXPECT_EQ(aspect.height, test.reducedHeight) << test.width << ":" << test.height;
    }
}

TEST(DisplayMode, SupportedSizesAreAddedOnce)
{
    std::vector<CVideoModeSize> sizes;
    AddVideoModeSize(sizes, 1024, 768);
    AddVideoModeSize(sizes, 1280, 720);
    AddVideoModeSize(sizes, 1024, 768);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].aspect, CAspectRatio(16, 9));
}

class FloatVideoModesTest : public ::testing::Test {
protected:
    // The game's values: canvas 1024 x 765 to 1366 x 800, keep aspect off.
    FloatVideoModesTest()
    {
        m_context.minimumCanvasWidth = 1024;
        m_context.minimumCanvasHeight = 765;
        m_context.maximumCanvasWidth = 1366;
        m_context.maximumCanvasHeight = 800;
        m_context.keepAspect = false;
        AddVideoModeSize(m_context.supportedSizes, 1024, 768);
        AddVideoModeSize(m_context.supportedSizes, 1280, 720);
        m_context.hasHardwareMode = [this](int32_t width, int32_t height) {
            return width == m_hardwareWidth && height == m_hardwareHeight;
        };
        m_mode.fullscreen = true;
        m_mode.refreshRate = 60;
    }

    void SetDesktop(int32_t width, int32_t height)
    {
        m_context.desktopWidth = width;
        m_context.desktopHeight = height;
        m_context.desktopAspect.Set(width, height);
    }

    void ExpectGameArea(int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        EXPECT_EQ(m_mode.gameAreaLeft, left);
        EXPECT_EQ(m_mode.gameAreaTop, top);
        EXPECT_EQ(m_mode.gameAreaRight, right);
        EXPECT_EQ(m_mode.gameAreaBottom, bottom);
    }

    CScratchFolder m_folder;
    CLogCapture m_log{m_folder};
    CFloatVideoModeContext m_context;
    CDisplayMode m_mode;
    int32_t m_hardwareWidth = 0;
    int32_t m_hardwareHeight = 0;
};

TEST_F(FloatVideoModesTest, WideDesktopGetsAMultipleOfItsRatio)
{
    SetDesktop(1920, 1080);
    m_hardwareWidth = 1360;
    m_hardwareHeight = 765;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_EQ(m_mode.gameWidth, 1360);
    EXPECT_EQ(m_mode.gameHeight, 765);
    EXPECT_EQ(m_mode.displayWidth, 1360);
    EXPECT_EQ(m_mode.displayHeight, 765);
    ExpectGameArea(0, 0, 1360, 765);
    EXPECT_FALSE(m_mode.widescreen);
    EXPECT_TRUE(m_log.Contains("Find one: 1360x765 (16:9)"));
    EXPECT_TRUE(m_log.Contains("Float screen size result: 1360x765x60Hz (16:9)"));
}

TEST_F(FloatVideoModesTest, SizeWithoutHardwareModeMakesTheGameTheDesktopSize)
{
    // The display cannot switch: the game covers the desktop one to one, whichever size was chosen
    // (1360 x 765 by the ratio, 1024 x 768 as the nearest supported size).
    const int32_t desktops[][2] = {{1920, 1080}, {1280, 1024}};
    for (const auto& desktop : desktops) {
        SetDesktop(desktop[0], desktop[1]);
        AdjustFloatVideoModes(m_mode, m_context);
        EXPECT_EQ(m_mode.gameWidth, desktop[0]);
        EXPECT_EQ(m_mode.gameHeight, desktop[1]);
        EXPECT_EQ(m_mode.displayWidth, desktop[0]);
        EXPECT_EQ(m_mode.displayHeight, desktop[1]);
        ExpectGameArea(0, 0, desktop[0], desktop[1]);
        EXPECT_FALSE(m_mode.widescreen);
    }
    EXPECT_TRUE(m_log.Contains("Founded float resolution in NO HARDWARE SUPPORTED!"));
}

TEST_F(FloatVideoModesTest, NoFittingMultipleFallsBackToTheNearestSupportedSize)
{
    SetDesktop(1280, 1024);
    m_hardwareWidth = 1024;
    m_hardwareHeight = 768;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_TRUE(m_log.Contains("Find Closest mode for float resolution by aspect ratio: FAILED"));
    EXPECT_EQ(m_mode.gameWidth, 1024);
    EXPECT_EQ(m_mode.gameHeight, 768);
    ExpectGameArea(0, 0, 1024, 768);
}

TEST_F(FloatVideoModesTest, KeepAspectCentresANarrowerGameBetweenBars)
{
    SetDesktop(1920, 1080);
    m_context.keepAspect = true;
    m_context.maximumCanvasWidth = m_context.minimumCanvasWidth;
    m_context.maximumCanvasHeight = m_context.minimumCanvasHeight;
    m_context.supportedSizes.clear();
    AddVideoModeSize(m_context.supportedSizes, 1024, 768);
    m_hardwareWidth = 1024;
    m_hardwareHeight = 768;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_TRUE(m_mode.widescreen);
    EXPECT_EQ(m_mode.displayWidth, 1920);
    // 1024 x 1080 / 768 = 1440, centred: (1920 - 1440) / 2 = 240.
    ExpectGameArea(240, 0, 1680, 1080);
}

TEST_F(FloatVideoModesTest, WindowedModeIsLeftAlone)
{
    SetDesktop(1920, 1080);
    m_mode.fullscreen = false;
    m_mode.gameWidth = 800;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_EQ(m_mode.gameWidth, 800);
    EXPECT_EQ(m_mode.displayWidth, 0);
    EXPECT_FALSE(m_log.Contains("Adjust Float Video Modes"));
}

TEST_F(FloatVideoModesTest, NothingToChooseFromThrows)
{
    SetDesktop(1280, 1024);
    m_context.supportedSizes.clear();
    try {
        AdjustFloatVideoModes(m_mode, m_context);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "ERROR: Game's Supported Video Mode not defined!");
    }
}

TEST_F(FloatVideoModesTest, DesktopRatioWithAZeroSideOrAGameWithoutHeightEnds)
{
    m_context.desktopWidth = 1920;
    m_context.desktopHeight = 1080;
    m_context.desktopAspect = CAspectRatio();
    AdjustFloatVideoModes(m_mode, m_context);
    // No hardware mode of the nearest supported size: the desktop's size.
    EXPECT_EQ(m_mode.gameWidth, 1920);

    m_context.supportedSizes.clear();
    AddVideoModeSize(m_context.supportedSizes, 1024, 0);
    m_context.keepAspect = true;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_EQ(m_mode.gameHeight, 0);
    ExpectGameArea(0, 0, 1920, 1080);

    m_hardwareWidth = 1024;
    AdjustFloatVideoModes(m_mode, m_context);
    EXPECT_FALSE(m_mode.widescreen);
    ExpectGameArea(0, 0, 1024, 0);
}

} // namespace
} // namespace Ostrel

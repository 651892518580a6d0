#include <SDL.h>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace Ostrel::Graphics::Testing {
namespace {

constexpr int64_t kCellPixels = 64 * 48;
constexpr uint32_t kRed = 0xFFFF0000u;

TEST_F(SoftwareWindowTest, OnlyTheCellsThatChangedArePresented)
{
    DrawFrame({});
    const Platform::SPresentStats first = Stats();
    EXPECT_EQ(first.presents, 1);
    EXPECT_EQ(first.pixels, kWidth * kHeight);

    DrawFrame({});
    EXPECT_EQ(Stats().pixels, first.pixels) << "an unchanged frame copies nothing";

    // A quad marks the cells from its left and top edges' cells to its right and bottom edges' cells
    // rounded up: 2 x 2 cells here.
    DrawFrame({{10.0f, 10.0f, 20.0f, 20.0f, kRed}});
    EXPECT_EQ(Stats().rectangles, first.rectangles + 1);
    EXPECT_EQ(Stats().pixels, first.pixels + 4 * kCellPixels);
    EXPECT_EQ(BackBufferPixel(15, 15) & 0xFFFFFFu, kRed & 0xFFFFFFu);
    EXPECT_EQ(BackBufferPixel(25, 15) & 0xFFFFFFu, 0u);

    // The rectangle moves two cells to the right: its old and its new cells change.
    DrawFrame({{140.0f, 10.0f, 150.0f, 20.0f, kRed}});
    EXPECT_EQ(Stats().pixels, first.pixels + 12 * kCellPixels);
    EXPECT_EQ(BackBufferPixel(15, 15) & 0xFFFFFFu, 0u);
    EXPECT_EQ(BackBufferPixel(145, 15) & 0xFFFFFFu, kRed & 0xFFFFFFu);
}

TEST_F(SoftwareWindowTest, AnExposeRepaintsAtOnceOnlyWhileTheApplicationIsInactive)
{
    DrawFrame({});
    DrawFrame({});
    const int64_t shown = Stats().pixels;

    PostExpose();
    PumpMessages();
    EXPECT_EQ(Stats().pixels, shown) << "an active application repaints with its next frame";
    DrawFrame({});
    EXPECT_EQ(Stats().pixels, shown + kWidth * kHeight);

    m_application.SetActive(false);
    PostExpose();
    PumpMessages();
    EXPECT_EQ(Stats().pixels, shown + 2 * kWidth * kHeight);
}

TEST_F(SoftwareWindowTest, AFlipBeforeTheFirstFinishedSceneShowsNothing)
{
    m_graphics->gFlipBuffers();
    EXPECT_EQ(Stats().presents, 0);
    DrawFrame({});
    EXPECT_EQ(Stats().presents, 1);

    ASSERT_TRUE(m_graphics->ChangeVideoMode(MakeMode(kWidth, kHeight)));
    m_graphics->gFlipBuffers();
    EXPECT_EQ(Stats().presents, 1) << "nothing after a mode change until the next finished scene";
}

TEST_F(SoftwareWindowTest, TheClientAreaOutsideTheBufferIsClearedOncePerSizeChange)
{
    DrawFrame({});
    EXPECT_EQ(Stats().outsideClears, 0);
    ASSERT_TRUE(m_graphics->BackEnd().GetWindow()->SetWindowed(kWidth + 40, kHeight + 30));
    DrawFrame({});
    EXPECT_EQ(Stats().outsideClears, 1);
    EXPECT_EQ(Stats().pixels, 2 * kWidth * kHeight) << "a new window size shows the whole buffer again";
    DrawFrame({{10.0f, 10.0f, 20.0f, 20.0f, kRed}});
    EXPECT_EQ(Stats().outsideClears, 1);

    // A window left of and above the screen's origin (a monitor left of the primary) still shows.
    SDL_SetWindowPosition(SDL_GetWindowFromID(m_graphics->BackEnd().GetWindow()->GetWindowId()), -300, -200);
    const int64_t presents = Stats().presents;
    DrawFrame({});
    EXPECT_EQ(Stats().presents, presents + 1);
}

class SoftwareStreamingWindowTest : public SoftwareWindowTest {
protected:
    void SetUp() override
    {
        // SDL's own renderer, for the same reason as the unaccelerated surfaces.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        m_forceStreamingTexture = true;
        SoftwareWindowTest::SetUp();
    }

    void TearDown() override
    {
        SoftwareWindowTest::TearDown();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
};

TEST_F(SoftwareStreamingWindowTest, TheStreamingTextureShowsTheSameCells)
{
    DrawFrame({});
    DrawFrame({{10.0f, 10.0f, 20.0f, 20.0f, kRed}});
    EXPECT_TRUE(Stats().streamingTexture);
    EXPECT_EQ(Stats().presents, 2);
    EXPECT_EQ(Stats().pixels, kWidth * kHeight + 4 * kCellPixels);
}

} // namespace
} // namespace Ostrel::Graphics::Testing

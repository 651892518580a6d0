/*
 * Runs the software renderer through its life: creation, mode changes that succeed or fail,
 * drawing and destruction. Some tests build the graphics object themselves, while the others use a
 * window fixture that supplies one along with frame drawing, pixel reading and present counts.
 * Results are read from the back buffer, the active target and the window's present statistics, so
 * a test sees what was drawn as well as what was reported. One test goes through the driver table
 * and the back-end chooser instead of naming the class directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "engine/app/RendererChoice.h"
#include "engine/image/Bitmap.h"
#include "window_fixture.h"

namespace Ostrel::Graphics::Testing {
namespace {

// Green sits in the middle colour byte, so the value reads the same whether red and blue are
// exchanged or not.
constexpr uint32_t kGreen = 0xFF00FF00u;

TEST(SoftwareDevice, CreationLogsTheDirectDrawFailureThenTheWindowBuffer)
{
    CLogCapture log;
    {
        // The inner block ends the graphics object and the application before the log is read, so
        // the lines cover their destruction too.
        CTestWindowApplication application;
        CGraphicsWithDevice<CGraphics_SFTW> graphics(nullptr, &application);
        CDisplayMode mode;
        mode.gameWidth = 64;
        mode.gameHeight = 48;
        ASSERT_TRUE(graphics.Create("log", mode));
        EXPECT_TRUE(graphics.BackEnd().IsCreated());
        EXPECT_EQ(graphics.BackEnd().GetPresentMode(), SoftwarePresentWindowSurface);
        EXPECT_TRUE(graphics.BackEnd().IsNativeOrder());
        EXPECT_NE(graphics.BackEnd().GetFrameCompare(), nullptr);
        graphics.Destroy();
        EXPECT_FALSE(graphics.BackEnd().IsCreated());
        EXPECT_EQ(graphics.BackEnd().GetWindow(), nullptr);
        // A second Destroy must be harmless, since the object has already let go of its window.
        graphics.Destroy();
    }
    const std::vector<std::string> lines = log.Lines();
    const int ddraw = FindLine(lines, "InitDDraw() : FAILED");
    const int gdi = FindLine(lines, "InitGDI() : OK");
    ASSERT_GE(ddraw, 0);
    // Finding the second message after the first proves that it is present as well, as the first
    // index is known to be at least 0.
    EXPECT_GT(gdi, ddraw);
}

TEST(SoftwareDevice, FullScreenModeTakesTheHighestRefreshRateWithinTheLimit)
{
    CDisplayMode mode;
    mode.gameWidth = 800;
    mode.gameHeight = 600;
    mode.colourBits = 16;
    mode.refreshRate = 75;
    // The entries give width, height, bits and rate. With 16 bits and a limit of 75, the 85 entry
    // is too fast, the 100 entry has the wrong depth and the 640 x 480 entry the wrong size,
    // leaving 60 and 72.
    const std::vector<Platform::SDisplayModeInfo> offered = {
        {800, 600, 32, 100}, {800, 600, 16, 60}, {800, 600, 16, 85}, {800, 600, 16, 72}, {640, 480, 16, 75}};
    Platform::SDisplayModeInfo chosen;
    ASSERT_TRUE(CGraphics_SFTW::FindFullscreenMode(mode, offered, chosen));
    EXPECT_EQ(chosen.refreshRate, 72);

    // A rate of 0 means no limit, so the fastest 16-bit entry wins. The 100 entry is still passed
    // over for its depth.
    mode.refreshRate = 0;
    ASSERT_TRUE(CGraphics_SFTW::FindFullscreenMode(mode, offered, chosen));
    EXPECT_EQ(chosen.refreshRate, 85);

    mode.colourBits = 32;
    ASSERT_TRUE(CGraphics_SFTW::FindFullscreenMode(mode, offered, chosen));
    EXPECT_EQ(chosen.bitsPerPixel, 32);

    mode.gameWidth = 1024;
    // Resetting the result first shows that a failed search writes nothing into it.
    chosen = Platform::SDisplayModeInfo{};
    EXPECT_FALSE(CGraphics_SFTW::FindFullscreenMode(mode, offered, chosen));
    EXPECT_EQ(chosen.width, 0);
}

TEST_F(SoftwareWindowTest, TexturesAndTheBufferFollowAModeChange)
{
    // Must come before the texture is made for the upload to exchange red and blue: the first
    // pixel 1, 2, 3, 4 is then stored as 3, 2, 1, 4.
    m_graphics->BackEnd().SetNativeOrder(true);
    ref_ptr<CBitmap> image = new CBitmap();
    image->Create(2, 1);
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image->GetPixels(), pixels, sizeof(pixels));
    STextureDescription description;
    description.image = image;
    description.freeAfterUpload = true;
    ref_ptr<CHardwareTexture> created = m_graphics->CreateHardwareTexture(description);
    // The reference is taken before the mode change and used after it, because the change refills
    // the texture's pixels inside the same object.
    const auto& texture = static_cast<const CHardwareTexture_SFTW&>(*created);
    const uint8_t swapped[] = {3, 2, 1, 4, 7, 6, 5, 8};

    ASSERT_TRUE(m_graphics->ChangeVideoMode(MakeMode(160, 120)));
    EXPECT_EQ(m_graphics->BackEnd().GetBackBufferWidth(), 160);
    EXPECT_EQ(m_graphics->BackEnd().GetActiveTarget()->GetWidth(), 160);
    EXPECT_EQ(m_graphics->BackEnd().GetActiveTarget()->GetHeight(), 120);
    // 160 pixels of 4 bytes each, with no padding at the end of a row.
    EXPECT_EQ(m_graphics->BackEnd().GetActiveTarget()->GetPitch(), 640);
    const CBitmap& bitmap = *texture.GetSoftwareBitmap();
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(0, std::memcmp(bitmap.GetPixels(), swapped, sizeof(swapped)));

    DrawFrame({{0.0f, 0.0f, 160.0f, 120.0f, kGreen}});
    // The last pixel of the new size is only reached if target, clipping and back buffer all
    // follow the change. The mask leaves the alpha byte out.
    EXPECT_EQ(BackBufferPixel(159, 119) & 0xFFFFFFu, kGreen & 0xFFFFFFu);
}

TEST_F(SoftwareWindowTest, AFailedBufferDuringAModeChangeStopsDrawingUntilTheNextChange)
{
    DrawFrame({});
    // Counting from here makes the later checks independent of how many frames came before.
    const int64_t presents = Stats().presents;
    // Too large a buffer to make: the change answers false and leaves nothing to draw into.
    EXPECT_FALSE(m_graphics->ChangeVideoMode(MakeMode(9000, 9000)));
    EXPECT_EQ(m_graphics->BackEnd().GetBackBuffer(), nullptr);
    // The target object itself survives the failure and only reports that it cannot be drawn to,
    // so drawing code needs no null check for it.
    EXPECT_FALSE(m_graphics->BackEnd().GetActiveTarget()->IsDrawable());
    DrawFrame({{0.0f, 0.0f, 50.0f, 50.0f, kGreen}});
    EXPECT_EQ(Stats().presents, presents);

    ASSERT_TRUE(m_graphics->ChangeVideoMode(MakeMode(kWidth, kHeight)));
    DrawFrame({{0.0f, 0.0f, 50.0f, 50.0f, kGreen}});
    // Exactly one more than before the failure: the frame drawn without a buffer was skipped, not
    // kept for later.
    EXPECT_EQ(Stats().presents, presents + 1);
    EXPECT_EQ(BackBufferPixel(10, 10) & 0xFFFFFFu, kGreen & 0xFFFFFFu);
}

TEST_F(SoftwareWindowTest, AFullScreenModeTheDisplayDoesNotOfferKeepsThePreviousMode)
{
    // The offscreen display lists no mode of its desktop's size.
    CDisplayMode fullscreen = MakeMode(1024, 768);
    fullscreen.fullscreen = true;
    EXPECT_FALSE(m_graphics->ChangeVideoMode(fullscreen));
    EXPECT_FALSE(m_graphics->GetDisplayMode().fullscreen);
    // The refused change leaves size, windowed state and drawable target as they were, so the next
    // frame is presented without another mode change.
    EXPECT_EQ(m_graphics->BackEnd().GetBackBufferWidth(), kWidth);
    EXPECT_TRUE(m_graphics->BackEnd().GetActiveTarget()->IsDrawable());
    DrawFrame({{0.0f, 0.0f, 50.0f, 50.0f, kGreen}});
    EXPECT_EQ(Stats().presents, 1);
}

TEST(SoftwareDevice, TheDriverTableStartsTheSoftwareBackEndAndItDrawsAFrame)
{
    const std::span<const CGraphicsDriverEntry> table = GetGraphicsDriverTable();
    int index = -1;
    for (size_t entry = 0; entry < table.size(); ++entry) {
        // The entry is looked up by its short name, so the test does not depend on the table's
        // order.
        if (std::strcmp(table[entry].shortName, "SFTW") == 0) {
            index = static_cast<int>(entry);
            EXPECT_STREQ(table[entry].longName, "Software Emulation");
        }
    }
    ASSERT_GE(index, 0);
    UnacceleratedWindowSurfaces();
    CTestWindowApplication application;
    SGraphicsChoiceRequest request;
    request.requestedIndex = index;
    request.mode.gameWidth = 64;
    request.mode.gameHeight = 48;
    request.caption = "headless";
    SGraphicsChoice choice = ChooseGraphicsBackEnd(table, request, nullptr, &application);
    ASSERT_NE(choice.graphics, nullptr);
    ASSERT_TRUE(choice.graphics->IsSoftware());
    CGraphics& graphics = *choice.graphics;
    // This cast is valid only because IsSoftware was asserted just above.
    auto& backEnd = static_cast<CGraphics_SFTW&>(graphics.Device());
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    EXPECT_FALSE(graphics.ProcessMessages(false));

    ASSERT_TRUE(graphics.gBeginScene());
    graphics.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    graphics.gClear(ClearColor);
    graphics.gEndScene();
    graphics.gFlipBuffers();
    uint32_t pixel = 0;
    // Row 10, column 20, at 4 bytes a pixel. The copy avoids reading a byte buffer through a
    // uint32_t pointer.
    std::memcpy(&pixel, backEnd.GetBackBuffer() + 10 * backEnd.GetBackBufferPitch() + 20 * 4, 4);
    EXPECT_EQ(pixel & 0xFFFFFFu, 0x0000FFu) << "blue in the first byte of the back buffer";
    // The single flip accounts for the single present; clearing and ending the scene present
    // nothing.
    EXPECT_EQ(backEnd.GetWindow()->GetPresentStats().presents, 1);
    choice.graphics->Destroy();
}

} // namespace
} // namespace Ostrel::Graphics::Testing

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "D3D8TestSupport.h"
#include "engine/foundation/Clock.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/image/Bitmap.h"
#include "tests/support/GlContext.h"

namespace Ostrel::Graphics {
namespace {

using OstrelTest::CD3D8Hooks;
using OstrelTest::CLogCapture;

std::vector<std::string> g_events;
uint64_t g_milliseconds = 0;

uint64_t ReadMilliseconds()
{
    return g_milliseconds;
}

// A lost frame's sleep moves the test's time on instead of waiting.
void SleepOnTheTestClock(uint32_t milliseconds)
{
    g_milliseconds += milliseconds;
}

// A device object that writes down when the graphics releases and restores it.
class CRecordingObject final : public CDeviceObject {
public:
    CRecordingObject(CGraphics& graphics, const char* name, bool early) : CDeviceObject(graphics), m_name(name)
    {
        SetRestoreEarly(early);
    }
    void ReleaseDeviceResources() override { g_events.push_back(std::string("release ") + m_name); }
    void Restore() override { g_events.push_back(std::string("restore ") + m_name); }

private:
    const char* m_name;
};

class CRecordingSprFiles final : public ISprFileReloader {
public:
    int ReloadBitmaps(int flagValue, ProgressCallback /*callback*/, void* /*context*/) override
    {
        g_events.push_back("reload " + std::to_string(flagValue));
        return 0;
    }
    int CountReloadBitmaps() const override { return 0; }
};

class DeviceReset : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        g_events.clear();
        g_milliseconds = 1'000'000;
        m_clock.Start();
        SD3D8DriverServices services = OstrelTest::TestServices();
        services.sleepMilliseconds = &SleepOnTheTestClock;
        m_graphics = std::make_unique<CGraphicsWithDevice<CGraphics_D3D8>>(nullptr, nullptr, services);
        m_graphics->BackEnd().SetClock(&m_clock);
        ASSERT_TRUE(m_graphics->Create("d3d8", OstrelTest::WindowMode(32, 32)));
        m_graphics->SetFileManagers(ref_ptr<ISprFileReloader>(new CRecordingSprFiles), nullptr, nullptr);
    }

    // A texture whose image gave up its pixels after the upload, drawn in one colour.
    ref_ptr<CTexture> MakeDiscardedTexture(uint32_t colour)
    {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(4, 4);
        auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
        for (int index = 0; index < 16; ++index) {
            texels[index] = colour;
        }
        STextureDescription description;
        description.image = bitmap;
        description.freeAfterUpload = true;
        ref_ptr<CHardwareTexture> hardware = m_graphics->CreateHardwareTexture(description);
        EXPECT_EQ(bitmap->GetPixels(), nullptr);
        return ref_ptr<CTexture>(new CTexture(hardware, nullptr));
    }

    // The centre pixel after drawing the texture over the whole game.
    D3DCOLOR DrawTextured(CTexture* texture)
    {
        ref_ptr<CVertexBuffer> quads = m_graphics->CreateVertexBuffer(4, sizeof(SSpriteVertex), kSpriteVertexFormat,
                                                                      true);
        auto* vertex = static_cast<SSpriteVertex*>(quads->Lock(0, kQuadBytes, true));
        vertex[0] = {0, 0, 0, 0xFFFFFFFF, 0, 0};
        vertex[1] = {32, 0, 0, 0xFFFFFFFF, 1, 0};
        vertex[2] = {32, 32, 0, 0xFFFFFFFF, 1, 1};
        vertex[3] = {0, 32, 0, 0xFFFFFFFF, 0, 1};
        quads->Unlock();
        EXPECT_TRUE(m_graphics->gBeginScene());
        m_graphics->SetOrtho2D(32, 32, -1, 1);
        m_graphics->RequestSwitch(SwitchAlphaBlend, false);
        m_graphics->RequestSwitch(SwitchLighting, false);
        m_graphics->SetTextures(0, texture);
        m_graphics->DrawPrimitives(PrimitiveQuadList, quads.get(), 0, 1, nullptr);
        m_graphics->gEndScene();
        std::vector<D3DCOLOR> pixels;
        UINT width = 0;
        UINT height = 0;
        if (!D3D8Testing::ReadBackBuffer(m_graphics->BackEnd().GetDevice(), pixels, width, height) ||
            pixels.size() < 32 * 32) {
            return 0;
        }
        return pixels[16 * width + 16];
    }

    CD3D8Hooks m_hooks;
    CLogCapture m_log;
    CSystemClock m_clock{&ReadMilliseconds};
    std::unique_ptr<CGraphicsWithDevice<CGraphics_D3D8>> m_graphics;
};

TEST_F(DeviceReset, LostDeviceSkipsFramesThenReleasesAndRestoresInOrder)
{
    const ref_ptr<CDeviceObject> early = new CRecordingObject(*m_graphics, "early", true);
    const ref_ptr<CDeviceObject> late = new CRecordingObject(*m_graphics, "late", false);
    ref_ptr<CTexture> texture = MakeDiscardedTexture(0xFF0000FFu);
    const int64_t baseBefore = m_clock.GetBase();

    D3D8Testing::LoseDevice(2);
    EXPECT_FALSE(m_graphics->gBeginScene());
    EXPECT_FALSE(m_graphics->gBeginScene());
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(m_graphics->gBeginScene());
    m_graphics->gEndScene();
    EXPECT_EQ(g_events, (std::vector<std::string>{"release early", "release late", "restore early", "reload 1",
                                                  "reload 0", "restore late"}));
    // The two lost frames slept 100 ms each; that time does not count as elapsed.
    EXPECT_EQ(m_clock.GetBase() - baseBefore, 200'000);
    EXPECT_NE(m_graphics->BackEnd().GetQuadIndexBuffer(), nullptr);
    EXPECT_FALSE(m_log.Contains("Bitmap is not loaded"));
    // The texture whose pixels were given up survived the reset with its content.
    EXPECT_EQ(DrawTextured(texture.get()), 0xFFFF0000u);
}

TEST_F(DeviceReset, FailedResetOfALostDeviceIsTriedAgainNextFrame)
{
    D3D8Testing::LoseDevice(0);
    D3D8Testing::FailResets(1);
    EXPECT_FALSE(m_graphics->gBeginScene());
    EXPECT_TRUE(m_graphics->gBeginScene());
    m_graphics->gEndScene();
}

TEST_F(DeviceReset, LostDeviceInAWindowReadsTheDisplayModesAgain)
{
    const auto timesRead = [this] {
        const std::string text = m_log.Text();
        size_t count = 0;
        for (size_t at = text.find("[Find VideoModes]"); at != std::string::npos;
             at = text.find("[Find VideoModes]", at + 1)) {
            ++count;
        }
        return count;
    };
    const size_t before = timesRead();
    D3D8Testing::LoseDevice(0);
    EXPECT_TRUE(m_graphics->gBeginScene());
    m_graphics->gEndScene();
    EXPECT_EQ(timesRead(), before + 1);
}

TEST_F(DeviceReset, ModeChangeKeepsTexturesWhosePixelsWereDiscarded)
{
    ref_ptr<CTexture> texture = MakeDiscardedTexture(0xFF00FF00u);
    CDisplayMode mode = OstrelTest::WindowMode(32, 32);
    EXPECT_TRUE(m_graphics->ChangeVideoMode(mode));
    EXPECT_EQ(g_events, (std::vector<std::string>{"reload 1", "reload 0"}));
    EXPECT_EQ(DrawTextured(texture.get()), 0xFF00FF00u);
}

TEST_F(DeviceReset, FailedModeChangeRestoresThePreviousModeAndOnlyASecondFailureThrows)
{
    ref_ptr<CTexture> texture = MakeDiscardedTexture(0xFF00FF00u);
    D3D8Testing::FailResets(1);
    EXPECT_FALSE(m_graphics->ChangeVideoMode(OstrelTest::WindowMode(48, 40)));
    EXPECT_TRUE(m_log.Contains("D3D8ChangeVideoMode::Reset() : FAILED : "));
    EXPECT_TRUE(m_log.Contains(" : Trying to restore previous mode"));
    EXPECT_EQ(m_graphics->GetDisplayMode().gameWidth, 32);
    EXPECT_EQ(m_graphics->BackEnd().GetPresentParameters().BackBufferWidth, 32u);
    EXPECT_EQ(DrawTextured(texture.get()), 0xFF00FF00u);

    D3D8Testing::FailResets(2);
    EXPECT_THROW(m_graphics->ChangeVideoMode(OstrelTest::WindowMode(48, 40)), CException);
}

} // namespace
} // namespace Ostrel::Graphics

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "D3D8TestSupport.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "tests/support/ScenePainter.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/support/GlContext.h"

namespace Ostrel::Graphics {
namespace {

constexpr int kSize = 64;
// Engine colours, 0xAABBGGRR.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHalfRed = 0x800000FF;

using Testing::SwapRedBlue;

// Draws the same scene through any back end: solid quads, a point-sampled texture, a blended quad,
// lines, and a render target drawn back into the frame.
class CScene {
public:
    explicit CScene(CGraphics& graphics) : m_graphics(graphics), m_painter(graphics) {}

    void Draw()
    {
        ref_ptr<CTexture> checker = m_painter.MakeChecker();
        ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(16, 16, FindFormat().get());
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(m_graphics.gBeginScene());
        m_graphics.SetActiveRenderTarget(target.get());
        m_painter.Begin2D(16.0f, 16.0f);
        m_painter.Clear(0.0f, 0.0f, 1.0f);
        m_graphics.SetTextures(0, nullptr);
        m_painter.DrawQuad(0, 0, 8, 8, kRed);

        m_graphics.SetActiveRenderTarget(m_graphics.GetDefaultRenderTarget().get());
        m_graphics.ResetViewport();
        m_painter.Begin2D(kSize, kSize);
        m_painter.Clear(0.0f, 0.0f, 0.0f);
        m_graphics.SetTextures(0, nullptr);
        m_painter.DrawQuad(0, 0, 16, 16, kRed);
        m_painter.DrawQuad(16, 0, 32, 8, kBlue);
        m_graphics.SetTextures(0, checker.get());
        m_painter.DrawQuad(32, 0, 48, 16, kWhite);
        m_graphics.SetTextures(0, nullptr);
        m_graphics.SetNormalAlphaBlend();
        m_painter.DrawQuad(48, 16, 64, 32, kHalfRed);
        m_graphics.RequestSwitch(SwitchAlphaBlend, false);
        m_painter.DrawLine(0.0f, 40.5f, 64.0f, 40.5f, kGreen);
        m_painter.DrawLine(20.5f, 44.0f, 20.5f, 60.0f, kWhite);
        m_graphics.SetTexture(0, target.get());
        const SRectF used = target->GetTexCoordRect();
        m_painter.DrawQuad(0, 48, 16, 64, kWhite, used.right, used.bottom);
        m_graphics.SetTexture(0, nullptr);
        m_graphics.gEndScene();
    }

private:
    // A 32-bit format with alpha.
    ref_ptr<CTextureFormat> FindFormat() const
    {
        for (int index = 0; index < m_graphics.GetTextureFormatCount(); ++index) {
            const CPixelFormat& format = m_graphics.GetTextureFormat(index)->GetPixelFormat();
            if (!format.IsCompressed() && format.m_BitsPerPixel == 32 && format.m_ABits == 8) {
                return m_graphics.GetTextureFormat(index);
            }
        }
        return nullptr;
    }

    CGraphics& m_graphics;
    Testing::CScenePainter m_painter;
};

CDisplayMode SceneMode()
{
    return OstrelTest::WindowMode(kSize, kSize);
}

// The frame as 0xAABBGGRR pixels, top row first.
std::vector<uint32_t> DrawThroughOpenGL()
{
    CGraphicsWithDevice<CGraphics_OGL> graphics(nullptr);
    EXPECT_TRUE(graphics.Create("scene", SceneMode()));
    {
        CScene scene(graphics);
        scene.Draw();
    }
    return OstrelTest::ReadGlBackBuffer(kSize);
}

std::vector<uint32_t> DrawThroughDirect3D8()
{
    CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr, nullptr, OstrelTest::TestServices());
    EXPECT_TRUE(graphics.Create("scene", SceneMode()));
    {
        CScene scene(graphics);
        scene.Draw();
    }
    return OstrelTest::ReadD3D8BackBuffer(graphics.BackEnd(), kSize);
}

std::vector<uint32_t> DrawThroughSoftware()
{
    CGraphicsWithDevice<CGraphics_SFTW> graphics(nullptr);
    EXPECT_TRUE(graphics.Create("scene", SceneMode()));
    {
        CScene scene(graphics);
        scene.Draw();
    }
    std::vector<uint32_t> image;
    EXPECT_EQ(graphics.BackEnd().GetBackBufferWidth(), kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Bytes blue, green, red, alpha.
            uint32_t pixel = 0;
            const auto& backEnd = graphics.BackEnd();
            std::memcpy(&pixel, backEnd.GetBackBuffer() + y * backEnd.GetBackBufferPitch() + x * 4, 4);
            image.push_back(SwapRedBlue(pixel));
        }
    }
    return image;
}

// The frame the scene must give, painted pixel by pixel from its description.
std::vector<uint32_t> ExpectedScene()
{
    std::vector<uint32_t> image(kSize * kSize, 0xFF000000u);
    const auto fill = [&](int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                image[static_cast<size_t>(y * kSize + x)] = colour;
            }
        }
    };
    fill(0, 0, 16, 16, kRed);
    fill(16, 0, 32, 8, kBlue);
    for (int texel = 0; texel < 16; ++texel) {
        const int column = texel % 4;
        const int row = texel / 4;
        const uint32_t colour =
            (column + row) % 2 == 0 ? Testing::CScenePainter::kCheckerWhite : Testing::CScenePainter::kCheckerYellow;
        fill(32 + column * 4, row * 4, 36 + column * 4, row * 4 + 4, colour);
    }
    fill(48, 16, 64, 32, 0xFF000080u);
    fill(0, 40, 64, 41, kGreen);
    fill(20, 44, 21, 60, kWhite);
    // The render target: blue with a red quarter.
    fill(0, 48, 16, 64, kBlue);
    fill(0, 48, 8, 56, kRed);
    return image;
}

int ChannelDifference(uint32_t first, uint32_t second)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        largest = std::max(largest, std::abs(static_cast<int>((first >> shift) & 0xFF) -
                                             static_cast<int>((second >> shift) & 0xFF)));
    }
    return largest;
}

TEST(SceneComparison, EveryBackEndDrawsTheExpectedFrame)
{
    OSTREL_SKIP_WITHOUT_GL();
    OstrelTest::CD3D8Hooks hooks;
    const std::vector<uint32_t> expected = ExpectedScene();
    const struct {
        const char* name;
        std::vector<uint32_t> image;
    } frames[] = {
        {"OpenGL", DrawThroughOpenGL()},
        {"Direct3D 8", DrawThroughDirect3D8()},
        {"software", DrawThroughSoftware()},
    };
    for (const auto& frame : frames) {
        ASSERT_EQ(frame.image.size(), expected.size()) << frame.name;
        // The software rasteriser draws no line lists, and its frame shows no render target drawn as a
        // texture: those parts are left out of its comparison.
        const bool software = std::string(frame.name) == "software";
        int differences = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (software && (y == 40 || (x == 20 && y >= 44 && y < 60) || (x < 16 && y >= 48))) {
                    continue;
                }
                const uint32_t drawn = frame.image[static_cast<size_t>(y * kSize + x)];
                const uint32_t wanted = expected[static_cast<size_t>(y * kSize + x)];
                if (ChannelDifference(drawn, wanted) > 1 && ++differences <= 10) {
                    ADD_FAILURE() << frame.name << ": pixel (" << x << ", " << y << ") is " << std::hex << drawn
                                  << ", expected " << wanted;
                }
            }
        }
        EXPECT_EQ(differences, 0) << frame.name;
    }
}

} // namespace
} // namespace Ostrel::Graphics

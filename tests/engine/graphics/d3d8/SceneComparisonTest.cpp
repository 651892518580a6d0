#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "D3D8TestSupport.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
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
    CGraphics_OGL graphics(nullptr);
    EXPECT_TRUE(graphics.Create("scene", SceneMode()));
    {
        CScene scene(graphics);
        scene.Draw();
    }
    return OstrelTest::ReadGlBackBuffer(kSize);
}

std::vector<uint32_t> DrawThroughDirect3D8()
{
    CGraphics_D3D8 graphics(nullptr, nullptr, OstrelTest::TestServices());
    EXPECT_TRUE(graphics.Create("scene", SceneMode()));
    {
        CScene scene(graphics);
        scene.Draw();
    }
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(D3D8Testing::ReadBackBuffer(graphics.GetDevice(), pixels, width, height));
    EXPECT_EQ(width, static_cast<UINT>(kSize));
    std::vector<uint32_t> image;
    for (const D3DCOLOR pixel : pixels) {
        image.push_back(SwapRedBlue(pixel));
    }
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

TEST(SceneComparison, BothBackEndsDrawTheSameFrame)
{
    OSTREL_SKIP_WITHOUT_GL();
    OstrelTest::CD3D8Hooks hooks;
    const std::vector<uint32_t> openGL = DrawThroughOpenGL();
    const std::vector<uint32_t> direct3D = DrawThroughDirect3D8();
    ASSERT_EQ(openGL.size(), direct3D.size());
    int differences = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint32_t gl = openGL[static_cast<size_t>(y * kSize + x)];
            const uint32_t d3d = direct3D[static_cast<size_t>(y * kSize + x)];
            if (ChannelDifference(gl, d3d) > 1 && ++differences <= 10) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << d3d << " through Direct3D 8, "
                              << gl << " through OpenGL";
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // The scene is not blank: the red square and the blended quad are where they belong.
    EXPECT_EQ(openGL[0] & 0xFFFFFFu, kRed & 0xFFFFFFu);
    EXPECT_LE(ChannelDifference(openGL[20 * kSize + 56], 0xFF000080u), 1);
}

} // namespace
} // namespace Ostrel::Graphics

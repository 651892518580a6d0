#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "D3D8TestSupport.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/Bitmap.h"

namespace Ostrel::Graphics {
namespace {

constexpr int kSize = 64;
// Engine colours, 0xAABBGGRR.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFF00FFFF;
constexpr uint32_t kHalfRed = 0x800000FF;

uint32_t SwapRedBlue(uint32_t colour)
{
    return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
}

// Draws the same scene through any back end: solid quads, a point-sampled texture, a blended quad,
// lines, and a render target drawn back into the frame.
class CScene {
public:
    explicit CScene(CGraphics& graphics) : m_graphics(graphics)
    {
        m_quads = graphics.CreateVertexBuffer(64, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
        m_lines = graphics.CreateVertexBuffer(16, sizeof(SLineVertex), kLineVertexFormat, true);
    }

    void Draw()
    {
        ref_ptr<CTexture> checker = MakeChecker();
        ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(16, 16, FindFormat().get());
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(m_graphics.gBeginScene());
        m_graphics.SetActiveRenderTarget(target.get());
        Begin2D(16.0f, 16.0f);
        Clear(0.0f, 0.0f, 1.0f);
        m_graphics.SetTextures(0, nullptr);
        DrawQuad(0, 0, 8, 8, kRed);

        m_graphics.SetActiveRenderTarget(m_graphics.GetDefaultRenderTarget().get());
        m_graphics.ResetViewport();
        Begin2D(kSize, kSize);
        Clear(0.0f, 0.0f, 0.0f);
        m_graphics.SetTextures(0, nullptr);
        DrawQuad(0, 0, 16, 16, kRed);
        DrawQuad(16, 0, 32, 8, kBlue);
        m_graphics.SetTextures(0, checker.get());
        DrawQuad(32, 0, 48, 16, kWhite);
        m_graphics.SetTextures(0, nullptr);
        m_graphics.SetNormalAlphaBlend();
        DrawQuad(48, 16, 64, 32, kHalfRed);
        m_graphics.RequestSwitch(SwitchAlphaBlend, false);
        DrawLine(0.0f, 40.5f, 64.0f, 40.5f, kGreen);
        DrawLine(20.5f, 44.0f, 20.5f, 60.0f, kWhite);
        m_graphics.SetTexture(0, target.get());
        const SRectF used = target->GetTexCoordRect();
        DrawQuad(0, 48, 16, 64, kWhite, used.right, used.bottom);
        m_graphics.SetTexture(0, nullptr);
        m_graphics.gEndScene();
    }

private:
    uint32_t Colour(uint32_t engineColour) const
    {
        return m_graphics.HasNativeColorOrder() ? engineColour : SwapRedBlue(engineColour);
    }

    void Begin2D(float width, float height)
    {
        m_graphics.SetOrtho2D(width, height, -1.0f, 1.0f);
        m_graphics.RequestSwitch(SwitchAlphaBlend, false);
        m_graphics.RequestSwitch(SwitchDepthTest, false);
        m_graphics.RequestSwitch(SwitchLighting, false);
        m_graphics.RequestSwitch(SwitchFog, false);
    }

    void Clear(float red, float green, float blue)
    {
        m_graphics.SetClearColor(red, green, blue, 1.0f);
        m_graphics.gClear(ClearColor);
    }

    void DrawQuad(float left, float top, float right, float bottom, uint32_t colour, float u1 = 1.0f, float v1 = 1.0f)
    {
        const uint32_t vertexColour = Colour(colour);
        auto* vertex = static_cast<SSpriteVertex*>(m_quads->Lock(0, kQuadBytes, true));
        vertex[0] = {left, top, 0.0f, vertexColour, 0.0f, 0.0f};
        vertex[1] = {right, top, 0.0f, vertexColour, u1, 0.0f};
        vertex[2] = {right, bottom, 0.0f, vertexColour, u1, v1};
        vertex[3] = {left, bottom, 0.0f, vertexColour, 0.0f, v1};
        m_quads->Unlock();
        m_graphics.DrawPrimitives(PrimitiveQuadList, m_quads.get(), 0, 1, nullptr);
    }

    void DrawLine(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        auto* vertex = static_cast<SLineVertex*>(m_lines->Lock(0, 2 * sizeof(SLineVertex), true));
        vertex[0] = {x0, y0, 0.0f, Colour(colour)};
        vertex[1] = {x1, y1, 0.0f, Colour(colour)};
        m_lines->Unlock();
        m_graphics.DrawPrimitives(PrimitiveLineList, m_lines.get(), 0, 1, nullptr);
    }

    ref_ptr<CTexture> MakeChecker()
    {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(4, 4);
        auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
        for (int index = 0; index < 16; ++index) {
            texels[index] = ((index / 4 + index % 4) % 2) == 0 ? kWhite : kYellow;
        }
        STextureDescription description;
        description.image = bitmap;
        description.name = "checker";
        return ref_ptr<CTexture>(new CTexture(m_graphics.CreateHardwareTexture(description), nullptr));
    }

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
    ref_ptr<CVertexBuffer> m_quads;
    ref_ptr<CVertexBuffer> m_lines;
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
    glFinish();
    std::vector<uint32_t> rows(kSize * kSize);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint32_t> image(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        std::memcpy(&image[static_cast<size_t>(y * kSize)], &rows[static_cast<size_t>((kSize - 1 - y) * kSize)],
                    kSize * sizeof(uint32_t));
    }
    return image;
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

#pragma once

#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"

// Test scenes drawn through a real back end, in engine colours (0xAABBGGRR).
namespace Ostrel::Graphics::Testing {

inline uint32_t SwapRedBlue(uint32_t colour)
{
    return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
}

// Solid and textured quads and lines in screen coordinates, with vertex colours in the back end's
// order; one quad or one line a draw.
class CScenePainter {
public:
    static constexpr uint32_t kCheckerWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kCheckerYellow = 0xFF00FFFFu;

    explicit CScenePainter(CGraphics& graphics) : m_graphics(graphics)
    {
        m_quads = graphics.CreateVertexBuffer(64, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
        m_lines = graphics.CreateVertexBuffer(16, sizeof(SLineVertex), kLineVertexFormat, true);
    }

    // A width x height view with blending, depth, lighting and fog off.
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

    // Texture coordinates run from (0, 0) at the top left to (u1, v1).
    void DrawQuad(float left, float top, float right, float bottom, uint32_t colour, float u1 = 1.0f, float v1 = 1.0f)
    {
        const uint32_t vertexColour = VertexColour(colour);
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
        vertex[0] = {x0, y0, 0.0f, VertexColour(colour)};
        vertex[1] = {x1, y1, 0.0f, VertexColour(colour)};
        m_lines->Unlock();
        m_graphics.DrawPrimitives(PrimitiveLineList, m_lines.get(), 0, 1, nullptr);
    }

    // A 4 x 4 texture named "checker" of white and yellow texels, white at the top left.
    ref_ptr<CTexture> MakeChecker(bool freeAfterUpload = true)
    {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(4, 4);
        auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
        for (int index = 0; index < 16; ++index) {
            texels[index] = ((index / 4 + index % 4) % 2) == 0 ? kCheckerWhite : kCheckerYellow;
        }
        STextureDescription description;
        description.image = bitmap;
        description.freeAfterUpload = freeAfterUpload;
        description.name = "checker";
        return ref_ptr<CTexture>(new CTexture(m_graphics.CreateHardwareTexture(description), nullptr));
    }

    // The buffer the quads are drawn from: 64 sprite vertices.
    CVertexBuffer& Quads() { return *m_quads; }

private:
    uint32_t VertexColour(uint32_t engineColour) const
    {
        return m_graphics.HasNativeColorOrder() ? engineColour : SwapRedBlue(engineColour);
    }

    CGraphics& m_graphics;
    ref_ptr<CVertexBuffer> m_quads;
    ref_ptr<CVertexBuffer> m_lines;
};

} // namespace Ostrel::Graphics::Testing

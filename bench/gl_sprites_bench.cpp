// Frame time of 10,000 sprites through the engine path (sprite batch, 256-item queue, quad vertex
// buffer, one draw a run) on the OpenGL back end, against the floor: a raw client-array loop that
// writes the same quads and draws them with one call. Both finish the frame with glFinish, so the
// rasteriser's work is inside the time. Run headless with SDL_VIDEODRIVER=offscreen (Mesa llvmpipe);
// the ratio of the two times is the batching overhead.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/Bitmap.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;

constexpr int kSprites = 10000;
constexpr int kScreenSide = 256;
constexpr float kSpriteSide = 8.0f;
constexpr uint32_t kColour = 0xC0FFFFFFu;

float SpriteX(int item)
{
    return static_cast<float>((item * 7) % (kScreenSide - 8));
}

float SpriteY(int item)
{
    return static_cast<float>((item * 13) % (kScreenSide - 8));
}

void WriteQuad(float x, float y, uint32_t colour, SSpriteVertex* quad)
{
    const float right = x + kSpriteSide;
    const float bottom = y + kSpriteSide;
    quad[0] = {x, y, 0.0f, colour, 0.0f, 0.0f};
    quad[1] = {right, y, 0.0f, colour, 1.0f, 0.0f};
    quad[2] = {right, bottom, 0.0f, colour, 1.0f, 1.0f};
    quad[3] = {x, bottom, 0.0f, colour, 0.0f, 1.0f};
}

class CBenchSprite final : public ISprite {
public:
    explicit CBenchSprite(ref_ptr<CTexture> texture) : m_texture(std::move(texture)) { m_item.sprite = this; }

    const CSpriteDrawItem& GetDefaultItem() const override { return m_item; }
    bool IsComposite(const CSpriteDrawItem& /*item*/) const override { return false; }
    bool ResolveFrame(CSpriteDrawItem& item) const override
    {
        item.texture = m_texture;
        return false;
    }
    bool EmitQuad(const CGraphics& /*graphics*/, const CSpriteDrawItem& item, SSpriteVertex* quad) const override
    {
        WriteQuad(item.x + item.translationX, item.y + item.translationY, item.colors[0].value, quad);
        return true;
    }
    void DrawItem(CSpriteBatch& /*batch*/, const CSpriteDrawItem& /*item*/) override {}

private:
    ref_ptr<CTexture> m_texture;
    CSpriteDrawItem m_item;
};

// One window and context for the whole program: both loops draw on it.
struct SBenchWindow {
    SBenchWindow()
    {
        CDisplayMode mode;
        mode.gameWidth = kScreenSide;
        mode.gameHeight = kScreenSide;
        mode.colourBits = 32;
        if (!graphics.Create("gl sprites bench", mode)) {
            std::fprintf(stderr, "The OpenGL back end could not be created\n");
            std::exit(1);
        }
        graphics.CreateQuadVertexBuffer();
        graphics.CreateSpriteQueue();
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(8, 8);
        for (size_t byte = 0; byte < bitmap->GetPixelsSize(); ++byte) {
            bitmap->GetPixels()[byte] = 0xFF;
        }
        STextureRequest request;
        request.name = "bench";
        texture = graphics.GetTextureManager()->Create(bitmap, request);
        sprite = std::make_unique<CBenchSprite>(texture);
    }

    void BeginFrame()
    {
        graphics.SetOrtho2D(kScreenSide, kScreenSide, -1.0f, 1.0f);
        graphics.RequestSwitch(SwitchDepthTest, false);
        graphics.RequestSwitch(SwitchLighting, false);
        graphics.SetNormalAlphaBlend();
        graphics.gClear(ClearColor);
    }

    CGraphics_OGL graphics{nullptr};
    ref_ptr<CTexture> texture;
    std::unique_ptr<CBenchSprite> sprite;
};

SBenchWindow& BenchWindow()
{
    static SBenchWindow window;
    return window;
}

void BM_GlEngineSprites(benchmark::State& state)
{
    SBenchWindow& window = BenchWindow();
    CSpriteBatch batch(window.graphics, false);
    const CColor colour(kColour);
    for (auto _ : state) {
        window.BeginFrame();
        window.graphics.SetQuadVerticesWritten(0);
        for (int item = 0; item < kSprites; ++item) {
            batch.AddSprite(window.sprite.get(), SpriteX(item), SpriteY(item), 1.0f, 1.0f, colour);
        }
        batch.Flush(false);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_GlEngineSprites)->Unit(benchmark::kMillisecond);

void BM_GlRawClientArrays(benchmark::State& state)
{
    SBenchWindow& window = BenchWindow();
    std::vector<SSpriteVertex> vertices(static_cast<size_t>(kSprites) * kVerticesPerQuad);
    for (auto _ : state) {
        window.BeginFrame();
        window.graphics.SetTextures(0, window.texture.get());
        window.graphics.ApplyRenderStates(true);
        for (int item = 0; item < kSprites; ++item) {
            WriteQuad(SpriteX(item), SpriteY(item), kColour, &vertices[static_cast<size_t>(item) * kVerticesPerQuad]);
        }
        const GLsizei stride = sizeof(SSpriteVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &vertices[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices[0].color);
        glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_GlRawClientArrays)->Unit(benchmark::kMillisecond);

} // namespace

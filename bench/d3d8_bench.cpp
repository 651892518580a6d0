// Frame time of the same 10,000-sprite scene through the engine path (sprite batch, 256-item queue,
// quad vertex buffer, one draw a run) on the "D3D8" back end, over the program's own Direct3D 8 over
// OpenGL, and on the "OpenGL" back end. Both frames end with glFinish on the window's context, so
// the rasteriser's work is inside the time. Run headless with SDL_VIDEODRIVER=offscreen (Mesa
// llvmpipe); the ratio of the two times is the cost of the Direct3D 8 layer.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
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
        const float x = item.x + item.translationX;
        const float y = item.y + item.translationY;
        const uint32_t colour = item.colors[0].value;
        quad[0] = {x, y, 0.0f, colour, 0.0f, 0.0f};
        quad[1] = {x + kSpriteSide, y, 0.0f, colour, 1.0f, 0.0f};
        quad[2] = {x + kSpriteSide, y + kSpriteSide, 0.0f, colour, 1.0f, 1.0f};
        quad[3] = {x, y + kSpriteSide, 0.0f, colour, 0.0f, 1.0f};
        return true;
    }
    void DrawItem(CSpriteBatch& /*batch*/, const CSpriteDrawItem& /*item*/) override {}

private:
    ref_ptr<CTexture> m_texture;
    CSpriteDrawItem m_item;
};

// Runs the scene on one back end; each benchmark makes its own window, so that its context is the
// current one.
void RunScene(benchmark::State& state, CGraphics& graphics, const char* name)
{
    CDisplayMode mode;
    mode.gameWidth = kScreenSide;
    mode.gameHeight = kScreenSide;
    mode.colourBits = 32;
    if (!graphics.Create(name, mode)) {
        state.SkipWithError("the back end could not be created");
        return;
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
    ref_ptr<CTexture> texture = graphics.GetTextureManager()->Create(bitmap, request);
    {
        CBenchSprite sprite(texture);
        CSpriteBatch batch(graphics, false);
        const CColor colour(kColour);
        for (auto _ : state) {
            graphics.gBeginScene();
            graphics.SetOrtho2D(kScreenSide, kScreenSide, -1.0f, 1.0f);
            graphics.RequestSwitch(SwitchDepthTest, false);
            graphics.RequestSwitch(SwitchLighting, false);
            graphics.SetNormalAlphaBlend();
            graphics.gClear(ClearColor);
            graphics.SetQuadVerticesWritten(0);
            for (int item = 0; item < kSprites; ++item) {
                batch.AddSprite(&sprite, SpriteX(item), SpriteY(item), 1.0f, 1.0f, colour);
            }
            batch.Flush(false);
            graphics.gEndScene();
            glFinish();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    texture.reset();
    graphics.GetTextureManager()->ReleaseAll();
    graphics.ReleaseSpriteQueue();
    graphics.Destroy();
}

void BM_D3D8Sprites(benchmark::State& state)
{
    CGraphics_D3D8 graphics(nullptr);
    RunScene(state, graphics, "d3d8 sprites bench");
}
BENCHMARK(BM_D3D8Sprites)->Unit(benchmark::kMillisecond);

void BM_OpenGLSprites(benchmark::State& state)
{
    CGraphics_OGL graphics(nullptr);
    RunScene(state, graphics, "gl sprites bench");
}
BENCHMARK(BM_OpenGLSprites)->Unit(benchmark::kMillisecond);

} // namespace

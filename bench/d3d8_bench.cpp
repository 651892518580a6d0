// Frame time of the same 10,000-sprite scene through the engine path (sprite batch, 256-item queue,
// quad vertex buffer, one draw a run) on the "D3D8" back end, over the program's own Direct3D 8 over
// OpenGL, and on the "OpenGL" back end. Both frames end with glFinish on the window's context, so
// the rasteriser's work is inside the time. Run headless with SDL_VIDEODRIVER=offscreen (Mesa
// llvmpipe); the ratio of the two times is the cost of the Direct3D 8 layer.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "engine/graphics/opengl/GraphicsOGL.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;
using namespace OstrelBench::Scene;
using OstrelBench::CBenchSprite;

// Times a frame a loop: the scene begun, the frame drawn by `draw`, the scene ended and finished.
template <class FDraw>
void TimeFrames(benchmark::State& state, CGraphics& graphics, FDraw&& draw)
{
    for (auto _ : state) {
        graphics.gBeginScene();
        BeginSceneFrame(graphics);
        graphics.SetQuadVerticesWritten(0);
        draw();
        graphics.gEndScene();
        glFinish();
    }
}

// The back end's textures and sprite queue given back, then the back end itself.
void ReleaseScene(CGraphics& graphics)
{
    graphics.GetTextureManager()->ReleaseAll();
    graphics.ReleaseSpriteQueue();
    graphics.Destroy();
}

// Runs the scene on one back end; each benchmark makes its own window, so that its context is the
// current one.
void RunScene(benchmark::State& state, CGraphics& graphics, const char* name)
{
    if (!CreateSceneGraphics(graphics, name)) {
        state.SkipWithError("the back end could not be created");
        return;
    }
    ref_ptr<CTexture> texture = MakeSceneTexture(graphics);
    {
        CBenchSprite sprite(texture, kSpriteSide);
        CSpriteBatch batch(graphics, false);
        const CColor colour(kColour);
        TimeFrames(state, graphics, [&] {
            for (int item = 0; item < kSprites; ++item) {
                batch.AddSprite(&sprite, SpriteX(item), SpriteY(item), 1.0f, 1.0f, colour);
            }
            batch.Flush(false);
        });
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    texture.reset();
    ReleaseScene(graphics);
}

void BM_D3D8Sprites(benchmark::State& state)
{
    CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr);
    RunScene(state, graphics, "d3d8 sprites bench");
}
BENCHMARK(BM_D3D8Sprites)->Unit(benchmark::kMillisecond);

void BM_OpenGLSprites(benchmark::State& state)
{
    CGraphicsWithDevice<CGraphics_OGL> graphics(nullptr);
    RunScene(state, graphics, "gl sprites bench");
}
BENCHMARK(BM_OpenGLSprites)->Unit(benchmark::kMillisecond);

// A frame of many small flushes, as the game's map draws them: 500 flushes of two sprites each, on
// one texture (the mini map's dots) or switching between two (a villager's shadow and body). The
// cost is the device's per draw, not the rasteriser's.
void BM_D3D8SmallFlushes(benchmark::State& state)
{
    constexpr int kFlushes = 500;
    CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr);
    if (!CreateSceneGraphics(graphics, "d3d8 small flushes bench")) {
        state.SkipWithError("the back end could not be created");
        return;
    }
    const bool switching = state.range(0) != 0;
    ref_ptr<CTexture> first = MakeSceneTexture(graphics);
    ref_ptr<CTexture> second = MakeSceneTexture(graphics);
    {
        CBenchSprite one(first, kSpriteSide);
        CBenchSprite other(second, kSpriteSide);
        CSpriteBatch batch(graphics, false);
        const CColor colour(kColour);
        TimeFrames(state, graphics, [&] {
            for (int flush = 0; flush < kFlushes; ++flush) {
                CBenchSprite& sprite = switching && flush % 2 != 0 ? other : one;
                batch.AddSprite(&sprite, SpriteX(flush), SpriteY(flush), 1.0f, 1.0f, colour);
                batch.AddSprite(&sprite, SpriteX(flush) + 1.0f, SpriteY(flush) + 1.0f, 1.0f, 1.0f, colour);
                batch.Flush(false);
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kFlushes);
    first.reset();
    second.reset();
    ReleaseScene(graphics);
}
BENCHMARK(BM_D3D8SmallFlushes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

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

#include "bench/BenchSupport.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/opengl/GraphicsOGL.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;
using namespace OstrelBench::Scene;
using OstrelBench::CBenchSprite;

// One window and context for the whole program: both loops draw on it.
struct SBenchWindow {
    SBenchWindow()
    {
        if (!CreateSceneGraphics(graphics, "gl sprites bench")) {
            std::fprintf(stderr, "The OpenGL back end could not be created\n");
            std::exit(1);
        }
        texture = MakeSceneTexture(graphics);
        sprite = std::make_unique<CBenchSprite>(texture, kSpriteSide);
    }

    void BeginFrame() { BeginSceneFrame(graphics); }

    CGraphicsWithDevice<CGraphics_OGL> graphics{nullptr};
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
    const CColor colour(kColour);
    const CColor colours[4] = {colour, colour, colour, colour};
    for (auto _ : state) {
        window.BeginFrame();
        window.graphics.SetTextures(0, window.texture.get());
        window.graphics.ApplyRenderStates(true);
        for (int item = 0; item < kSprites; ++item) {
            OstrelBench::WriteBenchQuad(SpriteX(item), SpriteY(item), kSpriteSide, kSpriteSide, colours,
                                        &vertices[static_cast<size_t>(item) * kVerticesPerQuad]);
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

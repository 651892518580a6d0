// A frame of 100,000 sprite items placed by their centre (AddSpriteTransformed, as place objects
// draw) and flushed, against the floor: a plain copy of 96 bytes a quad into a vertex ring of the
// same size. The sprite is a real CSprite on a 32 x 32 texture; the renderer is the recording back
// end with recording off, which only moves the bytes. Both report ns_per_item.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;

constexpr int kItemsPerFrame = 100000;

void ReportPerItem(benchmark::State& state)
{
    const double items = static_cast<double>(state.iterations()) * kItemsPerFrame;
    state.SetItemsProcessed(static_cast<int64_t>(items));
    // Seconds per item, printed with its SI prefix ("68.9ns").
    state.counters["time_per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct SBenchScene {
    SBenchScene()
    {
        OstrelBench::PrepareRecordingScreen(graphics);
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(32, 32);
        STextureDescription description;
        description.image = bitmap;
        description.name = "bench";
        sprite.GetDefaultItem().texture = new CTexture(graphics.CreateHardwareTexture(description), nullptr);
    }

    ~SBenchScene() { sprite.GetDefaultItem().texture.reset(); }

    CRecordingGraphics graphics;
    CSprite sprite{graphics};
};

void RunTransformed(benchmark::State& state, float angle)
{
    SBenchScene scene;
    CSpriteBatch batch(scene.graphics, false);
    const CColor color(0xC0FFFFFFu);
    for (auto _ : state) {
        scene.graphics.SetQuadVerticesWritten(0);
        for (int item = 0; item < kItemsPerFrame; ++item) {
            const Geometry::CVector2 position{static_cast<float>(item & 1023),
                                              static_cast<float>((item >> 10) * 7 % 768)};
            batch.AddSpriteTransformed(&scene.sprite, position, angle, 1.0f, 1.0f, Geometry::CVector2{0.0f, 0.0f}, 0.0f,
                                       0.0f, -1.0f, -1.0f, color, SpriteBlendAlpha);
        }
        batch.Flush(false);
    }
    ReportPerItem(state);
}

void BM_AddSpriteTransformedFlush(benchmark::State& state)
{
    RunTransformed(state, 0.0f);
}
BENCHMARK(BM_AddSpriteTransformedFlush)->Unit(benchmark::kMillisecond);

void BM_AddSpriteTransformedFlushRotated(benchmark::State& state)
{
    RunTransformed(state, 0.5f);
}
BENCHMARK(BM_AddSpriteTransformedFlushRotated)->Unit(benchmark::kMillisecond);

void BM_PlainCopy96BytesPerQuad(benchmark::State& state)
{
    std::vector<SSpriteVertex> ring(kQuadVertexCapacity);
    SSpriteVertex quad[kVerticesPerQuad] = {{0, 0, 0, 0xC0FFFFFFu, 0, 0},
                                            {32, 0, 0, 0xC0FFFFFFu, 1, 0},
                                            {32, 32, 0, 0xC0FFFFFFu, 1, 1},
                                            {0, 32, 0, 0xC0FFFFFFu, 0, 1}};
    for (auto _ : state) {
        int position = 0;
        for (int item = 0; item < kItemsPerFrame; ++item) {
            quad[0].x = static_cast<float>(item & 1023);
            std::memcpy(&ring[static_cast<size_t>(position)], quad, sizeof(quad));
            position = position + kVerticesPerQuad == kQuadVertexCapacity ? 0 : position + kVerticesPerQuad;
        }
        benchmark::DoNotOptimize(ring.data());
        benchmark::ClobberMemory();
    }
    ReportPerItem(state);
}
BENCHMARK(BM_PlainCopy96BytesPerQuad)->Unit(benchmark::kMillisecond);

} // namespace

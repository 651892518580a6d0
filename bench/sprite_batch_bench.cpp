// Sprite-batch flush throughput against the floor: a plain loop that writes the same 96 bytes a quad.
// The batch runs on the recording back end with recording off, which only moves the bytes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;
using OstrelBench::CBenchSprite;

// The batch benchmarks and the plain loop both use this count, so their items-per-second figures
// cover equal work.
constexpr int kItemsPerFlush = kSpriteQueueCapacity;
constexpr float kFrameSide = 32.0f;

struct SBenchGraphics {
    SBenchGraphics()
    {
        OstrelBench::PrepareRecordingScreen(graphics);
        for (int index = 0; index < 4; ++index) {
            sprites.push_back(std::make_unique<CBenchSprite>(
                graphics.GetTextureManager()->Create(nullptr, STextureRequest{}), kFrameSide));
        }
    }

    // Declared before the sprites: the constructor takes their textures from its texture manager,
    // and members are destroyed in reverse order, so the sprites go first.
    CRecordingGraphics graphics;
    std::vector<std::unique_ptr<CBenchSprite>> sprites;
};

// textureCount must lie between 1 and 4, since it is the divisor that picks one of the four
// sprites in SBenchGraphics.
void RunBatch(benchmark::State& state, bool sort, int textureCount)
{
    SBenchGraphics bench;
    CSpriteBatch batch(bench.graphics, sort);
    const CColor color(0xC0FFFFFFu);
    for (auto _ : state) {
        bench.graphics.SetQuadVerticesWritten(0);
        for (int item = 0; item < kItemsPerFlush; ++item) {
            // With four textures, items 0 to 4 take sprites 0, 1, 2, 3, 0, so neighbours never
            // share a sprite and sorting has runs to gather; with one, every item takes sprite 0.
            CBenchSprite& sprite = *bench.sprites[static_cast<size_t>(item % textureCount)];
            // Items fill rows of 32 cells, 32 units apart: item 33 has column 1 and row 1, so it
            // lands at (32, 32).
            batch.AddSprite(&sprite, static_cast<float>(item & 31) * 32.0f, static_cast<float>(item >> 5) * 32.0f,
                            1.0f, 1.0f, color);
        }
        batch.Flush(sort);
    }
    state.SetItemsProcessed(state.iterations() * kItemsPerFlush);
}

void BM_SpriteBatchFlush(benchmark::State& state)
{
    RunBatch(state, false, 1);
}
BENCHMARK(BM_SpriteBatchFlush);

void BM_SpriteBatchFlushSortedFourTextures(benchmark::State& state)
{
    RunBatch(state, true, 4);
}
BENCHMARK(BM_SpriteBatchFlushSortedFourTextures);

void BM_PlainQuadWrite(benchmark::State& state)
{
    // Allocated once outside the timed loop, with a separate slot for each quad, so no item
    // overwrites another's vertices within a pass.
    std::vector<SSpriteVertex> buffer(static_cast<size_t>(kItemsPerFlush) * kVerticesPerQuad);
    const CColor colors[4] = {CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu)};
    for (auto _ : state) {
        for (int item = 0; item < kItemsPerFlush; ++item) {
            OstrelBench::WriteBenchQuad(static_cast<float>(item & 31) * 32.0f, static_cast<float>(item >> 5) * 32.0f,
                                        kFrameSide, kFrameSide, colors,
                                        buffer.data() + static_cast<size_t>(item) * kVerticesPerQuad);
        }
        // Nothing reads the buffer, so this and the clobber keep the compiler from dropping the
        // writes being timed.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItemsPerFlush);
}
BENCHMARK(BM_PlainQuadWrite);

} // namespace

// The new items' flights: one frame of 50 flying pictures, each a plain CSprite drawn at once
// through DrawSpriteTransformed (its own centred item, blend and draw call), against the same 50
// quads pushed into one sprite batch and flushed once (the floor). Both run on the recording
// renderer with recording off, which only moves the bytes. Aim: the draws at once within 3x the
// floor.
// Run: taskset -c 2 build/bench/bench/bench_new_items_fly_bench
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;

constexpr int kFlights = 50;

struct SFlightScene {
    SFlightScene()
    {
        OstrelBench::PrepareRecordingScreen(graphics);
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(64, 64);
        STextureDescription description;
        description.image = bitmap;
        description.name = "bench";
        sprite.GetDefaultItem().texture = new CTexture(graphics.CreateHardwareTexture(description), nullptr);
    }

    ~SFlightScene() { sprite.GetDefaultItem().texture.reset(); }

    // Where flight `index` stands in the frame, its spin and its scale, as a flight's draw law
    // spreads them.
    static Geometry::CVector2 At(int index) noexcept
    {
        return {static_cast<float>(100 + index * 17), static_cast<float>(600 - index * 9)};
    }
    static float Angle(int index) noexcept { return 0.1f * static_cast<float>(index); }
    static float Scale(int index) noexcept { return 0.33f + 0.017f * static_cast<float>(index); }

    CRecordingGraphics graphics;
    CSprite sprite{graphics};
};

void BM_FlightsDrawnAtOnce(benchmark::State& state)
{
    SFlightScene scene;
    const CColor colour(0xE0FFFFFFu);
    for (auto _ : state) {
        for (int index = 0; index < kFlights; ++index) {
            const Geometry::CVector2 at = SFlightScene::At(index);
            const float scale = SFlightScene::Scale(index);
            DrawSpriteTransformed(scene.sprite, at.x, at.y, SFlightScene::Angle(index), scale, scale, colour);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFlights);
}
BENCHMARK(BM_FlightsDrawnAtOnce);

void BM_FlightsInOneBatch(benchmark::State& state)
{
    SFlightScene scene;
    CSpriteBatch batch(scene.graphics, false);
    const CColor colour(0xE0FFFFFFu);
    for (auto _ : state) {
        for (int index = 0; index < kFlights; ++index) {
            const float scale = SFlightScene::Scale(index);
            batch.AddSpriteTransformed(&scene.sprite, SFlightScene::At(index), SFlightScene::Angle(index), scale, scale,
                                       Geometry::CVector2{0.0f, 0.0f}, 0.0f, 0.0f, -1.0f, -1.0f, colour,
                                       SpriteBlendAlpha);
        }
        batch.Flush(false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFlights);
}
BENCHMARK(BM_FlightsInOneBatch);

} // namespace

// One rainy frame on the demo data set's rain sprites and water circles: the rain's update, both
// drawing objects' 200 drops (the splashes under the map, the streaks over it), and three rivers
// with 20 circles each, updated and drawn, then the effects advanced. Against the floor: the same
// drop sprites at the same places pushed into one batch directly, and the same 60 circles drawn as
// the rivers draw them. Allocations and batch flushes are counted per frame; the thunder's flash
// curve (every RAIN_THUNDER_TIME seconds of rain) is the one allocation the rain's update makes.
// The same split is measured for the drops alone (BM_RainDrops against BM_RainDropsFloor).
//
// A river makes a circle at most every 0.1 s of rain at a random point of its view; these rivers
// have no view, so both passes put back the circles that ended, one per river per frame, at fixed
// points, and count those allocations apart ("circle_allocs/frame").
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_rain_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/CountingFlushes.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "game/world/decor/DecorObjects.h"
#include "game/world/decor/KXRain.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRivers = 3;
constexpr int kCircles = KXObjects::CKXRiverWater::kMaxCircles;

using Ostrel::ref_ptr;

struct SRainyMap {
    SRainyMap() : world({"spr/objects.spr"}, {}, {KXObjects::CKXRiverWater::kCircleFile})
    {
        if (!world.Ready()) {
            return;
        }
        savedDefines = CDef::GetTable();
        // Rain from the first update on, for longer than any run.
        CDef::Get(KXDef::RAIN_NONE_MIN).floatValue = 0.0f;
        CDef::Get(KXDef::RAIN_NONE_MAX).floatValue = 0.0f;
        CDef::Get(KXDef::RAIN_RAINING_MIN).floatValue = 1.0e9f;
        CDef::Get(KXDef::RAIN_RAINING_MAX).floatValue = 1.0e9f;
        CDef::Get(KXDef::RAIN_THUNDER_TIME).floatValue = 20.0f;
        CKXLevel& level = *world.level;
        level.SetEventFlag(ELevelEvent::ALLOW_RAIN, 1);
        rain = &level.GetRain();
        rain->Init();
        spot = level.FindObjectByID(RAIN_SPOT);
        splash = level.FindObjectByID(RAIN_SPLASH);
        for (int index = 0; index < kRivers; ++index) {
            rivers[static_cast<size_t>(index)] = new KXObjects::CKXRiverWater();
            rivers[static_cast<size_t>(index)]->Init(&level, nullptr, RIVER_WATER_1 + index);
        }
        // Past the first drops' fall: every drop is falling or splashing.
        for (int frame = 0; frame < 600; ++frame) {
            Frame();
        }
    }
    ~SRainyMap()
    {
        if (world.Ready()) {
            for (ref_ptr<KXObjects::CKXRiverWater>& river : rivers) {
                river = nullptr;
            }
            CDef::GetTable() = savedDefines;
        }
    }
    SRainyMap(const SRainyMap&) = delete;
    SRainyMap& operator=(const SRainyMap&) = delete;

    bool Ready() const { return world.Ready() && spot != nullptr && splash != nullptr && rain->IsRaining(); }

    // The circles that ended come back, one per river and frame, counted apart.
    void TopUpCircles()
    {
        const long long before = OstrelBench::AllocationCount();
        for (int index = 0; index < kRivers; ++index) {
            KXObjects::CKXRiverWater& river = *rivers[static_cast<size_t>(index)];
            if (river.GetCircles().size() < static_cast<size_t>(kCircles)) {
                const int32_t n = static_cast<int32_t>(river.GetCircles().size());
                river.AddCircle(100 + 40 * n, 300 + 150 * index);
            }
        }
        circleAllocations += OstrelBench::AllocationCount() - before;
    }

    // What the level does with the rain in one frame: the weather, the splashes under the map, the
    // rivers, the streaks over the map, then the effects advanced.
    void Frame()
    {
        TopUpCircles();
        long long before = OstrelBench::AllocationCount();
        rain->Update(kStep);
        rainAllocations += OstrelBench::AllocationCount() - before;
        before = OstrelBench::AllocationCount();
        splash->Update(kStep, 0.0f);
        splash->Draw();
        dropAllocations += OstrelBench::AllocationCount() - before;
        for (ref_ptr<KXObjects::CKXRiverWater>& river : rivers) {
            river->Update(kStep, 0.0f);
            river->Draw();
        }
        before = OstrelBench::AllocationCount();
        spot->Update(kStep, 0.0f);
        spot->Draw();
        dropAllocations += OstrelBench::AllocationCount() - before;
        world.level->GetGlintManager().Update(kStep);
    }

    OstrelBench::CDemoWorld world;
    CDefineTable savedDefines;
    CKXRain* rain = nullptr;
    ref_ptr<KXObjects::IGameObject> spot;
    ref_ptr<KXObjects::IGameObject> splash;
    std::array<ref_ptr<KXObjects::CKXRiverWater>, kRivers> rivers;
    long long circleAllocations = 0;
    // Those of the rain's update, and those of its two drawing objects.
    long long rainAllocations = 0;
    long long dropAllocations = 0;
};

void Report(benchmark::State& state, const SRainyMap& map, long long allocations, long long flushes,
            long long circleAllocations)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations - circleAllocations) / frames;
    state.counters["circle_allocs/frame"] = static_cast<double>(circleAllocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(flushes) / frames;
    size_t circles = 0;
    for (const ref_ptr<KXObjects::CKXRiverWater>& river : map.rivers) {
        circles += river->GetCircles().size();
    }
    state.counters["circles"] = static_cast<double>(circles);
}

// Each drop's sprite, frame and place as the rain's drawing would queue them this frame, the
// splashes first: what the floors push into their one batch.
struct SDropItem {
    Ostrel::Graphics::CSprite* sprite;
    int32_t frame;
    Ostrel::Geometry::CPoint point;
};

std::vector<SDropItem> CollectDropItems(CKXRain& rain)
{
    std::vector<SDropItem> items;
    Ostrel::Graphics::CSprite* spot = rain.GetSpotSprite();
    Ostrel::Graphics::CSprite* splash = rain.GetSplashSprite();
    int w = 0;
    int h = 0;
    splash->GetFrameSize(w, h);
    for (const bool splashes : {true, false}) {
        for (const CKXRain::CDrop& drop : rain.GetDrops()) {
            int32_t px = 0;
            int32_t py = 0;
            if (!drop.GetPosition(rain.GetDirectionX(), rain.GetDirectionY(), px, py)) {
                continue;
            }
            int sw = 0;
            int sh = 0;
            spot->GetFrameSize(sw, sh, drop.variant);
            const int32_t sx = CKXRain::WrapIntoTile(px, rain.GetTileWidth());
            const int32_t sy = CKXRain::WrapIntoTile(py, rain.GetTileHeight());
            bool streak = !splashes && drop.state == CKXRain::CDrop::STATE_FALLING;
            if (splashes && drop.state == CKXRain::CDrop::STATE_SPLASHING) {
                const int32_t frame = std::min(static_cast<int32_t>(drop.splashProgress), CKXRain::kLastSplashFrame);
                items.push_back({splash, frame, {sx - w / 2, sy - h / 2}});
                streak = frame <= CKXRain::kLastStreakFrame;
            }
            if (streak) {
                items.push_back({spot, drop.variant, {sx - sw / 2, sy - sh}});
            }
        }
    }
    return items;
}

void BM_RainyFrame(benchmark::State& state)
{
    SRainyMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.empty() ? "the rain did not start" : map.world.error.c_str());
        return;
    }
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    const long long circleAllocations = map.circleAllocations;
    const long long rainAllocations = map.rainAllocations;
    const long long dropAllocations = map.dropAllocations;
    for (auto _ : state) {
        map.Frame();
    }
    Report(state, map, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes,
           map.circleAllocations - circleAllocations);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["update_allocs/frame"] = static_cast<double>(map.rainAllocations - rainAllocations) / frames;
    state.counters["drop_allocs/frame"] = static_cast<double>(map.dropAllocations - dropAllocations) / frames;
}
BENCHMARK(BM_RainyFrame)->Unit(benchmark::kMicrosecond);

// The floor: each drop's sprite, frame and place worked out once from the rain's drops, then all
// of them pushed into one batch and flushed once a frame; the circles drawn as the rivers draw
// them (the effect manager's own drawing, the same in both), then the effects advanced.
void BM_RainyFrameFloor(benchmark::State& state)
{
    SRainyMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.empty() ? "the rain did not start" : map.world.error.c_str());
        return;
    }
    const std::vector<SDropItem> items = CollectDropItems(*map.rain);
    Ostrel::Graphics::CGraphics& graphics = map.world.app.graphics;
    CKXGameGlintManager& effects = map.world.level->GetGlintManager();
    const Ostrel::CColor white(0xFFFFFFFFu);
    const auto frame = [&] {
        map.TopUpCircles();
        Ostrel::Graphics::CSpriteBatch batch(graphics, true);
        for (const SDropItem& item : items) {
            item.sprite->SetFrameIndex(item.frame);
            batch.AddSpriteAt(item.sprite, item.point, white);
        }
        batch.Flush(true);
        for (const ref_ptr<KXObjects::CKXRiverWater>& river : map.rivers) {
            river->Draw();
        }
        effects.Update(kStep);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    const long long circleAllocations = map.circleAllocations;
    for (auto _ : state) {
        frame();
    }
    Report(state, map, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes,
           map.circleAllocations - circleAllocations);
    state.counters["drops_drawn"] = static_cast<double>(items.size());
}
BENCHMARK(BM_RainyFrameFloor)->Unit(benchmark::kMicrosecond);

// The drops alone: the rain's update and its two drawing objects, without the rivers.
void BM_RainDrops(benchmark::State& state)
{
    SRainyMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.empty() ? "the rain did not start" : map.world.error.c_str());
        return;
    }
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        map.rain->Update(kStep);
        map.splash->Update(kStep, 0.0f);
        map.splash->Draw();
        map.spot->Update(kStep, 0.0f);
        map.spot->Draw();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(OstrelBench::FlushCount() - flushes) / frames;
}
BENCHMARK(BM_RainDrops)->Unit(benchmark::kMicrosecond);

// Its floor: the same drop sprites pushed into one batch, flushed once.
void BM_RainDropsFloor(benchmark::State& state)
{
    SRainyMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.empty() ? "the rain did not start" : map.world.error.c_str());
        return;
    }
    const std::vector<SDropItem> items = CollectDropItems(*map.rain);
    Ostrel::Graphics::CGraphics& graphics = map.world.app.graphics;
    const Ostrel::CColor white(0xFFFFFFFFu);
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        Ostrel::Graphics::CSpriteBatch batch(graphics, true);
        for (const SDropItem& item : items) {
            item.sprite->SetFrameIndex(item.frame);
            batch.AddSpriteAt(item.sprite, item.point, white);
        }
        batch.Flush(true);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(OstrelBench::FlushCount() - flushes) / frames;
    state.counters["drops_drawn"] = static_cast<double>(items.size());
}
BENCHMARK(BM_RainDropsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

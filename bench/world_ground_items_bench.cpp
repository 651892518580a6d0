// One frame of 2,000 ground items on the demo data set's "egg" of "spr/objects.spr": each updated
// (its fade curve stepped), hit-tested at the mouse and drawn as the level does it, every item
// drawing its sprite at once. Against the floor: the same curves stepped in a plain loop, the same
// circle test, and the same sprites pushed into one batch flushed once a frame. Allocations and the
// items' own sprite draws are counted per frame.
//
// The items are kept for good once faded in, so that the frame stays the same for the whole run.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_ground_items_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFile.h"
#include "game/world/trash/GrassObject.h"

namespace {

long long g_draws = 0;

} // namespace

extern "C" void __real__ZN6Ostrel8Graphics7CSprite8DrawItemEPNS0_12CSpriteBatchERKNS0_15CSpriteDrawItemE(
    Ostrel::Graphics::CSprite* sprite, Ostrel::Graphics::CSpriteBatch* batch, const Ostrel::Graphics::CSpriteDrawItem& item);
extern "C" void __wrap__ZN6Ostrel8Graphics7CSprite8DrawItemEPNS0_12CSpriteBatchERKNS0_15CSpriteDrawItemE(
    Ostrel::Graphics::CSprite* sprite, Ostrel::Graphics::CSpriteBatch* batch, const Ostrel::Graphics::CSpriteDrawItem& item)
{
    if (batch == nullptr) {
        ++g_draws;
    }
    __real__ZN6Ostrel8Graphics7CSprite8DrawItemEPNS0_12CSpriteBatchERKNS0_15CSpriteDrawItemE(sprite, batch, item);
}

namespace {

constexpr int kItems = 2000;
constexpr int kColumns = 50;
constexpr float kStep = 1.0f / 60.0f;
constexpr int32_t kHitRadiusSquared = 30 * 30;

// A ground item that stays once it has faded in.
class CLastingItem final : public KXObjects::CKXGrassObj {
public:
    using CKXGrassObj::CKXGrassObj;
    float GetLifeTime() const override { return 0.0f; }
};

float ItemX(int index)
{
    return 10.0f + static_cast<float>(index % kColumns) * 20.0f;
}

float ItemY(int index)
{
    return 20.0f + static_cast<float>(index / kColumns) * 18.0f;
}

struct SGround {
    SGround() : world({"spr/objects.spr"}, {}, {})
    {
        if (!world.Ready()) {
            return;
        }
        sprite = world.data->GetSprFile("spr/objects.spr")->GetSprite("egg", false);
        if (sprite == nullptr) {
            return;
        }
        OstrelBench::CLoadedLevel* level = world.level.get();
        level->SetRunning(true);
        for (int index = 0; index < kItems; ++index) {
            Ostrel::ref_ptr<CLastingItem> item(
                new CLastingItem(sprite, static_cast<int32_t>(ItemX(index)), static_cast<int32_t>(ItemY(index))));
            item->Init(level, nullptr, 9001 + index);
            item->SetHitRadiusSquared(kHitRadiusSquared);
            level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(item.get()));
            items.push_back(item);
        }
        // Past the fade-in.
        for (int frame = 0; frame < 120; ++frame) {
            Update();
        }
    }
    ~SGround()
    {
        for (const auto& item : items) {
            item->Shutdown();
        }
    }
    SGround(const SGround&) = delete;
    SGround& operator=(const SGround&) = delete;

    bool Ready() const { return world.Ready() && sprite != nullptr && items.size() == kItems; }

    // The mouse moves across the items, as a player's sweeps over the ground.
    void Update()
    {
        m_time += kStep;
        ++m_frame;
        const auto mouseX = static_cast<int32_t>(m_frame * 7 % 1000);
        const auto mouseY = static_cast<int32_t>(m_frame * 3 % 720);
        hits = 0;
        for (const auto& item : items) {
            item->Update(kStep, m_time);
            hits += item->HitTest(mouseX, mouseY) ? 1 : 0;
        }
    }
    void Draw()
    {
        for (const auto& item : items) {
            item->Draw();
        }
    }

    OstrelBench::CDemoWorld world;
    Ostrel::Graphics::CSprite* sprite = nullptr;
    std::vector<Ostrel::ref_ptr<CLastingItem>> items;
    int hits = 0;

private:
    float m_time = 0.0f;
    long long m_frame = 0;
};

void Report(benchmark::State& state, long long allocations, long long draws)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["draws/frame"] = static_cast<double>(draws) / frames;
}

void BM_GroundItemsFrame(benchmark::State& state)
{
    SGround ground;
    if (!ground.Ready()) {
        state.SkipWithError(ground.world.error.empty() ? "the ground items were not made" : ground.world.error.c_str());
        return;
    }
    const auto frame = [&ground] {
        ground.Update();
        ground.Draw();
        benchmark::DoNotOptimize(ground.hits);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long draws = g_draws;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_draws - draws);
}
BENCHMARK(BM_GroundItemsFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same full-show clamp and step on plain times, the same circle test, and the same
// sprite at the same places and alpha pushed into one batch, flushed once a frame.
void BM_GroundItemsFloor(benchmark::State& state)
{
    SGround ground;
    if (!ground.Ready()) {
        state.SkipWithError(ground.world.error.empty() ? "the ground items were not made" : ground.world.error.c_str());
        return;
    }
    Ostrel::Graphics::CSprite* sprite = ground.sprite;
    Ostrel::Graphics::CGraphics& graphics = ground.world.app.graphics;
    std::vector<float> times(kItems, KXObjects::CKXGrassObj::kFadeInSeconds);
    std::vector<float> alphas(kItems, 1.0f);
    int width = 0;
    int height = 0;
    sprite->GetFrameSize(width, height, 0);
    long long frameNumber = 0;
    int hits = 0;
    const auto frame = [&] {
        ++frameNumber;
        const auto mouseX = static_cast<int32_t>(frameNumber * 7 % 1000);
        const auto mouseY = static_cast<int32_t>(frameNumber * 3 % 720);
        hits = 0;
        for (int index = 0; index < kItems; ++index) {
            float& time = times[static_cast<size_t>(index)];
            time = std::min(time, KXObjects::CKXGrassObj::kFadeInSeconds) + kStep;
            alphas[static_cast<size_t>(index)] = std::clamp(time / KXObjects::CKXGrassObj::kFadeInSeconds, 0.0f, 1.0f);
            const auto dx = static_cast<int64_t>(mouseX) - static_cast<int64_t>(ItemX(index));
            const auto dy = static_cast<int64_t>(mouseY) - static_cast<int64_t>(ItemY(index));
            hits += dx * dx + dy * dy < kHitRadiusSquared ? 1 : 0;
        }
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        for (int index = 0; index < kItems; ++index) {
            Ostrel::Graphics::CSpriteDrawItem& item = batch.ReserveItem();
            item = sprite->GetDefaultItem();
            item.sprite = sprite;
            item.frame = -1;
            item.x = ItemX(index) - static_cast<float>(width / 2);
            item.y = ItemY(index) - static_cast<float>(height / 2) + static_cast<float>(CKXLevel::kTopBarHeight);
            item.centred = 0;
            const float alpha = alphas[static_cast<size_t>(index)];
            const uint32_t colour =
                alpha < 1.0f ? (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu : 0xFFFFFFFFu;
            for (Ostrel::CColor& corner : item.colors) {
                corner = Ostrel::CColor(colour);
            }
            item.flags = Ostrel::Graphics::SpriteBlendAlpha;
            batch.CommitItem();
        }
        batch.Flush(false);
        benchmark::DoNotOptimize(hits);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long draws = g_draws;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_draws - draws);
}
BENCHMARK(BM_GroundItemsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

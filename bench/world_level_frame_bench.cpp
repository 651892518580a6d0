// The level's per-frame input and drawing passes on a level of 2,000 objects, 300 of them in view:
// DrawObjects (the spatial index's query, the view test, the sort keys and a stable sort, then
// every Draw) against stable-sorting and drawing a ready vector of the same 300 objects (the
// floor); and UpdateHover with 50 of those in view overlapping under the mouse. "per_frame" is how
// many passes fit in the 16.7 ms of a 60 Hz frame.
// Run: build/bench/bench/bench_world_level_frame_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/objects/GameObject.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kInView = 300;
constexpr int kOverlapping = 50;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kCameraX = 1000.0f;
constexpr float kCameraY = 600.0f;

// What a drawn object costs at the least: its sort key and a counted draw.
class CBenchObject final : public KXObjects::IGameObject {
public:
    explicit CBenchObject(float key) : m_key(key)
    {
        SetVisible(true);
        SetHoverAble(true);
    }
    void Draw() override { ++draws; }
    void UpdateSortKey() override { SetSortKey(m_key); }
    bool OnMouseOver(bool /*dragging*/) override { return true; }
    void OnMouseLeave() override {}

    int64_t draws = 0;

private:
    float m_key;
};


struct SLevelWorld {
    SLevelWorld()
    {
        level.Load(0);
        level.SetScreen(&screen);
        level.SetCameraPosition(kCameraX, kCameraY);
        std::mt19937 random(11);
        // The view with its margins is [970, 550] to [2054, 1204]; the others lie clear of it.
        std::uniform_int_distribution<int32_t> inX(980, 2000);
        std::uniform_int_distribution<int32_t> inY(560, 1150);
        std::uniform_int_distribution<int32_t> outX(0, 3000);
        std::uniform_int_distribution<int32_t> outY(1250, 2000);
        std::uniform_real_distribution<float> key(0.0f, 2048.0f);
        for (int index = 0; index < kObjects; ++index) {
            if (index < kOverlapping) {
                // Under the mouse's map point (1700, 934), all of them in view.
                Add({1690 - index, 920 - index, 1720 + index, 950 + index}, key(random), true);
                continue;
            }
            const bool inView = index < kInView;
            const int32_t x = inView ? inX(random) : outX(random);
            const int32_t y = inView ? inY(random) : outY(random);
            Add({x, y, x + 40, y + 40}, key(random), inView);
        }
        level.Update(0.0f, 0.0f);
    }
    ~SLevelWorld()
    {
        for (const Ostrel::ref_ptr<CBenchObject>& object : all) {
            level.UnregisterObject(object.get());
        }
    }

    void Add(KXObjects::SObjectRect bounds, float key, bool inView)
    {
        const Ostrel::ref_ptr<CBenchObject> object(new CBenchObject(key));
        object->Init(&level, nullptr, 0);
        object->SetBounds(bounds);
        level.AddObject(object);
        all.push_back(object);
        if (inView) {
            ready.push_back(object);
        }
    }

    OstrelBench::CRestingMouseScreen screen{700, 400, false};
    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<CBenchObject>> all;
    std::vector<Ostrel::ref_ptr<CBenchObject>> ready;
};

SLevelWorld& World()
{
    static SLevelWorld world;
    return world;
}

void SetFrameShare(benchmark::State& state)
{
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_Level_DrawObjects(benchmark::State& state)
{
    SLevelWorld& world = World();
    for (auto _ : state) {
        world.level.GetSortedObjects().clear();
        world.level.DrawObjects();
        benchmark::DoNotOptimize(world.level.GetSortedObjects().data());
    }
    state.counters["drawn"] = static_cast<double>(world.level.GetSortedObjects().size());
    SetFrameShare(state);
}
BENCHMARK(BM_Level_DrawObjects);

// The floor: the same objects, already found, only keyed, sorted and drawn.
void BM_Level_SortAndDrawReadyVector(benchmark::State& state)
{
    SLevelWorld& world = World();
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> list;
    for (auto _ : state) {
        list.assign(world.ready.begin(), world.ready.end());
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : list) {
            object->UpdateSortKey();
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const Ostrel::ref_ptr<KXObjects::IGameObject>& a,
                            const Ostrel::ref_ptr<KXObjects::IGameObject>& b) { return a->GetSortKey() < b->GetSortKey(); });
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : list) {
            object->Draw();
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["drawn"] = static_cast<double>(list.size());
    SetFrameShare(state);
}
BENCHMARK(BM_Level_SortAndDrawReadyVector);

void BM_Level_UpdateHoverOverFiftyObjects(benchmark::State& state)
{
    SLevelWorld& world = World();
    for (auto _ : state) {
        world.level.UpdateHover();
        benchmark::DoNotOptimize(world.level.GetHoverList().data());
    }
    state.counters["hovered"] = static_cast<double>(world.level.GetHoverList().size());
    SetFrameShare(state);
}
BENCHMARK(BM_Level_UpdateHoverOverFiftyObjects);

} // namespace

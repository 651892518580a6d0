// One frame of every hint twist of the demo data set switched on: each twist's update (its snake
// moved along its outline), then the manager's DrawTwists, then the effects advanced. Against the
// floor: the same snakes, updated and drawn at the same points by the effect manager, without the
// twists. Allocations are counted per frame.
//
// Without a desktop the game screen's twists are drawn and the market's and the interior's run
// without being drawn, as while those screens are closed; "drawn" counts the snakes drawn.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_hint_twists_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

using Ostrel::ref_ptr;

struct STwists {
    STwists()
        : world({}, {CKXHintTwistManager::kGameTwistsFile, CKXHintTwistManager::kInterierTwistsFile},
                {"particles/hints.pfx"})
    {
        if (!world.Ready()) {
            return;
        }
        manager = new CKXHintTwistManager();
        manager->Init(world.level.get(), nullptr, HINTS_MANGER);
        try {
            manager->Start();
        } catch (const Ostrel::CException& exception) {
            world.error = std::string("the twists do not load: ") + exception.What();
            return;
        }
        for (const ref_ptr<CKXMenuHintTwist>& twist : manager->GetTwists()) {
            twist->SetHint(true, 1.0e9f);
        }
        // The snakes are made at the first update.
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
        }
    }
    ~STwists()
    {
        if (manager != nullptr) {
            manager->OnShutdown();
        }
    }
    STwists(const STwists&) = delete;
    STwists& operator=(const STwists&) = delete;

    bool Ready() const { return world.Ready() && manager != nullptr && !manager->GetTwists().empty(); }

    void Frame()
    {
        time += kStep;
        for (const ref_ptr<CKXMenuHintTwist>& twist : manager->GetTwists()) {
            twist->Update(kStep, time);
        }
        manager->DrawTwists();
        world.level->GetGlintManager().Update(kStep);
    }

    OstrelBench::CDemoWorld world;
    ref_ptr<CKXHintTwistManager> manager;
    float time = 0.0f;
};

// The snakes drawn in the last frame.
int CountDrawn(STwists& twists)
{
    int drawn = 0;
    for (const ref_ptr<CKXMenuHintTwist>& twist : twists.manager->GetTwists()) {
        const CKXGameGlintManager::CEffect* effect =
            twists.world.level->GetGlintManager().FindEffect(static_cast<uint32_t>(twist->GetHintEffectId()));
        drawn += effect != nullptr && effect->drawn ? 1 : 0;
    }
    return drawn;
}

void BM_HintTwistsFrame(benchmark::State& state)
{
    STwists twists;
    if (!twists.Ready()) {
        state.SkipWithError(twists.world.error.empty() ? "no twists" : twists.world.error.c_str());
        return;
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        twists.world.level->GetGlintManager().ClearDrawnFlags();
        twists.Frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["twists"] = static_cast<double>(twists.manager->GetTwists().size());
    state.counters["drawn"] = CountDrawn(twists);
}
BENCHMARK(BM_HintTwistsFrame)->Unit(benchmark::kMicrosecond);

// The floor: the snakes that the twists drew, each drawn at its twist's draw point by the effect
// manager, then the effects advanced.
void BM_HintTwistsFloor(benchmark::State& state)
{
    STwists twists;
    if (!twists.Ready()) {
        state.SkipWithError(twists.world.error.empty() ? "no twists" : twists.world.error.c_str());
        return;
    }
    struct SSnake {
        uint32_t handle;
        float x;
        float y;
    };
    std::vector<SSnake> snakes;
    CKXGameGlintManager& effects = twists.world.level->GetGlintManager();
    for (const ref_ptr<CKXMenuHintTwist>& twist : twists.manager->GetTwists()) {
        const auto handle = static_cast<uint32_t>(twist->GetHintEffectId());
        const CKXGameGlintManager::CEffect* effect = effects.FindEffect(handle);
        if (effect != nullptr && effect->drawn) {
            snakes.push_back({handle, static_cast<float>(twist->GetDrawX()), static_cast<float>(twist->GetDrawY())});
        }
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        effects.ClearDrawnFlags();
        for (const SSnake& snake : snakes) {
            effects.StartEffectAt(snake.handle, false, snake.x, snake.y);
        }
        effects.Update(kStep);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["twists"] = static_cast<double>(twists.manager->GetTwists().size());
    state.counters["drawn"] = static_cast<double>(snakes.size());
}
BENCHMARK(BM_HintTwistsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

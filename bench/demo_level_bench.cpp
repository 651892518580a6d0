// One frame of the demo level in the real program, on the Direct3D 8 substitute over the offscreen
// OpenGL (the software rasteriser), with the update, the whole drawing pass and the flip: the finished village at its
// busiest (every building built, eight villagers, customers queuing at the market, rain with
// thunder and the river's rings, trash heaps and random trash) against the 16.7 ms of a 60 Hz
// frame ("budget" is the share of it one frame takes); then the same village grown to 20, 200 and
// 990 villagers (the units' id range holds 998, the customers' ids included), each walking to free
// ground and on when it arrives, with the decision maker choosing for them as it does, in dry weather.
// "per_villager" is the frame divided by the villagers. "update_ms", "draw_ms" and "present_ms"
// split the frame: the game's update, the drawing submission, and the end of the scene with the
// flip, where the rasteriser does most of its work: the substitute holds its draws until the flip,
// which keeps the drawing submission apart from the rasteriser's fill. OSTREL_BENCH_DRIVER=OpenGL
// runs the same frames on the back end the demo settings name, which keeps its frames and redraws
// what changed at the end of the frame ("redrawn": the share of the window a frame redrew).
//
// Time is wall time and CPU is the whole process's (the rasteriser's threads included): run it
// pinned to one core, e.g.
//   LP_NUM_THREADS=2 OSTREL_DEMO_DIR=build/rel/demo taskset -c 13 build/rel/bench/bench_demo_level_bench
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/DemoLevelBenchSupport.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/KXUnitsList.h"
#include "platform/d3d8/D3D8Testing.h"

namespace {

using OstrelBench::CDemoLevelGame;
using OstrelBench::SFrameParts;

constexpr double kBudgetSeconds = 1.0 / 60.0;
constexpr int kFramesPerRun = 60;
constexpr int kWarmFrames = 120;

// A pattern of one walk to a point.
class CWalkPattern final : public KXPatterns::CBasePattern {
public:
    CWalkPattern(float x, float y) : CBasePattern(0), m_x(x), m_y(y) {}
    void Start() override { AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(m_x, m_y), false)); }

private:
    float m_x;
    float m_y;
};

struct SBench {
    CDemoLevelGame* game = nullptr;
    CKXLevel* level = nullptr;
    std::mt19937 random{7u};
};

SBench& Bench()
{
    static SBench bench;
    return bench;
}

std::vector<Ostrel::ref_ptr<CKXUnit>> Villagers(CKXLevel& level)
{
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
    CKXUnitsList* units = level.GetUnitsList();
    for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units->GetFirst(); unit != nullptr; unit = units->GetNext()) {
        // Customers are units too, but not villagers.
        auto* villager = dynamic_cast<CKXUnit*>(unit.get());
        if (villager != nullptr && dynamic_cast<KXObjects::CCustomerUnit*>(villager) == nullptr) {
            villagers.emplace_back(villager);
        }
    }
    return villagers;
}

// Sends every idle villager on to free ground, then steps one frame.
void WalkingFrame(const std::vector<Ostrel::ref_ptr<CKXUnit>>& villagers, SFrameParts* parts)
{
    SBench& bench = Bench();
    for (const Ostrel::ref_ptr<CKXUnit>& villager : villagers) {
        if (villager->IsIdle()) {
            const Ostrel::Geometry::CVector2 to = OstrelBench::FreeGround(*bench.level, bench.random);
            villager->SetCommand(new CWalkPattern(to.x, to.y));
        }
    }
    bench.game->StepFrame(parts);
}

// The draw calls and quads of one more frame, outside the timed ones: recording them costs a push
// a draw. The Direct3D 8 substitute records them, and the OpenGL draws it made of them
// ("gl_draws").
void ReportDraws(benchmark::State& state, const std::vector<Ostrel::ref_ptr<CKXUnit>>& villagers)
{
    D3D8Testing::ResetHooks();
    WalkingFrame(villagers, nullptr);
    const std::vector<D3D8Testing::SDrawCall> draws = D3D8Testing::TakeDrawCalls();
    // Only the substitute records its draws.
    if (draws.empty()) {
        return;
    }
    state.counters["gl_draws"] = D3D8Testing::TakeOpenGLDrawCount();
    double triangles = 0.0;
    for (const D3D8Testing::SDrawCall& draw : draws) {
        triangles += draw.type == D3DPT_TRIANGLELIST ? draw.primitiveCount : 0;
    }
    state.counters["draws"] = static_cast<double>(draws.size());
    state.counters["quads"] = triangles / 2.0;
}

void ReportVillage(benchmark::State& state, const std::vector<Ostrel::ref_ptr<CKXUnit>>& villagers)
{
    ReportDraws(state, villagers);
    int walking = 0;
    for (const Ostrel::ref_ptr<CKXUnit>& villager : villagers) {
        walking += villager->IsIdle() ? 0 : 1;
    }
    state.counters["villagers"] = static_cast<double>(villagers.size());
    state.counters["busy"] = walking;
    state.counters["objects"] = static_cast<double>(Bench().level->GetObjectCount());
    state.counters["raining"] = Bench().level->GetRain().IsRaining() ? 1 : 0;
}

void BM_BusiestFrame(benchmark::State& state)
{
    SBench& bench = Bench();
    const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = Villagers(*bench.level);
    SFrameParts parts;
    for (auto _ : state) {
        // A thunder every half second of frames, so that the flash is drawn as often as it can be.
        if (state.iterations() % 30 == 0) {
            bench.level->SetEventFlag(ELevelEvent::RAIN_THUNDER, 1);
        }
        WalkingFrame(villagers, &parts);
    }
    OstrelBench::ReportFrameParts(state, parts);
    ReportVillage(state, villagers);
    state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBudgetSeconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VillageFrame(benchmark::State& state)
{
    SBench& bench = Bench();
    OstrelBench::GrowVillage(*bench.level, static_cast<int>(state.range(0)), bench.random);
    const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = Villagers(*bench.level);
    // The village grows in dry weather: the rain's drops change the whole window every frame.
    bench.level->GetRain().StartDryPeriod();
    for (int frame = 0; frame < kWarmFrames; ++frame) {
        WalkingFrame(villagers, nullptr);
    }
    SFrameParts parts;
    for (auto _ : state) {
        WalkingFrame(villagers, &parts);
    }
    OstrelBench::ReportFrameParts(state, parts);
    ReportVillage(state, villagers);
    state.counters["per_villager"] = benchmark::Counter(
        static_cast<double>(villagers.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RegisterBenchmarks()
{
    benchmark::RegisterBenchmark("BM_BusiestFrame", BM_BusiestFrame)
        ->Iterations(kFramesPerRun)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
    // The village only grows: the counts run in this order.
    for (const int count : {20, 200, 990}) {
        benchmark::RegisterBenchmark("BM_VillageFrame", BM_VillageFrame)
            ->Arg(count)
            ->Iterations(kFramesPerRun)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* chosen = std::getenv("OSTREL_BENCH_DRIVER");
    const char* driver = chosen != nullptr && *chosen != '\0' ? chosen : "D3D8";
    RegisterBenchmarks();
    const int code = OstrelBench::RunDemoLevel(OstrelBench::kFinishedVillageScript, [](CDemoLevelGame& game, CKXLevel& level) {
        SBench& bench = Bench();
        bench.game = &game;
        bench.level = &level;
        OstrelBench::FinishVillage(level, bench.random);
        const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = Villagers(level);
        // The rain begins, the customers walk in and queue, the villagers are under way.
        for (int frame = 0; frame < 3 * kWarmFrames; ++frame) {
            WalkingFrame(villagers, nullptr);
        }
        benchmark::RunSpecifiedBenchmarks();
    }, driver);
    benchmark::Shutdown();
    return code;
}

// A level's update as the village grows: 20, 200 and 1,000 villagers on a level without a map or
// buildings (the decision maker, the units' list, every unit's update, the path requests, the
// script), stepped at 60 Hz. "per_villager" is the frame's cost divided by the villagers: it stays
// flat while no part of the frame grows faster than the village; "busy" counts the villagers that
// are not idle at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_VillageUpdate(benchmark::State& state)
{
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetLevel(-1);
    }
    OstrelBench::RegisterWorldTypes();
    Ostrel::GetRandomGenerator().Seed(5);
    const int count = static_cast<int>(state.range(0));
    {
        OstrelBench::CLoadedLevel level(nullptr, nullptr);
        std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
        for (int index = 0; index < count; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(20.0f);
            villager->SetVisible(true);
            villager->PlaceAt({100.0f + static_cast<float>(index % 40) * 70.0f,
                               100.0f + static_cast<float>(index / 40) * 70.0f});
            level.AddObject(villager);
            villagers.push_back(villager);
        }
        level.SetRunning(true);
        float now = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            level.Update(kStep, now);
            now += kStep;
        }
        for (auto _ : state) {
            level.Update(kStep, now);
            now += kStep;
        }
        int busy = 0;
        for (const auto& villager : villagers) {
            busy += villager->IsIdle() ? 0 : 1;
        }
        state.counters["villagers"] = count;
        state.counters["busy"] = busy;
        state.counters["per_villager"] = benchmark::Counter(
            count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
    }
}
BENCHMARK(BM_VillageUpdate)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

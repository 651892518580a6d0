// One update of the illness timer, the three benches and the first-aid station, at the timer's worst
// case: 200 villagers who are all children, so that the countdown stays run out and every update
// picks again without anyone falling ill; beside it the same with villagers that the pick passes
// over, so that every update makes its 100 draws. Against one pass over a plain array of the same
// 200 ages (the floor). Reported in microseconds per update; the game's step is 100 ms.
// Run: build/bench/bench/bench_world_illness_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/buildings/KXAmbulance.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/buildings/KXIllness.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXUnit.h"

namespace {

constexpr int kVillagers = 200;
constexpr float kStep = 0.1f;

struct SIllnessWorld {
    explicit SIllnessWorld(bool active)
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::RegisterWorldTypes();
        Ostrel::GetRandomGenerator().Seed(31);
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 16.0f;
        CDef::Get(KXDef::ILLNESS_ONE_TRASH_INC_PRC).floatValue = 0.05f;
        CDef::Get(KXDef::ILLNESS_PERIOD_MIN).time = 240.0f;
        CDef::Get(KXDef::ILLNESS_PERIOD_MAX).time = 600.0f;
        CDef::Get(KXDef::MEDICAL_POMOST_HEALING_TIME).floatValue = 20.0f;
        level.SetEventFlag(ELevelEvent::ALLOW_ILLNESS, 1);
        level.SetUserDataValue(KXObjects::CKXIllness::kTrashCountSlot, 20);
        timer = new KXObjects::CKXIllness();
        timer->Init(&level, nullptr, ILLNESS_MANAGER);
        level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(timer.get()));
        int32_t x = 200;
        for (const int32_t id : {BENCH_1, BENCH_2, BENCH_3}) {
            Ostrel::ref_ptr<KXObjects::CKXBench> bench(new KXObjects::CKXBench());
            bench->Init(&level, nullptr, id);
            bench->SetBounds({x, 500, x + 100, 550});
            bench->SetVisible(true);
            level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(bench.get()));
            benches.push_back(bench);
            x += 150;
        }
        station = new KXObjects::CKXAmbulance();
        station->Init(&level, nullptr, AMBULANCE);
        station->SetBounds({800, 500, 900, 550});
        station->SetVisible(true);
        level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(station.get()));
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(static_cast<float>(3 + index % 12));
            villager->SetActive(active);
            villager->PlaceAt({100.0f + 10.0f * static_cast<float>(index), 900.0f});
            level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(villager.get()));
            villagers.push_back(villager);
            ages.push_back(villager->GetAge());
        }
    }
    ~SIllnessWorld()
    {
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
        for (const auto& bench : benches) {
            bench->Shutdown();
        }
        station->Shutdown();
        timer->Shutdown();
    }

    void Update()
    {
        timer->Update(kStep, 0.0f);
        for (const auto& bench : benches) {
            bench->Update(kStep, 0.0f);
        }
        station->Update(kStep, 0.0f);
    }

    OstrelBench::CLoadedLevel level{nullptr, nullptr};
    Ostrel::ref_ptr<KXObjects::CKXIllness> timer;
    std::vector<Ostrel::ref_ptr<KXObjects::CKXBench>> benches;
    Ostrel::ref_ptr<KXObjects::CKXAmbulance> station;
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
    std::vector<int32_t> ages;
};

void Run(benchmark::State& state, bool active)
{
    SIllnessWorld world(active);
    for (auto _ : state) {
        world.Update();
    }
    long long sick = 0;
    for (const auto& villager : world.villagers) {
        sick += villager->IsSick() ? 1 : 0;
    }
    state.counters["ill"] = static_cast<double>(sick);
}

void BM_IllnessBenchesStationAllChildren(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_IllnessBenchesStationAllChildren)->Unit(benchmark::kMicrosecond);

void BM_IllnessBenchesStationHundredDraws(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_IllnessBenchesStationHundredDraws)->Unit(benchmark::kMicrosecond);

// The floor: one pass over the ages of the same villagers, as the adult test of each of them.
void BM_AgesPassFloor(benchmark::State& state)
{
    SIllnessWorld world(true);
    const float adult = CDef::Get(KXDef::CHILD_CAN_WORK).floatValue;
    for (auto _ : state) {
        int adults = 0;
        for (const int32_t age : world.ages) {
            adults += static_cast<float>(age) >= adult ? 1 : 0;
        }
        benchmark::DoNotOptimize(adults);
    }
}
BENCHMARK(BM_AgesPassFloor)->Unit(benchmark::kMicrosecond);

} // namespace

// The level's update step with the customer manager and 50 customers (shopped, strolling, patient,
// ALLOW_CUSTOMERS set so that the manager's arrival check runs too) against the same step on the
// same level without them (the floor). "share_of_step" is the step's time as a share of the game's
// 100 ms update step.
// Run: build/bench/bench/bench_world_customers_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/Random.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"

namespace {

constexpr int kCustomers = 50;
constexpr float kStep = 0.1f;

struct SCustomerWorld {
    explicit SCustomerWorld(bool withCustomers)
    {
        Ostrel::GetRandomGenerator().Seed(7);
        KXObjects::CCustomerTypeTable table(2);
        table[0] = {1, 0, 20, 200, 0.0f, 0.0f};
        table[1] = {1, 1, 20, 200, 0.0f, 0.0f};
        KXObjects::CommitCustomerTypes(table);
        CDef::Get(KXDef::CUSTOMERS_COUNT).intValue = kCustomers;
        CDef::Get(KXDef::CUSTOMERS_COUNT_MAX).intValue = kCustomers;
        CDef::Get(KXDef::CUSTOMERS_INTERVAL).vectorX = 1.0e6f;
        CDef::Get(KXDef::CUSTOMERS_INTERVAL).vectorY = 1.0e6f;
        CDef::Get(KXDef::G_NUM_TRASHES).intValue = 10;
        level.Load(0);
        if (!withCustomers) {
            return;
        }
        manager = new KXObjects::CCustomerManager();
        manager->Init(&level, nullptr, CUSTOMER_MANAGER);
        manager->Start();
        level.AddObject(manager);
        level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
        for (int index = 0; index < kCustomers; ++index) {
            const Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer = manager->CreateCustomer(index % 2);
            customer->SetShopped(true);
            customer->SetPatience(1.0e6f);
            customer->PlaceAt({200.0f + 50.0f * static_cast<float>(index), 1000.0f});
            customer->GivePattern(KXObjects::CCustomerManager::kPatternWander);
        }
    }

    CKXLevel level{nullptr, nullptr};
    Ostrel::ref_ptr<KXObjects::CCustomerManager> manager;
};

void RunSteps(benchmark::State& state, bool withCustomers)
{
    SCustomerWorld world(withCustomers);
    float now = 0.0f;
    for (auto _ : state) {
        now += kStep;
        world.level.Update(kStep, now);
    }
    state.counters["share_of_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LevelStepWithCustomers(benchmark::State& state)
{
    RunSteps(state, true);
}
BENCHMARK(BM_LevelStepWithCustomers);

void BM_LevelStepFloor(benchmark::State& state)
{
    RunSteps(state, false);
}
BENCHMARK(BM_LevelStepFloor);

} // namespace

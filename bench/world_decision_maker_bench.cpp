// One decision-maker update over 100 free villagers whose draws all decline: each takes five
// weighted attempts (a category from its needs and last work, then a candidate whose factory makes
// nothing) and looks at its need wish. Against the same draws over plain arrays (the floor): the
// category weights from the same curves, the same weighted walk and a declining factory call.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXAI.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int kVillagers = 100;

// Every villager's last work, some patterns it could not use, and varied needs so that several
// categories weigh.
constexpr int32_t kLastWork = EPatternID::PATTERN_COW_HOUSE_MILK;

KXPatterns::CBasePattern* Decline(CKXLevel* /*level*/)
{
    benchmark::ClobberMemory();
    return nullptr;
}

float NeedLevel(int villager, int need)
{
    return 0.05f * static_cast<float>((villager * 7 + need * 3) % 20);
}

void BM_DecisionMakerUpdate(benchmark::State& state)
{
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetLevel(-1);
    }
    CPatternRegistry& registry = CPatternRegistry::Instance();
    registry.Clear();
    for (int32_t id = 1; id < CPatternRegistry::kEntryCount; ++id) {
        registry.Register(id, &Decline, 0, -1);
    }
    Ostrel::GetRandomGenerator().Seed(5);
    {
        CKXLevel level(nullptr, nullptr);
        std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(20.0f);
            for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
                villager->SetShownNeed(need, NeedLevel(index, need));
            }
            villager->SetSick(index % 10 == 0);
            if (index % 2 == 0) {
                villager->NoteWorkSkill(kLastWork);
            }
            level.AddObject(villager);
            villagers.push_back(villager);
        }
        CKXAI& decisions = *level.GetDecisionMaker();
        // The first update shows the need wishes; later ones find them shown.
        decisions.Update();
        long long allocations = 0;
        for (auto _ : state) {
            const long long before = OstrelBench::AllocationCount();
            decisions.Update();
            allocations += OstrelBench::AllocationCount() - before;
        }
        state.counters["allocs/update"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
    }
    registry.Clear();
}
BENCHMARK(BM_DecisionMakerUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the needs in a plain array, the same weights and candidate weights in fixed arrays.
struct SPlainVillager {
    std::array<float, 5> needs{};
    bool sick = false;
    int32_t lastWork = 0;
    int32_t wishes = 1;
};

float Hunger(float x)
{
    return x <= 0.1f ? 1.0f : (x >= 0.3f ? 0.0f : 1.0f - (x - 0.1f) * 4.9999995f);
}
float Low(float x)
{
    return x <= 0.0f ? 1.0f : (x >= 0.1f ? 0.0f : 1.0f - 10.0f * x);
}
float Boredom(float x)
{
    return x <= 0.1f ? 1.0f : (x >= 0.4f ? 0.0f : 1.0f - (x - 0.1f) * 3.3333333f);
}

template <size_t N>
int32_t Draw(const std::array<int32_t, N>& weights, size_t count)
{
    int64_t sum = 0;
    for (size_t index = 0; index < count; ++index) {
        sum += weights[index];
    }
    if (sum <= 0) {
        return -1;
    }
    int64_t rest = static_cast<int64_t>(Ostrel::GetRandomGenerator().Next() % static_cast<uint64_t>(sum));
    for (size_t index = 0; index < count; ++index) {
        rest -= weights[index];
        if (rest < 0) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

void BM_PlainArraysFloor(benchmark::State& state)
{
    std::vector<SPlainVillager> villagers(kVillagers);
    for (int index = 0; index < kVillagers; ++index) {
        for (int need = 0; need < 5; ++need) {
            villagers[static_cast<size_t>(index)].needs[static_cast<size_t>(need)] = NeedLevel(index, need);
        }
        villagers[static_cast<size_t>(index)].sick = index % 10 == 0;
        villagers[static_cast<size_t>(index)].lastWork = index % 2 == 0 ? kLastWork : 0;
    }
    // Each category's candidate weights; the last work's list has one entry.
    const std::array<std::array<int32_t, 20>, 14> candidates = {{
        {15, 2, 10, 5, 20, 20, 20, 20, 20, 20},
        {},
        {10, 50},
        {10},
        {10, 10},
        {10, 20},
        {},
        {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
        {},
        {10, 10},
        {10, 60, 20, 20, 20, 20, 20},
        {10},
        {40, 80, 30, 20, 10, 10, 10, 5, 3, 2},
        {10},
    }};
    const std::array<size_t, 14> counts = {10, 0, 2, 1, 2, 2, 0, 20, 0, 2, 7, 1, 10, 1};
    Ostrel::GetRandomGenerator().Seed(5);
    int64_t declined = 0;
    for (auto _ : state) {
        for (SPlainVillager& villager : villagers) {
            float hungriest = 10.0f;
            hungriest = villager.needs[1] < hungriest ? villager.needs[1] : hungriest;
            for (int attempt = 0; attempt < 5; ++attempt) {
                std::array<int32_t, 14> weights{};
                weights[13] = villager.lastWork != 0 ? 150 : 0;
                weights[0] = 1;
                weights[2] = static_cast<int32_t>(80.0f * Hunger(villager.needs[1]));
                weights[1] = static_cast<int32_t>(10.0f * Low(villager.needs[2]));
                weights[3] = static_cast<int32_t>(10.0f * Low(villager.needs[4]));
                weights[10] = static_cast<int32_t>(70.0f * Boredom(villager.needs[3]));
                weights[9] = villager.sick && villager.needs[0] < 0.8f ? 5000 : 0;
                int32_t category = Draw(weights, weights.size());
                category = category < 0 ? 0 : category;
                const size_t index = static_cast<size_t>(category);
                const int32_t candidate = Draw(candidates[index], counts[index]);
                if (candidate >= 0 && Decline(nullptr) == nullptr) {
                    ++declined;
                }
            }
            benchmark::DoNotOptimize(villager.wishes == 0);
            benchmark::DoNotOptimize(hungriest);
        }
    }
    benchmark::DoNotOptimize(declined);
}
BENCHMARK(BM_PlainArraysFloor)->Unit(benchmark::kMicrosecond);

} // namespace

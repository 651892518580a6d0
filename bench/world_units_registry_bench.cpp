// Stepping to the next villager with 100 villagers in the units registry, as Space does: every step
// sorts the living villagers by the sort type (by id, and by the latest skill and its level, the
// order Space uses), against std::sort of 100 shuffled ids (the floor).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int kVillagers = 100;
constexpr int kSkilledPatterns = 5;
constexpr int32_t kFirstPattern = 20;

// 100 villagers entered in a shuffled id order, four in five with a latest skill of five and work
// counts that spread their levels.
class CVillagers {
public:
    CVillagers()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        Ostrel::GetRandomGenerator().Seed(2026);
        for (int32_t pattern = 0; pattern < kSkilledPatterns; ++pattern) {
            CPatternRegistry::Instance().Register(kFirstPattern + pattern, nullptr, 1, pattern * 3);
        }
        std::vector<int32_t> ids;
        for (int32_t index = 0; index < kVillagers; ++index) {
            ids.push_back(CKXUnitsList::kFirstUnitId + index);
        }
        std::mt19937 shuffle(71);
        std::shuffle(ids.begin(), ids.end(), shuffle);
        for (int32_t index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> unit = list.CreateUnit(ids[static_cast<size_t>(index)], nullptr, nullptr, 25.0f, -1);
            if (index % 5 != 0) {
                unit->NoteWorkSkill(kFirstPattern + index % kSkilledPatterns);
                unit->AddSkillPoints(unit->GetRecentSkills().front(), (index * 37) % 400);
                unit->UpdateSkillLevels();
            }
            villagers.push_back(unit);
        }
    }
    ~CVillagers()
    {
        for (const Ostrel::ref_ptr<CKXUnit>& unit : villagers) {
            unit->Shutdown();
        }
        list.Clear();
    }
    CVillagers(const CVillagers&) = delete;
    CVillagers& operator=(const CVillagers&) = delete;

    CKXUnitsList list{nullptr};
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
};

void BM_GetNextUnit(benchmark::State& state)
{
    const auto type = static_cast<int32_t>(state.range(0));
    CVillagers village;
    // The first step sizes the registry's scratch space; the timed ones reuse it.
    Ostrel::ref_ptr<KXObjects::IGameObject> current = village.list.GetNextUnit(nullptr, type);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = OstrelBench::AllocationCount();
        current = village.list.GetNextUnit(current.get(), type);
        allocations += OstrelBench::AllocationCount() - before;
        benchmark::DoNotOptimize(current.get());
    }
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetNextUnit)->Arg(CKXUnitsList::SORT_ID)->Arg(CKXUnitsList::SORT_SKILL_HIGH_FIRST)->Unit(benchmark::kMicrosecond);

void BM_StdSortOfIdsFloor(benchmark::State& state)
{
    std::array<int32_t, kVillagers> shuffled{};
    for (int32_t index = 0; index < kVillagers; ++index) {
        shuffled[static_cast<size_t>(index)] = CKXUnitsList::kFirstUnitId + index;
    }
    std::mt19937 shuffle(71);
    std::shuffle(shuffled.begin(), shuffled.end(), shuffle);
    std::array<int32_t, kVillagers> sorted{};
    int32_t current = CKXUnitsList::kFirstUnitId;
    for (auto _ : state) {
        sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        // The one after the current id, wrapping, as the step takes it.
        const auto found = std::upper_bound(sorted.begin(), sorted.end(), current);
        current = found == sorted.end() ? sorted.front() : *found;
        benchmark::DoNotOptimize(current);
    }
}
BENCHMARK(BM_StdSortOfIdsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

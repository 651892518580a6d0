// One level update of 200 villagers at their commands: a third work with the work sound renewed at
// every tick, a third eat from the market trays and a third drink, against the same arithmetic and
// sound-state checks in plain loops over arrays (the floor). Each villager's update drains its
// needs and eases the shown needs toward them; the work and drinking steps turn it to its working
// pose and count work time.
//
// Counted per update: the calls into the level's sound bank (CKXLevel::PlayLoopedSound, wrapped at
// link time) and the heap allocations (the counting allocator), which are 0 once running.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"

namespace {

long long g_soundCalls = 0;

} // namespace

extern "C" int32_t __real__ZN8CKXLevel15PlayLoopedSoundEi17CGameObjectTargetib(CKXLevel* level, int32_t soundId,
                                                                                CGameObjectTarget position,
                                                                                int32_t key, bool looped);
extern "C" int32_t __wrap__ZN8CKXLevel15PlayLoopedSoundEi17CGameObjectTargetib(CKXLevel* level, int32_t soundId,
                                                                                CGameObjectTarget position,
                                                                                int32_t key, bool looped)
{
    ++g_soundCalls;
    return __real__ZN8CKXLevel15PlayLoopedSoundEi17CGameObjectTargetib(level, soundId, position, key, looped);
}

namespace {

constexpr int kVillagers = 200;
constexpr float kStep = 0.02f;
constexpr int32_t kFood = 5;
// Long enough that no command ends while measured.
constexpr float kForever = 1.0e9f;

enum EJob : int { JOB_WORK, JOB_EAT, JOB_DRINK, JOB_COUNT };

void SetDefine(KXDef::EDefine id, float value)
{
    CDef::Get(id).floatValue = value;
}

struct SVillage {
    SVillage()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        CDef::GetTable() = CDefineTable{};
        // The needs drain and the villagers fill them slowly: no command reaches its end.
        SetDefine(KXDef::NEEDS_HUNGRY_FULL_IN_SEC, 480.0f);
        SetDefine(KXDef::NEEDS_FUN_FULL_SEC, 600.0f);
        SetDefine(KXDef::NEEDS_THIRST_FULL_SEC, 300.0f);
        SetDefine(KXDef::THIRST_DRINK_FULL_SEC, kForever);
        SetDefine(KXDef::EAT_FULL_HUNGRY_SEC, kForever);
        SetDefine(KXDef::TIRED_WORK_PER_SEC, -0.001f);
        SetDefine(KXDef::FUN_WORK_PER_SEC, -0.001f);
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        CFoodItemInfo& bread = GetFoodTables().foodItems[kFood];
        bread.id = kFood;
        bread.loaded = true;
        bread.carryItem = ECarryItem::CARRY_CORN;
        bread.hungry = 0.2f;
        level.Load(0);
        level.GetMarketStorage().Add(kFood, 1000000);
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level));
            unit->Init(&level, nullptr, 5001 + index);
            unit->SetAge(30.0f);
            unit->PlaceAt({100.0f + static_cast<float>(index % 20) * 90.0f, 100.0f + static_cast<float>(index / 20) * 60.0f});
            for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
                unit->SetNeed(need, 0.5f);
                unit->SetShownNeed(need, 0.5f);
            }
            auto* pattern = new KXPatterns::CBasePattern(0);
            switch (index % JOB_COUNT) {
            case JOB_WORK:
                pattern->AddCommand(new KXCommands::WorkCmd(kForever, false, KXData::UNIT_WORK_BUILD, 1, true, true));
                break;
            case JOB_EAT:
                pattern->AddCommand(new KXCommands::EatFoodInStorage(kFood));
                break;
            default:
                pattern->AddCommand(new KXCommands::DrinkWaterCmd(kForever));
                break;
            }
            level.AddObject(unit);
            unit->SetCommand(pattern);
            units.push_back(unit);
        }
    }
    ~SVillage()
    {
        for (Ostrel::ref_ptr<CKXUnit>& unit : units) {
            unit->Shutdown();
        }
    }
    SVillage(const SVillage&) = delete;
    SVillage& operator=(const SVillage&) = delete;

    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<CKXUnit>> units;
};

void Report(benchmark::State& state, long long soundCalls, long long allocations)
{
    const auto updates = static_cast<double>(state.iterations());
    state.counters["ns/unit"] = benchmark::Counter(static_cast<double>(state.iterations()) * kVillagers,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["sound calls/update"] = static_cast<double>(soundCalls) / updates;
    state.counters["allocs/update"] = static_cast<double>(allocations) / updates;
}

void BM_VillagerCommandsLevelUpdate(benchmark::State& state)
{
    SVillage village;
    float time = 0.0f;
    // A second of updates before the timing: every command has started and the lists have grown.
    for (int warm = 0; warm < 50; ++warm) {
        time += kStep;
        village.level.Update(kStep, time);
    }
    const long long soundCalls = g_soundCalls;
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        time += kStep;
        village.level.Update(kStep, time);
    }
    Report(state, g_soundCalls - soundCalls, OstrelBench::AllocationCount() - allocations);
    int32_t working = 0;
    for (const Ostrel::ref_ptr<CKXUnit>& unit : village.units) {
        working += unit->GetCommand() != nullptr ? 1 : 0;
    }
    state.counters["busy villagers"] = static_cast<double>(working);
}
BENCHMARK(BM_VillagerCommandsLevelUpdate)->Unit(benchmark::kMicrosecond);

// The floor: per villager the need drain and easing, the work step's pose and progress, the work
// sound's playing check and the drinking and eating amounts, over plain arrays.
void BM_VillagerCommandsFloor(benchmark::State& state)
{
    struct SNeeds {
        std::array<float, EUnitNeed::COUNT> target;
        std::array<float, EUnitNeed::COUNT> shown;
    };
    std::vector<SNeeds> needs(kVillagers);
    std::vector<float> heading(kVillagers, 0.0f);
    std::vector<float> progress(kVillagers, 0.0f);
    std::vector<float> timeLeft(kVillagers, kForever);
    std::vector<float> amount(kVillagers, kForever);
    std::vector<int32_t> activity(kVillagers, 0);
    std::vector<int32_t> effect(kVillagers, 0);
    std::array<bool, KXData::SOUND_ID_COUNT> playing{};
    long long soundStarts = 0;
    for (SNeeds& unit : needs) {
        unit.target.fill(0.5f);
        unit.shown.fill(0.5f);
    }
    const float hungerDrain = 1.0f / 480.0f;
    const float funDrain = 1.0f / 600.0f;
    const float thirstDrain = 1.0f / 300.0f;
    const float drinkRate = 1.0f / kForever;
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (int index = 0; index < kVillagers; ++index) {
            SNeeds& unit = needs[static_cast<size_t>(index)];
            unit.target[EUnitNeed::HUNGRY] = std::clamp(unit.target[EUnitNeed::HUNGRY] - kStep * hungerDrain, 0.0f, 1.0f);
            unit.target[EUnitNeed::FUN] = std::clamp(unit.target[EUnitNeed::FUN] - kStep * funDrain, 0.0f, 1.0f);
            unit.target[EUnitNeed::THIRST] = std::clamp(unit.target[EUnitNeed::THIRST] - kStep * thirstDrain, 0.0f, 1.0f);
            for (size_t need = 0; need < unit.shown.size(); ++need) {
                const float gap = unit.target[need] - unit.shown[need];
                unit.shown[need] += std::clamp(gap, -kStep, kStep);
            }
            const auto at = static_cast<size_t>(index);
            switch (index % JOB_COUNT) {
            case JOB_WORK:
                activity[at] = EUnitActivity::WORK_FIRST;
                effect[at] = 1;
                if (!playing[KXData::UNIT_WORK_BUILD]) {
                    ++soundStarts;
                }
                timeLeft[at] -= kStep;
                break;
            case JOB_EAT:
                activity[at] = EUnitActivity::WORK_SECOND;
                timeLeft[at] -= kStep;
                break;
            default:
                activity[at] = EUnitActivity::WORK_SECOND;
                if (unit.shown[EUnitNeed::THIRST] < 0.98f) {
                    unit.target[EUnitNeed::THIRST] += kStep * drinkRate;
                    amount[at] -= kStep * drinkRate;
                }
                break;
            }
            heading[at] = 0.0017453292f;
            progress[at] += kStep;
        }
        benchmark::DoNotOptimize(needs.data());
        benchmark::DoNotOptimize(progress.data());
        benchmark::DoNotOptimize(timeLeft.data());
        benchmark::DoNotOptimize(amount.data());
        benchmark::ClobberMemory();
    }
    Report(state, soundStarts, OstrelBench::AllocationCount() - allocations);
}
BENCHMARK(BM_VillagerCommandsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

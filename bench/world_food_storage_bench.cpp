// One frame of the village's food storage as the dialogs ask it: the store's Update (its sizes from
// the upgrade level's defines), the cookable list over the demo's 38 receipts and 100 room tests,
// against the same arithmetic over plain arrays indexed by food (the floor). Allocations are
// counted per frame after the first. Then the store's record written and read back, against a
// memcpy of the same bytes.
//
// The food table, receipts and defines are the demo data set's "xml/global.xml", made in memory
// and read with the game's own table readers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoFoodTablesBenchSupport.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/market/FoodStorage.h"

namespace {

constexpr int kRoomTests = 100;

// The demo's tables in force, and a stock of every raw food.
struct SDemoTables {
    SDemoTables()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::LoadDemoFoodTables();
        store.Update(0.0f);
        for (int32_t food = 0; food <= EFoodItem::FOOD_ORANGE; ++food) {
            store.Add(food, 5 + food % 4);
        }
    }

    CFoodStorage store;
};

SDemoTables& Tables()
{
    static SDemoTables tables;
    return tables;
}

void BM_StorageFrame(benchmark::State& state)
{
    SDemoTables& demo = Tables();
    std::vector<EFoodItem::CFoodPair> cookable;
    const size_t receipts = GetFoodTables().receipts.GetCount();
    // The first frame may size the list; the frames after it allocate nothing.
    demo.store.ListCookable(cookable, true);
    const long long before = OstrelBench::AllocationCount();
    int32_t fits = 0;
    for (auto _ : state) {
        demo.store.Update(0.1f);
        demo.store.ListCookable(cookable, true);
        for (int i = 0; i < kRoomTests; ++i) {
            fits += demo.store.CanAdd(i % (EFoodItem::FOOD_ORANGE + 1)) ? 1 : 0;
        }
        benchmark::DoNotOptimize(cookable.data());
    }
    benchmark::DoNotOptimize(fits);
    state.counters["receipts"] = static_cast<double>(receipts);
    state.counters["cookable"] = static_cast<double>(cookable.size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(OstrelBench::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StorageFrame);

// The floor: counts, sizes and reservations in arrays indexed by food, the receipts as flat
// {product, first ingredient, ingredient count} rows.
void BM_StorageFrameFloor(benchmark::State& state)
{
    SDemoTables& demo = Tables();
    const CFoodTables& tables = GetFoodTables();
    std::array<int32_t, EFoodItem::COUNT> counts{};
    std::array<float, EFoodItem::COUNT> sizes{};
    std::array<int32_t, EFoodItem::COUNT> reserved{};
    for (const auto& entry : demo.store.GetEntries()) {
        counts[static_cast<size_t>(entry.food)] = entry.count;
    }
    for (size_t food = 0; food < sizes.size(); ++food) {
        sizes[food] = tables.foodItems[food].size;
        reserved[food] = tables.foodItems[food].taskCount;
    }
    struct SRow {
        int32_t product;
        size_t first;
        size_t count;
    };
    std::vector<SRow> rows;
    std::vector<EFoodItem::CFoodPair> parts;
    for (const auto& receipt : tables.receipts.InOrder()) {
        rows.push_back({receipt->id, parts.size(), receipt->ingredients.size()});
        parts.insert(parts.end(), receipt->ingredients.begin(), receipt->ingredients.end());
    }
    std::vector<EFoodItem::CFoodPair> cookable;
    cookable.reserve(rows.size());
    const long long before = OstrelBench::AllocationCount();
    int32_t fits = 0;
    for (auto _ : state) {
        const int32_t level = 3;
        const int32_t slotSize = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOT_SIZE_0 + level)).intValue;
        const int32_t slots = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOTS_0 + level)).intValue;
        const float capacity = static_cast<float>(slotSize * slots);
        float used = 0.0f;
        for (size_t food = 0; food < counts.size(); ++food) {
            used += static_cast<float>(counts[food]) * sizes[food];
        }
        cookable.clear();
        for (const SRow& row : rows) {
            int32_t times = 1000;
            for (size_t at = row.first; at < row.first + row.count && times > 0; ++at) {
                const EFoodItem::CFoodPair& part = parts[at];
                if (part.count > 0) {
                    times = std::min(times, (counts[static_cast<size_t>(part.food)] -
                                             reserved[static_cast<size_t>(part.food)]) / part.count);
                }
            }
            if (times > 0) {
                cookable.push_back({row.product, times});
            }
        }
        for (int i = 0; i < kRoomTests; ++i) {
            fits += static_cast<float>(static_cast<int32_t>(sizes[static_cast<size_t>(i % 18)])) <= capacity - used;
        }
        benchmark::DoNotOptimize(cookable.data());
    }
    benchmark::DoNotOptimize(fits);
    state.counters["cookable"] = static_cast<double>(cookable.size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(OstrelBench::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StorageFrameFloor);

std::vector<uint8_t> Record(CFoodStorage& store)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    store.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

void BM_RecordWriteRead(benchmark::State& state)
{
    SDemoTables& demo = Tables();
    const std::vector<uint8_t> bytes = Record(demo.store);
    CFoodStorage loaded;
    for (auto _ : state) {
        Ostrel::CMemoryFile out;
        {
            Ostrel::CArchive archive(out, true);
            demo.store.Serialize(archive);
        }
        Ostrel::CMemoryFile in(out.GetBuffer(), out.GetSize());
        Ostrel::CArchive archive(in, false);
        loaded.Serialize(archive);
        benchmark::DoNotOptimize(loaded.GetEntries().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()) * 2);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RecordWriteRead);

void BM_RecordMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Record(Tables().store);
    std::vector<uint8_t> copy(bytes.size());
    std::vector<uint8_t> back(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
        std::memcpy(back.data(), copy.data(), copy.size());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()) * 2);
}
BENCHMARK(BM_RecordMemcpy);

} // namespace

// One frame of the food tasks' needs: 50 food tasks (cooking and collection in turn) of 5 lines
// each report what they still need into the food table's task marks and the level's task-needs
// list, after the marks are cleared, as the level does each frame. Against the same need sums
// over plain arrays (the floor): each line's count less what is stored, added to its food's mark
// and to its ingredients' marks, and one {receipt, count} entry per line pushed into a kept list.
// Reports the allocations of the frames after the first.
// Run: build/rel/bench/bench_world_food_needs_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/WorldBenchSupport.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TaskNeed.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"

namespace {

constexpr int kTasks = 50;
constexpr int kLines = 5;

using Ostrel::ref_ptr;

// Five plain foods and five dishes of two of them each; a line asks for food (task + line) % 10.
constexpr std::array<int32_t, 5> kPlain = {EFoodItem::FOOD_APPLE, EFoodItem::FOOD_MILK, EFoodItem::FOOD_ORANGE,
                                           EFoodItem::FOOD_SUGAR, EFoodItem::FOOD_EGG};
constexpr std::array<int32_t, 5> kDishes = {EFoodItem::RC_APPLE_CAKE, EFoodItem::RC_CHEESE, EFoodItem::RC_FRESH_JUICE,
                                            EFoodItem::RC_CANDY, EFoodItem::RC_YOGURT};

int32_t LineFood(int task, int line)
{
    const int index = (task + line) % 10;
    return index < 5 ? kPlain[static_cast<size_t>(index)] : kDishes[static_cast<size_t>(index - 5)];
}

struct SFoodTasks {
    SFoodTasks()
    {
        OstrelBench::RegisterWorldTypes();
        CFoodTables& tables = GetFoodTables();
        tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        for (CFoodItemInfo& record : tables.foodItems) {
            record.size = 1.0f;
        }
        ResetReceiptTable(tables);
        for (size_t dish = 0; dish < kDishes.size(); ++dish) {
            tables.receipts.Put(ref_ptr<EFoodItem::CReceipt>(new EFoodItem::CReceipt(
                kDishes[dish], "", "", {{kPlain[dish], 2}, {kPlain[(dish + 1) % kPlain.size()], 1}}, 1)));
        }
        level.GetFoodStorage().SetSizes(1000, 20, 1000);
        level.GetMarketStorage().SetSizes(1000, 20, 100);
        for (size_t food = 0; food < kPlain.size(); ++food) {
            level.GetFoodStorage().Add(kPlain[food], static_cast<int32_t>(food));
        }
        level.SetTaskManager(manager);
        for (int task = 0; task < kTasks; ++task) {
            ref_ptr<KXTasks::TaskCollectFoodBase> list;
            if (task % 2 == 0) {
                list = new KXTasks::TaskCookFood(&level);
            } else {
                list = new KXTasks::TaskCollectFood(&level);
            }
            for (int line = 0; line < kLines; ++line) {
                // Counts differ from task to task, so that the manager keeps every task.
                list->AddItem(new KXTasks::CSubTaskFoodItem(&level, LineFood(task, line), 3 + task + line * 100));
            }
            manager->AddTask(list);
        }
    }
    ~SFoodTasks() { level.SetTaskManager(nullptr); }

    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXObjects::CKXTaskManager> manager{new KXObjects::CKXTaskManager()};
};

SFoodTasks& Tasks()
{
    static SFoodTasks tasks;
    return tasks;
}

void ClearMarks()
{
    for (CFoodItemInfo& record : GetFoodTables().foodItems) {
        record.taskFlag = 0;
        record.taskCount = 0;
    }
}

void BM_FoodNeedsFrame(benchmark::State& state)
{
    SFoodTasks& tasks = Tasks();
    std::vector<KXTasks::STaskNeed> needs;
    ClearMarks();
    tasks.manager->AddFoodNeeds(needs);
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        ClearMarks();
        needs.clear();
        tasks.manager->AddFoodNeeds(needs);
        benchmark::DoNotOptimize(needs.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["needs"] = static_cast<double>(needs.size());
    state.counters["lines"] = kTasks * kLines;
}
BENCHMARK(BM_FoodNeedsFrame)->Unit(benchmark::kMicrosecond);

// The floor: the lines as plain records, their needs summed into an array of marks.
void BM_FoodNeedsPlainArrays(benchmark::State& state)
{
    SFoodTasks& tasks = Tasks();
    struct SLine {
        int32_t food;
        int32_t count;
        bool cooked;
        bool collect;
        const EFoodItem::CReceipt* receipt;
    };
    std::vector<SLine> lines;
    for (int task = 0; task < kTasks; ++task) {
        for (int line = 0; line < kLines; ++line) {
            const int32_t food = LineFood(task, line);
            const bool cooked = std::find(kDishes.begin(), kDishes.end(), food) != kDishes.end();
            lines.push_back({food, 3 + task + line * 100, cooked, task % 2 != 0,
                             cooked ? GetFoodTables().receipts.Get(food).get() : nullptr});
        }
    }
    std::vector<int32_t> stored(CFoodTables::FOOD_RECORD_COUNT, 0);
    for (size_t food = 0; food < kPlain.size(); ++food) {
        stored[static_cast<size_t>(kPlain[food])] = tasks.level.GetFoodStorage().CountOf(kPlain[food]);
    }
    std::vector<int32_t> marks(CFoodTables::FOOD_RECORD_COUNT, 0);
    std::vector<uint8_t> flags(CFoodTables::FOOD_RECORD_COUNT, 0);
    std::vector<std::pair<const EFoodItem::CReceipt*, int32_t>> needs;
    needs.reserve(lines.size());
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), 0);
        std::fill(flags.begin(), flags.end(), 0);
        needs.clear();
        for (const SLine& line : lines) {
            int32_t need = line.count;
            if (!line.collect || line.cooked) {
                need -= stored[static_cast<size_t>(line.food)];
            }
            need = std::max(need, 0);
            marks[static_cast<size_t>(line.food)] += need;
            flags[static_cast<size_t>(line.food)] |= line.collect ? 1 : 0;
            if (line.receipt != nullptr && need > 0) {
                for (const EFoodItem::CFoodPair& ingredient : line.receipt->ingredients) {
                    marks[static_cast<size_t>(ingredient.food)] += need * ingredient.count;
                }
            }
            needs.emplace_back(line.receipt, line.count);
        }
        benchmark::DoNotOptimize(marks.data());
        benchmark::DoNotOptimize(needs.data());
        benchmark::ClobberMemory();
    }
    state.counters["needs"] = static_cast<double>(needs.size());
}
BENCHMARK(BM_FoodNeedsPlainArrays)->Unit(benchmark::kMicrosecond);

} // namespace

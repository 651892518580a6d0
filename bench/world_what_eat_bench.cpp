// One frame of the what-to-eat dialog's choice: the list from 8 market entries and the cookable
// dishes over the demo's receipts, merged, scored, sorted, and the first nine handed to the
// dialog's eat buttons, against the same list built from plain arrays indexed by food (the floor).
// Allocations are counted per frame after the first.
//
// The buttons are the dialog's own slot class, unbuilt: the frame measured is the choice and the
// slots' values, not their text and pictures.
//
// The food table, receipts and defines are the demo data set's "xml/global.xml", made in memory
// and read with the game's own table readers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoFoodTablesBenchSupport.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/RefCounted.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/market/FoodStorage.h"

namespace {

using KXMenu::CWhatEatDlg;

constexpr float kHungryNeed = 0.3f;
constexpr int kMarketEntries = 8;

// The demo's tables in force, a stock of every raw food and eight foods on the trays.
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
        // The trays of a market with every upgrade bought hold eight foods at least.
        CDef::Get(KXDef::G_MARKET_SLOTS).intValue = std::max(CDef::Get(KXDef::G_MARKET_SLOTS).intValue, kMarketEntries);
        market.Update(0.0f);
        for (int32_t food = 0; food <= EFoodItem::FOOD_ORANGE && static_cast<int>(market.GetEntries().size()) < kMarketEntries;
             ++food) {
            market.Add(food, 1 + food % 3);
        }
    }

    CFoodStorage store;
    CMarketStorage market;
};

SDemoTables& Tables()
{
    static SDemoTables tables;
    return tables;
}

void BM_WhatEatFrame(benchmark::State& state)
{
    SDemoTables& demo = Tables();
    std::vector<CWhatEatDlg::CFoodChoice> choices;
    std::vector<EFoodItem::CFoodPair> cookable;
    std::vector<Ostrel::ref_ptr<CWhatEatDlg::CEatButton>> buttons;
    for (int32_t index = 0; index < CWhatEatDlg::BUTTON_COUNT; ++index) {
        buttons.emplace_back(new CWhatEatDlg::CEatButton());
    }
    // The first frame sizes the lists; the frames after it allocate nothing.
    CWhatEatDlg::BuildChoices(kHungryNeed, demo.market, demo.store, choices, cookable);
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        CWhatEatDlg::BuildChoices(kHungryNeed, demo.market, demo.store, choices, cookable);
        const size_t shown = std::min<size_t>(choices.size(), buttons.size());
        for (size_t index = 0; index < buttons.size(); ++index) {
            if (index < shown) {
                buttons[index]->Set(choices[index].food, choices[index].count, choices[index].portions);
            } else {
                buttons[index]->SetFood(-1);
            }
        }
        benchmark::DoNotOptimize(buttons.data());
    }
    state.counters["market"] = static_cast<double>(demo.market.GetEntries().size());
    state.counters["cookable"] = static_cast<double>(cookable.size());
    state.counters["choices"] = static_cast<double>(choices.size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(OstrelBench::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WhatEatFrame);

// The floor: counts, reservations, hunger values and prices in arrays indexed by food, the
// receipts as flat {product, first ingredient, ingredient count} rows, one count per food merged
// in an array, then the same scores, the same order and nine slots of {food, count, portions}.
void BM_WhatEatFrameFloor(benchmark::State& state)
{
    SDemoTables& demo = Tables();
    const CFoodTables& tables = GetFoodTables();
    std::array<int32_t, EFoodItem::COUNT> counts{};
    std::array<int32_t, EFoodItem::COUNT> reserved{};
    std::array<float, EFoodItem::COUNT> hungry{};
    std::array<int32_t, EFoodItem::COUNT> prices{};
    for (const auto& entry : demo.store.GetEntries()) {
        counts[static_cast<size_t>(entry.food)] += entry.count;
    }
    for (size_t food = 0; food < hungry.size(); ++food) {
        reserved[food] = tables.foodItems[food].taskCount;
        hungry[food] = tables.foodItems[food].loaded ? tables.foodItems[food].hungry : 0.0f;
        prices[food] = tables.foodItems[food].price;
    }
    std::vector<std::pair<int32_t, int32_t>> market;
    for (const auto& entry : demo.market.GetEntries()) {
        market.emplace_back(entry.food, entry.count);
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
    struct SChoice {
        int32_t food;
        int32_t count;
        int32_t portions;
        float score;
    };
    std::array<int32_t, EFoodItem::COUNT> merged{};
    std::vector<SChoice> choices;
    choices.reserve(EFoodItem::COUNT);
    std::array<std::array<int32_t, 3>, CWhatEatDlg::BUTTON_COUNT> slots{};
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        merged.fill(0);
        for (const auto& [food, count] : market) {
            merged[static_cast<size_t>(food)] += count;
        }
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
                merged[static_cast<size_t>(row.product)] += times;
            }
        }
        choices.clear();
        for (size_t food = 0; food < merged.size(); ++food) {
            if (merged[food] == 0 || !(hungry[food] > 0.0f)) {
                continue;
            }
            const auto portions = static_cast<int32_t>(std::ceil((1.0f - kHungryNeed) / hungry[food]));
            const float cost = static_cast<float>(portions) * static_cast<float>(prices[food]);
            float score = cost == 0.0f ? std::numeric_limits<float>::infinity() : 10.0f / cost;
            score *= merged[food] >= portions ? 2.0f : 1.0f;
            choices.push_back({static_cast<int32_t>(food), merged[food], portions, score});
        }
        std::sort(choices.begin(), choices.end(), [](const SChoice& a, const SChoice& b) {
            return a.score != b.score ? a.score > b.score : a.food < b.food;
        });
        for (size_t index = 0; index < slots.size(); ++index) {
            slots[index] = index < choices.size()
                               ? std::array<int32_t, 3>{choices[index].food, choices[index].count, choices[index].portions}
                               : std::array<int32_t, 3>{-1, 0, 0};
        }
        benchmark::DoNotOptimize(slots.data());
    }
    state.counters["choices"] = static_cast<double>(choices.size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(OstrelBench::AllocationCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WhatEatFrameFloor);

} // namespace

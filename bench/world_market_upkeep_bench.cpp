// The market's upkeep in one frame, on the demo level's map (its "Helper" layer holds the trays'
// paths and fill pictures): the market storage's Update, the market's update with its sweep of 5
// open trays of 6 queued customers each and its fill computation, and the three fill pictures
// found by name in "Helper" and drawn. Against the floor: the same work over plain arrays with
// held pointers (the sale counters stepped, the customers' pattern ids read, the fills from the
// same counts, the three pictures held from the start). Allocations are counted per frame.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_market_upkeep_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/market/Market.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int kCustomersPerTray = 6;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kFillPictures[3] = {"MarketFill_Main", "MarketFill_Left", "MarketFill_Right"};

// A customer on its way to shop, as the market keeps it in a queue.
class CShoppingPattern final : public KXPatterns::CBasePattern {
public:
    CShoppingPattern() : CBasePattern(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING) {}
    void Start() override {}
};

struct SMarket {
    SMarket()
        : world({"spr/animals.spr", "spr/units.spr", "spr/objects.spr", "spr/game_shop.spr", "spr/product_icons.spr",
                 "spr/game_menus.spr", "spr/game_panels.spr", "spr/terra.spr", "spr/mini_map.spr", "spr/receipts.spr",
                 "spr/int_collect.spr", "spr/interier.spr"},
                {"place/LevelMap.place", "place/KXPosHelper.place", "place/mini_map.place"},
                {"particles/game_effects.pfx", "particles/int_collect.pfx", "particles/task_strike.pfx"})
    {
        if (!world.Ready()) {
            return;
        }
        Ostrel::GetRandomGenerator().Seed(111);
        OstrelBench::CLoadedLevel* level = world.level.get();
        try {
            level->Load(0);
            Ostrel::Graphics::PlaceFile::CPlaceLayer* objects = level->GetLevelMap()->GetLayer("Objects");
            market = new KXObjects::CMarket();
            market->Init(level, objects != nullptr ? objects->GetObject("MARKET") : nullptr, MARKET);
            level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(market.get()));
            market->Start();
        } catch (const Ostrel::CException& exception) {
            error = std::string("the market was not made: ") + exception.What();
            market = nullptr;
            return;
        }
        level->SetRunning(true);
        market->CompleteConstruction();
        CDef::Get(KXDef::G_MARKET_SLOTS).intValue = 4;
        CDef::Get(KXDef::G_MARKET_SLOT_SIZE).intValue = 10;
        CMarketStorage& storage = level->GetMarketStorage();
        storage.Update(0.0f);
        // Two foods: the fills come out at the middle frames, which draw.
        storage.Add(EFoodItem::FOOD_APPLE, 6);
        storage.Add(EFoodItem::FOOD_ORANGE, 4);
        for (int32_t tray = 0; tray < KXObjects::CMarket::kTrayCount; ++tray) {
            market->GetTray(tray).open = true;
            for (int index = 0; index < kCustomersPerTray; ++index) {
                Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer(new KXObjects::CCustomerUnit(level));
                customer->Init(level, nullptr, 12001 + tray * kCustomersPerTray + index);
                customer->SetVisible(true);
                level->AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(customer.get()));
                customer->SetCommand(new CShoppingPattern());
                market->GetTray(tray).queue.emplace_back(customer.get());
                customers.push_back(customer);
            }
        }
    }
    ~SMarket()
    {
        for (const auto& customer : customers) {
            customer->Shutdown();
        }
        if (market != nullptr) {
            market->Shutdown();
        }
        if (world.level != nullptr) {
            world.level->Unload();
        }
    }
    SMarket(const SMarket&) = delete;
    SMarket& operator=(const SMarket&) = delete;

    bool Ready() const { return world.Ready() && error.empty() && market != nullptr; }
    std::string Error() const { return !world.error.empty() ? world.error : error; }

    int Queued() const
    {
        int queued = 0;
        for (int32_t tray = 0; tray < KXObjects::CMarket::kTrayCount; ++tray) {
            queued += static_cast<int>(market->GetTray(tray).queue.size());
        }
        return queued;
    }

    OstrelBench::CDemoWorld world;
    std::string error;
    Ostrel::ref_ptr<KXObjects::CMarket> market;
    std::vector<Ostrel::ref_ptr<KXObjects::CCustomerUnit>> customers;
    float time = 0.0f;
};

void Report(benchmark::State& state, long long allocations, int queued)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["queued"] = queued;
}

void BM_MarketUpkeep(benchmark::State& state)
{
    SMarket market;
    if (!market.Ready()) {
        state.SkipWithError(market.Error().c_str());
        return;
    }
    CKXLevel& level = *market.world.level;
    const auto frame = [&] {
        market.time += kStep;
        level.GetMarketStorage().Update(kStep);
        market.market->Update(kStep, market.time);
        for (int32_t tray = 0; tray < 3; ++tray) {
            market.market->DrawFillPicture(kFillPictures[tray], tray, 1.0f);
        }
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, market.Queued());
    state.counters["fill"] = market.market->GetTray(0).fill;
}
BENCHMARK(BM_MarketUpkeep)->Unit(benchmark::kMicrosecond);

// The floor: the sale counters of the foods present stepped in a plain array, the queued
// customers' pattern ids read through held pointers, the fills from the same counts, and the three
// pictures held from the start, drawn at the same frame.
void BM_MarketUpkeepFloor(benchmark::State& state)
{
    SMarket market;
    if (!market.Ready()) {
        state.SkipWithError(market.Error().c_str());
        return;
    }
    CKXLevel& level = *market.world.level;
    const CMarketStorage& storage = level.GetMarketStorage();
    std::vector<float> saleCounters(storage.GetEntries().size(), 0.0f);
    std::vector<const KXObjects::CCustomerUnit*> queued;
    for (const auto& customer : market.customers) {
        queued.push_back(customer.get());
    }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* helper = level.GetLevelMap()->GetLayer(KXObjects::CMarket::kHelperLayer);
    std::array<Ostrel::Graphics::PlaceFile::CPlaceSpriteObject*, 3> pictures{};
    for (size_t index = 0; index < pictures.size(); ++index) {
        pictures[index] = static_cast<Ostrel::Graphics::PlaceFile::CPlaceSpriteObject*>(helper->GetObject(kFillPictures[index]));
    }
    const double entries = static_cast<double>(storage.GetEntries().size());
    const double used = storage.GetUsedAmount();
    const double slots = storage.GetSlotLimit();
    const double capacity = storage.GetCapacity();
    const float dx = static_cast<float>(-level.GetCameraX());
    const float dy = static_cast<float>(CKXLevel::kTopBarHeight - level.GetCameraY());
    int leaving = 0;
    const auto frame = [&] {
        for (float& counter : saleCounters) {
            counter += kStep;
        }
        for (const KXObjects::CCustomerUnit* customer : queued) {
            leaving += customer->GetCurrentPatternId() != EPatternID::PATTERN_CUSTOMER_GO_SHOPPING ? 1 : 0;
        }
        const int32_t s = static_cast<int32_t>(std::ceil(5.0 * entries / slots) + std::ceil(5.0 * used / capacity));
        const std::array<int32_t, 3> fills = KXObjects::CMarket::FillsFor(s);
        for (size_t index = 0; index < pictures.size(); ++index) {
            if (fills[index] < 2) {
                pictures[index]->SetFrameWrapped(std::max(fills[index], 0));
                pictures[index]->Draw(dx, dy, true, 1.0f);
            }
        }
        benchmark::DoNotOptimize(leaving);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, static_cast<int>(queued.size()));
}
BENCHMARK(BM_MarketUpkeepFloor)->Unit(benchmark::kMicrosecond);

} // namespace

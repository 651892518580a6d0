// One draw of the mini map as its control draws it: a painter over the icon table of the demo
// data set's "place/mini_map.place", the level's objects asked for their marks (100 villagers,
// each a dot), then the icons, the dots and the red crosses, each stage flushed, and each dot
// flushed on its own. Against the floor: the same icons and the same dot quads pushed into one
// batch and flushed once. Flushes and allocations are counted per draw.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_mini_map_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/CountingFlushes.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"

namespace {

constexpr int kVillagers = 100;

using Ostrel::ref_ptr;

struct SMiniMap {
    SMiniMap() : world({"spr/mini_map.spr"}, {CMiniMapIconTable::kPlaceFile, CMiniMapPainter::kHelperFile}, {})
    {
        if (!world.Ready()) {
            return;
        }
        CKXLevel& level = *world.level;
        table = std::make_unique<CMiniMapIconTable>(&level);
        try {
            table->Build();
        } catch (const Ostrel::CException& exception) {
            world.error = std::string("no mini-map icons: ") + exception.What();
            table.reset();
            return;
        }
        for (int index = 0; index < kVillagers; ++index) {
            const ref_ptr<CKXUnit> unit(new CKXUnit(&level));
            unit->Init(&level, nullptr, LEVEL_UNIT_ID + index);
            unit->SetAge(30.0f);
            unit->GetVehicle()->position = {static_cast<float>(100 + (index % 10) * 280),
                                            static_cast<float>(100 + (index / 10) * 180)};
            level.AddObject(ref_ptr<KXObjects::IGameObject>(unit.get()));
            villagers.push_back(unit);
        }
        context.originX = 400;
        context.originY = 620;
    }
    ~SMiniMap()
    {
        for (const ref_ptr<CKXUnit>& unit : villagers) {
            unit->Shutdown();
        }
    }
    SMiniMap(const SMiniMap&) = delete;
    SMiniMap& operator=(const SMiniMap&) = delete;

    bool Ready() const { return table != nullptr; }

    OstrelBench::CDemoWorld world;
    std::unique_ptr<CMiniMapIconTable> table;
    std::vector<ref_ptr<CKXUnit>> villagers;
    Ostrel::Controls::CDrawContext context{world.app.graphics};
};

void Report(benchmark::State& state, long long allocations, long long flushes, size_t markers)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(flushes) / frames;
    state.counters["dots"] = static_cast<double>(markers);
}

void BM_MiniMapDraw(benchmark::State& state)
{
    SMiniMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.c_str());
        return;
    }
    size_t markers = 0;
    const auto draw = [&] {
        CMiniMapPainter painter(map.table.get(), &map.context);
        map.world.level->CollectMiniMapMarkers(painter);
        painter.DrawAll();
        markers = painter.GetMarkers().size();
    };
    draw();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        draw();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes, markers);
    state.counters["icons"] = map.table->GetIconCount();
}
BENCHMARK(BM_MiniMapDraw)->Unit(benchmark::kMicrosecond);

// The floor: the villagers' places read once, then the icons and the dots' quads into one batch,
// flushed once.
void BM_MiniMapFloor(benchmark::State& state)
{
    SMiniMap map;
    if (!map.Ready()) {
        state.SkipWithError(map.world.error.c_str());
        return;
    }
    CMiniMapPainter collected(map.table.get(), nullptr);
    map.world.level->CollectMiniMapMarkers(collected);
    const std::vector<CMiniMapMarker> markers = collected.GetMarkers();
    std::vector<Ostrel::Graphics::PlaceFile::CPlaceObject*> icons;
    for (const PlaceSDK::CPlaceObject* object : map.table->GetLayer()->m_layer->GetObjects()) {
        Ostrel::Graphics::PlaceFile::CPlaceObject* view = Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object);
        if (!object->m_hidden && view != nullptr) {
            icons.push_back(view);
        }
    }
    Ostrel::Controls::CDrawContext& context = map.context;
    const auto draw = [&] {
        Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
        for (Ostrel::Graphics::PlaceFile::CPlaceObject* icon : icons) {
            icon->DrawToBatch(batch, 0.0f, 0.0f, true, 1.0f);
        }
        for (const CMiniMapMarker& marker : markers) {
            const auto x = static_cast<int32_t>(marker.x) / CMiniMapPainter::kScale;
            const auto y = static_cast<int32_t>(marker.y) / CMiniMapPainter::kScale;
            context.FillRect(x, y, 5, 5, marker.outline);
            context.FillRect(x + 1, y + 1, 3, 3, marker.fill);
        }
        batch.Flush(false);
    };
    draw();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        draw();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes, markers.size());
    state.counters["icons"] = static_cast<double>(icons.size());
}
BENCHMARK(BM_MiniMapFloor)->Unit(benchmark::kMicrosecond);

} // namespace

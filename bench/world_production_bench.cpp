// One frame of 50 production buildings (ten each of the mill, weaver, winery, fire pan and
// creamery), each built with its two upgrades bought, and 50 flour heaps that sum the store's
// flour on every draw. Each frame updates and draws every building, its upgrades and the heaps, and
// runs the level's hover pass with the mouse over a winery, which hit-tests its upgrades before
// itself. Against the floor: the same views as plain placed objects, updated, drawn and hovered
// the same way. Allocations are counted per frame.
//
// The layouts are made in memory: the views carry no pictures, so both passes measure the objects'
// own work around an empty view draw.
// Run: build/bench/bench/bench_world_production_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr int kBuildings = 50;
constexpr int kKinds = 5;
constexpr int kColumns = 10;
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 160;
constexpr float kStep = 1.0f / 60.0f;
// The second building, a winery, lies under the mouse.
constexpr int32_t kMouseX = kCellWidth * 2 + 60;
constexpr int32_t kMouseY = 90;

using Ostrel::ref_ptr;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;


// The 50 building groups with their stage views and two upgrade groups, and the 50 heaps, in a grid.
struct SLayout {
    SLayout()
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("Objects");
        for (int index = 0; index < kBuildings; ++index) {
            const int32_t x = (index % kColumns) * kCellWidth;
            const int32_t y = (index / kColumns) * kCellHeight;
            PlaceObject* group = layout.AddGroup(layer, "PRODUCTION", {x, y, x + 150, y + 110});
            SViews views;
            for (const char* stage : {"BUILD", "BUILD_0", "BUILD_1"}) {
                views.stages.push_back(SubGroup(group, stage, {x, y, x + 100, y + 100}));
            }
            views.upgrades.push_back(SubGroup(group, "UPG_BUILD", {x + 40, y + 20, x + 90, y + 60}));
            views.upgrades.push_back(SubGroup(group, "UPG0_BUILD", {x + 100, y + 50, x + 140, y + 90}));
            groups.push_back(group);
            members.push_back(views);
            PlaceObject* heap = layout.AddGroup(layer, "MILL_FLOUR_HEAP", {x + 150, y + 110, x + 190, y + 140});
            heapViews.push_back(layout.AddMember(heap, "VIEW", {x + 150, y + 110, x + 190, y + 140}));
            heaps.push_back(heap);
        }
    }

    // A group member with one view of its own, so that it reads as a state.
    PlaceObject* SubGroup(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect)
    {
        PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
        PlaceSDK::CPlaceObject* member = document.GetFactory()->CreateGroupObject(&document);
        member->m_name = name;
        member->GetRect().m_pivotX = 0.0f;
        member->GetRect().m_pivotY = 0.0f;
        member->GetRect().m_x = static_cast<float>(rect.left);
        member->GetRect().m_y = static_cast<float>(rect.top);
        member->GetRect().m_Width = static_cast<float>(rect.Width());
        member->GetRect().m_Height = static_cast<float>(rect.Height());
        document.GetFactory()->AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(group->GetObject()), member);
        PlaceObject* view = PlaceObject::ViewOf(member);
        layout.AddMember(view, "VIEW", rect);
        return view;
    }

    struct SViews {
        std::vector<PlaceObject*> stages;
        std::vector<PlaceObject*> upgrades;
    };

    ControlsTest::CTestLayout layout;
    std::vector<PlaceObject*> groups;
    std::vector<SViews> members;
    std::vector<PlaceObject*> heaps;
    std::vector<PlaceObject*> heapViews;
};

SLayout& Layout()
{
    static SLayout layout;
    return layout;
}

struct SMap {
    SMap()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::RegisterWorldTypes();
        level.Load(0);
        level.SetScreen(&screen);
        level.SetRunning(true);
        level.SetCameraPosition(0.0f, 0.0f);
        // Flour in the store for the heaps to sum.
        level.GetFoodStorage().Add(EFoodItem::FOOD_FLOUR, 7);
    }
    ~SMap()
    {
        for (const ref_ptr<KXObjects::IGameObject>& object : objects) {
            object->Shutdown();
        }
        objects.clear();
        drawn.clear();
        level.Unload();
    }
    SMap(const SMap&) = delete;
    SMap& operator=(const SMap&) = delete;

    void Add(const ref_ptr<KXObjects::CGamePlaceObject>& object, PlaceObject* group, bool start = true)
    {
        object->Init(&level, group, level.NewObjectId());
        if (start) {
            object->Start();
        }
        level.AddObject(ref_ptr<KXObjects::IGameObject>(object.get()));
        objects.emplace_back(object.get());
        drawn.emplace_back(object.get());
    }

    void Frame()
    {
        for (const ref_ptr<KXObjects::IGameObject>& object : drawn) {
            object->Update(kStep, 0.0f);
            object->Draw();
        }
        level.UpdateHover();
    }

    OstrelBench::CRestingMouseScreen screen{kMouseX, kMouseY, true};
    OstrelBench::CLoadedLevel level{nullptr, nullptr};
    std::vector<ref_ptr<KXObjects::IGameObject>> objects;
    std::vector<ref_ptr<KXObjects::IGameObject>> drawn;
};

ref_ptr<KXObjects::CKXProductionBuilding> MakeBuilding(int kind)
{
    switch (kind) {
    case 0: return ref_ptr<KXObjects::CKXProductionBuilding>(new KXObjects::CKXMill);
    case 1: return ref_ptr<KXObjects::CKXProductionBuilding>(new KXObjects::CKXWinery);
    case 2: return ref_ptr<KXObjects::CKXProductionBuilding>(new KXObjects::CKXWeaver);
    case 3: return ref_ptr<KXObjects::CKXProductionBuilding>(new KXObjects::CKxFirepan);
    default: return ref_ptr<KXObjects::CKXProductionBuilding>(new KXObjects::CKXCreamery);
    }
}

void Report(benchmark::State& state, long long allocations, const SMap& map)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(map.drawn.size());
    state.counters["hovered"] = static_cast<double>(map.level.GetHoverList().size());
}

void Settle(SMap& map)
{
    map.level.Update(0.0f, 0.0f);
    // Past the upgrades' fade.
    for (int frame = 0; frame < 200; ++frame) {
        map.Frame();
    }
}

void BM_ProductionFrame(benchmark::State& state)
{
    SLayout& layout = Layout();
    SMap map;
    for (int index = 0; index < kBuildings; ++index) {
        const ref_ptr<KXObjects::CKXProductionBuilding> building = MakeBuilding(index % kKinds);
        // Their own start gives every building's upgrades the one level id of its kind, which the
        // level holds once: the upgrades are made without ids, as the buildings' bench makes them.
        // What their start adds (volumes, tool tip, sound) runs once, not in the frame.
        map.Add(ref_ptr<KXObjects::CGamePlaceObject>(building.get()), layout.groups[static_cast<size_t>(index)],
                false);
        building->KXObjects::CKXBuilding::Start();
        building->CreateUpgradesManager(std::span<const int32_t>());
        building->BeginConstruction(1.0f);
        KXObjects::CBuildingUpgradesManager* upgrades = building->GetUpgrades();
        for (int32_t upgrade = 0; upgrades != nullptr && upgrade < 2 &&
                                  static_cast<size_t>(upgrade) < upgrades->GetUpgrades().size();
             ++upgrade) {
            upgrades->SetUpgradeBought(upgrade, true);
            map.drawn.emplace_back(upgrades->GetUpgrades()[static_cast<size_t>(upgrade)]->pObject.get());
        }
        const ref_ptr<KXObjects::CGamePlaceObject> heap(new KXObjects::CKXMillFlourHeap);
        map.Add(heap, layout.heaps[static_cast<size_t>(index)]);
        heap->SetVisible(true);
    }
    Settle(map);
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        map.Frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, map);
}
BENCHMARK(BM_ProductionFrame)->Unit(benchmark::kMicrosecond);

// The floor: the views the buildings show as plain placed objects, visible and hoverable: each
// building's built stage, its two upgrades' views, and the heap's view.
void BM_ProductionFloor(benchmark::State& state)
{
    SLayout& layout = Layout();
    SMap map;
    const auto add = [&map](PlaceObject* view) {
        const ref_ptr<KXObjects::CGamePlaceObject> object(new KXObjects::CGamePlaceObject);
        map.Add(object, view);
        object->SetVisible(true);
        object->SetHoverAble(true);
    };
    for (int index = 0; index < kBuildings; ++index) {
        const SLayout::SViews& views = layout.members[static_cast<size_t>(index)];
        add(views.stages.front());
        for (PlaceObject* upgrade : views.upgrades) {
            add(upgrade);
        }
        add(layout.heapViews[static_cast<size_t>(index)]);
    }
    Settle(map);
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        map.Frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, map);
}
BENCHMARK(BM_ProductionFloor)->Unit(benchmark::kMicrosecond);

} // namespace

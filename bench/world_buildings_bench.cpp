// One frame of 300 buildings, each a layout group with four stage views ("BUILD", "BUILD_0" to
// "BUILD_2") and two upgrades ("UPG0_BUILD", "UPG1_BUILD"): half of them under construction at
// different progress, half built with their first upgrade bought. Each frame updates and draws
// every building (and its bought upgrade) and runs the level's hover pass with the mouse over one
// under construction. Against the floor: the same 300 groups as plain placed objects with the same
// views, updated, drawn and hovered the same way. Allocations are counted per frame.
//
// The layouts are made in memory, as the buildings' tests make them: the views carry no pictures,
// so both passes measure the objects' own work around an empty view draw.
// Run: build/bench/bench/bench_world_buildings_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr int kBuildings = 300;
constexpr int kColumns = 20;
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 120;
constexpr float kStep = 1.0f / 60.0f;

using Ostrel::ref_ptr;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;


// The 300 groups of one layout, laid out in a grid.
struct SLayout {
    SLayout()
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("Objects");
        for (int index = 0; index < kBuildings; ++index) {
            const int32_t x = (index % kColumns) * kCellWidth;
            const int32_t y = (index / kColumns) * kCellHeight;
            PlaceObject* group = layout.AddGroup(layer, "HOUSE", {x, y, x + 150, y + 110});
            SViews views;
            for (const char* stage : {"BUILD", "BUILD_0", "BUILD_1", "BUILD_2"}) {
                views.stages.push_back(SubGroup(group, stage, {x, y, x + 100, y + 100}));
            }
            views.upgrade = SubGroup(group, "UPG0_BUILD", {x + 100, y, x + 140, y + 40});
            SubGroup(group, "UPG1_BUILD", {x + 100, y + 50, x + 140, y + 90});
            groups.push_back(group);
            members.push_back(views);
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

    // A group's stage views, and its first upgrade's, each a group of one view.
    struct SViews {
        std::vector<PlaceObject*> stages;
        PlaceObject* upgrade = nullptr;
    };

    ControlsTest::CTestLayout layout;
    std::vector<PlaceObject*> groups;
    std::vector<SViews> members;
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
    }
    ~SMap()
    {
        for (const ref_ptr<KXObjects::IGameObject>& object : objects) {
            object->Shutdown();
        }
        objects.clear();
        level.Unload();
    }
    SMap(const SMap&) = delete;
    SMap& operator=(const SMap&) = delete;

    void Add(const ref_ptr<KXObjects::CGamePlaceObject>& object, PlaceObject* group)
    {
        object->Init(&level, group, level.NewObjectId());
        object->Start();
        level.AddObject(ref_ptr<KXObjects::IGameObject>(object.get()));
        objects.emplace_back(object.get());
    }

    void Frame()
    {
        for (const ref_ptr<KXObjects::IGameObject>& object : drawn) {
            object->Update(kStep, 0.0f);
            object->Draw();
        }
        level.UpdateHover();
    }

    OstrelBench::CRestingMouseScreen screen{40, 106, true};
    OstrelBench::CLoadedLevel level{nullptr, nullptr};
    std::vector<ref_ptr<KXObjects::IGameObject>> objects;
    // What the frame updates and draws: the 300 and the bought upgrades.
    std::vector<ref_ptr<KXObjects::IGameObject>> drawn;
};

void Report(benchmark::State& state, long long allocations, const SMap& map)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(map.drawn.size());
    state.counters["hovered"] = static_cast<double>(map.level.GetHoverList().size());
}

void BM_BuildingsFrame(benchmark::State& state)
{
    SLayout& layout = Layout();
    SMap map;
    for (int index = 0; index < kBuildings; ++index) {
        const ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
        map.Add(building, layout.groups[static_cast<size_t>(index)]);
        building->CreateUpgradesManager(std::span<const int32_t>());
        map.drawn.emplace_back(building.get());
        if (index % 2 == 0) {
            // Under construction, at a progress that picks each stage in turn.
            building->BeginConstruction(0.1f + 0.25f * static_cast<float>((index / 2) % 4) * 0.99f);
        } else {
            building->BeginConstruction(1.0f);
            building->GetUpgrades()->SetUpgradeBought(0, true);
            map.drawn.emplace_back(building->GetUpgrades()->GetUpgrades()[0]->pObject.get());
        }
    }
    map.level.Update(0.0f, 0.0f);
    // Past the upgrades' fade.
    for (int frame = 0; frame < 200; ++frame) {
        map.Frame();
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        map.Frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, map);
}
BENCHMARK(BM_BuildingsFrame)->Unit(benchmark::kMicrosecond);

// The floor: the views the buildings show as plain placed objects, visible and hoverable: for
// each building the stage view its progress picks, and for the built ones the bought upgrade's.
void BM_BuildingsFloor(benchmark::State& state)
{
    SLayout& layout = Layout();
    SMap map;
    const auto add = [&map](PlaceObject* view) {
        const ref_ptr<KXObjects::CGamePlaceObject> object(new KXObjects::CGamePlaceObject);
        map.Add(object, view);
        object->SetVisible(true);
        object->SetHoverAble(true);
        map.drawn.emplace_back(object.get());
    };
    for (int index = 0; index < kBuildings; ++index) {
        const SLayout::SViews& views = layout.members[static_cast<size_t>(index)];
        if (index % 2 == 0) {
            add(views.stages[static_cast<size_t>(3 - (index / 2) % 4)]);
        } else {
            add(views.stages[1]);
            add(views.upgrade);
        }
    }
    map.level.Update(0.0f, 0.0f);
    for (int frame = 0; frame < 200; ++frame) {
        map.Frame();
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        map.Frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, map);
}
BENCHMARK(BM_BuildingsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

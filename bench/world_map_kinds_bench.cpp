// The map object kinds, each beside its floor on the same data.
// The draggable object's per-frame fit of its footprint while it is dragged over a crowded walk
// grid whose nearest free place is far away (DrawDragged, which asks the path finder for the nearest
// free rectangle), against testing the footprint where it stands (IsRectBlocked); the mushroom
// manager's update with 200 mushrooms waiting against the auto-finder's walk over them alone.
// Run: build/bench/bench/bench_world_map_kinds_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "bench/WorldBenchSupport.h"
#include "engine/app/StartupTypes.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/BitMask2D.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;

void Register()
{
    OstrelBench::RegisterWorldTypes();
}
// Every cell blocked but a 6 x 6 patch in the map's bottom-right corner.
CBitMask2D CrowdedGrid()
{
    CBitMask2D grid(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (int row = 0; row < CBitMask2D::kGridRows; ++row) {
        for (int column = 0; column < CBitMask2D::kGridColumns; ++column) {
            if (column < CBitMask2D::kGridColumns - 6 || row < CBitMask2D::kGridRows - 6) {
                grid.SetCell(column, row);
            }
        }
    }
    return grid;
}

struct SDragScene {
    SDragScene()
    {
        Register();
        level.Load(0);
        level.GetPathRequests()->CopyGrid(CrowdedGrid());
        ControlsTest::CTestObject group = layout.AddGroup(layout.AddLayer("Objects"), "TRASH_CAN", {600, 600, 648, 656});
        layout.AddMember(group, "VIEW", {600, 600, 648, 656});
        layout.AddMember(group, "PLACE", {604, 636, 644, 656});
        group.String("class", "KXObjects::CKXDragableObj");
        object = level.CreateObjectFromPlace(group, 0);
        can = dynamic_cast<KXObjects::CKXDragableObj*>(object.get());
    }
    ControlsTest::CTestLayout layout;
    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXObjects::IGameObject> object;
    KXObjects::CKXDragableObj* can = nullptr;
};

void BM_DrawDraggedFitFarFromFreeGround(benchmark::State& state)
{
    SDragScene scene;
    for (auto _ : state) {
        scene.can->DrawDragged(500, 400);
        benchmark::DoNotOptimize(scene.can->WasDragSpotFree());
    }
    state.counters["free"] = scene.can->WasDragSpotFree() ? 1 : 0;
}
BENCHMARK(BM_DrawDraggedFitFarFromFreeGround)->Unit(benchmark::kMicrosecond);

void BM_FootprintTestWhereItStands(benchmark::State& state)
{
    SDragScene scene;
    CAStarPathFinder& finder = *scene.level.GetPathRequests()->GetPathFinder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.IsRectBlocked(37, 39, 3, 2));
    }
}
BENCHMARK(BM_FootprintTestWhereItStands)->Unit(benchmark::kMicrosecond);

struct SMushroomScene {
    SMushroomScene()
    {
        Register();
        level.Load(0);
        manager = new KXObjects::CKXMushroomManager();
        manager->Init(&level, nullptr, MUSHROOM_MANAGER);
        manager->Start();
        level.AddObject(manager);
        for (int index = 0; index < 200; ++index) {
            manager->SpawnAt(200 + (index % 20) * 120, 200 + (index / 20) * 150);
        }
        // Long enough that none grows while measured.
        manager->SetCountdown(1.0e9f);
        level.SetEventFlag(ELevelEvent::ALLOW_MUSHROOMS, 1);
    }
    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXObjects::CKXMushroomManager> manager;
};

void BM_MushroomManagerUpdateWith200(benchmark::State& state)
{
    SMushroomScene scene;
    for (auto _ : state) {
        scene.manager->Update(0.02f, 0.0f);
    }
    state.counters["waiting"] = static_cast<double>(scene.manager->GetAutoFinder()->GetItemCount());
}
BENCHMARK(BM_MushroomManagerUpdateWith200)->Unit(benchmark::kMicrosecond);

void BM_AutoFinderWalkAloneWith200(benchmark::State& state)
{
    SMushroomScene scene;
    KXObjects::IAutoFinderObj& finder = *scene.manager->GetAutoFinder();
    for (auto _ : state) {
        finder.RemoveDeadTargets(0.02f);
    }
    state.counters["waiting"] = static_cast<double>(finder.GetItemCount());
}
BENCHMARK(BM_AutoFinderWalkAloneWith200)->Unit(benchmark::kMicrosecond);

} // namespace

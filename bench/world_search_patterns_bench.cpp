#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/app/StartupTypes.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/BuildingPatterns.h"
#include "game/world/behaviour/patterns/SearchPatterns.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

// The decision maker's worst case: every id of the pattern table created for each of 100 villagers
// on a level with the buildings and science objects in place and every other row's object missing
// (each missing kind is logged once per level), against the registry's table look-up and one
// GetObjectByID per id alone: the floor. And one search walk built without a finder (a random
// target moved to the nearest walkable point) for a villager standing in the middle of a blocked
// area, against the same on open ground.
namespace {

constexpr int kVillagers = 100;

using OstrelBench::CLoadedLevel;
using OstrelBench::RegisterWorldTypes;

struct SVillageLevel {
    SVillageLevel()
    {
        RegisterWorldTypes();
        InitFoodSkillTables(GetFoodTables(), nullptr);
        level.Load(0);
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&level);
        for (const KXPatterns::SWorkSite& site : KXPatterns::GetBuildSites()) {
            Ostrel::ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
            building->Init(&level, nullptr, site.objectId);
            building->SetBuildVolume(10);
            building->BeginConstruction(0.5f);
            level.AddObject(building);
        }
        for (const KXPatterns::SWorkSite& site : KXPatterns::GetScienceSites()) {
            Ostrel::ref_ptr<KXObjects::CKXScienceObj> object(new KXObjects::CKXScienceObj);
            object->Init(&level, nullptr, site.objectId);
            object->SetVisible(true);
            object->SetResearchState(KXObjects::CKXScienceObj::RESEARCH_BOUGHT);
            level.AddObject(object);
        }
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level, false));
            unit->Init(&level, nullptr, 5001 + index);
            unit->SetAge(30.0f);
            unit->PlaceAt({static_cast<float>(200 + index * 20), 600.0f});
            level.AddObject(unit);
            villagers.push_back(unit);
        }
    }
    ~SVillageLevel()
    {
        for (Ostrel::ref_ptr<CKXUnit>& unit : villagers) {
            unit->Shutdown();
        }
        villagers.clear();
        CPatternRegistry::Instance().SetLevel(nullptr);
        level.Unload();
    }

    CLoadedLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
};

void BM_CreateEveryIdForAHundredVillagers(benchmark::State& state)
{
    SVillageLevel village;
    CPatternRegistry& registry = CPatternRegistry::Instance();
    int64_t made = 0;
    for (auto _ : state) {
        for (const Ostrel::ref_ptr<CKXUnit>& unit : village.villagers) {
            for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
                if (KXPatterns::CBasePattern* pattern = registry.CreatePattern(id, &village.level, unit.get(), 0)) {
                    ++made;
                    pattern->Release();
                }
            }
        }
    }
    state.counters["patterns/run"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CreateEveryIdForAHundredVillagers)->Unit(benchmark::kMicrosecond);

void BM_TableLookUpAndObjectAloneFloor(benchmark::State& state)
{
    SVillageLevel village;
    CPatternRegistry& registry = CPatternRegistry::Instance();
    int64_t found = 0;
    for (auto _ : state) {
        for (const Ostrel::ref_ptr<CKXUnit>& unit : village.villagers) {
            benchmark::DoNotOptimize(unit.get());
            for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
                const CPatternRegistry::SEntry* entry = registry.GetEntry(id);
                if (entry->id != 0 && entry->factory != nullptr) {
                    found += village.level.GetObjectByID(id) != nullptr ? 1 : 0;
                }
            }
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TableLookUpAndObjectAloneFloor)->Unit(benchmark::kMicrosecond);

void BuildSearches(benchmark::State& state, bool blocked)
{
    SVillageLevel village;
    CBitMask2D mask(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    if (blocked) {
        // The villager stands in the middle of a wide blocked square: the walkable point nearest
        // the random target lies beyond its edge.
        for (int row = 10; row < CBitMask2D::kGridRows - 10; ++row) {
            for (int column = 20; column < CBitMask2D::kGridColumns - 20; ++column) {
                mask.SetCell(column, row);
            }
        }
    }
    village.level.GetPathRequests()->CopyGrid(mask);
    CKXUnit& unit = *village.villagers[50];
    unit.PlaceAt({1536.0f, 1024.0f});
    KXPatterns::SeedSearchRandom(11);
    for (auto _ : state) {
        auto* search = new KXPatterns::FindTrash();
        search->SetUnit(&unit);
        benchmark::DoNotOptimize(search->BuildSearch(EVENT_TRASH_MANAGER, 0));
        search->Release();
    }
}

void BM_BuildSearchOnOpenGround(benchmark::State& state)
{
    BuildSearches(state, false);
}
BENCHMARK(BM_BuildSearchOnOpenGround)->Unit(benchmark::kMicrosecond);

void BM_BuildSearchFromBlockedGround(benchmark::State& state)
{
    BuildSearches(state, true);
}
BENCHMARK(BM_BuildSearchFromBlockedGround)->Unit(benchmark::kMicrosecond);

} // namespace

// One frame of the research and the fountain on the demo data set's level map: the six figurines
// bought and being studied, their six places shown, the fountain flowing, its scene layer playing
// the map's "Fireworks" sub-scene, and 20 villagers at their study commands (four at each of five
// figurines), each updated and drawn as the level does it (`Update`, `Draw`). Against the floor:
// the same thirteen map objects as plain placed objects, the same 20 villagers idle, and the same
// sub-scene animated and its layer drawn directly. Allocations are counted per frame.
//
// The studies are made too long to end within the run (the study's cost per second is put far
// down, the study time far up), and the scene starts again each time it has played through.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: taskset -c 3 build/bench/bench/bench_world_research_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/place/PlaceFile.h"
#include "engine/scene/Scene.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/decor/Figurines.h"
#include "game/world/decor/Fountain.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"

namespace {

constexpr int kVillagers = 20;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kLevelMap = "place/LevelMap.place";

using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

PlaceObject* FindOnMap(Ostrel::Graphics::PlaceFile::CPlaceFile* map, const char* name)
{
    for (int index = 0; map != nullptr && index < map->GetLayerCount(); ++index) {
        Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = map->GetLayerAt(index);
        if (PlaceObject* object = map->FindObject(layer->m_layer->m_name.c_str(), name)) {
            return object;
        }
    }
    return nullptr;
}

struct SMapObject {
    const char* name;
    int32_t id;
};
constexpr SMapObject kFigurines[] = {{"FIGURINE_1", FIGURINE_1}, {"FIGURINE_2", FIGURINE_2}, {"FIGURINE_3", FIGURINE_3},
                                     {"FIGURINE_4", FIGURINE_4}, {"FIGURINE_5", FIGURINE_5}, {"FIGURINE_6", FIGURINE_6}};
constexpr SMapObject kPlaces[] = {{"FIGURINE_1_PLACE", FIGURINE_1_PLACE}, {"FIGURINE_2_PLACE", FIGURINE_2_PLACE},
                                  {"FIGURINE_3_PLACE", FIGURINE_3_PLACE}, {"FIGURINE_4_PLACE", FIGURINE_4_PLACE},
                                  {"FIGURINE_5_PLACE", FIGURINE_5_PLACE}, {"FIGURINE_6_PLACE", FIGURINE_6_PLACE}};
constexpr int32_t kShopItems[] = {EShopItems::SHOP_FIGURINE_1, EShopItems::SHOP_FIGURINE_2, EShopItems::SHOP_FIGURINE_3,
                                  EShopItems::SHOP_FIGURINE_4, EShopItems::SHOP_FIGURINE_5, EShopItems::SHOP_FIGURINE_6};

// The research objects as the game makes them (`real`), or the same map objects as plain placed
// objects, with the 20 villagers.
struct SResearch {
    explicit SResearch(bool real) : world({"spr/objects.spr"}, {kLevelMap}, {"particles/collect_1.pfx"})
    {
        if (!world.Ready()) {
            error = world.error;
            return;
        }
        OstrelBench::CLoadedLevel* level = world.level.get();
        map = world.data->GetPlaceFileManager()->GetPlaceFile(kLevelMap);
        level->SetLevelMap(map);
        level->SetRunning(true);
        level->SetTechpoints(1.0e9f);
        // A study that outlasts the run, at almost no cost a second.
        CDef::Get(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT).floatValue = 1.0e6f;
        for (const int32_t item : kShopItems) {
            auto entry = std::make_unique<CShopBaseItem>();
            entry->techpoints = 1000000;
            level->GetShop()->SetItem(item, std::move(entry));
        }
        try {
            for (size_t index = 0; index < std::size(kFigurines); ++index) {
                level->GetShop()->GetItem(kShopItems[index])->objectId = kFigurines[index].id;
                Add(real ? new KXObjects::CKXGrassFigurine() : new KXObjects::CGamePlaceObject(), kFigurines[index]);
                Add(real ? new KXObjects::CKXFigurinePlace() : new KXObjects::CGamePlaceObject(), kPlaces[index]);
            }
            Add(real ? new KXObjects::CKXFountain() : new KXObjects::CGamePlaceObject(), {"FOUNTAIN", FOUNTAIN});
            if (real) {
                scene = new KXObjects::CKXSceneLayerAnim();
                Add(scene.get(), {"SCENE_ANIM_FOUNTAIN", SCENE_ANIM_FOUNTAIN});
            }
            for (const auto& object : objects) {
                object->Start();
            }
            layer = map->GetLayer("Fireworks");
            if (layer == nullptr) {
                error = "the map has no layer \"Fireworks\"";
                return;
            }
            for (size_t index = 0; index < std::size(kFigurines); ++index) {
                KXObjects::IGameObject& figurine = *objects[2 * index];
                KXObjects::IGameObject& place = *objects[2 * index + 1];
                if (real) {
                    figurine.OnBuy();
                    place.SetActive(true);
                } else {
                    figurine.SetVisible(true);
                    place.SetVisible(true);
                }
            }
            if (real) {
                // The places raise their events, the fountain plays its scene through and flows.
                float time = 0.0f;
                for (int frame = 0; frame < 60 * 30 && !Fountain()->IsFlowing(); ++frame) {
                    time += 0.1f;
                    for (const auto& object : objects) {
                        object->Update(0.1f, time);
                    }
                }
                if (!Fountain()->IsFlowing()) {
                    error = std::string("the fountain does not flow: water ") +
                            (level->GetObjectByID(FOUNTAIN_UP_WATER) != nullptr ? "found" : "missing") + ", scene finished " +
                            (scene->IsFinished() ? "1" : "0") + ", events " +
                            std::to_string(KXObjects::CKXFountain::AllFigurinesPlaced(*level));
                    return;
                }
                scene->Play();
            }
        } catch (const Ostrel::CException& exception) {
            error = std::string("the research objects were not made: ") + exception.What();
            return;
        }
        // Four villagers at each figurine but the third, which is not studied.
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(level));
            unit->Init(level, nullptr, 5001 + index);
            unit->SetAge(30.0f);
            const size_t figurine = static_cast<size_t>(index % 5 < 2 ? index % 5 : index % 5 + 1);
            const Ostrel::Geometry::CVector2 at = objects[2 * figurine]->GetPosition();
            unit->PlaceAt({at.x - 40.0f + 20.0f * static_cast<float>(index / 5), at.y + 30.0f});
            level->AddObject(unit);
            if (real) {
                auto* pattern = new KXPatterns::CBasePattern(0);
                pattern->AddCommand(new KXCommands::ResearchObjectWork(objects[2 * figurine].get(), false,
                                                                       KXData::UNIT_WORK_BUILD, 1, false, false));
                unit->SetCommand(pattern);
            }
            units.push_back(unit);
        }
        level->SetCameraPosition(950.0f, 560.0f);
    }
    ~SResearch()
    {
        for (const auto& unit : units) {
            unit->Shutdown();
        }
        for (const auto& object : objects) {
            object->Shutdown();
        }
        if (world.level != nullptr) {
            world.level->SetLevelMap(nullptr);
        }
    }
    SResearch(const SResearch&) = delete;
    SResearch& operator=(const SResearch&) = delete;

    void Add(KXObjects::CGamePlaceObject* made, SMapObject what)
    {
        Ostrel::ref_ptr<KXObjects::CGamePlaceObject> object(made);
        PlaceObject* layout = FindOnMap(map, what.name);
        if (layout == nullptr) {
            throw Ostrel::CException((std::string("no ") + what.name + " on the map").c_str());
        }
        object->Init(world.level.get(), layout, what.id);
        world.level->AddObject(object);
        objects.push_back(object);
    }

    KXObjects::CKXFountain* Fountain() const
    {
        return dynamic_cast<KXObjects::CKXFountain*>(objects[2 * std::size(kFigurines)].get());
    }

    bool Ready() const { return world.Ready() && error.empty() && units.size() == kVillagers && layer != nullptr; }

    // What a frame of the level does for these objects: each updated, then each drawn.
    void Frame(float& time)
    {
        time += kStep;
        for (const auto& object : objects) {
            object->Update(kStep, time);
        }
        for (const auto& unit : units) {
            unit->Update(kStep, time);
        }
        if (scene != nullptr && scene->IsFinished()) {
            scene->Play();
        }
        for (const auto& object : objects) {
            object->Draw();
        }
        for (const auto& unit : units) {
            unit->Draw();
        }
    }

    OstrelBench::CDemoWorld world;
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = nullptr;
    std::vector<Ostrel::ref_ptr<KXObjects::CGamePlaceObject>> objects;
    Ostrel::ref_ptr<KXObjects::CKXSceneLayerAnim> scene;
    std::vector<Ostrel::ref_ptr<CKXUnit>> units;
    std::string error;
};

void Report(benchmark::State& state, long long allocations)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ResearchFrame(benchmark::State& state)
{
    SResearch research(true);
    if (!research.Ready()) {
        state.SkipWithError(research.error.empty() ? "the objects were not made" : research.error.c_str());
        return;
    }
    float time = 100.0f;
    // Warmed up: every study has started and the lists have grown.
    for (int frame = 0; frame < 60; ++frame) {
        research.Frame(time);
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        research.Frame(time);
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    int studying = 0;
    for (const auto& unit : research.units) {
        studying += unit->GetCommand() != nullptr ? 1 : 0;
    }
    state.counters["studying"] = static_cast<double>(studying);
}
// The studies last 10 s at least: 500 frames of a run and its warm-up stay within them.
BENCHMARK(BM_ResearchFrame)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(10)->ReportAggregatesOnly(true);

// The floor: the same map objects as plain placed objects and the villagers idle, each updated
// and drawn, and the sub-scene animated and its layer drawn straight.
void BM_PlainObjectsAndSceneFloor(benchmark::State& state)
{
    SResearch research(false);
    if (!research.Ready()) {
        state.SkipWithError(research.error.empty() ? "the objects were not made" : research.error.c_str());
        return;
    }
    CKXLevel& level = *research.world.level;
    float time = 100.0f;
    float sceneTime = 0.0f;
    const auto length = static_cast<float>(
        Ostrel::Scene::CScene::GetSubSceneDuration(research.map->GetScene().get(), "Fireworks"));
    const auto frame = [&] {
        research.Frame(time);
        sceneTime += kStep;
        if (sceneTime >= length) {
            sceneTime = 0.0f;
        }
        research.layer->UpdateParticles(false, static_cast<double>(kStep));
        research.map->Animate("Fireworks", static_cast<double>(sceneTime));
        research.layer->Draw(static_cast<float>(-level.GetCameraX()),
                             static_cast<float>(CKXGameGlintManager::kScreenRowOffset - level.GetCameraY()), 1.0f);
    };
    for (int warm = 0; warm < 60; ++warm) {
        frame();
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
}
BENCHMARK(BM_PlainObjectsAndSceneFloor)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

// One frame of 8 garden beds of 24 cells, 20 fruit trees (10 apple, 10 orange) and the vineyard
// on the demo data set's level map: each grown and drawn as the level does it (`Update`, `Draw`:
// the beds' cells in one batch per bed, the trees' views and "FRUITS" frames, the vineyard's view
// and "BERRY" frame). Against the floor: the same sprites at the same places and frames pushed
// straight into one batch, flushed once a frame, and the same counters stepped in a plain loop.
// Allocations are counted per frame.
//
// The beds are the demo's "GRADKA_1" with its six cells repeated four times side by side, kept
// growing (their growth time is put far off); the trees are kept below their maximum and the
// vineyard below its own, so that every counter steps on every frame of the run.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_crops_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"

namespace {

constexpr int kBeds = 8;
constexpr int kCellsPerBed = 24;
constexpr int kTrees = 20;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kLevelMap = "place/LevelMap.place";

using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// The map object of that name in any layer of the map, or null.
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

struct SCrops {
    SCrops() : world({"spr/objects.spr"}, {kLevelMap}, {})
    {
        if (!world.Ready()) {
            return;
        }
        OstrelBench::CLoadedLevel* level = world.level.get();
        Ostrel::Graphics::PlaceFile::CPlaceFile* map = world.data->GetPlaceFileManager()->GetPlaceFile(kLevelMap);
        level->SetLevelMap(map);
        level->SetRunning(true);
        CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 1.0e9f;
        // A piece of fruit and a portion of grapes every 2 s, with maximums the run never reaches.
        CDef::Get(KXDef::TREE_APPLES_MAX_ON_TREE).intValue = 1000000;
        CDef::Get(KXDef::TREE_APPLES_GROWTH_TIME).time = 2.0e6f;
        CDef::Get(KXDef::TREE_ORANGES_MAX_ON_TREE).intValue = 1000000;
        CDef::Get(KXDef::TREE_ORANGES_GROWTH_TIME).time = 2.0e6f;
        CDef::Get(KXDef::VINEYARD_BERRY_MAX).intValue = 1000000;
        CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_MINUTE).floatValue = 2.0f / 60.0f;
        CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_COUNT).intValue = 1;
        try {
            PlaceObject* bedObject = FindOnMap(map, "GRADKA_1");
            for (int index = 0; index < kBeds; ++index) {
                Ostrel::ref_ptr<KXObjects::CKXGradka> bed(new KXObjects::CKXGradka());
                bed->Init(level, bedObject, GRADKA_1);
                bed->Start();
                bed->SetVisible(true);
                std::vector<KXObjects::CGradkaCell>& cells = bed->GetCells();
                const std::vector<KXObjects::CGradkaCell> layout = cells;
                cells.clear();
                for (int copy = 0; copy * static_cast<int>(layout.size()) < kCellsPerBed; ++copy) {
                    for (KXObjects::CGradkaCell cell : layout) {
                        cell.x += copy * 170 - 600 + (index % 4) * 40;
                        cell.y += (index / 4) * 150 - 500;
                        cells.push_back(cell);
                    }
                }
                cells.resize(kCellsPerBed);
                bed->SetCrop(EFoodItem::FOOD_POTATO);
                bed->SetStage(KXObjects::CGradkaBase::kGrowing);
                for (KXObjects::CGradkaCell& cell : cells) {
                    cell.crops = 1;
                }
                beds.push_back(bed);
            }
            PlaceObject* appleObject = FindOnMap(map, "APPLE_TREE_1");
            PlaceObject* orangeObject = FindOnMap(map, "ORANGE_TREE");
            for (int index = 0; index < kTrees; ++index) {
                Ostrel::ref_ptr<KXObjects::CAppleTree> tree;
                if (index % 2 == 0) {
                    tree = Ostrel::ref_ptr<KXObjects::CAppleTree>(new KXObjects::CAppleTree());
                    tree->Init(level, appleObject, APPLE_TREE_1);
                } else {
                    tree = Ostrel::ref_ptr<KXObjects::CAppleTree>(new KXObjects::COrangeTree());
                    tree->Init(level, orangeObject, ORANGE_TREE);
                }
                tree->Start();
                tree->SetVisible(true);
                tree->GetCrop()->current = 0;
                trees.push_back(tree);
            }
            vineyard = new KXObjects::CKXGrapeVineyard();
            vineyard->Init(level, FindOnMap(map, "VINEYARD_1"), VINEYARD_1);
            vineyard->Start();
            vineyard->SetVisible(true);
            vineyard->SetActive(true);
        } catch (const Ostrel::CException& exception) {
            error = std::string("the crops were not made: ") + exception.What();
        }
        // The camera where the map's first crops stand.
        level->SetCameraPosition(700.0f, 600.0f);
    }
    ~SCrops()
    {
        for (const auto& bed : beds) {
            bed->Shutdown();
        }
        for (const auto& tree : trees) {
            tree->Shutdown();
        }
        if (vineyard != nullptr) {
            vineyard->Shutdown();
        }
        if (world.level != nullptr) {
            world.level->SetLevelMap(nullptr);
        }
    }
    SCrops(const SCrops&) = delete;
    SCrops& operator=(const SCrops&) = delete;

    bool Ready() const
    {
        return world.Ready() && error.empty() && beds.size() == kBeds && trees.size() == kTrees && vineyard != nullptr &&
               beds.front()->GetCells().front().sprite != nullptr;
    }

    void Update()
    {
        m_time += kStep;
        for (const auto& bed : beds) {
            bed->Update(kStep, m_time);
        }
        for (const auto& tree : trees) {
            tree->Update(kStep, m_time);
        }
        vineyard->Update(kStep, m_time);
    }
    void Draw()
    {
        for (const auto& bed : beds) {
            bed->Draw();
        }
        for (const auto& tree : trees) {
            tree->Draw();
        }
        vineyard->Draw();
    }

    OstrelBench::CDemoWorld world;
    std::vector<Ostrel::ref_ptr<KXObjects::CKXGradka>> beds;
    std::vector<Ostrel::ref_ptr<KXObjects::CAppleTree>> trees;
    Ostrel::ref_ptr<KXObjects::CKXGrapeVineyard> vineyard;
    std::string error;

private:
    float m_time = 0.0f;
};

void BM_CropsFrame(benchmark::State& state)
{
    SCrops crops;
    if (!crops.Ready()) {
        state.SkipWithError(!crops.world.error.empty() ? crops.world.error.c_str()
                            : !crops.error.empty()     ? crops.error.c_str()
                                                       : "the crops were not made");
        return;
    }
    const auto frame = [&crops] {
        crops.Update();
        crops.Draw();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CropsFrame)->Unit(benchmark::kMicrosecond);

// A sprite at a place and frame, found once.
struct SQuad {
    Ostrel::Graphics::CSprite* sprite = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    int32_t frames = 1;
};

// The floor: each bed's cells at the bed's growth frame, each tree's and the vineyard's view
// shapes and their fruit or berry frame by the count, from the same counters stepped in a plain
// loop (a growth clock per bed, a fruit clock per tree, the vineyard's portion clock), all in one
// batch flushed once a frame.
void BM_CropsFloor(benchmark::State& state)
{
    SCrops crops;
    if (!crops.Ready()) {
        state.SkipWithError(!crops.world.error.empty() ? crops.world.error.c_str()
                            : !crops.error.empty()     ? crops.error.c_str()
                                                       : "the crops were not made");
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    CropGrowth::CameraOffset(crops.world.level.get(), dx, dy);
    std::vector<SQuad> cells;
    for (const auto& bed : crops.beds) {
        for (const KXObjects::CGradkaCell& cell : bed->GetCells()) {
            cells.push_back({cell.sprite, static_cast<float>(cell.x) + dx, static_cast<float>(cell.y) + dy,
                             CropGrowth::FrameCountOf(cell.sprite)});
        }
    }
    std::vector<SQuad> views;
    std::vector<SQuad> fruits;
    std::vector<KXObjects::CGamePlaceObject*> hosts;
    for (const auto& tree : crops.trees) {
        hosts.push_back(tree.get());
    }
    hosts.push_back(crops.vineyard.get());
    for (KXObjects::CGamePlaceObject* host : hosts) {
        if (const KXObjects::CGameObjectState* view = host->GetCurrentStatePtr()) {
            for (const KXObjects::CPlaceObjectShape& shape : view->viewShapes) {
                if (shape.GetSprite() != nullptr) {
                    views.push_back({shape.GetSprite(), static_cast<float>(shape.GetBounds().left) + dx,
                                     static_cast<float>(shape.GetBounds().top) + dy, 1});
                }
            }
        }
    }
    for (const auto& tree : crops.trees) {
        const KXObjects::CPlaceObjectShape& shape = tree->GetStrategy()->GetFruitShape();
        fruits.push_back({shape.GetSprite(), static_cast<float>(shape.GetBounds().left) + dx,
                          static_cast<float>(shape.GetBounds().top) + dy, CropGrowth::FrameCountOf(shape.GetSprite())});
    }
    const KXObjects::CPlaceObjectShape& berry = crops.vineyard->GetBerryShape();
    fruits.push_back({berry.GetSprite(), static_cast<float>(berry.GetBounds().left) + dx,
                      static_cast<float>(berry.GetBounds().top) + dy, CropGrowth::FrameCountOf(berry.GetSprite())});

    std::vector<float> growth(kBeds, 0.0f);
    std::vector<float> timers(kTrees + 1, 0.0f);
    std::vector<int32_t> counts(kTrees + 1, 0);
    const float growthTime = 1.0e9f;
    const float period = 2.0f;
    Ostrel::Graphics::CGraphics& graphics = crops.world.app.graphics;
    const auto frame = [&] {
        for (float& elapsed : growth) {
            elapsed += kStep;
        }
        for (size_t index = 0; index < timers.size(); ++index) {
            timers[index] += kStep;
            if (timers[index] >= period) {
                timers[index] -= period;
                ++counts[index];
            }
        }
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        for (size_t index = 0; index < cells.size(); ++index) {
            const SQuad& cell = cells[index];
            const float fraction = growth[index / kCellsPerBed] / growthTime;
            cell.sprite->SetFrameIndex(static_cast<int32_t>(fraction * static_cast<float>(cell.frames - 1)));
            batch.AddSprite(cell.sprite, cell.x, cell.y, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
        }
        for (const SQuad& view : views) {
            batch.AddSprite(view.sprite, view.x, view.y, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
        }
        for (size_t index = 0; index < fruits.size(); ++index) {
            const SQuad& fruit = fruits[index];
            if (fruit.sprite == nullptr) {
                continue;
            }
            fruit.sprite->SetFrameIndex(counts[index] % fruit.frames);
            batch.AddSprite(fruit.sprite, fruit.x, fruit.y, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CropsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

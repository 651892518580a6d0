// One frame of the three hidden sets, each of 200 pictures with every other one shown: the level's
// picking pass over each set at the mouse and each set's drawing, against the floor, a plain loop
// over the same 600 rectangles and the shown pictures in view pushed into one batch and flushed
// once. Allocations are counted per frame.
//
// Build: cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON
//        cmake --build build/rel --target bench_world_hidden_finds_bench
// Run, pinned to one core: taskset -c 9 build/rel/bench/bench_world_hidden_finds_bench --benchmark_repetitions=5
//        --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/WorldBenchSupport.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "fuzz/place_file_entry.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "tests/engine/place/PlaceSamples.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprWriter.h"

namespace {

using namespace Ostrel;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr int kPictures = 200;
constexpr int kColumns = 20;
constexpr const char* kLayers[] = {"HiddenCollections", "HiddenButterfly", "HiddenCoins"};

// Layers of 200 small sprite pictures each on a 20-column grid over the first screens of the map,
// each set a little apart from the others.
PlaceTool::SLayout MakeLayout()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "still"}}}};
    uint32_t nextId = 10;
    for (uint32_t set = 0; set < 3; ++set) {
        PlaceTool::SLayer layer;
        layer.savedId = set + 1;
        layer.name = kLayers[set];
        for (int index = 0; index < kPictures; ++index) {
            PlaceTool::SObject picture;
            picture.kind = 1;
            picture.name = "picture_" + std::to_string(index);
            picture.savedId = nextId++;
            picture.spriteId = 1 + set % 2;
            picture.size[0] = 24;
            picture.size[1] = 24;
            picture.position[0] = 30.0f + 60.0f * static_cast<float>(index % kColumns) + 14.0f * static_cast<float>(set);
            picture.position[1] = 30.0f + 50.0f * static_cast<float>(index / kColumns) + 12.0f * static_cast<float>(set);
            layer.objects.push_back(picture);
        }
        layout.layers.push_back(layer);
    }
    return layout;
}

// A data folder of its own, the recording renderer as a 1024 x 768 screen, a level on the bench's
// set with the three sets allowed, and the three managers with every other picture shown.
class CBenchWorld {
public:
    CBenchWorld() : m_particles(m_graphics), m_application(m_graphics)
    {
        OstrelFuzz::EnsurePlaceFileTypes();
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_hidden_finds_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        Write("sheet.spr", SprTool::WriteSprFile(PlaceFileTest::MakeSheet()));
        Write("bench.place", PlaceTool::WritePlaceFile(MakeLayout()));
        CFileSystem& fileSystem = CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_folder.string().c_str());
        m_graphics.SetRecording(false);
        CDisplayMode& mode = m_graphics.EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 1024;
        mode.gameHeight = mode.displayHeight = 768;
        m_graphics.CreateQuadVertexBuffer();
        m_graphics.CreateSpriteQueue();
        m_particles.Init();
        PlaceFile::GetPlaceFileManager(m_graphics)->SetParticleFiles(m_particles.GetManager());

        m_data = new OstrelBench::CBenchWorldData(&m_application, {"sheet.spr"}, {"bench.place"}, {});
        m_data->Load();
        m_level = std::make_unique<CKXLevel>(nullptr, m_data.get());
        for (const int32_t event :
             {ELevelEvent::ALLOW_HIDDEN_OBJECTS, ELevelEvent::ALLOW_HIDDEN_BUTTERFLY, ELevelEvent::ALLOW_HIDDEN_COINS}) {
            m_level->SetEventFlag(event, 1);
        }
        PlaceFile::CPlaceFile* file = m_data->GetPlaceFileManager()->GetPlaceFile("bench.place");
        const std::array<Ostrel::ref_ptr<KXObjects::CHiddenObjectsMgr>, 3> sets = {
            new KXObjects::CHiddenCollections(), new KXObjects::CHiddenButterfly(), new KXObjects::CHiddenCoins()};
        const int32_t ids[] = {HIDDEN_COLLECTION_MANAGER, HIDDEN_BUTTERFLY_MANAGER, HIDDEN_COINS_MANAGER};
        for (size_t set = 0; set < sets.size(); ++set) {
            sets[set]->Init(m_level.get(), nullptr, ids[set]);
            sets[set]->LoadItems(*file->GetLayer(kLayers[set]));
            for (KXObjects::CHiddenItem& item : sets[set]->GetItems()) {
                item.shown = item.index % 2 == 0;
                item.visibleTime = 2.0f;
            }
            m_sets.push_back(sets[set]);
        }
    }
    ~CBenchWorld()
    {
        m_sets.clear();
        m_level.reset();
        m_data = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    const std::vector<Ostrel::ref_ptr<KXObjects::CHiddenObjectsMgr>>& GetSets() const { return m_sets; }

private:
    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream file(m_folder / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
    Graphics::CRecordingGraphics m_graphics;
    Particles::CParticleSystem m_particles;
    OstrelBench::CGraphicsDataApplication m_application;
    ref_ptr<OstrelBench::CBenchWorldData> m_data;
    std::unique_ptr<CKXLevel> m_level;
    std::vector<Ostrel::ref_ptr<KXObjects::CHiddenObjectsMgr>> m_sets;
};

CBenchWorld& World()
{
    static CBenchWorld world;
    return world;
}

// The mouse over a shown picture of the first set: the pass sets the hand there.
constexpr int32_t kMouseX = 42;
constexpr int32_t kMouseY = 42;

void Report(benchmark::State& state, long long allocations)
{
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_HiddenSetsFrame(benchmark::State& state)
{
    const auto& sets = World().GetSets();
    const auto frame = [&sets] {
        for (const auto& set : sets) {
            benchmark::DoNotOptimize(set->HitTest(kMouseX, kMouseY));
        }
        for (const auto& set : sets) {
            set->Draw();
        }
        World().GetGraphics().GetSpriteQueue().Clear();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    state.SetItemsProcessed(state.iterations() * 3 * kPictures);
}
BENCHMARK(BM_HiddenSetsFrame)->Unit(benchmark::kMicrosecond);

// The floor: the 600 rectangles in one plain loop at the same point, and the sprite items of the
// shown pictures in view pushed into one batch and flushed once.
void BM_HiddenSetsFloor(benchmark::State& state)
{
    Graphics::CRecordingGraphics& graphics = World().GetGraphics();
    std::vector<KXObjects::SObjectRect> rects;
    std::vector<uint8_t> shown;
    std::vector<Graphics::CSpriteDrawItem> prepared;
    {
        // The level's camera stands at the map's corner: the view is the screen less its bars.
        const int32_t viewBottom = 768 - KXObjects::CHiddenObjectsMgr::kHiddenScreenRows;
        Graphics::CSpriteBatch prepare(graphics, false);
        for (const auto& set : World().GetSets()) {
            for (const KXObjects::CHiddenItem& item : set->GetItems()) {
                rects.push_back(item.rect);
                shown.push_back(item.shown && !item.found ? 1 : 0);
                auto* sprite = dynamic_cast<PlaceFile::CPlaceSpriteObject*>(item.shape.GetObject());
                if (!item.shown || item.found || sprite == nullptr || item.rect.left >= 1024 ||
                    item.rect.top >= viewBottom) {
                    continue;
                }
                sprite->DrawToBatch(prepare, 0.0f, 0.0f, true, 1.0f);
                for (int index = 0; index < graphics.GetQueuedSpriteCount(); ++index) {
                    prepared.push_back(graphics.GetQueuedSprite(index));
                }
                graphics.GetSpriteQueue().Clear();
            }
        }
    }
    Graphics::CSpriteBatch batch(graphics, false);
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        int hits = 0;
        for (size_t index = 0; index < rects.size(); ++index) {
            const KXObjects::SObjectRect& rect = rects[index];
            hits += shown[index] != 0 && rect.left <= kMouseX && kMouseX < rect.right && rect.top <= kMouseY &&
                            kMouseY < rect.bottom
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(hits);
        for (const Graphics::CSpriteDrawItem& item : prepared) {
            batch.ReserveItem() = item;
        }
        batch.Flush(false);
        graphics.GetSpriteQueue().Clear();
    }
    Report(state, OstrelBench::AllocationCount() - allocations);
    state.counters["items"] = static_cast<double>(prepared.size());
    state.SetItemsProcessed(state.iterations() * 3 * kPictures);
}
BENCHMARK(BM_HiddenSetsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

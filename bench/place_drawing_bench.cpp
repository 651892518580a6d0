// Place layer drawing and particle objects.
// DrawToBatch of a 2,000-sprite layer into the recording renderer against pushing the same prepared
// draw items (the copy is the floor); and one frame's Update of 200 particle objects, half of them
// off screen, with culling on and off (compare the time per iteration with the 16.7 ms frame).
// Run: build/bench/bench/bench_place_drawing_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "fuzz/place_file_entry.h"
#include "tests/engine/place/PlaceSamples.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics::PlaceFile;
using PlaceFileTest::MakeSheet;
using PlaceFileTest::MakeSparkEffect;

constexpr int SPRITES = 2000;
constexpr int PARTICLE_OBJECTS = 200;
constexpr double FRAME = 1.0 / 60.0;

PlaceTool::SObject Placed(int32_t kind, uint32_t savedId, float x, float y)
{
    PlaceTool::SObject object;
    object.kind = kind;
    object.name = "Object " + std::to_string(savedId);
    object.savedId = savedId;
    object.size[0] = 16.0f;
    object.size[1] = 16.0f;
    object.position[0] = x;
    object.position[1] = y;
    return object;
}

// Layer "Sprites": 2,000 sprites of one sheet over a 1024 x 768 screen. Layers "Culled" and "Unculled":
// 200 particle objects each, every second one far left of the screen; the culled ones update only
// while visible.
PlaceTool::SLayout MakeLayout()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "still"}}}};
    layout.emitters = {{5, "fx/spark.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx"};
    uint32_t nextId = 10;
    PlaceTool::SLayer sprites;
    sprites.savedId = 1;
    sprites.name = "Sprites";
    for (int index = 0; index < SPRITES; ++index) {
        PlaceTool::SObject sprite =
            Placed(1, nextId++, static_cast<float>((index * 37) % 1000), static_cast<float>((index * 53) % 760));
        sprite.spriteId = 1 + static_cast<uint32_t>(index % 2);
        sprite.spriteFlags = static_cast<uint32_t>(index % 3) << 8;
        sprites.objects.push_back(sprite);
    }
    layout.layers.push_back(sprites);
    for (const bool culled : {true, false}) {
        PlaceTool::SLayer effects;
        effects.savedId = culled ? 2 : 3;
        effects.name = culled ? "Culled" : "Unculled";
        for (int index = 0; index < PARTICLE_OBJECTS; ++index) {
            const float x = index % 2 == 0 ? static_cast<float>((index * 41) % 1000) : -5000.0f;
            PlaceTool::SObject object = Placed(6, nextId++, x, static_cast<float>((index * 29) % 760));
            object.emitterId = 5;
            object.glintFlags = culled ? (0x1 | 0x2 | 0x8) : 0x1;
            effects.objects.push_back(object);
        }
        layout.layers.push_back(effects);
    }
    return layout;
}

// A data folder of its own for the whole run, the recording renderer as a 1024 x 768 screen, the
// particle system and the layout loaded through the renderer's place-file manager.
class CBenchData {
public:
    CBenchData() : m_particles(m_graphics)
    {
        OstrelFuzz::EnsurePlaceFileTypes();
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_place_draw_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "fx");
        Write("sheet.spr", SprTool::WriteSprFile(MakeSheet()));
        Write("fx/spark.pfx", PfxGen::WriteEffect(MakeSparkEffect()));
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
        m_manager = GetPlaceFileManager(m_graphics);
        m_manager->SetParticleFiles(m_particles.GetManager());
        m_file = m_manager->LoadPlaceFile("bench.place", false);
    }
    ~CBenchData()
    {
        m_file = nullptr;
        m_manager = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    CPlaceFile& GetFile() { return *m_file; }

private:
    void Write(const char* name, const PlaceTool::CBytes& bytes)
    {
        std::ofstream file(m_folder / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
    Graphics::CRecordingGraphics m_graphics;
    Particles::CParticleSystem m_particles;
    ref_ptr<CPlaceFileManager> m_manager;
    ref_ptr<CPlaceFile> m_file;
};

CBenchData& Data()
{
    static CBenchData data;
    return data;
}

void BM_LayerDrawToBatch(benchmark::State& state)
{
    CBenchData& data = Data();
    CPlaceLayer* layer = data.GetFile().GetLayer("Sprites");
    Graphics::CSpriteBatch batch(data.GetGraphics(), true);
    for (auto _ : state) {
        layer->DrawToBatch(batch, 0.0f, 0.0f, 1.0f);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_LayerDrawToBatch);

// The items the layer pushes (after the sprites expanded them), copied into the queue and flushed:
// what the layer's own computation is measured against.
void BM_PushPreparedItems(benchmark::State& state)
{
    CBenchData& data = Data();
    Graphics::CRecordingGraphics& graphics = data.GetGraphics();
    CPlaceLayer* layer = data.GetFile().GetLayer("Sprites");
    std::vector<Graphics::CSpriteDrawItem> prepared;
    {
        Graphics::CSpriteBatch batch(graphics, true);
        for (PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
            CPlaceObject::ViewOf(object)->DrawToBatch(batch, 0.0f, 0.0f, false, 1.0f);
            for (int index = 0; index < graphics.GetQueuedSpriteCount(); ++index) {
                prepared.push_back(graphics.GetQueuedSprite(index));
            }
            graphics.GetSpriteQueue().Clear();
        }
    }
    Graphics::CSpriteBatch batch(graphics, true);
    for (auto _ : state) {
        for (const Graphics::CSpriteDrawItem& item : prepared) {
            batch.ReserveItem() = item;
        }
        batch.Flush(true);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_PushPreparedItems);

// One frame of 200 particle objects after a warm-up second; the argument selects the culled layer.
void BM_UpdateParticleObjects(benchmark::State& state)
{
    CBenchData& data = Data();
    CPlaceLayer* layer = data.GetFile().GetLayer(state.range(0) != 0 ? "Culled" : "Unculled");
    for (int frame = 0; frame < 60; ++frame) {
        layer->UpdateParticles(false, FRAME);
    }
    for (auto _ : state) {
        layer->UpdateParticles(false, FRAME);
    }
    state.SetLabel(state.range(0) != 0 ? "culling on" : "culling off");
}
BENCHMARK(BM_UpdateParticleObjects)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

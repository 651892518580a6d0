// Engine place files.
// Look-ups by name on a file of 50 layers x 200 objects (FindLayer, FindObject, the typed
// GetProperty) against an unordered_map of pre-folded names; and loading a level-map-sized layout
// (5,000 objects, a scene animating 1,000 values) through the place-file manager against reading
// the same bytes through CFile alone.
// Run: build/bench/bench/bench_place_file_bench
#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "fuzz/place_file_entry.h"
#include "tools/placetool/PlaceLayout.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics::PlaceFile;

constexpr int LOOKUP_LAYERS = 50;
constexpr int LOOKUP_OBJECTS = 200;
constexpr int LOAD_OBJECTS = 5000;
constexpr int ANIMATED = 1000;

// A data folder of its own for the whole run, with the two layouts.
class CBenchData {
public:
    CBenchData()
    {
        OstrelFuzz::EnsurePlaceFileTypes();
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_place_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        Write("lookup.place", PlaceTool::WritePlaceFile(MakeLookupLayout()));
        const ref_ptr<Scene::CScene> scene = MakeAnimatedScene();
        Write("level.place", PlaceTool::WritePlaceFile(MakeLevelLayout(), scene.get()));
        scene->ReleaseSubAnims();
        CFileSystem& fileSystem = CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_folder.string().c_str());
        m_graphics.SetRecording(false);
    }
    ~CBenchData()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }

private:
    void Write(const char* name, const PlaceTool::CBytes& bytes)
    {
        std::ofstream file(m_folder / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static PlaceTool::SLayout MakeLookupLayout()
    {
        PlaceTool::SLayout layout;
        layout.definitions = {{1001, "Margin", 1}, {1002, "Title", 0}};
        uint32_t nextId = 1;
        for (int l = 0; l < LOOKUP_LAYERS; ++l) {
            PlaceTool::SLayer layer;
            layer.savedId = nextId++;
            layer.name = "Layer " + std::to_string(l);
            for (int o = 0; o < LOOKUP_OBJECTS; ++o) {
                PlaceTool::SObject object;
                object.kind = 5;
                object.savedId = nextId++;
                object.name = "Object " + std::to_string(o);
                PlaceTool::SValue title;
                title.definitionId = 1002;
                title.name = "Title";
                title.typeName = "String";
                title.type = 0;
                title.text = object.name;
                PlaceTool::SValue margin;
                margin.definitionId = 1001;
                margin.name = "Margin";
                margin.typeName = "int";
                margin.type = 1;
                margin.intValue = o;
                object.values.values = {title, margin};
                layer.objects.push_back(object);
            }
            layout.layers.push_back(layer);
        }
        return layout;
    }

    // The generated large layout without its sprite file: the load measured is the place file's own.
    static PlaceTool::SLayout MakeLevelLayout()
    {
        PlaceTool::SLayout layout = PlaceTool::MakeLargeSample(LOAD_OBJECTS);
        layout.spriteFiles.clear();
        return layout;
    }

    // One sub-scene of 1,000 scene objects, each value driven by a linear controller of two keys:
    // the animated part a level map carries.
    static ref_ptr<Scene::CScene> MakeAnimatedScene()
    {
        const ref_ptr<Scene::CScene> scene(new Scene::CScene());
        const ref_ptr<Scene::CSubScene> subScene(new Scene::CSubScene());
        subScene->SetName("LevelAnim");
        scene->AddSubScene(subScene.get());
        for (int i = 0; i < ANIMATED; ++i) {
            const ref_ptr<Scene::CSceneObject> object(new Scene::CSceneObject());
            const ref_ptr<Scene::CLinearFloatCtrl> fade(new Scene::CLinearFloatCtrl());
            fade->SetValueAtTime(0.0, Reflection::MakeValue(0.0f), 0);
            fade->SetValueAtTime(1.0, Reflection::MakeValue(static_cast<float>(i)), 0);
            object->SetParamControllerAt(fade.get(), object->FindParamByPropertyName("FloatValue"));
            subScene->AddChild(object.get());
        }
        return scene;
    }

    std::filesystem::path m_folder;
    Graphics::CRecordingGraphics m_graphics;
};

CBenchData& Data()
{
    static CBenchData data;
    return data;
}

// The file looked up in, loaded once for the whole run.
CPlaceFile& LookupFile()
{
    static const ref_ptr<CPlaceFile> file = GetPlaceFileManager(Data().GetGraphics())->LoadPlaceFile("lookup.place", false);
    return *file;
}

std::string Fold(const char* text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// The peer: layers by folded name, then objects by folded name, built once.
struct SIndex {
    std::unordered_map<std::string, std::pair<CPlaceLayer*, std::unordered_map<std::string, CPlaceObject*>>> layers;
};

const SIndex& Index()
{
    static const SIndex index = [] {
        SIndex built;
        CPlaceFile& file = LookupFile();
        for (int l = 0; l < file.GetLayerCount(); ++l) {
            CPlaceLayer* layer = file.GetLayerAt(l);
            auto& entry = built.layers.try_emplace(Fold(layer->m_layer->m_name.c_str()), layer, std::unordered_map<std::string, CPlaceObject*>{}).first->second;
            for (PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
                entry.second.try_emplace(Fold(object->m_name.c_str()), CPlaceObject::ViewOf(object));
            }
        }
        return built;
    }();
    return index;
}

// The last layer and its last object: the longest scans.
const char* const LAYER = "layer 49";
const char* const OBJECT = "OBJECT 199";

void BM_FindLayer(benchmark::State& state)
{
    CPlaceFile& file = LookupFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.FindLayer(LAYER));
    }
}
BENCHMARK(BM_FindLayer);

void BM_MapFindLayer(benchmark::State& state)
{
    const SIndex& index = Index();
    for (auto _ : state) {
        const auto found = index.layers.find(Fold(LAYER));
        benchmark::DoNotOptimize(found == index.layers.end() ? nullptr : found->second.first);
    }
}
BENCHMARK(BM_MapFindLayer);

void BM_FindObject(benchmark::State& state)
{
    CPlaceFile& file = LookupFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.FindObject(LAYER, OBJECT));
    }
}
BENCHMARK(BM_FindObject);

void BM_MapFindObject(benchmark::State& state)
{
    const SIndex& index = Index();
    for (auto _ : state) {
        CPlaceObject* object = nullptr;
        const auto layer = index.layers.find(Fold(LAYER));
        if (layer != index.layers.end()) {
            const auto found = layer->second.second.find(Fold(OBJECT));
            object = found == layer->second.second.end() ? nullptr : found->second;
        }
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_MapFindObject);

void BM_GetProperty(benchmark::State& state)
{
    CPlaceObject* object = LookupFile().FindObject(LAYER, OBJECT);
    for (auto _ : state) {
        benchmark::DoNotOptimize(object->GetProperty("Margin", PlaceSDK::PropertyInt).intValue);
    }
}
BENCHMARK(BM_GetProperty);

void BM_LoadThroughManager(benchmark::State& state)
{
    const ref_ptr<CPlaceFileManager> manager = GetPlaceFileManager(Data().GetGraphics());
    for (auto _ : state) {
        ref_ptr<CPlaceFile> file = manager->LoadPlaceFile("level.place", false);
        benchmark::DoNotOptimize(file->GetLayerCount());
        state.PauseTiming();
        manager->ReleasePlaceFile(file.get());
        file = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LOAD_OBJECTS);
}
BENCHMARK(BM_LoadThroughManager)->Unit(benchmark::kMillisecond);

// The floor: the same bytes opened and read through the engine file alone.
void BM_ReadBytesThroughCFile(benchmark::State& state)
{
    Data();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        CFile file;
        file.Open("level.place");
        bytes.resize(static_cast<size_t>(file.GetSize()));
        file.Read(bytes.data(), file.GetSize());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * LOAD_OBJECTS);
}
BENCHMARK(BM_ReadBytesThroughCFile)->Unit(benchmark::kMillisecond);

} // namespace

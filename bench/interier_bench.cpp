// The castle's interior on the demo layout: one frame of the screen (the window's scene played, every
// item of the layout shown and faded, the stained-glass window with all its pieces, the three
// collections full, the background under them) updated and drawn into the recording back end,
// against the same pictures pushed into one sprite batch (the floor); batch flushes are counted per
// frame. A frame of the 60 Hz game has 16.7 ms. Then the interior's record read out of a save file
// as the main menu reads it, against reading the same file into memory.
//
// The layout comes from the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CountingFlushes.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "fuzz/interier_save_entry.h"
#include "game/app/InterierPart.h"
#include "game/world/shop/KXInterier.h"

namespace {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
constexpr float kStep = 1.0f / 60.0f;

struct SRoom {
    SRoom()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        OstrelBench::PrepareRecordingScreen(graphics);
        if (!OstrelBench::MountDemoData()) {
            return;
        }
        OstrelFuzz::RegisterInterierTypes();
        layouts = new PlaceFile::CPlaceFileLocalManager(graphics);
        layout = layouts->LoadPlaceFile(CKXInterierPart::PLACE_FILE, false);
        if (layout == nullptr) {
            return;
        }
        room = new CKXInterierPart(nullptr);
        room->SetLayout(layout.get());
        room->LoadItems();
        // Everything there is to see: every item shown, every piece found.
        for (const Ostrel::ref_ptr<KXInterier::CInterierItem>& item : room->GetItems()) {
            item->SetVisible(true);
            item->SetAlpha(1.0f);
            if (auto* glass = dynamic_cast<KXInterier::CInterVitrazh*>(item.get())) {
                glass->SetPieceCount(glass->GetLayerPieceCount());
            }
            if (auto* collection = dynamic_cast<KXInterier::CBaseCollection*>(item.get())) {
                for (int32_t entry = 0; entry < collection->GetEntryCount(); ++entry) {
                    collection->MarkFound(entry);
                }
            }
        }
    }
    ~SRoom()
    {
        room = nullptr;
        layout = nullptr;
        layouts = nullptr;
    }
    SRoom(const SRoom&) = delete;
    SRoom& operator=(const SRoom&) = delete;

    bool Ready() const { return room != nullptr; }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts;
    Ostrel::ref_ptr<PlaceFile::CPlaceFile> layout;
    Ostrel::ref_ptr<CKXInterierPart> room;
};

void Report(benchmark::State& state, long long flushes)
{
    state.counters["flushes/frame"] = static_cast<double>(flushes) / static_cast<double>(state.iterations());
}

void BM_InterierFrame(benchmark::State& state)
{
    SRoom scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    float time = 0.0f;
    const long long before = OstrelBench::FlushCount();
    for (auto _ : state) {
        time += kStep;
        scene.room->Update(kStep, time);
        scene.room->Render();
    }
    Report(state, OstrelBench::FlushCount() - before);
    state.counters["items"] = static_cast<double>(scene.room->GetItems().size());
}
BENCHMARK(BM_InterierFrame)->Unit(benchmark::kMicrosecond);

// The floor: the background's objects, every item's object, the window's pieces and the collections'
// pieces pushed into one batch and flushed once.
void BM_InterierFloor(benchmark::State& state)
{
    SRoom scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    std::vector<PlaceFile::CPlaceObject*> pieces;
    const auto addLayer = [&](const char* name) {
        if (PlaceFile::CPlaceLayer* layer = scene.layout->FindLayer(name)) {
            for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
                pieces.push_back(PlaceFile::CPlaceObject::ViewOf(object));
            }
        }
    };
    addLayer(CKXInterierPart::BACKGROUND_LAYER);
    addLayer(CKXInterierPart::OBJECTS_LAYER);
    addLayer(KXInterier::CInterVitrazh::kLayerName);
    addLayer(KXInterier::CInterCollection::kLayerName);
    const long long before = OstrelBench::FlushCount();
    for (auto _ : state) {
        Ostrel::Graphics::CSpriteBatch batch(scene.graphics, false);
        for (PlaceFile::CPlaceObject* piece : pieces) {
            piece->DrawToBatch(batch, 0.0f, 0.0f, true, 1.0f);
        }
        batch.Flush(false);
    }
    Report(state, OstrelBench::FlushCount() - before);
    state.counters["items"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_InterierFloor)->Unit(benchmark::kMicrosecond);

// A save of the room as a game writes it: the interior chunk, then a level chunk of 256 KB.
std::filesystem::path WriteDemoSave(CKXInterierPart& room)
{
    Ostrel::CMemoryFile image;
    {
        Ostrel::CArchive archive(image, true, true);
        archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
        archive.BeginChunk(Ostrel::CFileChunk(CKXInterierPart::INTERIOR_CHUNK_ID, 0));
        room.Serialize(archive, INT64_MAX);
        archive.EndChunk();
        archive.BeginChunk(Ostrel::CFileChunk(0x6677, 6));
        const std::vector<uint8_t> level(256 * 1024, 0x5A);
        archive.Write(level.data(), static_cast<int>(level.size()));
        archive.EndChunk();
        archive.EndChunk();
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ostrel_interier_bench.sav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.GetBuffer()), static_cast<std::streamsize>(image.GetSize()));
    return path;
}

void BM_LoadFromSaveFile(benchmark::State& state)
{
    SRoom scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    const std::filesystem::path path = WriteDemoSave(*scene.room);
    for (auto _ : state) {
        Ostrel::CStdioFile file;
        if (!file.Open(path.c_str(), "rb")) {
            state.SkipWithError("the save cannot be opened");
            break;
        }
        scene.room->ReadSave(file);
        file.Close();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFromSaveFile)->Unit(benchmark::kMicrosecond);

// The floor: the same file opened and read whole into memory.
void BM_ReadSaveFileIntoMemory(benchmark::State& state)
{
    SRoom scene;
    if (!scene.Ready()) {
        state.SkipWithError("no demo data set: make it with `ninja -C build/bench demo_data_set`");
        return;
    }
    const std::filesystem::path path = WriteDemoSave(*scene.room);
    for (auto _ : state) {
        Ostrel::CStdioFile file;
        if (!file.Open(path.c_str(), "rb")) {
            state.SkipWithError("the save cannot be opened");
            break;
        }
        Ostrel::CMemoryFile image(file, file.GetSize());
        benchmark::DoNotOptimize(image.GetBuffer());
        file.Close();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSaveFileIntoMemory)->Unit(benchmark::kMicrosecond);

} // namespace

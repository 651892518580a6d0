// The level's save game on a level of 2,000 objects (the fixture map's level after a new game,
// with 2,000 placed objects made during play), side by side with what the disk and memory alone
// cost: building the save in memory against a memcpy of the same bytes, the durable write through
// the save files (temporary file, flush, rename, backup copy) against a plain fwrite of the same
// bytes, and loading the save file into a loaded level against reading the file. Times in ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/save_game_entry.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SaveFiles.h"

namespace {

constexpr int kObjects = 2000;

// A scratch folder, removed after everything that may still write into it.
struct SFolder {
    SFolder() : path(std::filesystem::temp_directory_path() / ("world_save_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path / "saves");
    }
    ~SFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// The fixture level with its objects, a save of it, and a folder for the files.
struct SSaveBench {
    SSaveBench()
    {
        fixture.LoadLevel(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
        for (int32_t index = 0; static_cast<int>(level.GetObjectCount()) < kObjects; ++index) {
            const Ostrel::ref_ptr<KXObjects::IGameObject> object =
                CreateObjectByClassName("KXObjects::CGamePlaceObject");
            object->Init(&level, nullptr, 10000 + index);
            object->SetName(("object" + std::to_string(index)).c_str());
            object->SetBounds({index % 3000, index % 2000, index % 3000 + 40, index % 2000 + 30});
            level.AddObject(object);
        }
        level.BuildSaveImage(bytes);
        level.SetSaveLocation((folder.string() + "/").c_str(), "bench");
        saveFile = KXSaveFiles::GetSaveFileName((folder.string() + "/").c_str(), "bench");
        KXSaveFiles::WriteSaveFile(saveFile, bytes.data(), bytes.size());
        fixture.LoadLevel(loaded);
        loaded.SetSaveLocation((folder.string() + "/").c_str(), "bench");
    }
    SFolder scratch;
    const std::filesystem::path& folder = scratch.path;
    OstrelFuzz::CSaveFixture fixture;
    CKXLevel level{nullptr, nullptr};
    CKXLevel loaded{nullptr, nullptr};
    std::vector<uint8_t> bytes;
    Ostrel::CString saveFile;
};

SSaveBench& Bench()
{
    static SSaveBench bench;
    return bench;
}

void ReportBytes(benchmark::State& state)
{
    state.counters["objects"] = static_cast<double>(Bench().level.GetObjectCount());
    state.counters["bytes"] = static_cast<double>(Bench().bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bench().bytes.size()));
}

void BM_BuildSaveInMemory(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        Bench().level.BuildSaveImage(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    ReportBytes(state);
}
BENCHMARK(BM_BuildSaveInMemory)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& source = Bench().bytes;
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    ReportBytes(state);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

void BM_DurableWrite(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(KXSaveFiles::WriteSaveFile(Bench().saveFile, Bench().bytes.data(), Bench().bytes.size()));
    }
    ReportBytes(state);
}
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMillisecond);

void BM_PlainFwrite(benchmark::State& state)
{
    const std::string name = (Bench().folder / "plain.sav").string();
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(Bench().bytes.data(), 1, Bench().bytes.size(), file);
        std::fclose(file);
    }
    ReportBytes(state);
}
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);

// Into a level that holds the objects already: their records are read into them.
void BM_LoadSaveFile(benchmark::State& state)
{
    KXSaveFiles::WriteSaveFile(Bench().saveFile, Bench().bytes.data(), Bench().bytes.size());
    for (auto _ : state) {
        if (!Bench().loaded.LoadGame()) {
            state.SkipWithError("the save did not load");
            break;
        }
    }
    ReportBytes(state);
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMillisecond);

void BM_ReadSaveFile(benchmark::State& state)
{
    std::vector<uint8_t> bytes(Bench().bytes.size());
    for (auto _ : state) {
        FILE* file = std::fopen(Bench().saveFile.c_str(), "rb");
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(read);
    }
    ReportBytes(state);
}
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMillisecond);

} // namespace

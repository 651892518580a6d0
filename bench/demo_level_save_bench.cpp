// Saving and loading the demo level's finished village in the real program (see
// DemoLevelBenchSupport.h: every building built, eight villagers, customers, rain, trash), side by
// side with the disk alone: the save (built in memory, then written through the save files' steps)
// against writing the same bytes with fwrite and against the same bytes through those steps alone, and the load (the file read and every record read
// back into the running level) against reading the same file. Times in ms.
//   OSTREL_DEMO_DIR=build/rel/demo taskset -c 13 build/rel/bench/bench_demo_level_save_bench
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/DemoLevelBenchSupport.h"
#include "engine/foundation/ConfigFileReplace.h"
#include "game/world/level/SaveFiles.h"

namespace {

using OstrelBench::CDemoLevelGame;

constexpr int kWarmFrames = 360;

CKXLevel*& LevelSlot()
{
    static CKXLevel* level = nullptr;
    return level;
}

CKXLevel* Level()
{
    return LevelSlot();
}

// The level's save into the save folder, in the program's folder.
const std::string& SaveFolder()
{
    static const std::string folder = (std::filesystem::current_path() / "bench_saves").string() + "/";
    return folder;
}

std::string SaveFile()
{
    return KXSaveFiles::GetSaveFileName(SaveFolder().c_str(), "bench").c_str();
}

void ReportSaveBytes(benchmark::State& state, size_t bytes)
{
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["objects"] = static_cast<double>(Level()->GetObjectCount());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The level saved: its save built in memory, then written through the save files' steps
// (temporary file, rename, the backup under a second name).
void BM_SaveLevel(benchmark::State& state)
{
    CKXLevel& level = *Level();
    for (auto _ : state) {
        if (!level.SaveGame()) {
            state.SkipWithError("the level did not save");
            return;
        }
    }
    ReportSaveBytes(state, static_cast<size_t>(std::filesystem::file_size(SaveFile())));
}

// The save's own work alone: the level's records built in memory, without the file steps.
void BM_BuildSaveImage(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        if (!Level()->BuildSaveImage(bytes)) {
            state.SkipWithError("the level did not build its save");
            return;
        }
    }
    ReportSaveBytes(state, bytes.size());
}

// The floor: the same bytes written into a file of their own.
void BM_WriteSameBytes(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    Level()->BuildSaveImage(bytes);
    const std::string name = SaveFolder() + "plain.sav";
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ReportSaveBytes(state, bytes.size());
}

// The durable floor: the same bytes through the save files' own steps (the old save read and
// checked, the new one written to a temporary file, flushed to the disk and renamed, the old one
// kept as the backup under a second name, the folder flushed once), which the save does after
// building its bytes.
void BM_SaveFileStepsSameBytes(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    Level()->BuildSaveImage(bytes);
    const Ostrel::CString name = (SaveFolder() + "steps.sav").c_str();
    for (auto _ : state) {
        if (KXSaveFiles::WriteSaveFile(name, bytes.data(), bytes.size(), Ostrel::GetDiskReplaceSteps()) !=
            Ostrel::EReplaceResult::Replaced) {
            state.SkipWithError("the bytes were not written");
            return;
        }
    }
    ReportSaveBytes(state, bytes.size());
}

// The level loaded from that save: the file read and every record read back into the level.
void BM_LoadLevel(benchmark::State& state)
{
    CKXLevel& level = *Level();
    level.SaveGame();
    for (auto _ : state) {
        if (!level.LoadGame()) {
            state.SkipWithError("the save did not load");
            return;
        }
    }
    ReportSaveBytes(state, static_cast<size_t>(std::filesystem::file_size(SaveFile())));
}

// The floor: the same file's bytes read.
void BM_ReadSameBytes(benchmark::State& state)
{
    const std::string name = SaveFile();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(name)));
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    ReportSaveBytes(state, bytes.size());
}

void RegisterBenchmarks()
{
    for (const auto& [name, function] : {std::pair{"BM_SaveLevel", &BM_SaveLevel}, std::pair{"BM_BuildSaveImage", &BM_BuildSaveImage},
                                         std::pair{"BM_WriteSameBytes", &BM_WriteSameBytes},
                                         std::pair{"BM_SaveFileStepsSameBytes", &BM_SaveFileStepsSameBytes},
                                         std::pair{"BM_LoadLevel", &BM_LoadLevel}, std::pair{"BM_ReadSameBytes", &BM_ReadSameBytes}}) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterBenchmarks();
    const int code = OstrelBench::RunDemoLevel(OstrelBench::kFinishedVillageScript, [](CDemoLevelGame& game, CKXLevel& level) {
        LevelSlot() = &level;
        std::filesystem::create_directories(SaveFolder());
        level.SetSaveLocation(SaveFolder().c_str(), "bench");
        std::mt19937 random(7u);
        OstrelBench::FinishVillage(level, random);
        // The rain begins, the customers walk in and queue.
        for (int frame = 0; frame < kWarmFrames; ++frame) {
            game.StepFrame();
        }
        benchmark::RunSpecifiedBenchmarks();
    });
    benchmark::Shutdown();
    return code;
}

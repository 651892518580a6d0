#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/foundation/File.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

// The game's loading loop, as a screen change runs it (the engine's two faders around the
// managers' loaders, one item and one frame at a time, on the offscreen OpenGL back end with
// vertical sync off), over 300 small sprite files, against reading the same files with CFile
// alone. The same loop with nothing to load gives the faders' fixed second: the loop's cost per
// file is (Files/300 - Files/0) / 300.
//
// The program starts on the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it
// with `ninja -C build/bench demo_data_set`), in a folder of its own under the system's temporary
// folder, and runs the benchmarks from its first update step.
namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 300;

std::string FileName(int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "spr/bench/f%03d.spr", index);
    return name;
}

// A delayed set of the first `count` benchmark files: its load runs the loading loop.
class CBenchData final : public KXData::CKXData {
public:
    CBenchData(KXData::IDataApplication* application, int count) : CKXData(application), m_count(count) {}
    void DeclareResources() override
    {
        for (int index = 0; index < m_count; ++index) {
            AddSprFile(FileName(index).c_str());
        }
    }

private:
    int m_count;
};

void BM_LoadingLoop_Files(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The set goes at the end of each pass, and its files with it: the next pass loads anew.
        CBenchData data(g_Application, count);
        data.Load();
        benchmark::DoNotOptimize(data.GetSprFileManager().get());
    }
    state.counters["files"] = count;
}
BENCHMARK(BM_LoadingLoop_Files)->Arg(0)->Arg(kFileCount)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CFileRead_Files(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        for (int index = 0; index < count; ++index) {
            Ostrel::CFile file;
            if (!file.Open(FileName(index).c_str())) {
                state.SkipWithError("a benchmark file does not open");
                return;
            }
            buffer.resize(static_cast<size_t>(file.GetSize()));
            file.Read(buffer.data(), static_cast<int>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["files"] = count;
}
BENCHMARK(BM_CFileRead_Files)->Arg(kFileCount)->Unit(benchmark::kMillisecond);

// The game with vertical sync off; it runs the benchmarks at its first update step and quits.
class CBenchGame final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (!m_ran) {
            m_ran = true;
            benchmark::RunSpecifiedBenchmarks();
            RequestQuit();
        }
    }

private:
    bool m_ran = false;
};

void LinkEntries(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_directory()) {
            fs::create_directory_symlink(entry.path(), to / entry.path().filename());
        } else {
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The demo data set's files as the program reads them, linked, and the benchmark's sprite files
// written into spr/bench.
bool WriteDataFolder(const fs::path& demo, const fs::path& folder)
{
    if (!fs::is_directory(demo / "data")) {
        std::fprintf(stderr, "No demo data set in '%s': make it with `ninja -C build/bench demo_data_set`\n",
                     demo.c_str());
        return false;
    }
    fs::copy_file(demo / "Settings.folder.xml", folder / "Settings.xml");
    const fs::path data = folder / "data";
    fs::create_directories(data);
    for (const fs::directory_entry& entry : fs::directory_iterator(demo / "data")) {
        if (entry.path().filename() != "spr") {
            fs::create_directory_symlink(entry.path(), data / entry.path().filename());
        }
    }
    LinkEntries(demo / "data/spr", data / "spr");

    const std::vector<uint8_t> sprite = SprTool::WriteSprFile(SprTool::MakeCurrentSample());
    for (int index = 0; index < kFileCount; ++index) {
        WriteFile(data / FileName(index), sprite);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* demoSetting = std::getenv("OSTREL_DEMO_DIR");
    const fs::path demo = fs::absolute(demoSetting != nullptr ? demoSetting : "build/bench/demo");
    char pattern[] = "/tmp/screen_loading_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const fs::path folder = pattern;
    int code = 1;
    if (WriteDataFolder(demo, folder) && chdir(folder.c_str()) == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        const std::unique_ptr<CBenchGame> application = CKXGameApplication::Create<CBenchGame>();
        application->SetVerticalSync(false);
        code = Ostrel::RunApplication(*application, 0, nullptr);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    benchmark::Shutdown();
    return code;
}

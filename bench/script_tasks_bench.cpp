#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/app/StartupTypes.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"

// One level-script update with 200 task commands waiting for their tasks (the block walk and each
// command's applied test through its counted task reference) plus the task list's completion step
// over the 200 tasks, against a plain loop reading the same 200 task states: the floor.
namespace {

constexpr int kTasks = 200;

using OstrelBench::CLoadedLevel;
using OstrelBench::RegisterWorldTypes;

// A level with its task list and a script of 200 market goals, each announced and open.
struct STaskLevel {
    STaskLevel()
    {
        RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
        CXMLScript& script = *level.GetScript();
        script.Bind(&level);
        std::string text = "<level><script>";
        for (int i = 1; i <= kTasks; ++i) {
            text += "<market_task earn_money='" + std::to_string(i * 10) + "'/>";
        }
        text += "</script></level>";
        // The script is read through the data files: a folder of its own for the one file.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("ostrel_script_tasks_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "tasks.xml", std::ios::binary) << text;
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(folder.c_str());
        script.LoadFile("tasks.xml");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        script.Update(0.0f);
        for (int32_t i = 0; i < level.GetTaskManager()->GetTaskCount(); ++i) {
            tasks.push_back(level.GetTaskManager()->GetTask(i).get());
        }
    }
    ~STaskLevel() { level.Unload(); }

    CLoadedLevel level{nullptr, nullptr};
    std::vector<KXTasks::CTaskBase*> tasks;
};

void BM_ScriptUpdateWithWaitingTasks(benchmark::State& state)
{
    STaskLevel setup;
    if (setup.tasks.size() != static_cast<size_t>(kTasks)) {
        state.SkipWithError("the script did not list its tasks");
        return;
    }
    CXMLScript& script = *setup.level.GetScript();
    KXObjects::CKXTaskManager& manager = *setup.level.GetTaskManager();
    for (auto _ : state) {
        benchmark::DoNotOptimize(script.Update(0.0f));
        manager.RemoveFinishedTasks();
    }
    state.counters["tasks"] = static_cast<double>(manager.GetTaskCount());
}
BENCHMARK(BM_ScriptUpdateWithWaitingTasks)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOverTaskStates(benchmark::State& state)
{
    STaskLevel setup;
    for (auto _ : state) {
        int32_t open = 0;
        for (const KXTasks::CTaskBase* task : setup.tasks) {
            open += task->GetState() == KXTasks::CTaskBase::STATE_REMOVED ? 0 : 1;
        }
        benchmark::DoNotOptimize(open);
    }
    state.counters["tasks"] = static_cast<double>(setup.tasks.size());
}
BENCHMARK(BM_PlainLoopOverTaskStates)->Unit(benchmark::kMicrosecond);

} // namespace

// 10,000 task references written and read back: two task lists that share the same 10,000 tasks,
// so that the first list writes each task in full and the second its serial id and class name
// alone, and the reading side makes the tasks anew and finds the shared ones again. Against a
// memcpy of the same bytes out and back (the floor).
// Run: build/bench/bench/bench_world_task_refs_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/tasks/TaskBase.h"
#include "game/world/tasks/TaskKinds.h"

namespace {

constexpr int kTasks = 10000;

using KXTasks::CTaskBase;
using KXTasks::CTaskList;
using Ostrel::ref_ptr;

struct STaskLists {
    STaskLists()
    {
        OstrelBench::RegisterWorldTypes();
        auto* firstList = new CTaskList(nullptr);
        auto* secondList = new CTaskList(nullptr);
        first = firstList;
        second = secondList;
        // Each goal differs, so that the lists keep all of them.
        for (int index = 0; index < kTasks; ++index) {
            const ref_ptr<CTaskBase> task(new KXTasks::CTaskEarnMoney(nullptr, 1, index + 1));
            task->SetText("Earn some money");
            firstList->AddUnique(task);
            secondList->AddUnique(task);
        }
    }

    std::vector<uint8_t> Write()
    {
        CTaskBase::ClearSerializedTasks();
        Ostrel::CMemoryFile file;
        {
            Ostrel::CArchive archive(file, true);
            CTaskBase::SerializeTaskRef(archive, first, nullptr);
            CTaskBase::SerializeTaskRef(archive, second, nullptr);
        }
        CTaskBase::ClearSerializedTasks();
        return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
    }

    ref_ptr<CTaskBase> first;
    ref_ptr<CTaskBase> second;
};

STaskLists& Lists()
{
    static STaskLists lists;
    return lists;
}

void BM_TaskRefsWriteAndRead(benchmark::State& state)
{
    STaskLists& lists = Lists();
    int32_t readBack = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> written = lists.Write();
        Ostrel::CMemoryFile file(written.data(), static_cast<int>(written.size()));
        Ostrel::CArchive archive(file, false);
        ref_ptr<CTaskBase> first;
        ref_ptr<CTaskBase> second;
        CTaskBase::SerializeTaskRef(archive, first, nullptr);
        CTaskBase::SerializeTaskRef(archive, second, nullptr);
        CTaskBase::ClearSerializedTasks();
        readBack = static_cast<CTaskList&>(*first).GetCount() + static_cast<CTaskList&>(*second).GetCount();
        benchmark::DoNotOptimize(readBack);
    }
    state.counters["bytes"] = static_cast<double>(lists.Write().size());
    state.counters["refs"] = readBack;
}
BENCHMARK(BM_TaskRefsWriteAndRead)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes copied out and back.
void BM_TaskRefsMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Lists().Write();
    std::vector<uint8_t> out(bytes.size());
    std::vector<uint8_t> back(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
        std::memcpy(back.data(), out.data(), out.size());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TaskRefsMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

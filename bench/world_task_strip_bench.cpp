// One frame of the task manager with 100 open tasks: the manager's Update (each task's timers,
// then RemoveFinishedTasks), the strip's OnPreDraw (following the manager's list) and its current
// page drawn through the demo data set's "TaskStaticBoxPanel". Against the floor: a plain array
// of 100 records walked the same way (timers and the completion test) and the same page drawn
// alone. Allocations are counted per frame.
//
// The strip stands alone, without its dialog's page buttons, on a level without resources; the
// text is drawn in a square test font. Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_task_strip_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/DrawContext.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/MenuRegistration.h"
#include "game/screens/KXGameDialogs.h"
#include "game/screens/TaskListCtrl.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr int kTasks = 100;
constexpr float kStep = 1.0f / 60.0f;

using Ostrel::ref_ptr;

void RegisterControlTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        OstrelBench::RegisterWorldTypes();
        const Ostrel::StartupRegistrationList lists[] = {KXMenu::GetMenuTypeRegistrations(),
                                                         KXScreens::GetScreensTypeRegistrations()};
        Ostrel::RunRegistrationLists(lists);
    });
}

struct STaskStrip {
    STaskStrip() : world((RegisterControlTypes(), std::vector<std::string>{}), {KXObjects::CKXTaskManager::kPanelFile}, {})
    {
        if (!world.Ready()) {
            return;
        }
        for (const char* name : {"numeric_font", "middle_white"}) {
            KXMenu::GetFontCache()[Ostrel::CString(name)] = ControlsTest::MakeSquareFont(
                world.app.graphics, u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 7, 12);
        }
        level.Load(0);
        level.Load(1);
        try {
            Ostrel::Controls::CControlsBuilder builder(nullptr);
            panel = builder.BuildLayerWithRoot(
                nullptr, world.data->FindPlaceLayer(KXObjects::CKXTaskManager::kPanelFile, KXObjects::CKXTaskManager::kStaticBoxLayer),
                nullptr);
        } catch (const Ostrel::CException& exception) {
            world.error = std::string("no task panel: ") + exception.What();
            return;
        }
        if (panel == nullptr) {
            world.error = "no task panel";
            return;
        }
        // The level's own manager, with the panel that the game desktop would have built.
        manager = level.GetTaskManager();
        if (manager == nullptr) {
            world.error = "the level has no task manager";
            return;
        }
        manager->SetStaticBoxPanel(panel);
        for (int index = 0; index < kTasks; ++index) {
            const ref_ptr<KXTasks::CTaskBase> task(new KXTasks::CTaskEarnMoney(&level, 1, 1000000 + index));
            task->SetText("Earn " + std::to_string(1000000 + index) + " coins");
            manager->AddTask(task);
        }
        strip = new KXMenu::CKXTaskListCtrl();
        strip->SetLevel(&level);
        strip->OnPreDraw();
        context.originX = 380;
        context.originY = 6;
    }
    ~STaskStrip()
    {
        strip = nullptr;
        if (manager != nullptr) {
            manager->SetStaticBoxPanel(nullptr);
        }
        manager = nullptr;
        panel = nullptr;
        level.Unload();
        KXMenu::ClearFontCache();
    }
    STaskStrip(const STaskStrip&) = delete;
    STaskStrip& operator=(const STaskStrip&) = delete;

    bool Ready() const { return manager != nullptr && strip != nullptr && manager->GetTaskCount() == kTasks; }

    // The panel's layout and pictures; the tasks live on a level of their own without resources.
    OstrelBench::CDemoWorld world;
    OstrelBench::CLoadedLevel level{nullptr, nullptr};
    ref_ptr<Ostrel::Controls::CBaseControl> panel;
    ref_ptr<KXObjects::CKXTaskManager> manager;
    ref_ptr<KXMenu::CKXTaskListCtrl> strip;
    Ostrel::Controls::CDrawContext context{world.app.graphics};
};

void BM_TaskStripFrame(benchmark::State& state)
{
    STaskStrip strip;
    if (!strip.Ready()) {
        state.SkipWithError(strip.world.error.empty() ? "the tasks were not made" : strip.world.error.c_str());
        return;
    }
    const auto frame = [&strip] {
        strip.manager->Update(kStep, 0.0f);
        strip.strip->OnPreDraw();
        strip.strip->Draw(strip.context);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["tasks"] = strip.manager->GetTaskCount();
    state.counters["entries"] = strip.strip->GetEntryCount();
}
BENCHMARK(BM_TaskStripFrame)->Unit(benchmark::kMicrosecond);

// The floor: 100 plain records with the tasks' timers and completion test, walked the same way,
// then the current page's panel drawn with its text already set.
void BM_TaskStripFloor(benchmark::State& state)
{
    STaskStrip strip;
    if (!strip.Ready()) {
        state.SkipWithError(strip.world.error.empty() ? "the tasks were not made" : strip.world.error.c_str());
        return;
    }
    struct SRecord {
        int32_t state;
        float activeTime;
        float finishTime;
        bool complete;
    };
    std::vector<SRecord> records(kTasks, SRecord{KXTasks::CTaskBase::STATE_ACTIVE, 0.0f, 0.0f, false});
    std::vector<const SRecord*> entries;
    entries.reserve(kTasks);
    const KXTasks::CTaskBase& current = *strip.strip->GetEntries()[static_cast<size_t>(strip.strip->GetCurrentIndex())];
    strip.panel->SetText(Ostrel::CString(current.GetText().c_str()));
    const auto frame = [&] {
        for (SRecord& record : records) {
            if (record.state == KXTasks::CTaskBase::STATE_ACTIVE) {
                record.activeTime += kStep;
            } else if (record.state == KXTasks::CTaskBase::STATE_FINISHING) {
                record.finishTime += kStep;
            }
        }
        for (SRecord& record : records) {
            if (record.complete && record.state == KXTasks::CTaskBase::STATE_ACTIVE) {
                record.state = KXTasks::CTaskBase::STATE_FINISHING;
            }
        }
        entries.clear();
        for (const SRecord& record : records) {
            if (record.state != KXTasks::CTaskBase::STATE_NEW) {
                entries.push_back(&record);
            }
        }
        benchmark::DoNotOptimize(entries.data());
        strip.context.EnableBlending();
        const int32_t savedX = strip.context.parentOriginX;
        const int32_t savedY = strip.context.parentOriginY;
        strip.context.parentOriginX = strip.context.originX;
        strip.context.parentOriginY = strip.context.originY;
        strip.panel->Draw(strip.context);
        strip.context.parentOriginX = savedX;
        strip.context.parentOriginY = savedY;
        strip.context.Flush();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
    state.counters["tasks"] = static_cast<double>(records.size());
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_TaskStripFloor)->Unit(benchmark::kMicrosecond);

} // namespace

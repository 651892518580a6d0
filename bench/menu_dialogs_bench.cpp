// The game's dialogs animating, beside the same tree standing still.
//
// A tree of 200 controls (20 dialogs of 9 labels and buttons each) updated and drawn by the
// controls manager on the recording back end, one frame per iteration: once with every dialog a
// game dialog in the middle of a long show animation (its curve advanced, drawn scaled about its
// centre and faded), once with every dialog an engine dialog at rest (the floor). Reported: time
// and heap allocations per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/BenchSupport.h"
#include "bench/CountingAllocator.h"
#include "engine/controls/Button.h"
#include "engine/controls/StaticControls.h"
#include "game/menu/MenuDialog.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;

constexpr int kDialogs = 20;
constexpr int kChildrenPerDialog = 9;

// Shows over a very long curve, so that it animates for the whole run.
class CAnimatingDialog final : public CMenuDialog {
public:
    void StartShowAnimation() override { StartStandardShowAnimation(1.0e6f); }
    void Draw(CDrawContext& context) override { DrawAnimated(context); }
};

using OstrelBench::CBenchApplication;

template <typename Dialog>
class CDialogTree {
public:
    CDialogTree() : m_application(m_graphics), m_manager(&m_application)
    {
        OstrelBench::PrepareRecordingScreen(m_graphics);
        m_manager.OnCreate(&m_application);
        m_font = ControlsTest::MakeSquareFont(m_graphics, u"abcdefghijklmnopqrstuvwxyz ");
        m_manager.GetRootDesktop()->SetFont(m_font.get(), false);
        for (int index = 0; index < kDialogs; ++index) {
            ref_ptr<Dialog> dialog(new Dialog());
            dialog->Create(&m_manager, m_manager.GetRootDesktop(), (index % 5) * 200, (index / 5) * 190, 190, 180, "",
                           StyleChild, 0);
            for (int child = 0; child < kChildrenPerDialog; ++child) {
                ref_ptr<CBaseControl> control = child % 2 == 0 ? ref_ptr<CBaseControl>(new CStatic())
                                                               : ref_ptr<CBaseControl>(new CButton());
                control->Create(&m_manager, dialog.get(), 5, 5 + child * 19, 180, 17, "a label",
                                StyleVisible | StyleChild, 0);
                m_controls.push_back(control);
            }
            // Shown through the visible bit: a game dialog starts its show curve.
            dialog->Show();
            m_dialogs.push_back(dialog);
        }
        Frame();
    }
    ~CDialogTree()
    {
        for (const ref_ptr<Dialog>& dialog : m_dialogs) {
            dialog->Destroy();
        }
    }

    void Frame()
    {
        m_time += kStep;
        m_manager.Update(m_time, kStep);
        m_manager.Render();
    }

private:
    static constexpr float kStep = 1.0f / 60.0f;

    Graphics::CRecordingGraphics m_graphics;
    CBenchApplication m_application;
    CControlsManager m_manager;
    ref_ptr<Graphics::CFont> m_font;
    std::vector<ref_ptr<Dialog>> m_dialogs;
    std::vector<ref_ptr<CBaseControl>> m_controls;
    float m_time = 0.0f;
};

template <typename Dialog>
void RunFrames(benchmark::State& state)
{
    CDialogTree<Dialog> tree;
    const long long before = OstrelBench::AllocationCount();
    for (auto _ : state) {
        tree.Frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(OstrelBench::AllocationCount() - before) / frames : 0.0;
    state.counters["controls"] = kDialogs * (kChildrenPerDialog + 1);
}

void BM_TwentyGameDialogsAnimating(benchmark::State& state)
{
    RunFrames<CAnimatingDialog>(state);
}
BENCHMARK(BM_TwentyGameDialogsAnimating)->Unit(benchmark::kMicrosecond);

void BM_TwentyEngineDialogsAtRest(benchmark::State& state)
{
    RunFrames<CDialog>(state);
}
BENCHMARK(BM_TwentyEngineDialogsAtRest)->Unit(benchmark::kMicrosecond);

} // namespace

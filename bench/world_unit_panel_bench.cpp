// One frame of the villager panel at the bottom of the game screen, built from the demo data set's
// "GameDownPanelDlg" on a level, with the selected villager's twelve recent skills scrolling in the
// skill bar (its right arrow held, then its left, in turn): the panel's Update (with its children's,
// as the controls manager runs them), OnPreDraw and Draw into the recording back end. Against the
// floor: the same quads and glyphs, taken from the sprite queue at each flush of one panel frame,
// pushed straight into the queue and flushed once. Batch flushes and allocations are counted per
// frame after the first.
//
// The text is drawn in a square test font. Needs the demo data set (OSTREL_DEMO_DIR, by default
// build/bench/demo: make it with `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_unit_panel_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/GamePanelBenchSupport.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/SpriteDrawItem.h"
#include "engine/graphics/SpriteQueue.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/units/KXUnit.h"

namespace {

long long g_flushes = 0;
// While set, every flush first copies the queued items here.
std::vector<Ostrel::Graphics::CSpriteDrawItem>* g_captured = nullptr;

} // namespace

extern "C" void __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all);
extern "C" void __wrap__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all)
{
    ++g_flushes;
    if (g_captured != nullptr) {
        Ostrel::Graphics::CSpriteQueue& queue = batch->GetGraphics().GetSpriteQueue();
        for (int index = 0; index < queue.GetCount(); ++index) {
            g_captured->push_back(queue.GetItem(index));
        }
    }
    __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(batch, all);
}

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

constexpr const char* kPanelLayer = "GameDownPanelDlg";
constexpr int32_t kSkills = 12;
constexpr int32_t kLeftArrow = 5121;
constexpr int32_t kRightArrow = 5122;
constexpr float kStep = 1.0f / 60.0f;

struct SUnitPanel {
    SUnitPanel() : scene(kPanelLayer)
    {
        if (!scene.Ready()) {
            return;
        }
        panel = dynamic_cast<KXMenu::CKXGameUnitDlg*>(scene.dialog.get());
        if (panel == nullptr) {
            scene.world.error = "the panel's layer does not build the villager dialog";
            return;
        }
        CKXLevel& level = scene.level;
        villager = new CKXUnit(&level);
        villager->Init(&level, nullptr, 1);
        villager->SetSelectable(true);
        villager->SetName(Ostrel::CString("Brunhild"));
        level.AddObject(villager);
        for (int32_t skill = 0; skill < kSkills; ++skill) {
            villager->AddRecentSkill(skill);
        }
        level.SelectUnit(villager);
        bar = dynamic_cast<KXMenu::CSkillBarCtrl*>(panel->GetChildByID(KXMenu::CKXGameUnitDlg::ID_SKILL_BAR));
        // The bar learns its twelve items here; a new count would call off a held arrow.
        panel->OnPreDraw();
    }
    ~SUnitPanel()
    {
        bar = nullptr;
        panel = nullptr;
        villager = nullptr;
    }
    SUnitPanel(const SUnitPanel&) = delete;
    SUnitPanel& operator=(const SUnitPanel&) = delete;

    bool Ready() const { return panel != nullptr && bar != nullptr; }
    const std::string& Error() const { return scene.world.error; }

    // Holds one arrow down while the bar can still go that way, then the other.
    void Scroll()
    {
        const bool atStart = bar->GetFirstIndex() == 0;
        const bool atEnd = bar->GetFirstIndex() >= bar->GetItemCount() - bar->GetPanelCount() + 1;
        if (!m_holding || (m_towardsStart && atStart) || (!m_towardsStart && atEnd)) {
            if (m_holding) {
                Ostrel::Controls::CMouseEventControlParams params(1, 1, 0, 0);
                CBaseControl* held = panel->GetChildByID(m_towardsStart ? kLeftArrow : kRightArrow);
                held->m_onLButtonUp.Fire(ref_ptr<CBaseControl>(held), params);
                m_towardsStart = !m_towardsStart;
            } else {
                m_towardsStart = false;
            }
            panel->GetChildByID(m_towardsStart ? kLeftArrow : kRightArrow)->OnLButtonDown(1, 1, 1, 0);
            m_holding = true;
        }
    }

    void Frame()
    {
        Scroll();
        // The panel and its children, as the controls manager updates the tree.
        panel->UpdateTree(kStep);
        panel->OnPreDraw();
        panel->Draw(scene.context);
        scene.context.Flush();
    }

    OstrelBench::CGamePanel scene;
    KXMenu::CKXGameUnitDlg* panel = nullptr;
    KXMenu::CSkillBarCtrl* bar = nullptr;
    ref_ptr<CKXUnit> villager;

private:
    bool m_holding = false;
    bool m_towardsStart = false;
};

void Report(benchmark::State& state, long long allocations, long long flushes)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(OstrelBench::AllocationCount() - allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(g_flushes - flushes) / frames;
}

void BM_UnitPanelFrame(benchmark::State& state)
{
    SUnitPanel scene;
    if (!scene.Ready()) {
        state.SkipWithError(scene.Error().empty() ? "the panel was not built" : scene.Error().c_str());
        return;
    }
    scene.Frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = g_flushes;
    int32_t firstIndexMoves = 0;
    int32_t lastFirst = scene.bar->GetFirstIndex();
    for (auto _ : state) {
        scene.Frame();
        if (scene.bar->GetFirstIndex() != lastFirst) {
            lastFirst = scene.bar->GetFirstIndex();
            ++firstIndexMoves;
        }
    }
    Report(state, allocations, flushes);
    state.counters["skills"] = scene.bar->GetItemCount();
    state.counters["panels"] = scene.bar->GetPanelCount();
    state.counters["steps"] = firstIndexMoves;
}
BENCHMARK(BM_UnitPanelFrame)->Unit(benchmark::kMicrosecond);

void BM_UnitPanelFloor(benchmark::State& state)
{
    SUnitPanel scene;
    if (!scene.Ready()) {
        state.SkipWithError(scene.Error().empty() ? "the panel was not built" : scene.Error().c_str());
        return;
    }
    scene.Frame();
    std::vector<Ostrel::Graphics::CSpriteDrawItem> items;
    g_captured = &items;
    scene.Frame();
    g_captured = nullptr;
    Ostrel::Graphics::CGraphics& graphics = scene.scene.world.app.graphics;
    Ostrel::Graphics::CSpriteBatch& batch = scene.scene.context.GetSpriteBatch();
    const auto frame = [&] {
        Ostrel::Graphics::CSpriteQueue& queue = graphics.GetSpriteQueue();
        for (const Ostrel::Graphics::CSpriteDrawItem& item : items) {
            if (queue.IsFull()) {
                batch.Flush(false);
            }
            queue.Append() = item;
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = g_flushes;
    for (auto _ : state) {
        frame();
    }
    Report(state, allocations, flushes);
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UnitPanelFloor)->Unit(benchmark::kMicrosecond);

} // namespace

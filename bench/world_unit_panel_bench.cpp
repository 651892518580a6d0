// One frame of the villager panel at the bottom of the game screen, built from the demo data set's
// "GameDownPanelDlg" on a level, with the selected villager's twelve recent skills scrolling in the
// skill bar (its right arrow held, then its left, in turn): the panel's Update (with its children's,
// as the controls manager runs them), OnPreDraw and Draw
// into the recording back end. Against the floor: the same pictures (the panel's layer and one
// skill item's layer for each of the bar's panels) pushed into one sprite batch, and the name and
// activity labels drawn with their text already set. Allocations are counted per frame after the
// first.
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
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/units/KXUnit.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr const char* kPanelFile = OstrelBench::kGameMenusFile;
constexpr const char* kPanelLayer = "GameDownPanelDlg";
constexpr const char* kSkillItemLayer = "SkillBarItem";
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

void Report(benchmark::State& state, long long allocations)
{
    state.counters["allocs/frame"] =
        static_cast<double>(OstrelBench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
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
    int32_t firstIndexMoves = 0;
    int32_t lastFirst = scene.bar->GetFirstIndex();
    for (auto _ : state) {
        scene.Frame();
        if (scene.bar->GetFirstIndex() != lastFirst) {
            lastFirst = scene.bar->GetFirstIndex();
            ++firstIndexMoves;
        }
    }
    Report(state, allocations);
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
    // The texts as the panel sets them.
    scene.panel->OnPreDraw();
    std::vector<PlaceFile::CPlaceObject*> pictures;
    const auto addLayer = [&](const char* name, int times) {
        PlaceFile::CPlaceLayer& layer = scene.scene.world.data->FindPlaceLayer(kPanelFile, name);
        for (int time = 0; time < times; ++time) {
            for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
                pictures.push_back(PlaceFile::CPlaceObject::ViewOf(object));
            }
        }
    };
    addLayer(kPanelLayer, 1);
    addLayer(kSkillItemLayer, scene.bar->GetPanelCount());
    CBaseControl* name = scene.panel->GetChildByID(KXMenu::CKXGameUnitDlg::ID_NAME);
    CBaseControl* activity = scene.panel->GetChildByID(KXMenu::CKXGameUnitDlg::ID_ACTIVITY);
    Ostrel::Controls::CDrawContext& context = scene.scene.context;
    const auto frame = [&] {
        Ostrel::Graphics::CSpriteBatch batch(scene.scene.world.app.graphics, false);
        for (PlaceFile::CPlaceObject* picture : pictures) {
            picture->DrawToBatch(batch, 0.0f, 0.0f, true, 1.0f);
        }
        batch.Flush(false);
        context.parentOriginX = context.originX;
        context.parentOriginY = context.originY;
        name->Draw(context);
        activity->Draw(context);
        context.Flush();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    Report(state, allocations);
    state.counters["pictures"] = static_cast<double>(pictures.size());
}
BENCHMARK(BM_UnitPanelFloor)->Unit(benchmark::kMicrosecond);

} // namespace

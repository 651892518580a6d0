// One frame of 100 live floating gain signs: 40 money signs and 30 tech-point signs on two map
// shows, 30 money signs on a screen show, each show updated and drawn as the level does it, with
// the demo data set's sign sprites and a square test font. Against the floor: the same sign
// sprites and the same glyphs at the same places pushed straight into one batch and one text tool,
// flushed once (as bench_world_balloons_bench measures balloons). Allocations and batch flushes
// are counted per frame.
//
// The signs are kept live: past their fade-in, with a lifetime longer than the run, and put back
// at their starting height every 4 s of rising so that the map signs stay on the screen.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// Run: build/bench/bench/bench_world_gain_signs_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/DemoWorldBenchSupport.h"
#include "bench/SignsBenchSupport.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/TrafficShow.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kResetFrames = 240;

struct SSigns {
    SSigns() : world({"spr/game_menus.spr"}, {}, {})
    {
        if (!world.Ready()) {
            return;
        }
        for (const char* name : {"small_font", "numeric_font"}) {
            KXMenu::GetFontCache()[Ostrel::CString(name)] =
                ControlsTest::MakeSquareFont(world.app.graphics, u"+-0123456789", 7, 12);
        }
        CKXLevel* level = world.level.get();
        money.Init(level, 0, 0);
        tech.Init(level, 0, 0);
        screen.Init(level, 100, 100);
        screen.SetOnMap(false);
        for (int index = 0; index < 100; ++index) {
            const int32_t x = 60 + (index % 10) * 95;
            const int32_t y = 120 + (index / 10) * 60;
            CShowItemBase* item = nullptr;
            if (index < 40) {
                item = &money.AddMoneyItemAt(10 + index, x, y, index);
            } else if (index < 70) {
                item = &tech.AddTechPointsItem(-index);
                item->offsetX = x;
                item->offsetY = y;
                item->negativeColour = CKXShowTrafficBase::kNegativeRed;
            } else {
                item = &screen.AddMoneyItem(index);
                item->offsetX = x - 100;
                item->offsetY = y - 100;
            }
            item->lifetime = 1.0e9f;
        }
        for (CKXShowTrafficBase* show : shows) {
            for (CShowItemBase& item : show->GetItems()) {
                item.age = 1.5f;
            }
        }
    }
    ~SSigns() { KXMenu::ClearFontCache(); }
    SSigns(const SSigns&) = delete;
    SSigns& operator=(const SSigns&) = delete;

    bool Ready() const { return world.Ready() && money.GetItems().size() + tech.GetItems().size() + screen.GetItems().size() == 100; }

    // Back at the starting height, so that the map signs stay on the screen.
    void PutBack()
    {
        if (++m_frames % kResetFrames != 0) {
            return;
        }
        for (CKXShowTrafficBase* show : shows) {
            for (CShowItemBase& item : show->GetItems()) {
                item.y = 0.0f;
            }
        }
    }

    OstrelBench::CDemoWorld world;
    CKXTrafficShowMoney money;
    CKXTrafficTechpoints tech;
    CKXTrafficShowMoney screen;
    std::array<CKXShowTrafficBase*, 3> shows{&money, &tech, &screen};

private:
    int m_frames = 0;
};

void BM_GainSignsFrame(benchmark::State& state)
{
    SSigns signs;
    if (!signs.Ready()) {
        state.SkipWithError(signs.world.error.empty() ? "the signs were not made" : signs.world.error.c_str());
        return;
    }
    const auto frame = [&signs] {
        signs.PutBack();
        for (CKXShowTrafficBase* show : signs.shows) {
            show->UpdateItems(kStep);
        }
        for (CKXShowTrafficBase* show : signs.shows) {
            show->DrawItems();
        }
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        frame();
    }
    OstrelBench::ReportSignFrames(state, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes);
    state.counters["signs"] = static_cast<double>(signs.money.GetItems().size() + signs.tech.GetItems().size() +
                                                  signs.screen.GetItems().size());
}
BENCHMARK(BM_GainSignsFrame)->Unit(benchmark::kMicrosecond);

// The floor of the same frame (OstrelBench::MeasureSignsFloor).
void BM_GainSignsFloor(benchmark::State& state)
{
    SSigns signs;
    if (!signs.Ready()) {
        state.SkipWithError(signs.world.error.empty() ? "the signs were not made" : signs.world.error.c_str());
        return;
    }
    // Formats and measures the texts once.
    for (CKXShowTrafficBase* show : signs.shows) {
        show->DrawItems();
    }
    OstrelBench::MeasureSignsFloor(state, signs.shows, signs.world.app.graphics);
}
BENCHMARK(BM_GainSignsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

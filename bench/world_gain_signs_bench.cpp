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
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/controls/BaseControl.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/TrafficShow.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

long long g_flushes = 0;

} // namespace

extern "C" void __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all);
extern "C" void __wrap__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all)
{
    ++g_flushes;
    __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(batch, all);
}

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

void Report(benchmark::State& state, long long allocations, long long flushes)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(flushes) / frames;
}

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
    const long long flushes = g_flushes;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_flushes - flushes);
    state.counters["signs"] = static_cast<double>(signs.money.GetItems().size() + signs.tech.GetItems().size() +
                                                  signs.screen.GetItems().size());
}
BENCHMARK(BM_GainSignsFrame)->Unit(benchmark::kMicrosecond);

// The floor: each sign's place, text and colour worked out once, then its sprite and its glyphs
// pushed into one batch, flushed once a frame.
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
    struct SItem {
        Ostrel::Graphics::CSprite* sign;
        Ostrel::Graphics::CFont* font;
        Ostrel::CString text;
        int32_t left;
        int32_t top;
        int32_t textX;
        int32_t textY;
        uint32_t colour;
    };
    std::vector<SItem> items;
    for (CKXShowTrafficBase* show : signs.shows) {
        for (const CShowItemBase& item : show->GetItems()) {
            int32_t px = 0;
            int32_t py = 0;
            item.GetScreenPoint(px, py);
            int width = 0;
            int height = 0;
            item.sign->GetFrameSize(width, height, -1);
            const int32_t left = px - (width + item.textWidth) / 2;
            items.push_back({item.sign, show->GetFont(), item.text, left, py - height / 2, left + width, py,
                             item.value < 0 ? item.negativeColour : item.colour});
        }
    }
    Ostrel::Graphics::CGraphics& graphics = signs.world.app.graphics;
    const auto frame = [&] {
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        Ostrel::Graphics::CTextTool tool(batch);
        for (const SItem& item : items) {
            batch.AddSpriteScaled(item.sign, Ostrel::Geometry::CPoint{item.left, item.top}, 1.0f, 1.0f,
                                  item.sign->GetDefaultItem().flags);
            tool.SetFont(item.font);
            Ostrel::Controls::CBaseControl::DrawString(item.text, tool, static_cast<float>(item.textX),
                                                       static_cast<float>(item.textY), 0.0f, 0.0f, item.colour,
                                                       Ostrel::Graphics::TextVerticalCentre);
        }
        batch.Flush(false);
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = g_flushes;
    for (auto _ : state) {
        frame();
    }
    Report(state, OstrelBench::AllocationCount() - allocations, g_flushes - flushes);
    state.counters["signs"] = static_cast<double>(items.size());
}
BENCHMARK(BM_GainSignsFloor)->Unit(benchmark::kMicrosecond);

} // namespace

#pragma once

// What the floating-sign benchmarks share: the counters they report per frame, and their floor, the
// same sign sprites and glyphs at the same places pushed straight into one batch and one text tool.
// Brings in the allocation and flush counters, so it too is included from one file of a program.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/CountingFlushes.h"
#include "engine/controls/BaseControl.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/TrafficShow.h"

namespace OstrelBench {

inline void ReportSignFrames(benchmark::State& state, long long allocations, long long flushes)
{
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["flushes/frame"] = static_cast<double>(flushes) / frames;
}

// The floor of the shows' sign frame: each sign's place, text and colour worked out once (the shows
// have drawn once, so their texts are formatted and measured), then its sprite and its glyphs pushed
// into one batch, flushed once a frame.
template <class Shows>
void MeasureSignsFloor(benchmark::State& state, const Shows& shows, Ostrel::Graphics::CGraphics& graphics)
{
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
    for (CKXShowTrafficBase* show : shows) {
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
    const long long allocations = AllocationCount();
    const long long flushes = FlushCount();
    for (auto _ : state) {
        frame();
    }
    ReportSignFrames(state, AllocationCount() - allocations, FlushCount() - flushes);
    state.counters["signs"] = static_cast<double>(items.size());
}

} // namespace OstrelBench

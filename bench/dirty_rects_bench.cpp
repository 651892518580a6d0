// The end-of-frame comparison of the software renderer: 2,000 quads that stay where they are and one
// that moves a pixel a frame, against the same frame redrawn whole (every quad new). The recording
// back end runs with recording off, so a draw costs only the vertex copy.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/graphics/FrameCompare.h"
#include "engine/graphics/RecordingGraphics.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;

// The 2,000 quads fill 50 columns by 40 rows. At a pitch of 20 by 19 pixels the last one (index
// 1999: column 49, row 39) starts at 980, 741 and ends at 996, 757, inside the 1024 by 768
// picture. A change to either constant, the pitch or the side has to keep that fit.
constexpr int kStaticQuads = 2000;
constexpr int kColumns = 50;

CSpriteRenderingContextWithHashValue MakeQuad(float left, float top, float side)
{
    CSpriteRenderingContextWithHashValue record;
    const float corners[4][2] = {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
    for (int corner = 0; corner < 4; ++corner) {
        // Corners run top left, top right, bottom right, bottom left, so u is 1 on corners 1 and 2
        // and v is 1 on corners 2 and 3.
        record.vertices[corner] = {corners[corner][0], corners[corner][1], 0.0f, 0xFFFFFFFFu,
                                   corner == 1 || corner == 2 ? 1.0f : 0.0f, corner >= 2 ? 1.0f : 0.0f};
    }
    record.blend = SQuadBlendState{BlendSrcAlpha, BlendInvSrcAlpha, 1};
    return record;
}

std::vector<CSpriteRenderingContextWithHashValue> MakeStaticQuads()
{
    std::vector<CSpriteRenderingContextWithHashValue> quads;
    for (int index = 0; index < kStaticQuads; ++index) {
        quads.push_back(MakeQuad(static_cast<float>(index % kColumns) * 20.0f,
                                 static_cast<float>(index / kColumns) * 19.0f, 16.0f));
    }
    return quads;
}

struct CBenchGraphics {
    CBenchGraphics()
    {
        CDisplayMode& mode = graphics.EditDisplayMode();
        mode.gameWidth = 1024;
        mode.gameHeight = 768;
        mode.displayWidth = 1024;
        mode.displayHeight = 768;
        graphics.CreateQuadVertexBuffer();
        graphics.SetRecording(false);
    }

    CRecordingGraphics graphics;
};

void RunFrames(benchmark::State& state, bool redrawWhole)
{
    CBenchGraphics bench;
    CFrameCompare compare(bench.graphics);
    const std::vector<CSpriteRenderingContextWithHashValue> quads = MakeStaticQuads();
    int frame = 0;
    for (auto _ : state) {
        // Dropping the buffered sprites before the frame leaves nothing to match the static quads
        // against, which makes all 2,001 count as new.
        if (redrawWhole) {
            compare.ClearBufferedSprites();
        }
        compare.ClearDirtyMap();
        // Asked for again in each frame, after the clearing calls, so no pointer is carried over
        // from the frame before.
        CBufferedSpritesContainer& current = *bench.graphics.GetBufferedSpritesContainer();
        for (const CSpriteRenderingContextWithHashValue& quad : quads) {
            current.AddRecord(quad);
        }
        // The left edge runs from 300 to 499, then jumps back to 300 at frame 200; that one step
        // is 199 pixels instead of one.
        current.AddRecord(MakeQuad(static_cast<float>(300 + frame % 200), 300.0f, 32.0f));
        compare.FinishFrameDirtyRects();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * (kStaticQuads + 1));
}

void BM_FinishFrameDirtyRects_OneMoving(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_FinishFrameDirtyRects_OneMoving)->Unit(benchmark::kMicrosecond);

void BM_FinishFrameDirtyRects_FullRedraw(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_FinishFrameDirtyRects_FullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

// Sprite-batch flush throughput against the floor: a plain loop that writes the same 96 bytes a quad.
// The batch runs on the recording back end with recording off, which only moves the bytes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics;

constexpr int kItemsPerFlush = kSpriteQueueCapacity;
constexpr float kFrameSide = 32.0f;

// The four corners of an item's frame at its position, as a quad builder writes them.
void WriteQuad(float x, float y, float scaleX, float scaleY, const CColor (&colors)[4], SSpriteVertex* quad)
{
    const float right = x + kFrameSide * scaleX;
    const float bottom = y + kFrameSide * scaleY;
    quad[0] = {x, y, 0.0f, colors[0].value, 0.0f, 0.0f};
    quad[1] = {right, y, 0.0f, colors[1].value, 1.0f, 0.0f};
    quad[2] = {right, bottom, 0.0f, colors[3].value, 1.0f, 1.0f};
    quad[3] = {x, bottom, 0.0f, colors[2].value, 0.0f, 1.0f};
}

class CBenchSprite final : public ISprite {
public:
    explicit CBenchSprite(ref_ptr<CTexture> texture) : m_texture(std::move(texture)) { m_item.sprite = this; }

    const CSpriteDrawItem& GetDefaultItem() const override { return m_item; }
    bool IsComposite(const CSpriteDrawItem& /*item*/) const override { return false; }
    bool ResolveFrame(CSpriteDrawItem& item) const override
    {
        item.texture = m_texture;
        return false;
    }
    bool EmitQuad(const CGraphics& /*graphics*/, const CSpriteDrawItem& item, SSpriteVertex* quad) const override
    {
        WriteQuad(item.x + item.translationX, item.y + item.translationY, item.scaleX, item.scaleY, item.colors, quad);
        return true;
    }
    void DrawItem(CSpriteBatch& /*batch*/, const CSpriteDrawItem& /*item*/) override {}

private:
    ref_ptr<CTexture> m_texture;
    CSpriteDrawItem m_item;
};

struct SBenchGraphics {
    SBenchGraphics()
    {
        CDisplayMode& mode = graphics.EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 1024;
        mode.gameHeight = mode.displayHeight = 768;
        graphics.SetRecording(false);
        graphics.CreateQuadVertexBuffer();
        graphics.CreateSpriteQueue();
        for (int index = 0; index < 4; ++index) {
            sprites.push_back(
                std::make_unique<CBenchSprite>(graphics.GetTextureManager()->Create(nullptr, STextureRequest{})));
        }
    }

    CRecordingGraphics graphics;
    std::vector<std::unique_ptr<CBenchSprite>> sprites;
};

void RunBatch(benchmark::State& state, bool sort, int textureCount)
{
    SBenchGraphics bench;
    CSpriteBatch batch(bench.graphics, sort);
    const CColor color(0xC0FFFFFFu);
    for (auto _ : state) {
        bench.graphics.SetQuadVerticesWritten(0);
        for (int item = 0; item < kItemsPerFlush; ++item) {
            CBenchSprite& sprite = *bench.sprites[static_cast<size_t>(item % textureCount)];
            batch.AddSprite(&sprite, static_cast<float>(item & 31) * 32.0f, static_cast<float>(item >> 5) * 32.0f,
                            1.0f, 1.0f, color);
        }
        batch.Flush(sort);
    }
    state.SetItemsProcessed(state.iterations() * kItemsPerFlush);
}

void BM_SpriteBatchFlush(benchmark::State& state)
{
    RunBatch(state, false, 1);
}
BENCHMARK(BM_SpriteBatchFlush);

void BM_SpriteBatchFlushSortedFourTextures(benchmark::State& state)
{
    RunBatch(state, true, 4);
}
BENCHMARK(BM_SpriteBatchFlushSortedFourTextures);

void BM_PlainQuadWrite(benchmark::State& state)
{
    std::vector<SSpriteVertex> buffer(static_cast<size_t>(kItemsPerFlush) * kVerticesPerQuad);
    const CColor colors[4] = {CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu), CColor(0xC0FFFFFFu)};
    for (auto _ : state) {
        for (int item = 0; item < kItemsPerFlush; ++item) {
            WriteQuad(static_cast<float>(item & 31) * 32.0f, static_cast<float>(item >> 5) * 32.0f, 1.0f, 1.0f, colors,
                      buffer.data() + static_cast<size_t>(item) * kVerticesPerQuad);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItemsPerFlush);
}
BENCHMARK(BM_PlainQuadWrite);

} // namespace

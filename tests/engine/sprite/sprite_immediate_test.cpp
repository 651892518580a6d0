// Items drawn at once: the quad ring in the renderer's vertex buffer, blend state, the frame record
// under dirty-rectangle tracking, full-screen colour, and expansion without a batch.
#include "SpriteDrawFixture.h"

#include "engine/graphics/SpriteBatch.h"

using namespace SprTest;
using namespace Ostrel::Graphics;
using Ostrel::CColor;

namespace {

class SpriteImmediateTest : public CSpriteSheetTest {
protected:
    std::string TextureName(const char* sprite)
    {
        CSpriteDrawItem item = Sprite(sprite).GetDefaultItem();
        item.PrepareRenderState(m_graphics->GetGlobalAlpha());
        return RecordNameOf(item.texture->GetHardwareTexture());
    }
};

TEST_F(SpriteImmediateTest, OneItemIsOneQuadInTheRing)
{
    CSprite& block = Sprite("block");
    CSpriteDrawItem item = block.GetDefaultItem();
    item.x = 100.0f;
    item.y = 50.0f;
    item.flags = SpriteBlendAlpha | SpriteLinearFilter;
    StartRecording();
    block.DrawItemImmediate(item);

    const std::string vb = QuadBufferName();
    // An opaque piece drawn fully opaque needs no blending (and blending starts off).
    const std::vector<std::string> expected = {
        "SetTextures(0, " + TextureName("block") + ")",
        "Lock(" + vb + ", 0, 96, discard)",
        "Unlock(" + vb + ")",
        "SetTextureFilter(0, 2, 2, 1, 0)",
        "DrawPrimitives(7, " + vb + ", 0, 1, null)",
    };
    EXPECT_EQ(m_graphics->GetCalls(), expected);
    const std::vector<SSpriteVertex> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 4u);
    ExpectCorners(drawn.data(), Box(102, 51, 110, 55, 0, 0, 8 * kTexelU, 4 * kTexelV), "immediate");
    EXPECT_EQ(m_graphics->GetQuadVerticesWritten(), 4);

    // One translucent corner keeps blending on.
    m_graphics->ClearRecord();
    item.colors[2] = CColor(0xFEFFFFFFu);
    block.DrawItemImmediate(item);
    EXPECT_EQ(CallsStartingWith("gSwitch"), std::vector<std::string>{"gSwitch(3, 1)"});
    EXPECT_EQ(CallsStartingWith("Lock"), std::vector<std::string>{"Lock(" + vb + ", 96, 96, keep)"});
    m_graphics->ClearRecord();
    item.colors[2] = CColor(0xFFFFFFFFu);
    block.DrawItemImmediate(item);
    EXPECT_EQ(CallsStartingWith("gSwitch"), std::vector<std::string>{"gSwitch(3, 0)"});
}

TEST_F(SpriteImmediateTest, RingWrapsAfter256QuadsAndFollowsTheBatch)
{
    CSprite& tile = Sprite("tile");
    // A batch leaves three quads in the buffer: the ring goes on behind them.
    {
        CSpriteBatch batch(*m_graphics, false);
        for (int index = 0; index < 3; ++index) {
            batch.AddSprite(&tile, 10.0f * index, 0.0f, 1.0f, 1.0f, CColor(0xFFFFFFFFu));
        }
    }
    ASSERT_EQ(m_graphics->GetQuadVerticesWritten(), 12);
    StartRecording();
    CSpriteDrawItem item = tile.GetDefaultItem();
    item.flags = SpriteBlendAlpha;
    for (int index = 0; index < 256; ++index) {
        item.x = static_cast<float>(index % 32);
        tile.DrawItemImmediate(item);
    }
    const std::vector<std::string> locks = CallsStartingWith("Lock");
    const std::vector<std::string> draws = CallsStartingWith("DrawPrimitives");
    ASSERT_EQ(locks.size(), 256u);
    ASSERT_EQ(draws.size(), 256u);
    const std::string vb = QuadBufferName();
    EXPECT_EQ(locks[0], "Lock(" + vb + ", 288, 96, keep)");
    EXPECT_EQ(draws[0], "DrawPrimitives(7, " + vb + ", 3, 1, null)");
    EXPECT_EQ(draws[252], "DrawPrimitives(7, " + vb + ", 255, 1, null)");
    // Quad 256 starts the ring again and only then discards the buffer.
    EXPECT_EQ(locks[253], "Lock(" + vb + ", 0, 96, discard)");
    EXPECT_EQ(draws[253], "DrawPrimitives(7, " + vb + ", 0, 1, null)");
    EXPECT_EQ(locks[254], "Lock(" + vb + ", 96, 96, keep)");
    int discards = 0;
    for (const std::string& lock : locks) {
        discards += lock.find("discard") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(m_graphics->GetQuadVerticesWritten(), 12);
    // The draw of the last slot read its own quad.
    const std::vector<SSpriteVertex> lastSlot = VerticesOfDraw(252);
    ASSERT_EQ(lastSlot.size(), 4u);
    EXPECT_FLOAT_EQ(lastSlot[0].x, static_cast<float>(252 % 32));
}

TEST_F(SpriteImmediateTest, TrackingRecordsTheQuadWithItsBlendState)
{
    m_graphics->EnableDirtyRects();
    CSprite& tile = Sprite("tile");
    CSpriteDrawItem item = tile.GetDefaultItem();
    item.x = 8.0f;
    item.flags = SpriteBlendAdditive;
    StartRecording();
    tile.DrawItemImmediate(item);
    EXPECT_TRUE(CallsStartingWith("DrawPrimitives").empty());
    const auto& records = m_graphics->GetBufferedSpritesContainer()->GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].blend.sourceFactor, BlendOne);
    EXPECT_EQ(records[0].blend.destinationFactor, BlendOne);
    EXPECT_EQ(records[0].blend.alphaBlend, 1u);
    EXPECT_FLOAT_EQ(records[0].vertices[0].x, 8.0f);
    EXPECT_EQ(records[0].texture.get(), m_file->GetBitmapEntry(0).GetTexture().get());
}

TEST_F(SpriteImmediateTest, DrawWithColourCoversTheCanvas)
{
    Ostrel::ref_ptr<CBitmap> texel = new CBitmap;
    texel->Create(1, 1);
    STextureDescription description;
    description.image = texel;
    description.name = "texel";
    const Ostrel::ref_ptr<CTexture> texture = new CTexture(m_graphics->CreateHardwareTexture(description), nullptr);
    const std::unique_ptr<CSprite> fade = CreateTextureSprite(*texture);
    EXPECT_EQ(&fade->GetGraphics(), m_graphics.get());
    EXPECT_EQ(fade->GetDefaultItem().texture.get(), texture.get());
    int width = 0;
    int height = 0;
    fade->GetFrameSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    StartRecording();
    fade->DrawWithColour(CColor(0x80102030u));
    ASSERT_EQ(CallsStartingWith("DrawPrimitives").size(), 1u);
    EXPECT_EQ(CallsStartingWith("gSwitch"), std::vector<std::string>{"gSwitch(3, 1)"});
    EXPECT_EQ(CallsStartingWith("SetBlendFactors"), std::vector<std::string>{"SetBlendFactors(5, 6, 0)"});
    const std::vector<SSpriteVertex> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 4u);
    ExpectCorners(drawn.data(), Box(0, 0, kViewWidth, kViewHeight, 0, 0, 1, 1), "fade");
    EXPECT_EQ(drawn[0].color, 0x80102030u);
}

TEST_F(SpriteImmediateTest, ATextureWithoutItsHardwareTextureMakesNoSprite)
{
    CTexture givenBack(nullptr, nullptr);
    EXPECT_THROW(CreateTextureSprite(givenBack), Ostrel::CException);
}

TEST_F(SpriteImmediateTest, ExpansionWithoutABatchDrawsEachTileAtOnce)
{
    CSprite& tile = Sprite("tile");
    CSpriteDrawItem item = tile.GetDefaultItem();
    item.x = 40.0f;
    item.y = 20.0f;
    item.width = 16.0f;
    item.height = 8.0f;
    item.flags = SpriteTileX | SpriteBlendAlpha;
    StartRecording();
    tile.DrawItem(nullptr, item);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    ASSERT_EQ(m_graphics->GetDraws().size(), 2u);
    const std::vector<SSpriteVertex> drawn = DrawnVertices();
    ExpectCorners(&drawn[0], Box(40, 20, 48, 28, 16 * kTexelU, 0, 24 * kTexelU, 8 * kTexelV), "first tile");
    ExpectCorners(&drawn[4], Box(48, 20, 56, 28, 16 * kTexelU, 0, 24 * kTexelU, 8 * kTexelV), "second tile");
}

// The transformed draw is the batch's centred item drawn at once: the same corners, alpha blending
// when the sprite sets none, and a frame of pieces drawn piece by piece.
TEST_F(SpriteImmediateTest, TransformedDrawIsTheCentredItemDrawnAtOnce)
{
    CSprite& block = Sprite("block");
    const CColor half(0x80FFFFFFu);
    StartRecording();
    ASSERT_EQ(block.GetDefaultItem().flags & kSpriteBlendMask, 0u);
    DrawSpriteTransformed(block, 100.0f, 50.0f, 0.5f, 2.0f, 1.5f, half);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    EXPECT_EQ(CallsStartingWith("SetBlendFactors"), std::vector<std::string>{"SetBlendFactors(5, 6, 0)"});
    const std::vector<SSpriteVertex> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 4u);

    m_graphics->ClearRecord();
    {
        CSpriteBatch batch(*m_graphics, false);
        batch.AddSpriteTransformed(&block, {100.0f, 50.0f}, 0.5f, 2.0f, 1.5f, {0.0f, 0.0f}, 0.0f, 0.0f, 16.0f, 8.0f,
                                   half, SpriteBlendAlpha);
    }
    const std::vector<SSpriteVertex> batched = DrawnVertices();
    ASSERT_EQ(batched.size(), 4u);
    for (size_t corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(drawn[corner].x, batched[corner].x, 1e-3f) << corner;
        EXPECT_NEAR(drawn[corner].y, batched[corner].y, 1e-3f) << corner;
        EXPECT_EQ(drawn[corner].color, 0x80FFFFFFu) << corner;
    }
    // The sprite's own item is left as it was.
    EXPECT_EQ(block.GetDefaultItem().centred, 0);
    EXPECT_EQ(block.GetDefaultItem().colors[0].value, 0xFFFFFFFFu);

    // An additive sprite keeps its blending.
    m_graphics->ClearRecord();
    block.GetDefaultItem().flags = SpriteBlendAdditive;
    DrawSpriteTransformed(block, 100.0f, 50.0f, 0.0f, 1.0f, 1.0f, half);
    EXPECT_EQ(CallsStartingWith("SetBlendFactors"), std::vector<std::string>{"SetBlendFactors(2, 2, 0)"});
    block.GetDefaultItem().flags = 0;

    m_graphics->ClearRecord();
    DrawSpriteTransformed(Sprite("pair"), 100.0f, 50.0f, 0.0f, 1.0f, 1.0f, half);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    EXPECT_EQ(CallsStartingWith("DrawPrimitives").size(), 2u);
}

} // namespace

// Composite items of a real sprite sheet expanded into one item per piece and tile: tiling with
// scroll, crops, fill items, mirrored and centred pieces, the bound the view sets on tiling, and
// items placed by AddSpriteTransformed.
#include "SpriteDrawFixture.h"

#include <cmath>
#include <utility>

#include "engine/graphics/SpriteBatch.h"

using namespace SprTest;
using namespace Ostrel::Graphics;
using Ostrel::CColor;
using Ostrel::CMatrix23;

namespace {

class SpriteExpandTest : public CSpriteSheetTest {
protected:
    // The item of the 8 x 8 "tile" sprite at (40, 20) with a box and flags.
    CSpriteDrawItem TileItem(float width, float height, uint32_t flags)
    {
        CSpriteDrawItem item = Sprite("tile").GetDefaultItem();
        item.x = 40.0f;
        item.y = 20.0f;
        item.width = width;
        item.height = height;
        item.flags = flags | SpriteBlendAlpha;
        return item;
    }

    // Expands the item into a batch, flushes it and answers the quads drawn.
    std::vector<SSpriteVertex> ExpandAndDraw(CSprite& sprite, const CSpriteDrawItem& item, float offsetX = 0.0f)
    {
        StartRecording();
        CSpriteBatch batch(*m_graphics, false);
        batch.SetOffset(offsetX, 0.0f);
        sprite.DrawItem(batch, item);
        m_queued = m_graphics->GetQueuedSpriteCount();
        batch.Flush(false);
        return DrawnVertices();
    }

    int m_queued = 0;
};

constexpr float kTileU0 = 16 * kTexelU;
constexpr float kTileU1 = 24 * kTexelU;
constexpr float kTileV1 = 8 * kTexelV;

TEST_F(SpriteExpandTest, TilingScrollsAndCutsTheOuterTiles)
{
    CSprite& tile = Sprite("tile");
    std::vector<SSpriteVertex> drawn = ExpandAndDraw(tile, TileItem(16, 8, SpriteTileX));
    ASSERT_EQ(drawn.size(), 8u);
    ExpectCorners(&drawn[0], Box(40, 20, 48, 28, kTileU0, 0, kTileU1, kTileV1), "first of two");
    ExpectCorners(&drawn[4], Box(48, 20, 56, 28, kTileU0, 0, kTileU1, kTileV1), "second of two");

    // A quarter frame of scroll: three tiles, cut on the left of the first and the right of the last.
    CSpriteDrawItem scrolled = TileItem(16, 8, SpriteTileX);
    scrolled.sourceX = 2.0f;
    drawn = ExpandAndDraw(tile, scrolled);
    ASSERT_EQ(drawn.size(), 12u);
    ExpectCorners(&drawn[0], Box(40, 20, 46, 28, 18 * kTexelU, 0, kTileU1, kTileV1), "cut left");
    ExpectCorners(&drawn[4], Box(46, 20, 54, 28, kTileU0, 0, kTileU1, kTileV1), "whole");
    ExpectCorners(&drawn[8], Box(54, 20, 56, 28, kTileU0, 0, 18 * kTexelU, kTileV1), "cut right");

    // Scrolling by a negative offset lands on the same tiles as its positive remainder.
    scrolled.sourceX = -6.0f;
    EXPECT_TRUE(SameBytes(ExpandAndDraw(tile, scrolled), drawn));
}

TEST_F(SpriteExpandTest, HomeTileOnlyCropsOrShowsTheFrameOnce)
{
    CSprite& tile = Sprite("tile");
    std::vector<SSpriteVertex> drawn = ExpandAndDraw(tile, TileItem(5, 3, SpriteFrameMode1));
    ASSERT_EQ(drawn.size(), 4u);
    ExpectCorners(drawn.data(), Box(40, 20, 45, 23, kTileU0, 0, 21 * kTexelU, 3 * kTexelV), "crop");

    drawn = ExpandAndDraw(tile, TileItem(20, 20, SpriteFrameMode1 | SpriteTileX | SpriteTileY));
    ASSERT_EQ(drawn.size(), 4u);
    ExpectCorners(drawn.data(), Box(40, 20, 48, 28, kTileU0, 0, kTileU1, kTileV1), "once");
}

TEST_F(SpriteExpandTest, FillItemsDrawPlainQuadsBesideTheHomeTile)
{
    CSprite& tile = Sprite("tile");
    CSpriteDrawItem item = TileItem(20, 8, SpriteFrameMode2 | SpriteTileX);
    item.SetColor(CColor(0xFF336699u));
    const std::vector<SSpriteVertex> drawn = ExpandAndDraw(tile, item);
    ASSERT_EQ(m_queued, 3);
    ASSERT_EQ(drawn.size(), 12u);
    ExpectCorners(&drawn[0], Box(40, 20, 48, 28, kTileU0, 0, kTileU1, kTileV1), "home");
    ExpectCorners(&drawn[4], Box(48, 20, 56, 28, 0, 0, 1, 1), "fill");
    ExpectCorners(&drawn[8], Box(56, 20, 60, 28, 0, 0, 1, 1), "narrow fill");
    EXPECT_EQ(drawn[8].color, 0xFF336699u);
    // The fill quads draw without a texture.
    const std::vector<std::string> binds = CallsStartingWith("SetTextures");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1], "SetTextures(0, null)");
    // Without an explicit box nothing is filled: the tile left of the home tile keeps its texture.
    CSpriteDrawItem natural = TileItem(-1, -1, SpriteFrameMode2 | SpriteTileX);
    natural.sourceX = 2.0f;
    const std::vector<SSpriteVertex> unfilled = ExpandAndDraw(tile, natural);
    ASSERT_EQ(unfilled.size(), 8u);
    ExpectCorners(unfilled.data(), Box(40, 20, 46, 28, 18 * kTexelU, 0, kTileU1, kTileV1), "not filled");
    EXPECT_EQ(CallsStartingWith("SetTextures").size(), 1u);
}

// A frame without width or height has nothing to tile: tiling it must neither loop nor divide by
// its size, and draws nothing, whatever the box.
TEST_F(SpriteExpandTest, ZeroSizeFramesExpandToNothing)
{
    SprTool::SDocument document = MakeSheetDocument();
    document.sprites = {OneFrameSprite("flat", 0, 8, {Piece(16, 0, 24, 8, 0, 0, 1)}),
                        OneFrameSprite("thin", 8, 0, {Piece(16, 0, 24, 8, 0, 0, 1)})};
    WriteDocument("flat.spr", document);
    const Ostrel::ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileNow("flat.spr");
    for (const char* name : {"flat", "thin"}) {
        CSprite& sprite = *file->GetSprite(name, true);
        for (const uint32_t flags : {0u, static_cast<uint32_t>(SpriteTileX | SpriteTileY),
                                     static_cast<uint32_t>(SpriteFrameMode2 | SpriteTileX | SpriteTileY)}) {
            CSpriteDrawItem item = sprite.GetDefaultItem();
            item.width = 64.0f;
            item.height = 64.0f;
            item.sourceX = 3.0f;
            item.flags = flags | SpriteBlendAlpha;
            EXPECT_TRUE(ExpandAndDraw(sprite, item).empty()) << name << " " << flags;
            EXPECT_EQ(m_queued, 0) << name << " " << flags;
        }
    }
}

TEST_F(SpriteExpandTest, PiecesMirrorAndCentreAsOneFrame)
{
    CSprite& pair = Sprite("pair");
    CSpriteDrawItem mirrored = pair.GetDefaultItem();
    mirrored.x = 40.0f;
    mirrored.y = 20.0f;
    mirrored.flags = SpriteMirrorX;
    std::vector<SSpriteVertex> drawn = ExpandAndDraw(pair, mirrored);
    ASSERT_EQ(drawn.size(), 8u);
    ExpectCorners(&drawn[0], Box(48, 20, 56, 28, 8 * kTexelU, 8 * kTexelV, 0, 1), "left piece on the right");
    ExpectCorners(&drawn[4], Box(40, 20, 48, 28, 16 * kTexelU, 8 * kTexelV, 8 * kTexelU, 1), "right piece on the left");

    CSpriteDrawItem centred = pair.GetDefaultItem();
    centred.x = 100.0f;
    centred.y = 100.0f;
    centred.centred = 1;
    drawn = ExpandAndDraw(pair, centred);
    ASSERT_EQ(drawn.size(), 8u);
    ExpectCorners(&drawn[0], Box(92, 96, 100, 104, 0, 8 * kTexelV, 8 * kTexelU, 1), "centred left");
    ExpectCorners(&drawn[4], Box(100, 96, 108, 104, 8 * kTexelU, 8 * kTexelV, 16 * kTexelU, 1), "centred right");

    // A quarter turn about the centre stacks the pieces: the left one ends on top.
    centred.angle = static_cast<float>(M_PI / 2);
    drawn = ExpandAndDraw(pair, centred);
    ASSERT_EQ(drawn.size(), 8u);
    const auto centreOf = [](const SSpriteVertex* quad) {
        return std::pair<float, float>((quad[0].x + quad[2].x) / 2, (quad[0].y + quad[2].y) / 2);
    };
    EXPECT_NEAR(centreOf(&drawn[0]).first, 100.0f, 1e-4);
    EXPECT_NEAR(centreOf(&drawn[0]).second, 96.0f, 1e-4);
    EXPECT_NEAR(centreOf(&drawn[4]).second, 104.0f, 1e-4);
}

TEST_F(SpriteExpandTest, TilingStopsAtTheView)
{
    CSprite& tile = Sprite("tile");
    CSpriteDrawItem endless = TileItem(1.0e9f, 1.0e9f, SpriteTileX | SpriteTileY);
    endless.x = 0.0f;
    endless.y = 0.0f;
    endless.sourceX = 1.0e9f + 3.0f;
    // 41 columns from 0 to 320 and 31 rows from 0 to 240 touch the 320 x 240 view.
    EXPECT_EQ(ExpandAndDraw(tile, endless).size(), 41u * 31u * 4u);

    CSpriteDrawItem row = TileItem(1.0e9f, 8, SpriteTileX);
    row.x = 0.0f;
    EXPECT_EQ(ExpandAndDraw(tile, row).size(), 41u * 4u);
    EXPECT_LT(m_queued, 50);
    // The batch offset moves the view over the row, which now also has a tile touching the left edge.
    row.x = -2000.0f;
    EXPECT_EQ(ExpandAndDraw(tile, row, 1000.0f).size(), 42u * 4u);

    // Zoomed out to half size the view covers twice as many tiles.
    CMatrix23 half;
    half.m[0][0] = 0.5f;
    half.m[1][1] = 0.5f;
    m_graphics->SetTransform(half);
    row.x = 0.0f;
    EXPECT_EQ(ExpandAndDraw(tile, row, 0.0f).size(), 81u * 4u);
    m_graphics->SetTransform(CMatrix23{{{1, 0, 0}, {0, 1, 0}}});

    // Tiles far below a pixel are bounded by the view's size, not by the box.
    row.scaleX = 1.0e-6f;
    const size_t tiny = ExpandAndDraw(tile, row).size() / 4;
    EXPECT_GT(tiny, 0u);
    EXPECT_LE(tiny, 2u * (kViewWidth + kViewHeight) + 64u);

    // Nothing of a row wholly outside the view is expanded.
    row.scaleX = 1.0f;
    row.y = 1000.0f;
    EXPECT_TRUE(ExpandAndDraw(tile, row).empty());
    EXPECT_EQ(m_queued, 0);
}

TEST_F(SpriteExpandTest, AddSpriteTransformedPlacesTheItemByItsCentre)
{
    CSprite& block = Sprite("block");
    StartRecording();
    CSpriteBatch batch(*m_graphics, false);
    batch.AddSpriteTransformed(&block, {100.0f, 50.0f}, 0.25f, 2.0f, 3.0f, {1.0f, -1.0f}, 0.0f, 0.0f, -1.0f, -1.0f,
                               CColor(0x80FFFFFFu), SpriteMirrorY);
    ASSERT_EQ(m_graphics->GetQueuedSpriteCount(), 1);
    const CSpriteDrawItem& queued = m_graphics->GetQueuedSprite(0);
    EXPECT_EQ(queued.sprite, &block);
    EXPECT_EQ(queued.centred, 1);
    EXPECT_EQ(queued.x, 100.0f);
    EXPECT_EQ(queued.angle, 0.25f);
    EXPECT_EQ(queued.scaleY, 3.0f);
    EXPECT_EQ(queued.pivotY, -1.0f);
    EXPECT_EQ(queued.flags, SpriteMirrorY | SpriteBlendAlpha);
    for (const CColor& corner : queued.colors) {
        EXPECT_EQ(corner.value, 0x80FFFFFFu);
    }

    // A tiled item is expanded as it is committed.
    batch.AddSpriteTransformed(&Sprite("tile"), {40.0f, 20.0f}, 0.0f, 1.0f, 1.0f, {0.0f, 0.0f}, 0.0f, 0.0f, 24.0f,
                               8.0f, CColor(0xFFFFFFFFu), SpriteTileX);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 4);
    batch.Flush(false);
    EXPECT_EQ(DrawnVertices().size(), 16u);
}

} // namespace

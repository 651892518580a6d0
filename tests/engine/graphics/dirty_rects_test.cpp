#include <gtest/gtest.h>

#include <limits>

#include "GraphicsTestSupport.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/FrameCompare.h"

namespace Ostrel::Graphics::Testing {
namespace {

CSpriteRenderingContextWithHashValue MakeQuad(float left, float top, float right, float bottom,
                                              uint32_t color = 0xFFFFFFFFu)
{
    CSpriteRenderingContextWithHashValue record;
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner) {
        record.vertices[corner].x = corners[corner][0];
        record.vertices[corner].y = corners[corner][1];
        record.vertices[corner].color = color;
        record.vertices[corner].u = uv[corner][0];
        record.vertices[corner].v = uv[corner][1];
    }
    record.blend = SQuadBlendState{BlendSrcAlpha, BlendInvSrcAlpha, 1};
    return record;
}

class DirtyRectsTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    // One frame of the given quads, compared with the last; the draw record holds its redraw.
    void RunFrame(CFrameCompare& compare, const std::vector<CSpriteRenderingContextWithHashValue>& quads)
    {
        compare.ClearDirtyMap();
        for (const CSpriteRenderingContextWithHashValue& quad : quads) {
            m_graphics.GetBufferedSpritesContainer()->AddRecord(quad);
        }
        m_graphics.ClearRecord();
        compare.FinishFrameDirtyRects();
    }

    std::vector<std::vector<SSpriteVertex>> DrawnVertices() const
    {
        std::vector<std::vector<SSpriteVertex>> drawn;
        for (const CRecordingGraphics::SDraw& draw : m_graphics.GetDraws()) {
            drawn.push_back(VerticesOf(draw.vertexBytes));
        }
        return drawn;
    }
};

TEST_F(DirtyRectsTest, HashMixesSixteenByteBlocksOfAnExplicitZeroFilledKey)
{
    CFrameRecordKey key{};
    key[0] = 1;
    // Eight blocks, each rotating right by 21: 168 bits in all, 8 modulo 32.
    EXPECT_EQ(HashFrameRecordKey(key), 0x01000000u);

    const CSpriteRenderingContextWithHashValue quad = MakeQuad(0, 0, 10, 10);
    const CFrameRecordKey built = MakeFrameRecordKey(quad);
    EXPECT_EQ(built[26], static_cast<uint32_t>(BlendSrcAlpha));
    EXPECT_EQ(built[28], 1u);
    for (size_t word = 29; word < built.size(); ++word) {
        EXPECT_EQ(built[word], 0u);
    }

    const ref_ptr<CTexture> texture = MakeTexture();
    CSpriteRenderingContextWithHashValue textured = quad;
    textured.texture = texture;
    CBufferedSpritesContainer container;
    container.AddRecord(quad);
    container.AddRecord(quad);
    EXPECT_EQ(container.GetRecords().size(), 2u);
    CSpriteRenderingContextWithHashValue probe = quad;
    probe.hash = HashFrameRecordKey(MakeFrameRecordKey(probe));
    EXPECT_TRUE(container.Contains(probe));
    textured.hash = HashFrameRecordKey(MakeFrameRecordKey(textured));
    EXPECT_FALSE(container.Contains(textured));
}

TEST_F(DirtyRectsTest, CellsIncludeTheRightAndBottomEdgeCellAndClampFarVertices)
{
    CDirtyRects tracker(m_graphics);
    ASSERT_EQ(tracker.GetColumns(), 16);
    ASSERT_EQ(tracker.GetRows(), 16);
    SCellRect cells;
    ASSERT_TRUE(tracker.GetRecordCells(MakeQuad(0, 0, 64, 10), cells));
    EXPECT_EQ(cells.left, 0);
    EXPECT_EQ(cells.right, 1);
    EXPECT_EQ(cells.top, 0);
    EXPECT_EQ(cells.bottom, 1);

    const float huge = std::numeric_limits<float>::max();
    ASSERT_TRUE(tracker.GetRecordCells(MakeQuad(-huge, 100, huge, 200), cells));
    EXPECT_EQ(cells.left, 0);
    EXPECT_EQ(cells.right, 15);
    EXPECT_FALSE(tracker.GetRecordCells(MakeQuad(2000, 0, huge, 10), cells));
    EXPECT_FALSE(tracker.GetRecordCells(MakeQuad(std::numeric_limits<float>::quiet_NaN(), 0, 10, 10), cells));
    // The edge cell counts: a quad ending at -1 still touches column 0, one ending at -65 does not.
    EXPECT_TRUE(tracker.GetRecordCells(MakeQuad(-100, 10, -1, 20), cells));
    EXPECT_FALSE(tracker.GetRecordCells(MakeQuad(-200, 10, -65, 20), cells));
}

TEST_F(DirtyRectsTest, ExtractRectanglesTakesTheLargestFirstAndTheTopRowOnATie)
{
    CDirtyRects tracker(m_graphics);
    tracker.MarkCells(SCellRect{0, 1, 0, 0});
    tracker.MarkCells(SCellRect{0, 0, 1, 1});
    std::vector<SPixelRect> rectangles;
    tracker.ExtractRectangles(SCellRect{0, 15, 0, 15}, rectangles);
    const std::vector<SPixelRect> expected = {{0, 128, 0, 48}, {0, 64, 48, 96}};
    EXPECT_EQ(rectangles, expected);

    rectangles.clear();
    tracker.MarkCells(SCellRect{3, 6, 2, 4});
    tracker.ExtractRectangles(SCellRect{2, 8, 1, 5}, rectangles);
    EXPECT_EQ(rectangles, (std::vector<SPixelRect>{{192, 448, 96, 240}}));
}

TEST_F(DirtyRectsTest, RowRectanglesCoverExactlyTheMarkedCellsOnceAndJoinRowsWhoseSpansAgree)
{
    const struct {
        const char* name;
        std::vector<SCellRect> marks;
        size_t rectangles;
    } kCases[] = {
        {"nothing marked", {}, 0},
        {"one block", {{2, 5, 1, 3}}, 1},
        {"a block at the grid's far corner", {{12, 15, 14, 15}}, 1},
        {"an L", {{0, 3, 0, 0}, {0, 0, 1, 4}}, 2},
        {"two blocks side by side in the same rows", {{0, 1, 2, 4}, {4, 6, 2, 4}}, 2},
        {"overlapping blocks", {{1, 4, 1, 4}, {3, 6, 3, 6}}, 3},
        {"a ring", {{2, 6, 2, 2}, {2, 2, 3, 5}, {6, 6, 3, 5}, {2, 6, 6, 6}}, 4},
    };
    for (const auto& [name, marks, rectangleCount] : kCases) {
        SCOPED_TRACE(name);
        CDirtyRects tracker(m_graphics, 8, 8);
        tracker.Resize(128, 128);
        for (const SCellRect& mark : marks) {
            tracker.MarkCells(mark);
        }
        std::vector<SPixelRect> rectangles;
        tracker.ExtractRowRectangles(rectangles);
        EXPECT_EQ(rectangles.size(), rectangleCount);
        std::vector<int> covered(static_cast<size_t>(tracker.GetColumns() * tracker.GetRows()), 0);
        for (const SPixelRect& rectangle : rectangles) {
            ASSERT_EQ(rectangle.left % 8, 0);
            ASSERT_EQ(rectangle.bottom % 8, 0);
            for (int row = rectangle.top / 8; row < rectangle.bottom / 8; ++row) {
                for (int column = rectangle.left / 8; column < rectangle.right / 8; ++column) {
                    ++covered[static_cast<size_t>(row * tracker.GetColumns() + column)];
                }
            }
        }
        for (int row = 0; row < tracker.GetRows(); ++row) {
            for (int column = 0; column < tracker.GetColumns(); ++column) {
                EXPECT_EQ(covered[static_cast<size_t>(row * tracker.GetColumns() + column)],
                          tracker.IsMarked(column, row) ? 1 : 0)
                    << "cell " << column << ", " << row;
            }
        }
    }
}

TEST_F(DirtyRectsTest, ResizeMakesAFreshGridWithNothingMarked)
{
    CDirtyRects tracker(m_graphics);
    tracker.MarkRect(0, 1000, 0, 700);
    tracker.Resize(640, 480);
    EXPECT_EQ(tracker.GetColumns(), 10);
    EXPECT_EQ(tracker.GetRows(), 10);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            EXPECT_FALSE(tracker.IsMarked(column, row));
        }
    }
}

TEST_F(DirtyRectsTest, IdenticalFrameMarksAndRedrawsNothing)
{
    CFrameCompare compare(m_graphics);
    const std::vector<CSpriteRenderingContextWithHashValue> frame = {MakeQuad(10, 10, 50, 40),
                                                                     MakeQuad(300, 200, 400, 260)};
    RunFrame(compare, frame);
    EXPECT_EQ(m_graphics.GetDraws().size(), 2u);
    RunFrame(compare, frame);
    EXPECT_TRUE(m_graphics.GetDraws().empty());
    SCellRect everything{0, 15, 0, 15};
    EXPECT_FALSE(compare.GetDirtyRects()->HasMarkedCell(everything));
}

// In a flip chain the back buffer holds the frame before last: with the three-frame rotation each
// frame is compared with that one.
TEST_F(DirtyRectsTest, TheThreeFrameRotationComparesWithTheFrameBeforeLast)
{
    const std::vector<CSpriteRenderingContextWithHashValue> first = {MakeQuad(10, 10, 50, 40)};
    const std::vector<CSpriteRenderingContextWithHashValue> second = {MakeQuad(300, 200, 400, 260)};
    for (const bool threeFrames : {false, true}) {
        SCOPED_TRACE(threeFrames);
        m_graphics.SetThreeFrameRotation(threeFrames);
        CFrameCompare compare(m_graphics);
        RunFrame(compare, first);
        RunFrame(compare, second);
        RunFrame(compare, first);
        EXPECT_EQ(m_graphics.GetDraws().empty(), threeFrames);
    }
}

TEST_F(DirtyRectsTest, MovedSpriteRedrawsItsOldAndNewCellsWithEveryQuadThereInDrawOrder)
{
    CFrameCompare compare(m_graphics);
    const CSpriteRenderingContextWithHashValue background = MakeQuad(0, 0, 1024, 768, 0xFF102030u);
    const CSpriteRenderingContextWithHashValue far = MakeQuad(700, 500, 720, 520);
    const CSpriteRenderingContextWithHashValue above = MakeQuad(120, 100, 135, 110, 0xFF0000FFu);
    RunFrame(compare, {background, MakeQuad(130, 100, 140, 110), far, above});
    RunFrame(compare, {background, MakeQuad(131, 100, 141, 110), far, above});

    // Old and new position share the cells of columns 2 to 3 and rows 2 to 3.
    const CDirtyRects& tracker = *compare.GetDirtyRects();
    EXPECT_TRUE(tracker.IsMarked(2, 2));
    EXPECT_TRUE(tracker.IsMarked(3, 3));
    EXPECT_FALSE(tracker.IsMarked(1, 2));
    EXPECT_FALSE(tracker.IsMarked(11, 10));

    const std::vector<std::vector<SSpriteVertex>> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 3u);
    // The background, cut to the marked rectangle, with its texture coordinates cut along.
    EXPECT_EQ(drawn[0][0].x, 128.0f);
    EXPECT_EQ(drawn[0][0].y, 96.0f);
    EXPECT_EQ(drawn[0][2].x, 256.0f);
    EXPECT_EQ(drawn[0][2].y, 192.0f);
    EXPECT_FLOAT_EQ(drawn[0][0].u, 128.0f / 1024.0f);
    EXPECT_FLOAT_EQ(drawn[0][2].v, 192.0f / 768.0f);
    EXPECT_EQ(drawn[1][0].x, 131.0f);
    EXPECT_EQ(drawn[2][0].color, 0xFF0000FFu);
    EXPECT_EQ(drawn[2][0].x, 128.0f);
    EXPECT_EQ(drawn[2][1].x, 135.0f);
    EXPECT_EQ(m_graphics.GetDraws()[0].primitiveType, PrimitiveQuadList);
}

TEST_F(DirtyRectsTest, TurnedQuadIsCutToTheMarkedRectangleAsTriangles)
{
    CFrameCompare compare(m_graphics);
    CSpriteRenderingContextWithHashValue diamond = MakeQuad(0, 0, 0, 0);
    const float corners[4][2] = {{100, 20}, {180, 100}, {100, 180}, {20, 100}};
    for (int corner = 0; corner < 4; ++corner) {
        diamond.vertices[corner].x = corners[corner][0];
        diamond.vertices[corner].y = corners[corner][1];
    }
    RunFrame(compare, {diamond});
    RunFrame(compare, {diamond, MakeQuad(10, 10, 20, 20)});

    ASSERT_FALSE(m_graphics.GetDraws().empty());
    const CRecordingGraphics::SDraw& cut = m_graphics.GetDraws()[0];
    EXPECT_EQ(cut.primitiveType, PrimitiveTriangleList);
    const std::vector<SSpriteVertex> vertices = VerticesOf(cut.vertexBytes);
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices.size() % 3, 0u);
    for (const SSpriteVertex& vertex : vertices) {
        EXPECT_LE(vertex.x, 128.0f + 1e-3f);
        EXPECT_LE(vertex.y, 96.0f + 1e-3f);
    }
}

TEST_F(DirtyRectsTest, AfterAModeChangeEveryQuadOfTheNextFrameIsNew)
{
    CFrameCompare compare(m_graphics);
    const std::vector<CSpriteRenderingContextWithHashValue> frame = {MakeQuad(10, 10, 50, 40),
                                                                     MakeQuad(600, 400, 700, 460)};
    RunFrame(compare, frame);
    m_graphics.EditDisplayMode().gameWidth = 800;
    m_graphics.EditDisplayMode().gameHeight = 600;
    compare.ResetDirtyRects();
    EXPECT_EQ(compare.GetDirtyRects()->GetColumns(), 13);
    RunFrame(compare, frame);
    EXPECT_EQ(m_graphics.GetDraws().size(), 2u);
}

TEST_F(DirtyRectsTest, SpriteBatchQuadsAreComparedAcrossFrames)
{
    CFrameCompare compare(m_graphics);
    const ref_ptr<CTexture> texture = MakeTexture();
    CStubSprite sprite(32.0f, 32.0f, texture);
    for (int frame = 0; frame < 2; ++frame) {
        compare.ClearDirtyMap();
        {
            CSpriteBatch batch(m_graphics, false);
            batch.AddSprite(&sprite, 40, 40, 1.0f, 1.0f, CColor(0xFFFFFFFFu));
        }
        m_graphics.ClearRecord();
        compare.FinishFrameDirtyRects();
        EXPECT_EQ(m_graphics.GetDraws().size(), frame == 0 ? 1u : 0u);
    }
}

TEST_F(DirtyRectsTest, ColourClearBecomesARecordedQuadOverTheGame)
{
    CFrameCompare compare(m_graphics);
    m_graphics.SetClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    int flags = 3;
    compare.FillClearQuad(flags);
    EXPECT_EQ(flags, 2);
    const std::vector<CSpriteRenderingContextWithHashValue>& records =
        m_graphics.GetBufferedSpritesContainer()->GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vertices[2].x, 1024.0f);
    EXPECT_EQ(records[0].vertices[2].y, 768.0f);
    const uint32_t red = m_graphics.HasNativeColorOrder() ? 0xFF0000FFu : 0xFFFF0000u;
    EXPECT_EQ(records[0].vertices[0].color, red);

    int depthOnly = 2;
    compare.FillClearQuad(depthOnly);
    EXPECT_EQ(depthOnly, 2);
    EXPECT_EQ(records.size(), 1u);
}

} // namespace
} // namespace Ostrel::Graphics::Testing

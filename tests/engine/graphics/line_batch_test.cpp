#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

namespace Ostrel::Graphics::Testing {
namespace {

class LineBatchTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    void AddSegment(CPrimitiveBatch& batch, float x0, float y0, float x1, float y1, uint32_t color = 0xFF102030u)
    {
        const float from[3] = {x0, y0, 0.0f};
        const float to[3] = {x1, y1, 0.0f};
        batch.AddSegment(from, CColor(color), to, CColor(color));
    }

    // The vertices of the one line draw of the record.
    std::vector<SLineVertex> DrawnLines() const
    {
        EXPECT_EQ(m_graphics.GetDraws().size(), 1u);
        if (m_graphics.GetDraws().empty()) {
            return {};
        }
        EXPECT_EQ(m_graphics.GetDraws()[0].primitiveType, PrimitiveLineList);
        return LineVerticesOf(m_graphics.GetDraws()[0].vertexBytes);
    }
};

TEST_F(LineBatchTest, The512thSegmentFlushesAllOfThemAtOnce)
{
    CPrimitiveBatch batch(m_graphics);
    for (int segment = 0; segment < 511; ++segment) {
        AddSegment(batch, 0.0f, static_cast<float>(segment), 5.0f, static_cast<float>(segment));
    }
    EXPECT_TRUE(m_graphics.GetDraws().empty());
    AddSegment(batch, 0.0f, 511.0f, 5.0f, 511.0f);
    const std::string vb = LineBufferName();
    EXPECT_EQ(m_graphics.GetCalls(),
              (std::vector<std::string>{"Lock(" + vb + ", 0, 16384, discard)", "Unlock(" + vb + ")",
                                        "DrawPrimitives(2, " + vb + ", 0, 512, null)"}));
    EXPECT_EQ(m_graphics.GetLineBatch().GetQueuedVertexCount(), 0);
}

TEST_F(LineBatchTest, RectOutlineDrawsTopRightBottomLeftInItsColour)
{
    {
        CPrimitiveBatch batch(m_graphics);
        batch.AddRectOutline(10.0f, 10.0f, 20.0f, 30.0f);
    }
    const std::vector<SLineVertex> lines = DrawnLines();
    const float expected[8][2] = {{10, 10}, {20, 10}, {20, 10}, {20, 30}, {20, 30}, {10, 30}, {10, 30}, {10, 10}};
    ASSERT_EQ(lines.size(), 8u);
    for (size_t index = 0; index < 8; ++index) {
        EXPECT_EQ(lines[index].x, expected[index][0]) << index;
        EXPECT_EQ(lines[index].y, expected[index][1]) << index;
        EXPECT_EQ(lines[index].color, kRectOutlineColor);
    }
}

TEST_F(LineBatchTest, FigureModesJoinPointsTheirOwnWay)
{
    struct SCase {
        EFigureMode mode;
        int points;
        size_t segments;
    };
    const SCase cases[] = {
        {FigurePolyline, 4, 3},
        {FigureClosedOutline, 4, 4},
        {FigureSegments, 5, 2},
        {FigureNone, 4, 0},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.mode);
        m_graphics.ClearRecord();
        {
            CPrimitiveBatch batch(m_graphics);
            batch.SetFigureMode(testCase.mode);
            for (int point = 0; point < testCase.points; ++point) {
                batch.AddPoint(static_cast<float>(point), static_cast<float>(point * point), CColor(0xFF000000u));
            }
            batch.ClosePolyline();
        }
        const size_t drawn = m_graphics.GetDraws().empty() ? 0 : m_graphics.GetDraws()[0].vertexBytes.size() / 32;
        EXPECT_EQ(drawn, testCase.segments);
    }
}

TEST_F(LineBatchTest, SeparateSegmentsPairUpConsecutivePoints)
{
    {
        CPrimitiveBatch batch(m_graphics);
        batch.SetFigureMode(FigureSegments);
        for (int point = 0; point < 5; ++point) {
            batch.AddPoint(static_cast<float>(point), 0.0f, CColor(0xFF000000u));
        }
    }
    const std::vector<SLineVertex> lines = DrawnLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].x, 0.0f);
    EXPECT_EQ(lines[1].x, 1.0f);
    EXPECT_EQ(lines[2].x, 2.0f);
    EXPECT_EQ(lines[3].x, 3.0f);
}

TEST_F(LineBatchTest, ClippingCutsSegmentsToTheRectangle)
{
    struct SCase {
        const char* what;
        float from[2];
        float to[2];
        bool drawn;
        float clippedFrom[2];
        float clippedTo[2];
    };
    // The rectangle is x 10..110, y 20..70.
    const SCase cases[] = {
        {"inside", {20, 30}, {40, 50}, true, {20, 30}, {40, 50}},
        {"left of it", {0, 30}, {5, 60}, false, {}, {}},
        {"crossing the left edge", {0, 30}, {20, 30}, true, {10, 30}, {20, 30}},
        {"crossing top and bottom", {50, 0}, {50, 100}, true, {50, 20}, {50, 70}},
        {"diagonal through", {0, 20}, {100, 70}, true, {10, 25}, {100, 70}},
        {"past the top-left corner", {0, 25}, {15, 10}, false, {}, {}},
        {"past the bottom-right corner", {105, 80}, {120, 65}, false, {}, {}},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        m_graphics.ClearRecord();
        {
            CPrimitiveBatch batch(m_graphics);
            batch.SetClip(true);
            batch.SetClipRect(10.0f, 20.0f, 100.0f, 50.0f);
            batch.SetOffset(1000.0f, 2000.0f, 0.0f);
            AddSegment(batch, testCase.from[0], testCase.from[1], testCase.to[0], testCase.to[1]);
        }
        ASSERT_EQ(!m_graphics.GetDraws().empty(), testCase.drawn);
        if (!testCase.drawn) {
            EXPECT_EQ(CallsStartingWith(m_graphics, "Lock").size(), 1u);
            continue;
        }
        const std::vector<SLineVertex> lines = DrawnLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_FLOAT_EQ(lines[0].x, testCase.clippedFrom[0] + 1000.0f);
        EXPECT_FLOAT_EQ(lines[0].y, testCase.clippedFrom[1] + 2000.0f);
        EXPECT_FLOAT_EQ(lines[1].x, testCase.clippedTo[0] + 1000.0f);
        EXPECT_FLOAT_EQ(lines[1].y, testCase.clippedTo[1] + 2000.0f);
    }
}

TEST_F(LineBatchTest, GlobalAlphaScalesTheAlphaByteWithinItsRange)
{
    struct SCase {
        float globalAlpha;
        uint32_t alpha;
    };
    const SCase cases[] = {{1.0f, 0xFF}, {0.5f, 0x7F}, {1.5f, 0xFF}, {-0.5f, 0x00}, {0.0f, 0x00}};
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.globalAlpha);
        m_graphics.ClearRecord();
        m_graphics.SetGlobalAlpha(testCase.globalAlpha);
        {
            CPrimitiveBatch batch(m_graphics);
            AddSegment(batch, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF332211u);
        }
        const std::vector<SLineVertex> lines = DrawnLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].color, (testCase.alpha << 24) | 0x332211u);
    }
}

TEST_F(LineBatchTest, ColoursHaveRedAndBlueExchangedWithoutNativeOrder)
{
    m_graphics.SetColorOrderNative(false);
    {
        CPrimitiveBatch batch(m_graphics);
        AddSegment(batch, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF332211u);
    }
    EXPECT_EQ(DrawnLines()[1].color, 0xFF112233u);
}

} // namespace
} // namespace Ostrel::Graphics::Testing

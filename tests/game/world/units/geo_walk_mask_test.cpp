// The cell mask and the path finder's searches for free ground: polygons filled into cells,
// cropped masks ORed back at their offsets, and points and rectangles moved off blocked cells, also
// for inputs far off the map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/BitMask2D.h"

namespace {

using Ostrel::Geometry::CVector3;

CBitMask2D GridMask()
{
    return CBitMask2D(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
}

// Blocks the cells [column, column + width) x [row, row + height).
void BlockCells(CBitMask2D& mask, int column, int row, int width, int height)
{
    for (int y = row; y < row + height; ++y) {
        for (int x = column; x < column + width; ++x) {
            mask.SetCell(x, y);
        }
    }
}

TEST(GeoBitMaskTest, APolygonBlocksItsCornerCellsAndTheCellsWhoseCentresItHolds)
{
    CBitMask2D mask = GridMask();
    // 32..96 x 16..64: the cells of columns 2..5 and rows 1..3 hold their centres inside.
    const std::vector<CVector3> square = {{32, 64, 0}, {96, 64, 0}, {96, 16, 0}, {32, 16, 0}};
    mask.FillPolygon(square);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool inside = column >= 2 && column <= 5 && row >= 1 && row <= 3;
            const bool corner = (column == 2 || column == 6) && (row == 1 || row == 4);
            EXPECT_EQ(mask.IsBlocked(column, row), inside || corner) << column << "," << row;
        }
    }
    EXPECT_EQ(mask.CountBlocked(), 12 + 3);
    // The byte layout: most significant bit first, 24 bytes a row.
    EXPECT_EQ(mask.GetData()[24 * 1 + 0], 0x3E);
}

TEST(GeoBitMaskTest, PolygonsFarOffTheMapOrNotANumberBlockOnlyCellsOfTheGrid)
{
    const float huge = 3.0e38f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<CVector3>> polygons = {
        {{-huge, -huge, 0}, {huge, -huge, 0}, {huge, huge, 0}, {-huge, huge, 0}},
        {{nan, 0, 0}, {nan, nan, 0}, {0, nan, 0}},
        {{100000, 100000, 0}, {200000, 100000, 0}, {200000, 200000, 0}},
        {},
    };
    const int expected[] = {CBitMask2D::kGridColumns * CBitMask2D::kGridRows, 0, 0, 0};
    for (size_t index = 0; index < polygons.size(); ++index) {
        CBitMask2D mask = GridMask();
        mask.FillPolygon(polygons[index]);
        EXPECT_EQ(mask.CountBlocked(), expected[index]) << index;
    }
}

TEST(GeoBitMaskTest, ACroppedMaskOrsBackAtItsOffsets)
{
    CBitMask2D mask = GridMask();
    BlockCells(mask, 20, 30, 11, 4);
    mask.SetCell(47, 40);
    CBitMask2D cropped = mask;
    cropped.Crop();
    EXPECT_EQ(cropped.GetByteOffset(), 2);
    EXPECT_EQ(cropped.GetRowOffset(), 30);
    EXPECT_EQ(cropped.GetBytesPerRow(), 4);
    EXPECT_EQ(cropped.GetWidth(), 32);
    EXPECT_EQ(cropped.GetRows(), 11);
    CBitMask2D target = GridMask();
    target.OrWith(cropped);
    EXPECT_TRUE(std::equal(target.GetData().begin(), target.GetData().end(), mask.GetData().begin()));

    // A mask without set bits keeps its size and ORs as zeros.
    CBitMask2D empty = GridMask();
    empty.Crop();
    EXPECT_EQ(empty.GetWidth(), CBitMask2D::kGridColumns);
    EXPECT_EQ(empty.GetRows(), CBitMask2D::kGridRows);
    target.OrWith(empty);
    EXPECT_EQ(target.CountBlocked(), mask.CountBlocked());
}

TEST(GeoBitMaskTest, AMaskReachingPastTheGridOrsOnlyWhatFits)
{
    CBitMask2D large(400, 300);
    BlockCells(large, 0, 0, 400, 300);
    CBitMask2D target = GridMask();
    target.OrWith(large);
    EXPECT_EQ(target.CountBlocked(), CBitMask2D::kGridColumns * CBitMask2D::kGridRows);
    // Cells outside a mask count as blocked.
    EXPECT_TRUE(GridMask().IsBlocked(-1, 0));
    EXPECT_TRUE(GridMask().IsBlocked(0, CBitMask2D::kGridRows));
    EXPECT_FALSE(GridMask().IsBlocked(0, 0));
}

class GeoFreePlaceTest : public ::testing::Test {
protected:
    void Block(int column, int row, int width, int height)
    {
        BlockCells(m_mask, column, row, width, height);
        m_finder.CopyGrid(m_mask);
    }

    CBitMask2D m_mask = GridMask();
    CAStarPathFinder m_finder;
};

TEST_F(GeoFreePlaceTest, APointInsideABlockedAreaMovesToItsNearestEdgeCell)
{
    // Cells 10..29 x 10..29 blocked; the point lies in cell (12, 20): the nearest free cell is
    // column 9 of the same row, and the point stays within 7.5 pixels of that cell's centre.
    Block(10, 10, 20, 20);
    float x = 12 * 16 + 3;
    float y = 20 * 16 + 5;
    EXPECT_TRUE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_FLOAT_EQ(x, 9 * 16 + 8 + 7.5f);
    EXPECT_FLOAT_EQ(y, 20 * 16 + 5);
    EXPECT_FALSE(m_finder.IsCellBlocked(static_cast<int>(x / 16), static_cast<int>(y / 16)));

    // A free point stays; a point off the map is clamped first.
    x = 40;
    y = 40;
    EXPECT_TRUE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_EQ(x, 40);
    x = -500;
    y = 1.0e30f;
    EXPECT_TRUE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2032);
    x = std::numeric_limits<float>::quiet_NaN();
    y = 100;
    EXPECT_TRUE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_EQ(x, 0);
}

TEST_F(GeoFreePlaceTest, AGridWithoutFreeCellsLeavesThePointClamped)
{
    Block(0, 0, CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    float x = 5000;
    float y = 100;
    EXPECT_FALSE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_EQ(x, 3056);
    EXPECT_EQ(y, 100);
    KXObjects::SObjectRect rect{100, 100, 140, 140};
    EXPECT_FALSE(m_finder.FindFreeRect(rect));
    EXPECT_EQ(rect, (KXObjects::SObjectRect{100, 100, 140, 140}));
}

TEST_F(GeoFreePlaceTest, ARectangleMovesToTheNearestPlaceWhereAllItsCellsAreFreeKeepingItsSize)
{
    Block(10, 10, 4, 4);
    // Cells 11..12 x 11..12: moved to the first free 2 x 2 position found outward.
    KXObjects::SObjectRect rect{176, 176, 200, 200};
    EXPECT_TRUE(m_finder.FindFreeRect(rect));
    EXPECT_EQ(rect.right - rect.left, 24);
    EXPECT_EQ(rect.bottom - rect.top, 24);
    EXPECT_EQ(rect.left % 16, 0);
    EXPECT_EQ(rect.top % 16, 0);
    EXPECT_FALSE(m_finder.IsRectBlocked(rect.left / 16, rect.top / 16, (rect.right + 8) / 16 - rect.left / 16,
                                        (rect.bottom + 8) / 16 - rect.top / 16));

    // A free rectangle stays as given, also outside the map.
    KXObjects::SObjectRect outside{-100, -40, -20, 10};
    EXPECT_TRUE(m_finder.FindFreeRect(outside));
    EXPECT_EQ(outside, (KXObjects::SObjectRect{-100, -40, -20, 10}));
    KXObjects::SObjectRect extreme{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    m_finder.FindFreeRect(extreme);
}

TEST_F(GeoFreePlaceTest, RectangleTestsAreClippedToTheGrid)
{
    Block(0, 0, 1, 1);
    EXPECT_TRUE(m_finder.IsRectBlocked(-5, -5, 6, 6));
    EXPECT_FALSE(m_finder.IsRectBlocked(1, 0, 1000, 1000));
    EXPECT_FALSE(m_finder.IsRectBlocked(190, 120, INT32_MAX, INT32_MAX));
    EXPECT_FALSE(m_finder.IsRectBlocked(5, 5, 0, 0));
}

} // namespace

// Random position sets: sets made from layers of the map, weighted choice by area, points with a
// clearance in the walk grid, and the defined answers for empty sets, zero weights, missing layers
// and clearances nothing can give.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/world/level/PositionSets.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/BitMask2D.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::Geometry::CPoint;

class GeoPositionSetsTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        m_map = Load("map.place",
                     {GeoTest::Layer(1, "Areas",
                                     {GeoTest::Box("ten", 1, 105, 101, 10, 1), GeoTest::Box("thirty", 2, 215, 101, 30, 1),
                                      GeoTest::Box("sixty", 3, 330, 101, 60, 1)}),
                      GeoTest::Layer(2, "Field", {GeoTest::Outline("square", 4, {{800, 800}, {1000, 800}, {1000, 1000}, {800, 1000}})}),
                      GeoTest::Layer(3, "Flat",
                                     {GeoTest::Outline("a", 5, {{10, 10}, {10, 90}, {10, 40}}),
                                      GeoTest::Outline("b", 6, {{20, 10}, {20, 90}, {20, 40}})}),
                      GeoTest::Layer(4, "Edge", {GeoTest::Box("corner", 7, 3068, 2044, 8, 8)}),
                      GeoTest::Layer(5, "Empty", {})});
        GetPositionSetRandom().Seed(5);
        KXObjects::GetShapeRandom().Seed(6);
    }

    void Block(int column, int row, int width, int height)
    {
        for (int y = row; y < row + height; ++y) {
            for (int x = column; x < column + width; ++x) {
                m_grid.SetCell(x, y);
            }
        }
        m_finder.CopyGrid(m_grid);
    }

    Ostrel::Graphics::PlaceFile::CPlaceFile* m_map = nullptr;
    CBitMask2D m_grid{CBitMask2D::kGridColumns, CBitMask2D::kGridRows};
    CAStarPathFinder m_finder;
};

TEST_F(GeoPositionSetsTest, ALayerBecomesASetWeightedByAreaAndChosenInProportion)
{
    CRandomPosManager manager(m_map, &m_finder);
    CRandomPosManager::SPositionSet& areas = manager.GetPlaceSet("Areas");
    ASSERT_EQ(areas.entries.size(), 3u);
    EXPECT_EQ(areas.entries[0].weight, 10);
    EXPECT_EQ(areas.entries[2].weight, 60);
    EXPECT_EQ(&manager.GetPlaceSet("Areas"), &areas);
    EXPECT_EQ(manager.FindSet("areas"), nullptr);
    std::array<int, 3> counts{};
    for (int draw = 0; draw < 10000; ++draw) {
        ++counts.at(manager.ChooseEntry(areas));
    }
    EXPECT_NEAR(counts[0], 1000, 150);
    EXPECT_NEAR(counts[1], 3000, 250);
    EXPECT_NEAR(counts[2], 6000, 250);

    // A set of one shape draws nothing.
    CRandomPosManager::SPositionSet& field = manager.GetPlaceSet("Field");
    Ostrel::CRandomGenerator before = GetPositionSetRandom();
    EXPECT_EQ(manager.ChooseEntry(field), 0u);
    EXPECT_EQ(before.Next(), GetPositionSetRandom().Next());
}

TEST_F(GeoPositionSetsTest, WeightsThatSumToZeroChooseEvenly)
{
    CRandomPosManager manager(m_map, &m_finder);
    const CRandomPosManager::SPositionSet& flat = manager.GetPlaceSet("Flat");
    ASSERT_EQ(flat.entries.size(), 2u);
    std::array<int, 2> counts{};
    for (int draw = 0; draw < 1000; ++draw) {
        ++counts.at(manager.ChooseEntry(flat));
    }
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
}

TEST_F(GeoPositionSetsTest, MissingLayersAndEmptySetsGiveTheOriginWithAWarning)
{
    OstrelTest::CLogCapture log;
    CRandomPosManager manager(m_map, &m_finder);
    const CRandomPosManager::SPositionSet& missing = manager.GetPlaceSet("NoSuchLayer");
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_EQ(manager.GetPlaceSet("Empty").entries.size(), 0u);
    EXPECT_EQ(manager.GetRandomPosition(missing, 0), (CPoint{0, 0}));
    EXPECT_EQ(manager.GetRandomPosition(missing, 32), (CPoint{0, 0}));
    EXPECT_EQ(manager.GetNearestPosition(missing, 50, 50), (CPoint{0, 0}));
    EXPECT_NE(log.Text().find("WARNING: no layer 'NoSuchLayer'"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("WARNING: the layer 'Empty'"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("WARNING: the position set 'NoSuchLayer' is empty"), std::string::npos) << log.Text();

    // Without a map every set stays empty.
    CRandomPosManager bare(nullptr, nullptr);
    EXPECT_TRUE(bare.GetPlaceSet("Areas").entries.empty());
    // A null name is the set of the empty name.
    EXPECT_EQ(bare.FindSet(nullptr), nullptr);
    CRandomPosManager::SPositionSet* unnamed = &bare.AddSet("");
    EXPECT_EQ(unnamed, bare.FindSet(nullptr));
}

TEST_F(GeoPositionSetsTest, AClearanceKeepsTheCellsAroundThePointFree)
{
    // The square's left half is blocked: every point given with a clearance of 16 has its 3 x 3
    // cells free.
    Block(50, 50, 7, 13);
    CRandomPosManager manager(m_map, &m_finder);
    const CRandomPosManager::SPositionSet& field = manager.GetPlaceSet("Field");
    for (int draw = 0; draw < 50; ++draw) {
        const CPoint point = manager.GetRandomPosition(field, 16);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                EXPECT_FALSE(m_finder.IsCellBlocked(point.x / 16 + dx, point.y / 16 + dy)) << point.x << "," << point.y;
            }
        }
    }
}

TEST_F(GeoPositionSetsTest, AClearanceNothingCanGiveEndsAfterFiveHundredDrawsOnWalkableGround)
{
    OstrelTest::CLogCapture log;
    Block(45, 45, 20, 20);
    CRandomPosManager manager(m_map, &m_finder);
    const CPoint point = manager.GetRandomPosition(manager.GetPlaceSet("Field"), 16);
    EXPECT_FALSE(m_finder.IsCellBlocked(point.x / 16, point.y / 16));
    EXPECT_NE(log.Text().find("WARNING: no point of the position set 'Field' has a clearance of 16 after 500 draws"),
              std::string::npos)
        << log.Text();

    // Cells beyond the grid count as blocked: the map's far corner never has room around it.
    const CRandomPosManager::SPositionSet& edge = manager.GetPlaceSet("Edge");
    const CPoint corner = manager.GetRandomPosition(edge, 16);
    EXPECT_LE(corner.x, 3056);
    EXPECT_LE(corner.y, 2032);
    EXPECT_NE(log.Text().find("position set 'Edge' has a clearance"), std::string::npos) << log.Text();
    manager.GetRandomPosition(edge, INT32_MAX);
}

TEST_F(GeoPositionSetsTest, TheNearestPositionIsThePointItselfInsideAShapeElseAPointOfTheNearestShape)
{
    CRandomPosManager manager(m_map, &m_finder);
    const CRandomPosManager::SPositionSet& areas = manager.GetPlaceSet("Areas");
    EXPECT_EQ(manager.GetNearestPosition(areas, 332, 101), (CPoint{332, 101}));
    const CPoint near = manager.GetNearestPosition(areas, 240, 900);
    EXPECT_TRUE(areas.entries[1].shape.HitTest(near.x, near.y)) << near.x << "," << near.y;
    manager.GetNearestPosition(areas, INT32_MIN, INT32_MAX);
}

} // namespace

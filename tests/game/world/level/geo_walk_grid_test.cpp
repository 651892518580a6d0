// The level's walk grid: the block mask from the map's layer "Block", the rebuild once a frame when
// objects have marked it dirty, the telegram that tells the listener, and what load step 0 makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"

namespace {

using Ostrel::ref_ptr;

// Blocks one rectangle of cells through a cropped mask, as placed objects do.
class CBlocker final : public KXObjects::IGameObject {
public:
    CBlocker(CKXLevel* level, int column, int row) : KXObjects::IGameObject(level), m_column(column), m_row(row) {}

    void MarkPathBlocks(void* walkGrid) override
    {
        CBitMask2D own(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
        own.SetCell(m_column, m_row);
        own.Crop();
        static_cast<CBitMask2D*>(walkGrid)->OrWith(own);
        ++marks;
    }

    int marks = 0;

private:
    int m_column;
    int m_row;
};

class CListener final : public KXObjects::IGameObject {
public:
    using KXObjects::IGameObject::IGameObject;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return true;
    }
    std::vector<int32_t> heard;
};

class GeoWalkGridTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        const float huge = 1.0e30f;
        m_map = Load("LevelMap.place",
                     {GeoTest::Layer(1, "Block",
                                     {GeoTest::Outline("river", 1, {{0, 0}, {160, 0}, {160, 32}, {0, 32}}),
                                      GeoTest::Box("plot", 2, 408, 408, 32, 32),
                                      GeoTest::Outline("flat", 3, {{600, 0}, {600, 500}, {600, 200}}),
                                      GeoTest::Outline("none", 4, {}),
                                      GeoTest::Outline("far", 5, {{-huge, -huge}, {-huge + 1, -huge}, {-huge, -huge + 1}}),
                                      GeoTest::Box("outside", 6, 9000, 9000, 64, 64)}),
                      GeoTest::Layer(2, "VazonDecorPlaces", {GeoTest::Box("vases", 7, 1000, 1000, 100, 100)}),
                      GeoTest::Layer(3, "WormsAppear", {}),
                      // What every frame draws, and where a new game starts.
                      GeoTest::Layer(4, "Terra", {GeoTest::Box("terra", 8, 1536, 1024, 3072, 2048)}),
                      GeoTest::Layer(5, "Waterfall", {}), GeoTest::Layer(6, "AfterAllRender", {}),
                      GeoTest::Layer(7, "Helper",
                                     {GeoTest::Box("StartCameraPosition", 9, 1536, 1024, 1, 1),
                                      GeoTest::Outline("NewGameUnitPlaces", 10, {{2000, 1500}}, false)})});
        m_level.SetLevelMap(m_map);
        m_level.Load(0);
        m_listener = new CListener(&m_level);
        m_listener->Init(&m_level, nullptr, TELEGRAM_LISTNER);
        m_level.AddObject(m_listener);
    }

    void TearDown() override
    {
        m_listener = nullptr;
        GeoTest::CGeoPlaceTest::TearDown();
    }

    ref_ptr<CBlocker> AddBlocker(int column, int row)
    {
        ref_ptr<CBlocker> blocker(new CBlocker(&m_level, column, row));
        blocker->Init(&m_level, nullptr, 0);
        m_level.AddObject(blocker);
        return blocker;
    }

    CKXLevel m_level{nullptr, nullptr};
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_map = nullptr;
    ref_ptr<CListener> m_listener;
};

TEST_F(GeoWalkGridTest, TheBlockLayerBlocksItsOutlinesAndRectanglesOnly)
{
    const CBitMask2D& block = *m_level.GetBlockMask();
    // The river's 10 x 2 cells and their far corners, the plot's 2 x 2 cells and its corners; the
    // flat outline, the outline without points and the objects off the map block nothing.
    EXPECT_TRUE(block.IsBlocked(0, 0));
    EXPECT_TRUE(block.IsBlocked(9, 1));
    EXPECT_TRUE(block.IsBlocked(24, 24));
    EXPECT_FALSE(block.IsBlocked(37, 5));
    std::string plot;
    for (int row = 24; row <= 26; ++row) {
        for (int column = 24; column <= 26; ++column) {
            plot += block.IsBlocked(column, row) ? '#' : '.';
        }
    }
    // The plot's edges run through cell centres: the crossing test counts those on its smaller-y
    // edge inside; the corners are blocked whatever the test says.
    EXPECT_EQ(plot, "###.#.#.#");
    EXPECT_EQ(block.CountBlocked(), (20 + 3) + 6);
    // Until a new game rebuilds it, the path finder sees an empty grid.
    EXPECT_EQ(m_level.GetPathRequests()->GetPathFinder()->GetGrid().CountBlocked(), 0);
    // The two position sets of the level's start are read in load step 0.
    ASSERT_NE(m_level.GetRandomPosManager()->FindSet("VazonDecorPlaces"), nullptr);
    EXPECT_EQ(m_level.GetRandomPosManager()->FindSet("VazonDecorPlaces")->entries.size(), 1u);
    ASSERT_NE(m_level.GetRandomPosManager()->FindSet("WormsAppear"), nullptr);
}

TEST_F(GeoWalkGridTest, ObjectsMarkingTheGridDirtyCauseOneRebuildAtTheEndOfTheFrame)
{
    const ref_ptr<CBlocker> first = AddBlocker(100, 100);
    const ref_ptr<CBlocker> second = AddBlocker(101, 100);
    m_level.MarkWalkGridDirty();
    m_level.MarkWalkGridDirty();
    m_level.SetPaused(true);
    m_level.Update(0.1f, 0.1f);
    EXPECT_EQ(first->marks, 1);
    EXPECT_EQ(second->marks, 1);
    EXPECT_FALSE(m_level.IsWalkGridDirty());
    EXPECT_EQ(m_listener->heard, (std::vector<int32_t>{KXObjects::ETelegramID::WALK_GRID_REBUILT}));
    const CBitMask2D& walk = *m_level.GetWalkGrid();
    EXPECT_EQ(walk.CountBlocked(), m_level.GetBlockMask()->CountBlocked() + 2);
    EXPECT_TRUE(walk.IsBlocked(101, 100));
    const CBitMask2D& finderGrid = m_level.GetPathRequests()->GetPathFinder()->GetGrid();
    EXPECT_TRUE(std::equal(finderGrid.GetData().begin(), finderGrid.GetData().end(), walk.GetData().begin()));

    // A clean grid is not rebuilt.
    m_level.Update(0.1f, 0.1f);
    EXPECT_EQ(first->marks, 1);
    EXPECT_EQ(m_listener->heard.size(), 1u);
}

TEST_F(GeoWalkGridTest, AnObjectAddedAtOnceReachesThePathFinderWithoutARebuild)
{
    m_level.StartNewGame();
    m_listener->heard.clear();
    const ref_ptr<CBlocker> blocker = AddBlocker(150, 20);
    m_level.AddObjectToWalkGrid(blocker.get());
    EXPECT_TRUE(m_level.GetPathRequests()->GetPathFinder()->IsCellBlocked(150, 20));
    EXPECT_TRUE(m_listener->heard.empty());
    // The free-place searches go to the path finder.
    float x = 150 * 16 + 4;
    float y = 20 * 16 + 4;
    EXPECT_TRUE(m_level.FindNearestFreePoint(x, y));
    EXPECT_FALSE(m_level.GetPathRequests()->GetPathFinder()->IsCellBlocked(static_cast<int>(x) / 16,
                                                                          static_cast<int>(y) / 16));
    KXObjects::SObjectRect rect{0, 0, 32, 32};
    EXPECT_TRUE(m_level.FindFreeRect(rect));
    EXPECT_NE(rect.left + rect.top, 0);
}

TEST(GeoWalkGridLevelTest, ALevelWithoutAMapHasAnEmptyGridAndNoRequestsBeforeLoading)
{
    CKXLevel level(nullptr, nullptr);
    EXPECT_EQ(level.FindPathAsync(nullptr, 0, 0, 0), 0);
    float x = 10;
    float y = 10;
    EXPECT_FALSE(level.FindNearestFreePoint(x, y));
    level.RebuildWalkGrid();
    level.Load(0);
    EXPECT_EQ(level.GetBlockMask()->CountBlocked(), 0);
    EXPECT_TRUE(level.GetRandomPosManager()->FindSet("WormsAppear")->entries.empty());
    level.RebuildWalkGrid();
    EXPECT_EQ(level.GetWalkGrid()->CountBlocked(), 0);
}

} // namespace

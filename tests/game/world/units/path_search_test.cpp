// The A* search of the path finder: golden paths on small hand-made maps, the search spread over
// several budgets equal to one in a go, random maps whose way points see each other, the string
// pulling's samples kept inside the grid, inputs that are no numbers or lie off the map, and a
// search after others equal to the same search on a fresh finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/BitMask2D.h"
#include "tests/game/world/units/UnitGeometry.h"

namespace {

using Ostrel::Geometry::CPoint;
using Path = std::vector<CPoint>;
using UnitsTest::Centre;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

CPoint CentrePoint(int column, int row)
{
    return {column * 16 + 8, row * 16 + 8};
}

// The search exactly as written down, on a plain sorted linked list: from the destination's cell
// toward the requester's, the newest first among equal f, an improved open node left in its place.
// Gives the chain of cells from the requester's on, empty without a path, and counts expansions.
std::vector<CPoint> ReferenceChain(const CBitMask2D& mask, CPoint origin, CPoint target, int32_t& expanded)
{
    constexpr int kSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    std::vector<SPathNode> nodes(static_cast<size_t>(CBitMask2D::kGridColumns * CBitMask2D::kGridRows), SPathNode{});
    const auto at = [&](int x, int y) -> SPathNode& { return nodes[static_cast<size_t>(y * CBitMask2D::kGridColumns + x)]; };
    std::list<SPathNode*> open;
    const auto insert = [&](SPathNode& node) {
        auto position = open.begin();
        while (position != open.end() && (*position)->f < node.f) {
            ++position;
        }
        open.insert(position, &node);
        node.flags |= SPathNode::kOpen;
    };
    SPathNode& start = at(origin.x, origin.y);
    start = {0, 0, 0, origin.x, origin.y, origin.x, origin.y, 0};
    start.h = std::abs(origin.x - target.x) + std::abs(origin.y - target.y);
    start.f = start.h;
    insert(start);
    expanded = 0;
    while (!open.empty()) {
        SPathNode& node = *open.front();
        open.pop_front();
        node.flags &= static_cast<uint8_t>(~SPathNode::kOpen);
        if (node.x == target.x && node.y == target.y) {
            std::vector<CPoint> chain{target};
            for (const SPathNode* step = &node; !(step->parentX == step->x && step->parentY == step->y);
                 step = &at(step->parentX, step->parentY)) {
                chain.push_back({step->parentX, step->parentY});
            }
            return chain;
        }
        ++expanded;
        for (const auto& step : kSteps) {
            const int x = node.x + step[0];
            const int y = node.y + step[1];
            if (mask.IsBlocked(x, y)) {
                continue;
            }
            SPathNode& next = at(x, y);
            const int32_t g = node.g + std::abs(step[0]) + std::abs(step[1]);
            if ((next.flags & (SPathNode::kOpen | SPathNode::kClosed)) != 0 && next.g <= g) {
                continue;
            }
            next.x = x;
            next.y = y;
            next.parentX = node.x;
            next.parentY = node.y;
            next.g = g;
            next.h = std::abs(x - target.x) + std::abs(y - target.y);
            next.f = g + next.h;
            next.flags &= static_cast<uint8_t>(~SPathNode::kClosed);
            if ((next.flags & SPathNode::kOpen) == 0) {
                insert(next);
            }
        }
        node.flags |= SPathNode::kClosed;
    }
    return {};
}

class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override { CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget); }
    void TearDown() override { CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget); }

    void Block(int column, int row, int width = 1, int height = 1)
    {
        for (int y = row; y < row + height; ++y) {
            for (int x = column; x < column + width; ++x) {
                m_mask.SetCell(x, y);
            }
        }
        m_finder.CopyGrid(m_mask);
    }

    // Runs a search to its end, a budget at a time; counts the calls it took.
    bool Search(float fromX, float fromY, float toX, float toY, Path& path, int* calls = nullptr)
    {
        CAStarPathFinder::ResetNodeUpdates();
        bool found = m_finder.StartSearch(fromX, fromY, toX, toY, path);
        int count = 1;
        while (m_finder.IsRunning()) {
            EXPECT_LE(CAStarPathFinder::GetNodeUpdates(), CAStarPathFinder::GetNodeBudget() + 8);
            CAStarPathFinder::ResetNodeUpdates();
            found = m_finder.ContinueSearch(path);
            ++count;
        }
        if (calls != nullptr) {
            *calls = count;
        }
        return found;
    }

    CBitMask2D m_mask{CBitMask2D::kGridColumns, CBitMask2D::kGridRows};
    CAStarPathFinder m_finder;
};

TEST_F(PathSearchTest, GoldenPathsOnHandMadeMaps)
{
    struct SCase {
        const char* name;
        std::vector<std::vector<int>> blocks; // column, row, width, height
        float fromX, fromY, toX, toY;
        Path expected;
    };
    const std::vector<SCase> cases = {
        {"same cell", {}, 100, 100, 103, 110, {{100, 100}, {103, 110}}},
        {"open line", {}, Centre(2), Centre(3), Centre(60), Centre(40), {CentrePoint(2, 3), CentrePoint(60, 40)}},
        // A wall of column 5 over rows 2..8 between (2, 5) and (8, 5): the newest of equal nodes
        // first, the search from (8, 5) goes up round the wall's upper end, over (5, 1).
        {"wall",
         {{5, 2, 1, 7}},
         Centre(2),
         Centre(5),
         Centre(8),
         Centre(5),
         {CentrePoint(2, 5), CentrePoint(4, 2), CentrePoint(5, 1), CentrePoint(6, 2), CentrePoint(8, 5)}},
        // An L of walls, column 6 over rows 1..6 and row 6 over columns 1..5, holds (3, 3) in its
        // corner: the way leads out round the L's left end, squeezing past it diagonally.
        {"L-wall",
         {{6, 1, 1, 6}, {1, 6, 5, 1}},
         Centre(3),
         Centre(3),
         Centre(9),
         Centre(9),
         {CentrePoint(3, 3), CentrePoint(0, 6), CentrePoint(1, 7), CentrePoint(9, 9)}},
        // Two blocked cells touching at a corner: the diagonal step between them is taken.
        {"diagonal squeeze",
         {{0, 4, 10, 1}, {11, 4, 10, 1}, {10, 3, 1, 1}, {11, 3, 1, 1}, {10, 5, 1, 1}},
         Centre(10),
         Centre(2),
         Centre(10),
         Centre(8),
         {CentrePoint(10, 2), CentrePoint(9, 3), CentrePoint(10, 4), CentrePoint(9, 5), CentrePoint(10, 8)}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_mask = CBitMask2D(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
        m_finder.CopyGrid(m_mask);
        for (const std::vector<int>& block : test.blocks) {
            Block(block[0], block[1], block[2], block[3]);
        }
        Path path;
        ASSERT_TRUE(Search(test.fromX, test.fromY, test.toX, test.toY, path));
        EXPECT_EQ(path, test.expected);
        EXPECT_EQ(path.front(), m_finder.GetFromPoint());
        EXPECT_EQ(path.back(), m_finder.GetToPoint());
    }
}

TEST_F(PathSearchTest, ASearchSpreadOverManyBudgetsEqualsOneInAGo)
{
    std::mt19937 random(7);
    for (int cell = 0; cell < CBitMask2D::kGridColumns * CBitMask2D::kGridRows / 4; ++cell) {
        Block(static_cast<int>(random() % CBitMask2D::kGridColumns), static_cast<int>(random() % CBitMask2D::kGridRows));
    }
    Path budgeted;
    int calls = 0;
    ASSERT_TRUE(Search(20, 20, 3000, 2000, budgeted, &calls));
    const int32_t expanded = m_finder.GetExpandedNodes();
    EXPECT_GT(calls, 3);

    CAStarPathFinder::SetNodeBudget(std::numeric_limits<int32_t>::max());
    Path whole;
    ASSERT_TRUE(Search(20, 20, 3000, 2000, whole, &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(whole, budgeted);
    EXPECT_EQ(m_finder.GetExpandedNodes(), expanded);
}

TEST_F(PathSearchTest, OnRandomMapsTheSearchFollowsTheSortedListAndEachLegCrossesNoBlockedCell)
{
    CAStarPathFinder::SetNodeBudget(std::numeric_limits<int32_t>::max());
    std::mt19937 random(11);
    int searched = 0;
    for (int map = 0; map < 32; ++map) {
        m_mask = CBitMask2D(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
        const int percent = 5 + map % 4 * 10;
        for (int row = 0; row < CBitMask2D::kGridRows; ++row) {
            for (int column = 0; column < CBitMask2D::kGridColumns; ++column) {
                if (static_cast<int>(random() % 100) < percent) {
                    m_mask.SetCell(column, row);
                }
            }
        }
        m_finder.CopyGrid(m_mask);
        float fromX = static_cast<float>(random() % 3200) - 60.0f;
        float fromY = static_cast<float>(random() % 2100) - 30.0f;
        float toX = static_cast<float>(random() % 3072);
        float toY = static_cast<float>(random() % 2048);
        Path path;
        const bool found = Search(fromX, fromY, toX, toY, path);
        m_finder.FindNearestFreePoint(fromX, fromY);
        m_finder.FindNearestFreePoint(toX, toY);
        // The same nodes in the same order as the search written down on a sorted linked list.
        int32_t expanded = 0;
        const CPoint requesterCell{static_cast<int32_t>(fromX) / 16, static_cast<int32_t>(fromY) / 16};
        const std::vector<CPoint> reference = ReferenceChain(
            m_mask, {static_cast<int32_t>(toX) / 16, static_cast<int32_t>(toY) / 16}, requesterCell, expanded);
        EXPECT_EQ(m_finder.GetExpandedNodes(), expanded) << "map " << map;
        EXPECT_EQ(found, !reference.empty()) << "map " << map;
        if (!found) {
            continue;
        }
        ++searched;
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), (CPoint{static_cast<int32_t>(fromX), static_cast<int32_t>(fromY)}));
        EXPECT_EQ(path.back(), (CPoint{static_cast<int32_t>(toX), static_cast<int32_t>(toY)}));
        // The chain of cells the search found, in walking order, and where each way point lies on it.
        std::vector<CPoint> chain{{path.front().x / 16, path.front().y / 16}};
        for (const SPathNode* node = m_finder.GetNode(chain.back().x, chain.back().y);
             node != nullptr && !(node->parentX == node->x && node->parentY == node->y);
             node = m_finder.GetNode(node->parentX, node->parentY)) {
            chain.push_back({node->parentX, node->parentY});
        }
        ASSERT_EQ(chain.back(), (CPoint{path.back().x / 16, path.back().y / 16}));
        EXPECT_EQ(chain, reference) << "map " << map;
        int32_t previous = 0;
        for (size_t leg = 1; leg < path.size(); ++leg) {
            const CPoint cell{path[leg].x / 16, path[leg].y / 16};
            const auto at = std::find(chain.begin() + previous, chain.end(), cell);
            ASSERT_NE(at, chain.end()) << "map " << map << " leg " << leg;
            const int32_t index = static_cast<int32_t>(at - chain.begin());
            EXPECT_FALSE(m_finder.IsCellBlocked(cell.x, cell.y));
            if (index - previous > 1) {
                EXPECT_TRUE(m_finder.IsStraightWalkable(chain[static_cast<size_t>(previous)], cell, index - previous))
                    << "map " << map << " leg " << leg;
            }
            previous = index;
        }
    }
    EXPECT_GT(searched, 16);
}

TEST_F(PathSearchTest, TheNodeUpdateCounterStopsASearchAfterTheNodeThatReachesTheBudget)
{
    // A destination walled in: the search floods every reachable cell before it gives up.
    Block(100, 60, 5, 1);
    Block(100, 64, 5, 1);
    Block(100, 61, 1, 3);
    Block(104, 61, 1, 3);
    Path path{{1, 2}};
    CAStarPathFinder::ResetNodeUpdates();
    EXPECT_FALSE(m_finder.StartSearch(Centre(5), Centre(5), Centre(102), Centre(62), path));
    EXPECT_FALSE(m_finder.IsRunning());
    EXPECT_EQ(path, (Path{{1, 2}}));
    EXPECT_EQ(m_finder.GetExpandedNodes(), 9);

    CAStarPathFinder::ResetNodeUpdates();
    EXPECT_FALSE(m_finder.StartSearch(Centre(102), Centre(62), Centre(5), Centre(5), path));
    EXPECT_TRUE(m_finder.IsRunning());
    EXPECT_GE(CAStarPathFinder::GetNodeUpdates(), 500);
    EXPECT_LE(CAStarPathFinder::GetNodeUpdates(), 507);
    // A running search refuses a new one.
    EXPECT_FALSE(m_finder.StartSearch(0, 0, 100, 100, path));
    int frames = 1;
    while (m_finder.IsRunning()) {
        CAStarPathFinder::ResetNodeUpdates();
        EXPECT_FALSE(m_finder.ContinueSearch(path));
        EXPECT_LE(CAStarPathFinder::GetNodeUpdates(), 507);
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(path, (Path{{1, 2}}));
}

TEST_F(PathSearchTest, PointsThatAreNoNumbersOrLieOffTheMapStartAtTheMapsCorner)
{
    Path path;
    // Not finite: 0 before clamping (an infinite coordinate does not become the map's far edge).
    ASSERT_TRUE(Search(kInf, kNaN, -kInf, 1.0e30f, path));
    EXPECT_EQ(path.front(), (CPoint{0, 0}));
    EXPECT_EQ(path.back(), (CPoint{0, 2032}));
    ASSERT_TRUE(Search(-400, 5000, 1.0e9f, -3, path));
    EXPECT_EQ(path.front(), (CPoint{0, 2032}));
    EXPECT_EQ(path.back(), (CPoint{3056, 0}));
    // A destination in a blocked area moves to the nearest free cell.
    Block(50, 50, 10, 10);
    ASSERT_TRUE(Search(Centre(20), Centre(55), Centre(52) + 3, Centre(55) - 2, path));
    EXPECT_EQ(path.back(), (CPoint{static_cast<int32_t>(Centre(49) + 7.5f), static_cast<int32_t>(Centre(55) - 2)}));
}

TEST_F(PathSearchTest, SamplesOfALongChainStayInsideTheGrid)
{
    // Summed in single precision over 12595 steps, the samples toward column 191 overshoot into
    // column 192, which is outside the grid.
    EXPECT_TRUE(m_finder.IsStraightWalkable({154, 0}, {191, 0}, 12595));
    Block(170, 0);
    EXPECT_FALSE(m_finder.IsStraightWalkable({154, 0}, {191, 0}, 12595));
    // Inside the grid the samples find what is in the way.
    Block(20, 10);
    EXPECT_FALSE(m_finder.IsStraightWalkable({10, 10}, {30, 10}, 20));
    EXPECT_TRUE(m_finder.IsStraightWalkable({10, 11}, {30, 11}, 20));
    EXPECT_TRUE(m_finder.IsStraightWalkable({10, 10}, {30, 10}, 0));
    EXPECT_TRUE(m_finder.IsStraightWalkable({10, 10}, {30, 10}, -3));
}

// The straight-line test sample by sample as written down, without any shortcut.
bool ReferenceStraightWalkable(const CBitMask2D& mask, CPoint a, CPoint b, int32_t steps)
{
    const float step = 0.2f / static_cast<float>(steps);
    if (!(step > 0.0f) || step >= 1.0f) {
        return true;
    }
    float x = static_cast<float>(a.x);
    float y = static_cast<float>(a.y);
    const float dx = step * static_cast<float>(b.x - a.x);
    const float dy = step * static_cast<float>(b.y - a.y);
    CPoint previous = a;
    for (float parameter = step;;) {
        x += dx;
        y += dy;
        const CPoint cell{std::clamp(static_cast<int32_t>(x + 0.5f), 0, CBitMask2D::kGridColumns - 1),
                          std::clamp(static_cast<int32_t>(y + 0.5f), 0, CBitMask2D::kGridRows - 1)};
        if (!(cell == previous) && mask.IsBlocked(cell.x, cell.y)) {
            return false;
        }
        previous = cell;
        const float grown = parameter + step;
        if (!(grown < 1.0f) || grown == parameter) {
            return true;
        }
        parameter = grown;
    }
}

// The straight-line test answers without sampling where nothing blocked lies within reach of its
// samples: on sparse and dense maps, for short and long chains (whose sums drift), near the edges
// and after the grid changed, it gives the answer of every sample.
TEST_F(PathSearchTest, TheStraightLineTestAgreesWithItsSamples)
{
    // Summed over 250,000 samples, the line from column 120 to 150 ends in column 151.
    Block(151, 7);
    EXPECT_FALSE(m_finder.IsStraightWalkable({120, 7}, {150, 7}, 50000));
    EXPECT_TRUE(m_finder.IsStraightWalkable({120, 7}, {150, 7}, 300));
    EXPECT_TRUE(m_finder.IsStraightWalkable({120, 8}, {150, 8}, 50000));
    std::mt19937 random(5);
    int blockedAnswers = 0;
    int freeAnswers = 0;
    for (const int obstacles : {0, 3, 40, 400, 4000}) {
        for (int cell = 0; cell < obstacles; ++cell) {
            m_mask.SetCell(static_cast<int>(random() % CBitMask2D::kGridColumns),
                           static_cast<int>(random() % CBitMask2D::kGridRows));
        }
        m_finder.CopyGrid(m_mask);
        for (int pair = 0; pair < 400; ++pair) {
            const CPoint a{static_cast<int32_t>(random() % CBitMask2D::kGridColumns),
                           static_cast<int32_t>(random() % CBitMask2D::kGridRows)};
            const int reach = pair % 4 == 0 ? CBitMask2D::kGridColumns : 12;
            const CPoint b{std::clamp(a.x + static_cast<int32_t>(random() % (2 * reach + 1)) - reach, 0,
                                      CBitMask2D::kGridColumns - 1),
                           std::clamp(a.y + static_cast<int32_t>(random() % (2 * reach + 1)) - reach, 0,
                                      CBitMask2D::kGridRows - 1)};
            const int32_t chain = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (const int32_t steps : {1, 2, chain, pair % 10 == 0 ? 12595 : 300}) {
                const bool expected = ReferenceStraightWalkable(m_mask, a, b, steps);
                ASSERT_EQ(m_finder.IsStraightWalkable(a, b, steps), expected)
                    << a.x << "," << a.y << " to " << b.x << "," << b.y << " in " << steps << " steps";
                (expected ? freeAnswers : blockedAnswers) += 1;
            }
        }
    }
    EXPECT_GT(blockedAnswers, 1000);
    EXPECT_GT(freeAnswers, 1000);
}

// A finder that searched before (a flood that found nothing, a search given up half-way, searches
// for free places) must leave no trace in the next search: its records and its answers equal
// those of a fresh finder.
TEST_F(PathSearchTest, ASearchAfterOthersEqualsTheSameSearchOnAFreshFinder)
{
    std::mt19937 random(11);
    for (int cell = 0; cell < CBitMask2D::kGridColumns * CBitMask2D::kGridRows / 5; ++cell) {
        m_mask.SetCell(static_cast<int>(random() % CBitMask2D::kGridColumns),
                       static_cast<int>(random() % CBitMask2D::kGridRows));
    }
    std::span<uint8_t> bits = m_mask.EditData();
    // The walled-in destination stays free.
    bits[static_cast<size_t>(61 * m_mask.GetBytesPerRow() + 101 / 8)] &= static_cast<uint8_t>(~(0x80u >> (101 & 7)));
    Block(100, 60, 3, 1);
    Block(100, 62, 3, 1);
    Block(100, 61);
    Block(102, 61);
    // A free place four rings of cells away.
    Block(40, 40, 9, 9);
    Path path;
    Search(Centre(5), Centre(5), Centre(101), Centre(61), path);
    CAStarPathFinder::ResetNodeUpdates();
    m_finder.StartSearch(Centre(180), Centre(120), Centre(3), Centre(4), path);
    ASSERT_TRUE(m_finder.IsRunning());
    m_finder.ResetSearch();
    Search(Centre(60), Centre(60), Centre(70), Centre(66), path);

    struct SCase {
        float fromX, fromY, toX, toY;
    };
    CAStarPathFinder::SetNodeBudget(std::numeric_limits<int32_t>::max());
    // A long search, a short one, and a flood round the walled-in destination.
    for (const SCase& search : {SCase{Centre(20), Centre(30), Centre(150), Centre(100)},
                                SCase{Centre(64), Centre(64), Centre(66), Centre(63)},
                                SCase{Centre(3), Centre(120), Centre(101), Centre(61)}}) {
        CAStarPathFinder fresh;
        fresh.CopyGrid(m_mask);
        Path expected;
        CAStarPathFinder::ResetNodeUpdates();
        const bool expectedFound = fresh.StartSearch(search.fromX, search.fromY, search.toX, search.toY, expected);
        Path found;
        CAStarPathFinder::ResetNodeUpdates();
        EXPECT_EQ(m_finder.StartSearch(search.fromX, search.fromY, search.toX, search.toY, found), expectedFound);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(m_finder.GetExpandedNodes(), fresh.GetExpandedNodes());
        int differing = 0;
        for (int row = 0; row < CBitMask2D::kGridRows; ++row) {
            for (int column = 0; column < CBitMask2D::kGridColumns; ++column) {
                const SPathNode& a = *m_finder.GetNode(column, row);
                const SPathNode& b = *fresh.GetNode(column, row);
                differing += a.f != b.f || a.g != b.g || a.h != b.h || a.x != b.x || a.y != b.y ||
                             a.parentX != b.parentX || a.parentY != b.parentY || a.flags != b.flags;
            }
        }
        EXPECT_EQ(differing, 0);

        float freeX = Centre(44);
        float freeY = Centre(44);
        float freshX = freeX;
        float freshY = freeY;
        EXPECT_EQ(m_finder.FindNearestFreePoint(freeX, freeY), fresh.FindNearestFreePoint(freshX, freshY));
        EXPECT_EQ(freeX, freshX);
        EXPECT_EQ(freeY, freshY);
    }
}

TEST_F(PathSearchTest, FreedBuffersFindNothing)
{
    Path path;
    ASSERT_TRUE(m_finder.IsInvalidated());
    CAStarPathFinder::ResetNodeUpdates();
    EXPECT_TRUE(Search(10, 10, 600, 300, path));
    EXPECT_GT(m_finder.GetExpandedNodes(), 0);
    m_finder.FreeBuffers();
    EXPECT_FALSE(m_finder.IsInvalidated());
    EXPECT_EQ(CAStarPathFinder::GetNodeUpdates(), 0);
    EXPECT_FALSE(m_finder.StartSearch(10, 10, 600, 300, path));
    EXPECT_FALSE(m_finder.IsRunning());
    float x = 10;
    float y = 10;
    EXPECT_FALSE(m_finder.FindNearestFreePoint(x, y));
    EXPECT_FALSE(m_finder.FindPath(10, 10, 600, 300, path));
}

} // namespace

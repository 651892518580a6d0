#pragma once

#include <cstdint>
#include <vector>

#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/BitMask2D.h"

// A path finder as the level's request queue holds it.
class IPathFinder {
public:
    virtual void Invalidate() {}
    // Searches go through the request queue: this synchronous entry finds nothing.
    virtual bool FindPath(float /*fromX*/, float /*fromY*/, float /*toX*/, float /*toY*/,
                          std::vector<Ostrel::Geometry::CPoint>& /*path*/)
    {
        return false;
    }
    virtual void FreeBuffers() {}
    virtual ~IPathFinder() = default;
};

// One cell's record of a search. A search starts from records that are all zero; it clears only
// the ones the last search wrote, so a short search does not pay for the whole grid.
struct SPathNode {
    enum EFlags : uint8_t { kOpen = 1, kClosed = 2 };

    int32_t f;
    int32_t g;
    int32_t h;
    int32_t x;
    int32_t y;
    int32_t parentX;
    int32_t parentY;
    uint8_t flags;
};
static_assert(sizeof(SPathNode) == 32);

// One grid of the finder: the walkability bits and a node record per cell.
class CWayPointsBuffer {
public:
    // (Re)allocates 192 x 128 zeroed cells; throws a CException when the records cannot be had.
    void Init();
    void Free() noexcept;

    CBitMask2D bits;
    std::vector<SPathNode> nodes;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
};

// The path finder's walk grid (192 x 128 cells of 16 pixels, one bit each, 1 = blocked), its A*
// search and the two searches for the nearest free place that put points and rectangles onto
// walkable ground.
//
// The search runs from the destination back to the requester, so that the requester's parent chain
// is in walking order, and it is incremental: it stops once the program-wide node-update counter
// reaches the frame budget after a node's expansion, and resumes on the next call.
class CAStarPathFinder final : public IPathFinder {
public:
    static constexpr float kLargestX = 3056.0f;
    static constexpr float kLargestY = 2032.0f;
    static constexpr int32_t kFrameBudget = 500;

    // All cells walkable until the level copies its walk grid in.
    CAStarPathFinder();

    // The node updates counted since the last reset, over every search of the program.
    static int32_t GetNodeUpdates() noexcept;
    static void ResetNodeUpdates() noexcept;
    // The count at which a search stops for the frame; benchmarks lift it to search in one go.
    static int32_t GetNodeBudget() noexcept;
    static void SetNodeBudget(int32_t budget) noexcept;

    void Invalidate() override { m_invalidated = true; }
    // Empties the open list, frees both grids and resets the node-update counter. Searches find
    // nothing afterwards.
    void FreeBuffers() override;
    bool IsInvalidated() const noexcept { return m_invalidated; }

    // Takes the mask's bits at its offsets; cells the mask does not cover become walkable. A
    // search in progress goes on with the new bits.
    void CopyGrid(const CBitMask2D& walkGrid);
    const CBitMask2D& GetGrid() const noexcept { return m_grid.bits; }
    // Cells outside the grid count as blocked.
    bool IsCellBlocked(int column, int row) const noexcept { return m_grid.bits.IsBlocked(column, row); }

    // Starts a search between the two points (map pixels; a coordinate that is not finite counts
    // as 0), both moved onto free ground first, and runs it within the budget. True when the
    // path (whole pixels: the moved from-point, the way points, the moved to-point) was written.
    // Nothing happens while a search runs.
    bool StartSearch(float fromX, float fromY, float toX, float toY, std::vector<Ostrel::Geometry::CPoint>& path);
    // Prepares a search from the to-point toward the from-point. False when either cell is
    // blocked: the search then still runs, and its next step ends it without a path.
    bool BeginSearch();
    // Runs the search until it ends or the budget is spent; true only when the path was written.
    // IsRunning tells whether it goes on.
    bool ContinueSearch(std::vector<Ostrel::Geometry::CPoint>& path);
    // Forgets the search in progress, so that the next one starts afresh.
    void ResetSearch() noexcept { m_running = false; }
    bool IsRunning() const noexcept { return m_running; }

    // Whether the straight line between two cells crosses no blocked cell, sampled 5 times per
    // step of the chain of the given length between them.
    bool IsStraightWalkable(Ostrel::Geometry::CPoint a, Ostrel::Geometry::CPoint b, int32_t steps) const noexcept;

    // Clamps the point to the map; when its cell is blocked moves it into the nearest walkable cell
    // (at most 7.5 pixels from that cell's centre toward where it was). True when the point was
    // free or has been moved; false, with the point clamped, when no cell is walkable.
    bool FindNearestFreePoint(float& x, float& y);
    // Moves the rectangle (whole pixels), keeping its size, to the nearest cell position where all
    // its cells are free. True when it was free where given or has been moved; false, unchanged,
    // when there is no such position.
    bool FindFreeRect(KXObjects::SObjectRect& rect);
    // Any cell of the rectangle of cells, clipped to the grid, blocked.
    bool IsRectBlocked(int column, int row, int width, int height) const noexcept;

    // The points of the current or last search, after they were moved onto free ground.
    Ostrel::Geometry::CPoint GetFromPoint() const noexcept { return m_fromPoint; }
    Ostrel::Geometry::CPoint GetToPoint() const noexcept { return m_toPoint; }
    // The nodes expanded by the current or last search, and the cost of the chain it found (straight
    // steps 1, diagonal ones 2); for measuring.
    int32_t GetExpandedNodes() const noexcept { return m_expanded; }
    int32_t GetFoundCost() const noexcept;
    // A cell's record of the current or last search; null outside the grid or without buffers.
    const SPathNode* GetNode(int32_t x, int32_t y) const noexcept;

private:
    int32_t NodeIndex(int32_t x, int32_t y) const noexcept { return y * CBitMask2D::kGridColumns + x; }
    bool IsFree(int32_t x, int32_t y) const noexcept;
    // The samples of IsStraightWalkable, one by one.
    bool IsStraightWalkableSampled(Ostrel::Geometry::CPoint a, Ostrel::Geometry::CPoint b, float step) const noexcept;
    // Whether no cell of the rectangle of cells (inclusive corners, clipped to the grid) is blocked,
    // from the table of blocked-cell counts, which is brought up to date first.
    bool IsBoxFree(int32_t left, int32_t top, int32_t right, int32_t bottom) const noexcept;
    void InsertOpen(int32_t index) noexcept;
    void BuildPath(std::vector<Ostrel::Geometry::CPoint>& path) const;

    // Breadth-first from the cell through its eight neighbours (in the search's neighbour order)
    // until a cell passes the test; false when none does.
    template <typename TAccept>
    bool SearchOutward(int column, int row, TAccept accept, int& foundColumn, int& foundRow);

    CWayPointsBuffer m_grid;
    // The open list: node indices, lowest f first, the newest first among equal f; a node whose f
    // improves while open keeps its place. Kept in runs of up to kRunSize entries, each with a
    // bound of its entries' f (an f only falls while its node is open, so a bound stays one):
    // an insertion skips every run whose bound lies below the new f and looks into one run only.
    static constexpr int32_t kRunSize = 64;
    struct SOpenRun {
        int32_t next;
        int32_t begin;
        int32_t end;
        int32_t fBound;
        int32_t entries[kRunSize];
    };
    int32_t NewRun() noexcept;
    void ClearOpen() noexcept;
    bool IsOpenEmpty() const noexcept { return m_firstRun < 0; }
    int32_t PopOpen() noexcept;
    std::vector<SOpenRun> m_runs;
    std::vector<int32_t> m_freeRuns;
    int32_t m_firstRun = -1;
    Ostrel::Geometry::CPoint m_origin;
    Ostrel::Geometry::CPoint m_target;
    Ostrel::Geometry::CPoint m_fromPoint;
    Ostrel::Geometry::CPoint m_toPoint;
    int32_t m_expanded = 0;
    bool m_running = false;
    bool m_invalidated = true;
    // The records the current or last search wrote (a record may be listed twice); the next search
    // clears these and no others.
    std::vector<int32_t> m_written;
    // The blocked cells of the grid's rectangles from its top-left corner, (columns + 1) x (rows + 1);
    // out of date after CopyGrid until the next straight-line test. Empty after FreeBuffers.
    mutable std::vector<int32_t> m_blockedSums;
    mutable bool m_blockedSumsStale = true;
    // Visited marks and the queue of the free-place searches, kept between calls: the queue holds
    // every cell the last call marked, and the next call unmarks those.
    std::vector<uint8_t> m_visited;
    std::vector<int32_t> m_queue;
};

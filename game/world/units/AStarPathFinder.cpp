/*
 * Finds walking paths over a grid of blocked cells and moves points and rectangles to the nearest
 * free place. StartSearch moves both ends onto free ground, BeginSearch clears the records of the
 * last search, and ContinueSearch expands cells until the target is reached, the open list is
 * empty or the shared node budget is spent. A spent budget leaves m_running set, and another
 * ContinueSearch goes on from the same open list. The search runs from the destination back to the
 * start, so BuildPath can follow the parents forwards and leave out cells along walkable straight
 * lines.
 */
#include "game/world/units/AStarPathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "engine/foundation/Exception.h"

namespace {

// Straight steps come first, so in SearchOutward a suitable cell next to the start wins over a
// diagonal one.
constexpr int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int kCells = CBitMask2D::kGridColumns * CBitMask2D::kGridRows;

// Shared by every search and the request queue: the budget spans all requests of a frame.
int32_t g_nodeUpdates = 0;
int32_t g_nodeBudget = CAStarPathFinder::kFrameBudget;

bool IsInsideGrid(int column, int row) noexcept
{
    return column >= 0 && row >= 0 && column < CBitMask2D::kGridColumns && row < CBitMask2D::kGridRows;
}

// NaN becomes the lower bound, so that no later cell computation sees it.
float ClampCoordinate(float value, float largest) noexcept
{
    return value > 0.0f ? std::min(value, largest) : 0.0f;
}

float FiniteOrZero(float value) noexcept
{
    return std::isfinite(value) ? value : 0.0f;
}

// Moves the point no further than needed to lie inside the cell, half a unit clear of its edges
// when cells are 16 wide. For cell 3 the centre is then 56: a point at 40 becomes 48.5, and one at
// 50 stays.
float MoveIntoCell(int cell, float point) noexcept
{
    const float centre = (static_cast<float>(cell) + 0.5f) * static_cast<float>(CBitMask2D::kCellSize);
    return centre + std::clamp(point - centre, -7.5f, 7.5f);
}

// The clamp keeps the result usable as a node index even for a point beyond the grid.
Ostrel::Geometry::CPoint CellOf(Ostrel::Geometry::CPoint point) noexcept
{
    return {std::clamp(point.x / CBitMask2D::kCellSize, 0, CBitMask2D::kGridColumns - 1),
            std::clamp(point.y / CBitMask2D::kCellSize, 0, CBitMask2D::kGridRows - 1)};
}

// Steps along the two axes added up. Moves are priced the same way, a diagonal one at 2, so this
// never exceeds the real cost between two cells.
int32_t Distance(int32_t ax, int32_t ay, int32_t bx, int32_t by) noexcept
{
    return std::abs(ax - bx) + std::abs(ay - by);
}

} // namespace

// After a failed allocation everything is released again before the exception leaves, so nodes is
// empty. The path finder takes empty nodes as the sign that there is no buffer.
void CWayPointsBuffer::Init()
{
    Free();
    try {
        bits.Resize(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
        nodes.assign(static_cast<size_t>(kCells), SPathNode{});
    } catch (const std::bad_alloc&) {
        Free();
        Ostrel::ThrowException("WayPoints Buffer (%ix%i) - Not Initialized", CBitMask2D::kGridColumns,
                               CBitMask2D::kGridRows);
    }
    width = CBitMask2D::kGridColumns;
    height = CBitMask2D::kGridRows;
    bytesPerRow = CBitMask2D::kGridBytesPerRow;
}

void CWayPointsBuffer::Free() noexcept
{
    bits.Clear();
    nodes.clear();
    nodes.shrink_to_fit();
    width = 0;
    height = 0;
    bytesPerRow = 0;
}

// The sums have one row and one column more than the grid. Those at index 0 stay zero, so
// IsBoxFree needs no special case at the grid's edge.
CAStarPathFinder::CAStarPathFinder()
    : m_blockedSums(static_cast<size_t>((CBitMask2D::kGridColumns + 1) * (CBitMask2D::kGridRows + 1))),
      m_visited(kCells)
{
    m_grid.Init();
    // A cell enters the queue at most once a search, so it never outgrows this.
    m_queue.reserve(m_visited.size());
    m_written.reserve(m_visited.size());
}

int32_t CAStarPathFinder::GetNodeUpdates() noexcept
{
    return g_nodeUpdates;
}

// The count has to be cleared between frames. Left above the budget, it would slow searches to one
// expanded cell a call.
void CAStarPathFinder::ResetNodeUpdates() noexcept
{
    g_nodeUpdates = 0;
}

int32_t CAStarPathFinder::GetNodeBudget() noexcept
{
    return g_nodeBudget;
}

// The budget counts neighbour records written, not cells expanded. Even with 0, a ContinueSearch
// call expands one cell, because the check follows the expansion.
void CAStarPathFinder::SetNodeBudget(int32_t budget) noexcept
{
    g_nodeBudget = budget;
}

void CAStarPathFinder::FreeBuffers()
{
    // ClearOpen lists the runs as free, so m_freeRuns is emptied after it; an index left there
    // would point into the released pool.
    ClearOpen();
    m_running = false;
    m_grid.Free();
    m_runs.clear();
    m_runs.shrink_to_fit();
    m_freeRuns.clear();
    m_freeRuns.shrink_to_fit();
    m_visited.clear();
    m_visited.shrink_to_fit();
    m_queue.clear();
    m_queue.shrink_to_fit();
    m_written.clear();
    m_written.shrink_to_fit();
    m_blockedSums.clear();
    m_blockedSums.shrink_to_fit();
    m_invalidated = false;
    // The count is shared, so this resets it for other path finders too.
    ResetNodeUpdates();
}

// Node records are not touched, so a paused search goes on over the new bits. Without buffers the
// call does nothing.
void CAStarPathFinder::CopyGrid(const CBitMask2D& walkGrid)
{
    if (m_grid.nodes.empty()) {
        return;
    }
    m_grid.bits.Resize(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    m_grid.bits.OrWith(walkGrid);
    // The sums are rebuilt by the next IsBoxFree, so several copies in a row cost one rebuild.
    m_blockedSumsStale = true;
}

// Eight cells to a byte, the leftmost in the highest bit, and a set bit means blocked. For x = 10
// this is byte 1 of the row with mask 0x20. There is no bounds check: the cell must lie inside the
// grid.
bool CAStarPathFinder::IsFree(int32_t x, int32_t y) const noexcept
{
    const uint8_t byte = m_grid.bits.GetData()[static_cast<size_t>(y * CBitMask2D::kGridBytesPerRow + x / 8)];
    return (byte & (0x80u >> (x & 7))) == 0;
}

// True means that path holds the finished path. False has several meanings: the call was refused
// because a search is running or the buffers are gone, the budget ran out and ContinueSearch has
// to go on, or there is no path. m_running tells a paused search from an ended one.
bool CAStarPathFinder::StartSearch(float fromX, float fromY, float toX, float toY,
                                   std::vector<Ostrel::Geometry::CPoint>& path)
{
    if (m_running || m_grid.nodes.empty()) {
        return false;
    }
    // Infinity becomes 0 here; the later clamp alone would turn it into the largest coordinate.
    fromX = FiniteOrZero(fromX);
    fromY = FiniteOrZero(fromY);
    toX = FiniteOrZero(toX);
    toY = FiniteOrZero(toY);
    // A point that cannot be moved stays clamped; the search then ends without a path.
    FindNearestFreePoint(fromX, fromY);
    FindNearestFreePoint(toX, toY);
    m_fromPoint = {static_cast<int32_t>(fromX), static_cast<int32_t>(fromY)};
    m_toPoint = {static_cast<int32_t>(toX), static_cast<int32_t>(toY)};
    if (!BeginSearch()) {
        return false;
    }
    return ContinueSearch(path);
}

bool CAStarPathFinder::BeginSearch()
{
    if (m_grid.nodes.empty()) {
        return false;
    }
    m_running = true;
    // Resets just the records the last search wrote, which is far cheaper than the whole grid
    // after a short search. A record written without being listed in m_written would leak old
    // costs into the next search.
    for (const int32_t index : m_written) {
        m_grid.nodes[static_cast<size_t>(index)] = SPathNode{};
    }
    m_written.clear();
    // Swapped on purpose: the search starts at the destination, so each cell's parent is the next
    // cell on the way there.
    m_origin = CellOf(m_toPoint);
    m_target = CellOf(m_fromPoint);
    ClearOpen();
    m_expanded = 0;
    SPathNode& origin = m_grid.nodes[static_cast<size_t>(NodeIndex(m_origin.x, m_origin.y))];
    origin.x = m_origin.x;
    origin.y = m_origin.y;
    // The origin is its own parent, so when start and destination share a cell, BuildPath sees the
    // origin at once and adds no points between.
    origin.parentX = m_origin.x;
    origin.parentY = m_origin.y;
    // For an origin at (2, 2) and a target at (5, 4), h is 3 + 2 = 5, and f is the same since g is
    // 0.
    origin.h = Distance(m_origin.x, m_origin.y, m_target.x, m_target.y);
    origin.f = origin.h;
    origin.g = 0;
    m_written.push_back(NodeIndex(m_origin.x, m_origin.y));
    SPathNode& target = m_grid.nodes[static_cast<size_t>(NodeIndex(m_target.x, m_target.y))];
    target.x = m_target.x;
    target.y = m_target.y;
    // The target may be listed a second time when the search reaches it; resetting it twice does
    // no harm.
    m_written.push_back(NodeIndex(m_target.x, m_target.y));
    // m_running stays set and the open list stays empty, so the next ContinueSearch ends the
    // search without a path.
    if (!IsFree(m_origin.x, m_origin.y) || !IsFree(m_target.x, m_target.y)) {
        return false;
    }
    InsertOpen(NodeIndex(m_origin.x, m_origin.y));
    return true;
}

void CAStarPathFinder::ClearOpen() noexcept
{
    m_firstRun = -1;
    m_freeRuns.clear();
    // Pushed from the highest index down, so that NewRun takes run 0 first.
    for (int32_t run = static_cast<int32_t>(m_runs.size()) - 1; run >= 0; --run) {
        m_freeRuns.push_back(run);
    }
}

int32_t CAStarPathFinder::NewRun() noexcept
{
    // At most one run per open node, and there are never more open nodes than cells: the pool is
    // grown only while it is smaller than that.
    if (m_freeRuns.empty()) {
        m_runs.push_back(SOpenRun{});
        m_freeRuns.push_back(static_cast<int32_t>(m_runs.size()) - 1);
    }
    const int32_t run = m_freeRuns.back();
    m_freeRuns.pop_back();
    m_runs[static_cast<size_t>(run)].next = -1;
    m_runs[static_cast<size_t>(run)].begin = 0;
    m_runs[static_cast<size_t>(run)].end = 0;
    m_runs[static_cast<size_t>(run)].fBound = std::numeric_limits<int32_t>::min();
    return run;
}

// The list must not be empty. Its first run always has an entry, because an emptied one goes back
// to the pool right here.
int32_t CAStarPathFinder::PopOpen() noexcept
{
    SOpenRun& run = m_runs[static_cast<size_t>(m_firstRun)];
    // Moves begin on instead of shifting the entries; InsertOpen later reuses the room in front.
    const int32_t index = run.entries[run.begin++];
    if (run.begin == run.end) {
        m_freeRuns.push_back(m_firstRun);
        m_firstRun = run.next;
    }
    return index;
}

// Keeps the open nodes in a chain of short sorted runs, so an insertion shifts at most one run's
// entries. A new node goes before those with the same f, so the newest is taken first. An open
// node whose f falls later keeps its place, so the order may be slightly out, and the scan
// therefore looks at entries one by one.
void CAStarPathFinder::InsertOpen(int32_t index) noexcept
{
    const SPathNode* nodes = m_grid.nodes.data();
    const int32_t f = nodes[index].f;
    // The run and the place in it before the first entry whose f is at least the new one; at the
    // end of the last run when there is none.
    int32_t previousRun = -1;
    int32_t runIndex = m_firstRun;
    int32_t place = -1;
    while (runIndex >= 0) {
        SOpenRun& run = m_runs[static_cast<size_t>(runIndex)];
        // fBound is never below an f in its run, as f only falls while a node is open. A smaller
        // bound proves that no entry fits, and the run is skipped unread.
        if (run.fBound >= f) {
            int32_t largest = std::numeric_limits<int32_t>::min();
            for (int32_t entry = run.begin; entry < run.end; ++entry) {
                const int32_t entryF = nodes[run.entries[entry]].f;
                if (entryF >= f) {
                    place = entry;
                    break;
                }
                largest = std::max(largest, entryF);
            }
            if (place >= 0) {
                break;
            }
            // The scan found no entry that high, so the bound drops to the real largest and later
            // insertions can skip this run.
            run.fBound = largest;
        }
        previousRun = runIndex;
        runIndex = run.next;
    }
    if (runIndex < 0) {
        // After every entry: at the end of the last run, or in a new one.
        if (previousRun < 0 || m_runs[static_cast<size_t>(previousRun)].end == kRunSize) {
            const int32_t added = NewRun();
            if (previousRun < 0) {
                m_firstRun = added;
            } else {
                m_runs[static_cast<size_t>(previousRun)].next = added;
            }
            previousRun = added;
        }
        runIndex = previousRun;
        place = m_runs[static_cast<size_t>(runIndex)].end;
    }
    SOpenRun* run = &m_runs[static_cast<size_t>(runIndex)];
    if (run->end == kRunSize) {
        if (run->begin > 0) {
            // Room at the front, left by the entries taken off it.
            std::copy(run->entries + run->begin, run->entries + run->end, run->entries);
            place -= run->begin;
            run->end -= run->begin;
            run->begin = 0;
        } else {
            // Full: its second half moves to a new run behind it. The pool may move.
            const int32_t added = NewRun();
            // NewRun may have reallocated m_runs, so the earlier pointer is fetched again before
            // use.
            run = &m_runs[static_cast<size_t>(runIndex)];
            SOpenRun& second = m_runs[static_cast<size_t>(added)];
            constexpr int32_t kHalf = kRunSize / 2;
            std::copy(run->entries + kHalf, run->entries + kRunSize, second.entries);
            second.end = kRunSize - kHalf;
            second.next = run->next;
            // The old bound still holds for both halves; a later scan tightens it.
            second.fBound = run->fBound;
            run->next = added;
            run->end = kHalf;
            if (place >= kHalf) {
                // A place in the second half counts from that run's start: the entry at kHalf
                // becomes its entry 0.
                run = &second;
                place -= kHalf;
            }
        }
    }
    std::copy_backward(run->entries + place, run->entries + run->end, run->entries + run->end + 1);
    run->entries[place] = index;
    ++run->end;
    run->fBound = std::max(run->fBound, f);
    m_grid.nodes[static_cast<size_t>(index)].flags |= SPathNode::kOpen;
}

// Can be called again after a pause: what the search needs is in the node records and the open
// list. The path is written just when the result is true.
bool CAStarPathFinder::ContinueSearch(std::vector<Ostrel::Geometry::CPoint>& path)
{
    if (m_grid.nodes.empty()) {
        m_running = false;
        return false;
    }
    SPathNode* nodes = m_grid.nodes.data();
    const int32_t targetIndex = NodeIndex(m_target.x, m_target.y);
    while (!IsOpenEmpty()) {
        const int32_t index = PopOpen();
        SPathNode& node = nodes[index];
        node.flags &= static_cast<uint8_t>(~SPathNode::kOpen);
        // Tested when the target is taken from the list and not when first touched, so that a
        // cheaper parent can still replace its first one until then.
        if (index == targetIndex) {
            BuildPath(path);
            m_running = false;
            return true;
        }
        ++m_expanded;
        for (const auto& step : kNeighbours) {
            const int32_t x = node.x + step[0];
            const int32_t y = node.y + step[1];
            if (!IsInsideGrid(x, y) || !IsFree(x, y)) {
                continue;
            }
            const int32_t neighbourIndex = NodeIndex(x, y);
            SPathNode& neighbour = nodes[neighbourIndex];
            // Straight steps cost 1 and diagonal ones 2, so a diagonal costs as much as going
            // round the corner.
            const int32_t newG = node.g + std::abs(step[0]) + std::abs(step[1]);
            // A known cell is rewritten only for a strictly lower cost; equal costs keep the first
            // parent.
            if ((neighbour.flags & (SPathNode::kOpen | SPathNode::kClosed)) != 0 && neighbour.g <= newG) {
                continue;
            }
            // A record stays open or closed from its first write on: zero flags mean it is new.
            if (neighbour.flags == 0) {
                m_written.push_back(neighbourIndex);
            }
            neighbour.x = x;
            neighbour.y = y;
            neighbour.parentX = node.x;
            neighbour.parentY = node.y;
            neighbour.g = newG;
            neighbour.h = Distance(x, y, m_target.x, m_target.y);
            neighbour.f = newG + neighbour.h;
            // A closed cell reached more cheaply is opened again, so that its neighbours get the
            // better cost too.
            neighbour.flags &= static_cast<uint8_t>(~SPathNode::kClosed);
            // A cell that is already open must not be inserted twice; its new cost is simply read
            // from the record.
            if ((neighbour.flags & SPathNode::kOpen) == 0) {
                InsertOpen(neighbourIndex);
            }
            ++g_nodeUpdates;
        }
        node.flags |= SPathNode::kClosed;
        // Checked after a whole cell is expanded, so the count may pass the budget by a few. The
        // popped cell is closed by then, and the next call can simply pop again. If the list has
        // just become empty, that next call is the one that ends the search.
        if (g_nodeUpdates >= g_nodeBudget) {
            return false;
        }
    }
    m_running = false;
    return false;
}

// Pulls the chain of cells tight: from an anchor it looks as far ahead as the straight line stays
// walkable, and the last cell before a blocked line becomes a waypoint and the new anchor. The
// exact start and destination points are the ends; waypoints between them are cell centres.
void CAStarPathFinder::BuildPath(std::vector<Ostrel::Geometry::CPoint>& path) const
{
    const auto parentOf = [this](Ostrel::Geometry::CPoint cell) {
        const SPathNode& node = m_grid.nodes[static_cast<size_t>(NodeIndex(cell.x, cell.y))];
        return Ostrel::Geometry::CPoint{node.parentX, node.parentY};
    };
    path.clear();
    path.push_back(m_fromPoint);
    Ostrel::Geometry::CPoint anchor = m_target;
    Ostrel::Geometry::CPoint previous = parentOf(m_target);
    if (!(previous == m_origin)) {
        // Counts the chain steps from the anchor to next. The cell after the anchor needs no test,
        // so the first line covers 2 steps; after a new waypoint the count is set to 1 and raised
        // to 2 below.
        int32_t steps = 2;
        for (;;) {
            const Ostrel::Geometry::CPoint next = parentOf(previous);
            if (!IsStraightWalkable(anchor, next, steps)) {
                path.push_back({previous.x * CBitMask2D::kCellSize + CBitMask2D::kCellSize / 2,
                                previous.y * CBitMask2D::kCellSize + CBitMask2D::kCellSize / 2});
                anchor = previous;
                steps = 1;
            }
            if (next == m_origin) {
                break;
            }
            previous = next;
            ++steps;
        }
    }
    path.push_back(m_toPoint);
}

bool CAStarPathFinder::IsStraightWalkable(Ostrel::Geometry::CPoint a, Ostrel::Geometry::CPoint b,
                                          int32_t steps) const noexcept
{
    // About five samples for each step of the chain: 2 steps give 0.1, so samples fall at 0.1, 0.2
    // and so on along the line.
    const float step = 0.2f / static_cast<float>(steps);
    // A chain of no steps (or a nonsensical length) has nothing in between to test.
    if (!(step > 0.0f) || step >= 1.0f) {
        return true;
    }
    // The string pulling tests ever longer chains on mostly open ground: where no cell of the
    // samples' reach is blocked, the answer is known without them. Their reach is the box between
    // the two cells, widened by what the single-precision sums can drift: each addition is off by
    // at most half a unit of the last place (2^-17 below 256), and the parameter that counts the
    // samples by 2^-25 an addition, which adds at most that many steps beyond the end.
    constexpr double kLargestSamples = 1.0e6;
    const double stepBound = static_cast<double>(step) - 0x1p-25;
    // The bound on the step rules out a division by zero and keeps the sample count under about a
    // million, so the margin stays small.
    if (IsInsideGrid(a.x, a.y) && IsInsideGrid(b.x, b.y) && stepBound > 1.0 / kLargestSamples) {
        const double samples = 1.0 / stepBound + 1.0;
        const double span = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        // For cells (10, 10) and (12, 10) with 2 steps there are about 11 samples; the drift term
        // rounds up to 1 and the margin is 3, so the box covers columns 7 to 15 and rows 7 to 13.
        const int32_t margin =
            2 + static_cast<int32_t>(std::ceil(samples * 0x1p-16 + span * (0x1p-22 + samples * 0x1p-24)));
        // Only a free box is an answer. A blocked cell in it may lie off the line, so that case
        // goes on to the samples.
        if (IsBoxFree(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
                      std::max(a.y, b.y) + margin)) {
            return true;
        }
    }
    return IsStraightWalkableSampled(a, b, step);
}

// Answers from a table of running totals with four look-ups, whatever the box size. The part
// outside the grid is ignored. False may also mean that the tables are missing, which sends the
// caller to the slower sampling.
bool CAStarPathFinder::IsBoxFree(int32_t left, int32_t top, int32_t right, int32_t bottom) const noexcept
{
    constexpr int32_t kStride = CBitMask2D::kGridColumns + 1;
    if (m_blockedSums.size() != static_cast<size_t>(kStride * (CBitMask2D::kGridRows + 1)) ||
        m_grid.bits.GetData().size() != static_cast<size_t>(CBitMask2D::kGridBytes)) {
        return false;
    }
    if (m_blockedSumsStale) {
        for (int32_t row = 0; row < CBitMask2D::kGridRows; ++row) {
            int32_t rowCount = 0;
            for (int32_t column = 0; column < CBitMask2D::kGridColumns; ++column) {
                rowCount += IsFree(column, row) ? 0 : 1;
                // Entry (column + 1, row + 1) holds the blocked cells from the grid's corner up to
                // and including this cell: the total of the row above plus the count so far in
                // this row.
                m_blockedSums[static_cast<size_t>((row + 1) * kStride + column + 1)] =
                    m_blockedSums[static_cast<size_t>(row * kStride + column + 1)] + rowCount;
            }
        }
        m_blockedSumsStale = false;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    // One past the last cell, as the totals need.
    right = std::min(right, CBitMask2D::kGridColumns - 1) + 1;
    bottom = std::min(bottom, CBitMask2D::kGridRows - 1) + 1;
    const auto at = [this](int32_t column, int32_t row) {
        return m_blockedSums[static_cast<size_t>(row * kStride + column)];
    };
    // With a single blocked cell at (3, 2), the box of just that cell gives 1 - 0 - 0 + 0 = 1, so
    // it is not free. The last term adds back the corner that was subtracted twice.
    return at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top) == 0;
}

bool CAStarPathFinder::IsStraightWalkableSampled(Ostrel::Geometry::CPoint a, Ostrel::Geometry::CPoint b,
                                                 float step) const noexcept
{
    // The samples are clamped into the grid: with the whole grid at hand its bits are read directly.
    const bool wholeGrid = m_grid.bits.GetData().size() == static_cast<size_t>(CBitMask2D::kGridBytes);
    float x = static_cast<float>(a.x);
    float y = static_cast<float>(a.y);
    const float dx = step * static_cast<float>(b.x - a.x);
    const float dy = step * static_cast<float>(b.y - a.y);
    // The first cell counts as already tested, so the line's own start is never a reason to fail.
    int32_t previousX = a.x;
    int32_t previousY = a.y;
    float parameter = step;
    for (;;) {
        x += dx;
        y += dy;
        // Summed in single precision, the samples of a long chain can drift past the grid's edge.
        const int32_t cellX = std::clamp(static_cast<int32_t>(x + 0.5f), 0, CBitMask2D::kGridColumns - 1);
        const int32_t cellY = std::clamp(static_cast<int32_t>(y + 0.5f), 0, CBitMask2D::kGridRows - 1);
        // With several samples to a cell, a cell is tested only when the line enters it.
        if ((cellX != previousX || cellY != previousY) &&
            (wholeGrid ? !IsFree(cellX, cellY) : m_grid.bits.IsBlocked(cellX, cellY))) {
            return false;
        }
        previousX = cellX;
        previousY = cellY;
        const float grown = parameter + step;
        // The second test ends the loop when the step is too small to change the sum, which would
        // otherwise never reach 1.
        if (!(grown < 1.0f) || grown == parameter) {
            return true;
        }
        parameter = grown;
    }
}

// The cost of the last search in steps, with a diagonal counted as 2. It reads 0 when the target
// was not reached, so 0 alone does not prove that a path exists.
int32_t CAStarPathFinder::GetFoundCost() const noexcept
{
    if (m_grid.nodes.empty()) {
        return 0;
    }
    return m_grid.nodes[static_cast<size_t>(NodeIndex(m_target.x, m_target.y))].g;
}

// The pointer leads into the node array: it is good until the buffers are freed, and the next
// search may reset what it shows.
const SPathNode* CAStarPathFinder::GetNode(int32_t x, int32_t y) const noexcept
{
    if (m_grid.nodes.empty() || !IsInsideGrid(x, y)) {
        return nullptr;
    }
    return &m_grid.nodes[static_cast<size_t>(NodeIndex(x, y))];
}

// Cells outside the grid do not count as blocked, and a rectangle without width or height is free.
// The ends are added in 64 bits so that large sizes cannot overflow.
bool CAStarPathFinder::IsRectBlocked(int column, int row, int width, int height) const noexcept
{
    const int firstColumn = std::max(column, 0);
    const int firstRow = std::max(row, 0);
    const int endColumn = static_cast<int>(std::min<int64_t>(int64_t{column} + width, CBitMask2D::kGridColumns));
    const int endRow = static_cast<int>(std::min<int64_t>(int64_t{row} + height, CBitMask2D::kGridRows));
    for (int y = firstRow; y < endRow; ++y) {
        for (int x = firstColumn; x < endColumn; ++x) {
            if (m_grid.bits.IsBlocked(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// Spreads in rings from the given cell until accept agrees, so the cell found is the fewest steps
// away. It passes through blocked cells too, so the result may lie on the other side of a wall.
// The first cell must be inside the grid; callers test it themselves beforehand.
template <typename TAccept>
bool CAStarPathFinder::SearchOutward(int column, int row, TAccept accept, int& foundColumn, int& foundRow)
{
    if (m_visited.empty()) {
        return false;
    }
    // The queue of the last search lists the cells it marked, so clearing those is enough. It must
    // happen before the queue is emptied.
    for (const int32_t index : m_queue) {
        m_visited[static_cast<size_t>(index)] = 0;
    }
    m_queue.clear();
    m_queue.push_back(row * CBitMask2D::kGridColumns + column);
    m_visited[static_cast<size_t>(m_queue.back())] = 1;
    for (size_t head = 0; head < m_queue.size(); ++head) {
        const int cellColumn = m_queue[head] % CBitMask2D::kGridColumns;
        const int cellRow = m_queue[head] / CBitMask2D::kGridColumns;
        for (const auto& step : kNeighbours) {
            const int x = cellColumn + step[0];
            const int y = cellRow + step[1];
            if (!IsInsideGrid(x, y)) {
                continue;
            }
            if (accept(x, y)) {
                foundColumn = x;
                foundRow = y;
                return true;
            }
            const int index = y * CBitMask2D::kGridColumns + x;
            if (m_visited[static_cast<size_t>(index)] == 0) {
                m_visited[static_cast<size_t>(index)] = 1;
                m_queue.push_back(index);
            }
        }
    }
    return false;
}

// Clamps the point into the grid even when it is free already. On failure x and y keep the clamped
// values.
bool CAStarPathFinder::FindNearestFreePoint(float& x, float& y)
{
    x = ClampCoordinate(x, kLargestX);
    y = ClampCoordinate(y, kLargestY);
    // 0.0625 is 1/16, so this needs cells 16 units wide and has to change together with kCellSize.
    const int column = static_cast<int>(x * 0.0625f);
    const int row = static_cast<int>(y * 0.0625f);
    if (!m_grid.bits.IsBlocked(column, row)) {
        return true;
    }
    int foundColumn = 0;
    int foundRow = 0;
    const auto walkable = [this](int cellColumn, int cellRow) { return !m_grid.bits.IsBlocked(cellColumn, cellRow); };
    if (!SearchOutward(column, row, walkable, foundColumn, foundRow)) {
        return false;
    }
    x = MoveIntoCell(foundColumn, x);
    y = MoveIntoCell(foundRow, y);
    return true;
}

bool CAStarPathFinder::FindFreeRect(KXObjects::SObjectRect& rect)
{
    const int left = static_cast<int>(ClampCoordinate(static_cast<float>(rect.left), kLargestX));
    const int top = static_cast<int>(ClampCoordinate(static_cast<float>(rect.top), kLargestY));
    const int column = left / CBitMask2D::kCellSize;
    const int row = top / CBitMask2D::kCellSize;
    // Adding 8 rounds the right edge to the nearest cell border for 16-unit cells: from 32 to 60
    // gives 68 / 16 = 4, less column 2, so 2 cells wide; from 32 to 50 gives 1.
    const int width = static_cast<int>((int64_t{rect.right} + 8) / CBitMask2D::kCellSize - column);
    const int height = static_cast<int>((int64_t{rect.bottom} + 8) / CBitMask2D::kCellSize - row);
    // A rectangle that fits where it is keeps its exact position; one that has to move is aligned
    // to the cells.
    if (!IsRectBlocked(column, row, width, height)) {
        return true;
    }
    int foundColumn = 0;
    int foundRow = 0;
    const auto fits = [&](int cellColumn, int cellRow) { return !IsRectBlocked(cellColumn, cellRow, width, height); };
    if (!SearchOutward(column, row, fits, foundColumn, foundRow)) {
        return false;
    }
    const int newLeft = foundColumn * CBitMask2D::kCellSize;
    const int newTop = foundRow * CBitMask2D::kCellSize;
    // The far edges are moved first, while the old left and top are still there, so the size is
    // kept.
    rect.right = static_cast<int32_t>(int64_t{rect.right} + newLeft - rect.left);
    rect.left = newLeft;
    rect.bottom = static_cast<int32_t>(int64_t{rect.bottom} + newTop - rect.top);
    rect.top = newTop;
    return true;
}

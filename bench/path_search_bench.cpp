// The path finder's A* search over whole maps (the frame budget lifted), side by side on the same
// grid and between the same cells with:
// - Boost.Graph's astar_search over the same 8-connected graph (weights 1 and 2, the Manhattan
//   heuristic, diagonal steps that only test the cell they enter), built once outside the timing,
//   when Debian's Boost headers are there; its cost is the optimal one;
// - a textbook binary-heap A* over the same node records;
// - the floor: clearing the 786,432 bytes of node records that every search starts with.
// Maps: an open field, 10, 20 and 30 % random obstacles, a U-trap around the destination, a maze,
// a requester walled in (the search floods everything it reaches and finds nothing), and the demo
// data set's map ("Block" layer of place/LevelMap.place, made by the demo data generator).
// Counters: node updates, expansions, the cost of the cells' chain, the way points and that cost
// over the optimal one.
//
// Under load: 50 villagers ask the level's queue at once across the demo map; each level update's
// share (delivery and searching within the budget) is timed alone. Counters: the worst slice in
// microseconds, the most node updates of one update, and the updates from asking to telegram 61
// (median and worst).
//
// IsStraightWalkable on the maze's long chains: from the path's first cell to cells further down
// its chain of cells, as the string pulling tests them. A pursuit's update after a target on
// blocked ground.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#if defined(OSTREL_HAVE_BOOST_GRAPH)
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#endif

#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXBaseUnit.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/PlaceReadBack.h"

namespace {

using Ostrel::Geometry::CPoint;

constexpr int kColumns = CBitMask2D::kGridColumns;
constexpr int kRows = CBitMask2D::kGridRows;
constexpr int kCells = kColumns * kRows;
constexpr int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

// One map: the blocked cells and the two cells of a search, the requester's and the destination's.
struct SMap {
    std::string name;
    CBitMask2D mask{kColumns, kRows};
    CPoint from;
    CPoint to;
};

void Fill(CBitMask2D& mask, int column, int row, int width, int height)
{
    for (int y = row; y < row + height; ++y) {
        for (int x = column; x < column + width; ++x) {
            mask.SetCell(x, y);
        }
    }
}

void ClearCell(CBitMask2D& mask, CPoint cell)
{
    std::span<uint8_t> data = mask.EditData();
    data[static_cast<size_t>(cell.y * mask.GetBytesPerRow() + cell.x / 8)] &= static_cast<uint8_t>(~(0x80u >> (cell.x & 7)));
}

SMap RandomMap(int percent)
{
    SMap map{std::to_string(percent) + "% random", {kColumns, kRows}, {2, 2}, {189, 125}};
    std::mt19937 random(1234u + static_cast<unsigned>(percent));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (static_cast<int>(random() % 100) < percent) {
                map.mask.SetCell(column, row);
            }
        }
    }
    ClearCell(map.mask, map.from);
    ClearCell(map.mask, map.to);
    return map;
}

// A U of walls round the destination, open away from the requester: the search from the destination
// fills the U before it gets out.
SMap UTrapMap()
{
    SMap map{"U-trap", {kColumns, kRows}, {10, 64}, {130, 64}};
    Fill(map.mask, 100, 24, 4, 80);
    Fill(map.mask, 100, 24, 60, 4);
    Fill(map.mask, 100, 100, 60, 4);
    return map;
}

// A perfect maze of one-cell corridors on the odd cells, dug depth-first from a fixed seed.
SMap MazeMap()
{
    SMap map{"maze", {kColumns, kRows}, {1, 1}, {189, 125}};
    Fill(map.mask, 0, 0, kColumns, kRows);
    std::mt19937 random(99u);
    std::vector<CPoint> stack{{1, 1}};
    ClearCell(map.mask, {1, 1});
    while (!stack.empty()) {
        const CPoint cell = stack.back();
        CPoint options[4];
        int count = 0;
        for (const auto& step : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-2, 0}, std::pair{0, -2}}) {
            const CPoint next{cell.x + step.first, cell.y + step.second};
            if (next.x > 0 && next.y > 0 && next.x < kColumns - 1 && next.y < kRows - 1 &&
                map.mask.IsBlocked(next.x, next.y)) {
                options[count++] = next;
            }
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const CPoint next = options[random() % static_cast<unsigned>(count)];
        ClearCell(map.mask, {(cell.x + next.x) / 2, (cell.y + next.y) / 2});
        ClearCell(map.mask, next);
        stack.push_back(next);
    }
    return map;
}

// The requester stands in a closed box: no path, and the search floods all it can reach.
SMap WalledInMap()
{
    SMap map{"unreachable", {kColumns, kRows}, {150, 100}, {10, 10}};
    Fill(map.mask, 147, 97, 7, 7);
    for (int y = 98; y < 103; ++y) {
        for (int x = 148; x < 153; ++x) {
            ClearCell(map.mask, {x, y});
        }
    }
    return map;
}

// The demo data set's map: the cells its "Block" layer blocks, as the level fills them.
SMap DemoMap()
{
    SMap map{"demo map", {kColumns, kRows}, {20, 110}, {170, 30}};
    DemoData::EnsureGameSetTypes();
    for (const DemoData::SLevelLayout& layout : DemoData::GetLevelLayouts()) {
        if (layout.name != "place/LevelMap.place") {
            continue;
        }
        DemoData::SPlaceDocument document;
        DemoData::ReadPlaceFileBack(layout.name, layout.generatedTable, DemoData::WriteLevelLayout(layout), document);
        for (const PlaceSDK::CPlaceLayer* layer : document.doc.GetLayers()) {
            if (std::string(layer->m_name.c_str()) != "Block") {
                continue;
            }
            for (const PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
                std::vector<Ostrel::Geometry::CVector3> polygon;
                if (const PlaceSDK::CSpline* spline = object->GetSplineMask()) {
                    PlaceSDK::CSplinePoints points = spline->GetPointData();
                    const Ostrel::CMatrix34 transform = object->GetTransform();
                    points.Transform(&transform.m[0][0]);
                    for (const PlaceSDK::CSplinePoint& point : points.points) {
                        polygon.push_back({point.position.x, point.position.y, 0.0f});
                    }
                } else {
                    const PlaceSDK::CPlaceRect& rect = object->GetRect();
                    const float left = std::floor(rect.m_x - rect.m_pivotX * rect.m_Width * rect.m_scaleX + 0.5f);
                    const float top = std::floor(rect.m_y - rect.m_pivotY * rect.m_Height * rect.m_scaleY + 0.5f);
                    polygon = {{left, top + rect.m_Height, 0.0f},
                               {left + rect.m_Width, top + rect.m_Height, 0.0f},
                               {left + rect.m_Width, top, 0.0f},
                               {left, top, 0.0f}};
                }
                map.mask.FillPolygon(polygon);
            }
        }
    }
    return map;
}

const std::vector<SMap>& Maps()
{
    static const std::vector<SMap> maps = [] {
        std::vector<SMap> all;
        all.push_back({"open field", {kColumns, kRows}, {2, 2}, {189, 125}});
        for (int percent : {10, 20, 30}) {
            all.push_back(RandomMap(percent));
        }
        all.push_back(UTrapMap());
        all.push_back(MazeMap());
        all.push_back(WalledInMap());
        all.push_back(DemoMap());
        return all;
    }();
    return maps;
}

float Centre(int cell)
{
    return static_cast<float>(cell * 16 + 8);
}

bool Blocked(const CBitMask2D& mask, int x, int y)
{
    return mask.IsBlocked(x, y);
}

int32_t Manhattan(int ax, int ay, CPoint b)
{
    return std::abs(ax - b.x) + std::abs(ay - b.y);
}

// The textbook form: a binary heap of (f, cell) with stale entries skipped, over node records like
// the finder's, cleared per search. Searches from the destination, as the finder does. Answers the
// cost, -1 without a path.
class CHeapAStar {
public:
    int32_t Search(const CBitMask2D& mask, CPoint origin, CPoint target)
    {
        std::fill(m_nodes.begin(), m_nodes.end(), SPathNode{});
        m_heap = {};
        m_expanded = 0;
        const auto index = [](int x, int y) { return y * kColumns + x; };
        SPathNode& start = m_nodes[static_cast<size_t>(index(origin.x, origin.y))];
        start.h = Manhattan(origin.x, origin.y, target);
        start.f = start.h;
        start.flags = SPathNode::kOpen;
        m_heap.push({start.f, index(origin.x, origin.y)});
        const int targetIndex = index(target.x, target.y);
        while (!m_heap.empty()) {
            const auto [f, current] = m_heap.top();
            m_heap.pop();
            SPathNode& node = m_nodes[static_cast<size_t>(current)];
            if ((node.flags & SPathNode::kClosed) != 0 || f != node.f) {
                continue;
            }
            if (current == targetIndex) {
                return node.g;
            }
            node.flags = SPathNode::kClosed;
            ++m_expanded;
            const int x = current % kColumns;
            const int y = current / kColumns;
            for (const auto& step : kNeighbours) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows || Blocked(mask, nx, ny)) {
                    continue;
                }
                SPathNode& next = m_nodes[static_cast<size_t>(index(nx, ny))];
                const int32_t g = node.g + std::abs(step[0]) + std::abs(step[1]);
                if (next.flags != 0 && next.g <= g) {
                    continue;
                }
                next.g = g;
                next.h = Manhattan(nx, ny, target);
                next.f = g + next.h;
                next.parentX = x;
                next.parentY = y;
                next.flags = SPathNode::kOpen;
                m_heap.push({next.f, index(nx, ny)});
            }
        }
        return -1;
    }
    int32_t Expanded() const noexcept { return m_expanded; }

private:
    using SEntry = std::pair<int32_t, int32_t>;
    std::vector<SPathNode> m_nodes = std::vector<SPathNode>(kCells);
    std::priority_queue<SEntry, std::vector<SEntry>, std::greater<>> m_heap;
    int32_t m_expanded = 0;
};

#if defined(OSTREL_HAVE_BOOST_GRAPH)
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, int32_t>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

BoostGraph MakeGraph(const CBitMask2D& mask)
{
    BoostGraph graph(kCells);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (Blocked(mask, x, y)) {
                continue;
            }
            for (const auto& step : kNeighbours) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (nx >= 0 && ny >= 0 && nx < kColumns && ny < kRows && !Blocked(mask, nx, ny)) {
                    boost::add_edge(static_cast<BoostVertex>(y * kColumns + x), static_cast<BoostVertex>(ny * kColumns + nx),
                                    std::abs(step[0]) + std::abs(step[1]), graph);
                }
            }
        }
    }
    return graph;
}

struct SFoundGoal {};

class CGoalVisitor : public boost::default_astar_visitor {
public:
    explicit CGoalVisitor(BoostVertex goal) : m_goal(goal) {}
    void examine_vertex(BoostVertex vertex, const BoostGraph&)
    {
        if (vertex == m_goal) {
            throw SFoundGoal{};
        }
    }

private:
    BoostVertex m_goal;
};

class CManhattanHeuristic : public boost::astar_heuristic<BoostGraph, int32_t> {
public:
    explicit CManhattanHeuristic(CPoint goal) : m_goal(goal) {}
    int32_t operator()(BoostVertex vertex) const
    {
        return Manhattan(static_cast<int>(vertex % kColumns), static_cast<int>(vertex / kColumns), m_goal);
    }

private:
    CPoint m_goal;
};

// Boost's search between the same cells, from the destination; the cost, -1 without a path.
int32_t BoostSearch(const BoostGraph& graph, CPoint origin, CPoint target, std::vector<BoostVertex>& predecessors,
                    std::vector<int32_t>& distances)
{
    const BoostVertex start = static_cast<BoostVertex>(origin.y * kColumns + origin.x);
    const BoostVertex goal = static_cast<BoostVertex>(target.y * kColumns + target.x);
    try {
        boost::astar_search(graph, start, CManhattanHeuristic(target),
                            boost::visitor(CGoalVisitor(goal))
                                .predecessor_map(boost::make_iterator_property_map(
                                    predecessors.begin(), boost::get(boost::vertex_index, graph)))
                                .distance_map(boost::make_iterator_property_map(distances.begin(),
                                                                                boost::get(boost::vertex_index, graph))));
    } catch (const SFoundGoal&) {
        return distances[goal];
    }
    return -1;
}
#endif

// The cost of the best chain between the map's cells (Dijkstra over the same graph): the reference
// the costs are measured against.
int32_t OptimalCost(const SMap& map)
{
    std::vector<int32_t> distance(kCells, std::numeric_limits<int32_t>::max());
    using SEntry = std::pair<int32_t, int32_t>;
    std::priority_queue<SEntry, std::vector<SEntry>, std::greater<>> heap;
    const int start = map.to.y * kColumns + map.to.x;
    distance[static_cast<size_t>(start)] = 0;
    heap.push({0, start});
    while (!heap.empty()) {
        const auto [d, current] = heap.top();
        heap.pop();
        if (d != distance[static_cast<size_t>(current)]) {
            continue;
        }
        const int x = current % kColumns;
        const int y = current / kColumns;
        for (const auto& step : kNeighbours) {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= kColumns || ny >= kRows || Blocked(map.mask, nx, ny)) {
                continue;
            }
            const int32_t next = d + std::abs(step[0]) + std::abs(step[1]);
            if (next < distance[static_cast<size_t>(ny * kColumns + nx)]) {
                distance[static_cast<size_t>(ny * kColumns + nx)] = next;
                heap.push({next, ny * kColumns + nx});
            }
        }
    }
    const int32_t found = distance[static_cast<size_t>(map.from.y * kColumns + map.from.x)];
    return found == std::numeric_limits<int32_t>::max() ? -1 : found;
}

void SetCostRatio(benchmark::State& state, int32_t cost, int32_t optimal)
{
    state.counters["cost"] = cost;
    state.counters["cost_ratio"] = optimal > 0 ? static_cast<double>(cost) / optimal : (cost == optimal ? 1.0 : 0.0);
}

void BM_AStar(benchmark::State& state)
{
    const SMap& map = Maps()[static_cast<size_t>(state.range(0))];
    state.SetLabel(map.name);
    CAStarPathFinder finder;
    finder.CopyGrid(map.mask);
    CAStarPathFinder::SetNodeBudget(std::numeric_limits<int32_t>::max());
    std::vector<CPoint> path;
    bool found = false;
    int32_t updates = 0;
    for (auto _ : state) {
        CAStarPathFinder::ResetNodeUpdates();
        found = finder.StartSearch(Centre(map.from.x), Centre(map.from.y), Centre(map.to.x), Centre(map.to.y), path);
        updates = CAStarPathFinder::GetNodeUpdates();
        benchmark::DoNotOptimize(path.data());
    }
    CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget);
    state.counters["found"] = found ? 1 : 0;
    state.counters["node_updates"] = updates;
    state.counters["expansions"] = finder.GetExpandedNodes();
    state.counters["way_points"] = found ? static_cast<double>(path.size()) - 2 : 0;
    SetCostRatio(state, found ? finder.GetFoundCost() : -1, OptimalCost(map));
}

void BM_HeapAStar(benchmark::State& state)
{
    const SMap& map = Maps()[static_cast<size_t>(state.range(0))];
    state.SetLabel(map.name);
    CHeapAStar search;
    int32_t cost = -1;
    for (auto _ : state) {
        cost = search.Search(map.mask, map.to, map.from);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["expansions"] = search.Expanded();
    SetCostRatio(state, cost, OptimalCost(map));
}

#if defined(OSTREL_HAVE_BOOST_GRAPH)
void BM_BoostAStar(benchmark::State& state)
{
    const SMap& map = Maps()[static_cast<size_t>(state.range(0))];
    state.SetLabel(map.name);
    const BoostGraph graph = MakeGraph(map.mask);
    std::vector<BoostVertex> predecessors(kCells);
    std::vector<int32_t> distances(kCells);
    int32_t cost = -1;
    for (auto _ : state) {
        cost = BoostSearch(graph, map.to, map.from, predecessors, distances);
        benchmark::DoNotOptimize(cost);
    }
    SetCostRatio(state, cost, OptimalCost(map));
}
#endif

// What every search of the finder starts with: clearing all node records.
void BM_ClearNodeRecords(benchmark::State& state)
{
    std::vector<SPathNode> nodes(kCells);
    for (auto _ : state) {
        std::memset(static_cast<void*>(nodes.data()), 0, nodes.size() * sizeof(SPathNode));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCells * sizeof(SPathNode)));
}

void MapArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int map = 0; map < 8; ++map) {
        benchmark->Arg(map);
    }
}

BENCHMARK(BM_AStar)->Apply(MapArguments)->Unit(benchmark::kMicrosecond);
#if defined(OSTREL_HAVE_BOOST_GRAPH)
BENCHMARK(BM_BoostAStar)->Apply(MapArguments)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_HeapAStar)->Apply(MapArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearNodeRecords)->Unit(benchmark::kMicrosecond);

// A villager that counts the updates until its path arrives.
class CBenchWalker final : public KXObjects::CKXBaseUnit {
public:
    explicit CBenchWalker(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND) {
            arrivedAt = *updateCounter;
        }
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }

    int arrivedAt = -1;
    const int* updateCounter = nullptr;
};

void BM_FiftyVillagersAskAtOnce(benchmark::State& state)
{
    const SMap& demo = Maps().back();
    CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget);
    double worstSlice = 0.0;
    int32_t mostUpdates = 0;
    std::vector<int> latencies;
    for (auto _ : state) {
        state.PauseTiming();
        CKXLevel level(nullptr, nullptr);
        level.Load(0);
        level.GetPathRequests()->CopyGrid(demo.mask);
        std::mt19937 random(5u);
        int update = 0;
        std::vector<Ostrel::ref_ptr<CBenchWalker>> walkers;
        for (int index = 0; index < 50; ++index) {
            // Each side of the map to the other: west half to east half and back.
            const bool west = index % 2 == 0;
            const float x = static_cast<float>(west ? 100 + random() % 1200 : 1500 + random() % 1200);
            const float y = static_cast<float>(300 + random() % 1600);
            Ostrel::ref_ptr<CBenchWalker> walker(new CBenchWalker(&level));
            walker->Init(&level, nullptr, 5001 + index);
            walker->PlaceAt({x, y});
            level.AddObject(walker);
            walker->updateCounter = &update;
            const float toX = static_cast<float>(west ? 1500 + random() % 1200 : 100 + random() % 1200);
            const float toY = static_cast<float>(300 + random() % 1600);
            walker->SetPathRequest(level.FindPathAsync(walker, 0, toX, toY));
            walkers.push_back(walker);
        }
        state.ResumeTiming();
        CAStarThread& queue = *level.GetPathRequests();
        while (!queue.GetQueuedIds().empty() && update < 100000) {
            ++update;
            const auto start = std::chrono::steady_clock::now();
            queue.DeliverResults();
            const std::chrono::duration<double, std::micro> slice = std::chrono::steady_clock::now() - start;
            worstSlice = std::max(worstSlice, slice.count());
            mostUpdates = std::max(mostUpdates, CAStarPathFinder::GetNodeUpdates());
        }
        state.PauseTiming();
        for (const Ostrel::ref_ptr<CBenchWalker>& walker : walkers) {
            latencies.push_back(walker->arrivedAt);
            walker->Shutdown();
        }
        walkers.clear();
        state.ResumeTiming();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["worst_slice_us"] = worstSlice;
    state.counters["most_node_updates"] = mostUpdates;
    state.counters["latency_median_updates"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    state.counters["latency_worst_updates"] = latencies.empty() ? 0 : latencies.back();
    state.counters["unanswered"] =
        static_cast<double>(std::count(latencies.begin(), latencies.end(), -1)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiftyVillagersAskAtOnce)->Unit(benchmark::kMillisecond);

// The maze's path as a chain of cells, its requester's end first.
std::vector<CPoint> MazeChain(CAStarPathFinder& finder)
{
    const SMap& maze = Maps()[5];
    finder.CopyGrid(maze.mask);
    CAStarPathFinder::SetNodeBudget(std::numeric_limits<int32_t>::max());
    std::vector<CPoint> path;
    finder.StartSearch(Centre(maze.from.x), Centre(maze.from.y), Centre(maze.to.x), Centre(maze.to.y), path);
    CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget);
    std::vector<CPoint> chain{maze.from};
    for (const SPathNode* node = finder.GetNode(maze.from.x, maze.from.y);
         node != nullptr && !(node->parentX == node->x && node->parentY == node->y);
         node = finder.GetNode(node->parentX, node->parentY)) {
        chain.push_back({node->parentX, node->parentY});
    }
    return chain;
}

// From the chain's first cell to the cell `steps` further on: the straight line's samples up to the
// first blocked cell.
void BM_IsStraightWalkableOnMazeChains(benchmark::State& state)
{
    CAStarPathFinder finder;
    const std::vector<CPoint> chain = MazeChain(finder);
    const int32_t steps = std::min(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(chain.size()) - 1);
    // A free line as long as the chain: the samples of a chain that long, every one of them taken.
    CAStarPathFinder open;
    int walkable = 0;
    for (auto _ : state) {
        walkable += finder.IsStraightWalkable(chain.front(), chain[static_cast<size_t>(steps)], steps) ? 1 : 0;
        walkable += open.IsStraightWalkable({0, 0}, {191, 127}, steps) ? 1 : 0;
    }
    benchmark::DoNotOptimize(walkable);
    state.counters["chain_cells"] = static_cast<double>(chain.size());
    state.counters["steps"] = steps;
    state.counters["samples_per_call"] = 5.0 * steps;
}
BENCHMARK(BM_IsStraightWalkableOnMazeChains)->Arg(100)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A pursuit's update while its target stands deep inside blocked ground (the middle of a blocked
// square of 60 x 60 cells): each update moves the target's point to the nearest walkable spot
// before it measures the distance.
void BM_PursuitOfATargetOnBlockedGround(benchmark::State& state)
{
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    CBitMask2D block(kColumns, kRows);
    Fill(block, 60, 30, 60, 60);
    level.GetPathRequests()->CopyGrid(block);
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> target(new KXObjects::CKXBaseUnit(&level));
    target->Init(&level, nullptr, 5002);
    target->PlaceAt({90 * 16 + 8, 60 * 16 + 8});
    level.AddObject(target);
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> pursuer(new KXObjects::CKXBaseUnit(&level));
    pursuer->Init(&level, nullptr, 5001);
    pursuer->PlaceAt({100, 100});
    pursuer->SetVisible(true);
    level.AddObject(pursuer);
    auto* pattern = new KXPatterns::CBasePattern(0);
    pattern->AddCommand(new KXCommands::PursuitCmd(CGameObjectTarget(target.get(), 0, 0)));
    pursuer->SetCommand(pattern);
    // Started, asked once; the answer is left waiting, so every update is the same work.
    pursuer->Update(0.01f, 0.0f);
    pursuer->Update(0.01f, 0.0f);
    for (auto _ : state) {
        pursuer->PlaceAt({100, 100});
        pursuer->Update(0.01f, 0.0f);
    }
    pursuer->Shutdown();
    target->Shutdown();
}
BENCHMARK(BM_PursuitOfATargetOnBlockedGround)->Unit(benchmark::kMicrosecond);

} // namespace

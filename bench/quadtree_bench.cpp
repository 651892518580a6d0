// Picking and area queries over the level's object rectangles: the level's quad tree against a
// linear scan of the same rectangles and against Boost.Geometry's R-tree, on the same queries.
// Counters: candidates returned per query (the quad tree returns every item of the nodes it
// visits; the scan and the R-tree return exact hits).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#ifdef OSTREL_HAVE_BOOST_GEOMETRY
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#endif

#include "game/world/level/QuadTree.h"

namespace {

using SRect = CQuadTreeNode::SRect;

constexpr int kObjectCount = 2000;
constexpr int kQueryCount = 1024;
// The map of 3072 x 2048 pixels that the level's tree covers with half a map of margin.
constexpr int32_t kMapWidth = 3072;
constexpr int32_t kMapHeight = 2048;

struct SPoint {
    int32_t x;
    int32_t y;
};

// Objects, points and areas of one fixed seed, shared by every contender.
struct SWorld {
    std::vector<SRect> objects;
    std::vector<SPoint> points;
    // Trigger-sized areas of 64 to 320 pixels.
    std::vector<SRect> areas;
    // Stand-ins for the objects: only their addresses are stored.
    std::vector<char> storage;

    SWorld() : storage(kObjectCount)
    {
        std::mt19937 random(20261216u);
        std::uniform_int_distribution<int32_t> x(0, kMapWidth - 1);
        std::uniform_int_distribution<int32_t> y(0, kMapHeight - 1);
        // Props and villagers are small, houses and workshops larger.
        std::uniform_int_distribution<int32_t> objectSide(16, 220);
        std::uniform_int_distribution<int32_t> areaSide(64, 320);
        for (int index = 0; index < kObjectCount; ++index) {
            const int32_t left = x(random);
            const int32_t top = y(random);
            objects.push_back({left, top, left + objectSide(random), top + objectSide(random)});
        }
        for (int index = 0; index < kQueryCount; ++index) {
            points.push_back({x(random), y(random)});
            const int32_t left = x(random);
            const int32_t top = y(random);
            areas.push_back({left, top, left + areaSide(random), top + areaSide(random)});
        }
    }

    KXObjects::IGameObject* Item(size_t index) { return reinterpret_cast<KXObjects::IGameObject*>(&storage[index]); }
};

SWorld& World()
{
    static SWorld world;
    return world;
}

struct SLevelTree {
    CQuadTreeNode root{-1536, -1024, 4608, 3072};

    SLevelTree()
    {
        for (int level = 0; level < 4; ++level) {
            root.Subdivide();
        }
        SWorld& world = World();
        for (size_t index = 0; index < world.objects.size(); ++index) {
            root.Insert(world.Item(index), world.objects[index]);
        }
    }
};

void Report(benchmark::State& state, size_t candidates)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["candidates/query"] =
        benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
}

void BM_QuadTree_CollectAtPoint(benchmark::State& state)
{
    static SLevelTree tree;
    const SWorld& world = World();
    std::vector<KXObjects::IGameObject*> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SPoint& point = world.points[query++ % kQueryCount];
        items.clear();
        tree.root.CollectAtPoint(point.x, point.y, items);
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}

void BM_LinearScan_AtPoint(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<KXObjects::IGameObject*> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SPoint& point = world.points[query++ % kQueryCount];
        items.clear();
        for (size_t index = 0; index < world.objects.size(); ++index) {
            const SRect& rect = world.objects[index];
            if (rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom) {
                items.push_back(world.Item(index));
            }
        }
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}

void BM_QuadTree_CollectInRect(benchmark::State& state)
{
    static SLevelTree tree;
    const SWorld& world = World();
    std::vector<KXObjects::IGameObject*> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SRect& area = world.areas[query++ % kQueryCount];
        items.clear();
        tree.root.CollectInRect(area, items);
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}

void BM_LinearScan_InRect(benchmark::State& state)
{
    SWorld& world = World();
    std::vector<KXObjects::IGameObject*> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SRect& area = world.areas[query++ % kQueryCount];
        items.clear();
        for (size_t index = 0; index < world.objects.size(); ++index) {
            const SRect& rect = world.objects[index];
            if (rect.left < area.right && area.left < rect.right && rect.top < area.bottom && area.top < rect.bottom) {
                items.push_back(world.Item(index));
            }
        }
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}

#ifdef OSTREL_HAVE_BOOST_GEOMETRY
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using BoostPoint = bg::model::point<int32_t, 2, bg::cs::cartesian>;
using BoostBox = bg::model::box<BoostPoint>;
using BoostValue = std::pair<BoostBox, uint32_t>;
using BoostTree = bgi::rtree<BoostValue, bgi::quadratic<16>>;

BoostBox ToBox(const SRect& rect)
{
    // Boost boxes are closed; the right and bottom edges are exclusive here.
    return {{rect.left, rect.top}, {rect.right - 1, rect.bottom - 1}};
}

BoostTree MakeBoostTree()
{
    std::vector<BoostValue> values;
    const SWorld& world = World();
    for (size_t index = 0; index < world.objects.size(); ++index) {
        values.emplace_back(ToBox(world.objects[index]), static_cast<uint32_t>(index));
    }
    return BoostTree(values.begin(), values.end());
}

void BM_BoostRTree_AtPoint(benchmark::State& state)
{
    static const BoostTree tree = MakeBoostTree();
    const SWorld& world = World();
    std::vector<BoostValue> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SPoint& point = world.points[query++ % kQueryCount];
        items.clear();
        tree.query(bgi::intersects(BoostPoint(point.x, point.y)), std::back_inserter(items));
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}

void BM_BoostRTree_InRect(benchmark::State& state)
{
    static const BoostTree tree = MakeBoostTree();
    const SWorld& world = World();
    std::vector<BoostValue> items;
    size_t candidates = 0;
    size_t query = 0;
    for (auto _ : state) {
        const SRect& area = world.areas[query++ % kQueryCount];
        items.clear();
        tree.query(bgi::intersects(ToBox(area)), std::back_inserter(items));
        candidates += items.size();
        benchmark::DoNotOptimize(items.data());
    }
    Report(state, candidates);
}
#endif

} // namespace

BENCHMARK(BM_QuadTree_CollectAtPoint);
BENCHMARK(BM_LinearScan_AtPoint);
BENCHMARK(BM_QuadTree_CollectInRect);
BENCHMARK(BM_LinearScan_InRect);
#ifdef OSTREL_HAVE_BOOST_GEOMETRY
BENCHMARK(BM_BoostRTree_AtPoint);
BENCHMARK(BM_BoostRTree_InRect);
#endif

// The level's walk grid and the path finder's nearest-free-place search, each beside its floor.
// RebuildWalkGrid with 500 blocking objects (each ORs its own cropped mask into a copy of the block
// mask, which then goes to the path finder) against copying the 3,072-byte mask and OR-ing the same
// cropped masks in a plain loop. FindNearestFreePoint from the middle of a blocked area of
// 152 x 100 cells against a breadth-first search over the same bits with a std::deque.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"

namespace {

constexpr int kBlockers = 500;

// A 3 x 2 block of cells somewhere on the map, cropped once as placed objects keep theirs.
CBitMask2D MakeBlockerMask(int index)
{
    CBitMask2D mask(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    const int column = (index * 7) % (CBitMask2D::kGridColumns - 3);
    const int row = (index * 13) % (CBitMask2D::kGridRows - 2);
    for (int y = row; y < row + 2; ++y) {
        for (int x = column; x < column + 3; ++x) {
            mask.SetCell(x, y);
        }
    }
    mask.Crop();
    return mask;
}

class CBlocker final : public KXObjects::IGameObject {
public:
    explicit CBlocker(int index) : m_mask(MakeBlockerMask(index)) {}
    void MarkPathBlocks(void* walkGrid) override { static_cast<CBitMask2D*>(walkGrid)->OrWith(m_mask); }
    const CBitMask2D& GetMask() const noexcept { return m_mask; }

private:
    CBitMask2D m_mask;
};

void BM_RebuildWalkGrid(benchmark::State& state)
{
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    for (int index = 0; index < kBlockers; ++index) {
        const Ostrel::ref_ptr<CBlocker> blocker(new CBlocker(index));
        blocker->SetId(7002 + index);
        level.AddObject(blocker);
    }
    for (auto _ : state) {
        level.MarkWalkGridDirty();
        level.RebuildWalkGrid();
        benchmark::DoNotOptimize(level.GetWalkGrid()->GetData().data());
    }
    state.counters["blocked"] = level.GetWalkGrid()->CountBlocked();
}
BENCHMARK(BM_RebuildWalkGrid);

// The floor: one copy of the static bits, every cropped mask ORed in at its offsets, one copy into
// the finder's bits.
void BM_CopyAndOrPlainLoop(benchmark::State& state)
{
    std::vector<CBitMask2D> masks;
    for (int index = 0; index < kBlockers; ++index) {
        masks.push_back(MakeBlockerMask(index));
    }
    const std::array<uint8_t, CBitMask2D::kGridBytes> blockBits{};
    std::array<uint8_t, CBitMask2D::kGridBytes> working{};
    std::array<uint8_t, CBitMask2D::kGridBytes> finder{};
    for (auto _ : state) {
        std::memcpy(working.data(), blockBits.data(), working.size());
        for (const CBitMask2D& mask : masks) {
            const uint8_t* source = mask.GetData().data();
            for (int row = 0; row < mask.GetRows(); ++row) {
                uint8_t* target = working.data() + (mask.GetRowOffset() + row) * CBitMask2D::kGridBytesPerRow +
                                  mask.GetByteOffset();
                for (int column = 0; column < mask.GetBytesPerRow(); ++column) {
                    target[column] = static_cast<uint8_t>(target[column] | source[row * mask.GetBytesPerRow() + column]);
                }
            }
        }
        std::memcpy(finder.data(), working.data(), finder.size());
        benchmark::DoNotOptimize(finder.data());
    }
}
BENCHMARK(BM_CopyAndOrPlainLoop);

// Cells 20..171 x 14..113 blocked; the point starts at the map's centre, 50 cells from any edge.
CBitMask2D MakeBlockedArea()
{
    CBitMask2D mask(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (int y = 14; y < 114; ++y) {
        for (int x = 20; x < 172; ++x) {
            mask.SetCell(x, y);
        }
    }
    return mask;
}

void BM_FindNearestFreePoint(benchmark::State& state)
{
    CAStarPathFinder finder;
    finder.CopyGrid(MakeBlockedArea());
    for (auto _ : state) {
        float x = 1536.0f;
        float y = 1024.0f;
        benchmark::DoNotOptimize(finder.FindNearestFreePoint(x, y));
        benchmark::DoNotOptimize(x + y);
    }
}
BENCHMARK(BM_FindNearestFreePoint);

// The same search without the finder: a breadth-first search over the same bits through the eight
// neighbours, a std::deque as queue and a std::vector<bool> of visited cells.
void BM_PlainBreadthFirstSearch(benchmark::State& state)
{
    const CBitMask2D mask = MakeBlockedArea();
    const auto blocked = [&mask](int x, int y) { return mask.IsBlocked(x, y); };
    constexpr int kSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (auto _ : state) {
        std::vector<bool> visited(CBitMask2D::kGridColumns * CBitMask2D::kGridRows);
        std::deque<std::pair<int, int>> queue = {{96, 64}};
        visited[64 * CBitMask2D::kGridColumns + 96] = true;
        std::pair<int, int> found{-1, -1};
        while (!queue.empty() && found.first < 0) {
            const auto [column, row] = queue.front();
            queue.pop_front();
            for (const auto& step : kSteps) {
                const int x = column + step[0];
                const int y = row + step[1];
                if (x < 0 || y < 0 || x >= CBitMask2D::kGridColumns || y >= CBitMask2D::kGridRows) {
                    continue;
                }
                if (!blocked(x, y)) {
                    found = {x, y};
                    break;
                }
                if (!visited[static_cast<size_t>(y * CBitMask2D::kGridColumns + x)]) {
                    visited[static_cast<size_t>(y * CBitMask2D::kGridColumns + x)] = true;
                    queue.emplace_back(x, y);
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainBreadthFirstSearch);

} // namespace

#include "game/world/units/AStarPathFinder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

bool IsInsideGrid(int column, int row) noexcept
{
    return column >= 0 && row >= 0 && column < CBitMask2D::kGridColumns && row < CBitMask2D::kGridRows;
}

// NaN becomes the lower bound, so that no later cell computation sees it.
float ClampCoordinate(float value, float largest) noexcept
{
    return value > 0.0f ? std::min(value, largest) : 0.0f;
}

float MoveIntoCell(int cell, float point) noexcept
{
    const float centre = (static_cast<float>(cell) + 0.5f) * static_cast<float>(CBitMask2D::kCellSize);
    return centre + std::clamp(point - centre, -7.5f, 7.5f);
}

} // namespace

CAStarPathFinder::CAStarPathFinder()
    : m_grid(CBitMask2D::kGridColumns, CBitMask2D::kGridRows),
      m_visited(CBitMask2D::kGridColumns * CBitMask2D::kGridRows)
{
    m_queue.reserve(m_visited.size());
}

void CAStarPathFinder::CopyGrid(const CBitMask2D& walkGrid)
{
    m_grid.Resize(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    m_grid.OrWith(walkGrid);
}

bool CAStarPathFinder::IsRectBlocked(int column, int row, int width, int height) const noexcept
{
    const int firstColumn = std::max(column, 0);
    const int firstRow = std::max(row, 0);
    const int endColumn = static_cast<int>(std::min<int64_t>(int64_t{column} + width, CBitMask2D::kGridColumns));
    const int endRow = static_cast<int>(std::min<int64_t>(int64_t{row} + height, CBitMask2D::kGridRows));
    for (int y = firstRow; y < endRow; ++y) {
        for (int x = firstColumn; x < endColumn; ++x) {
            if (m_grid.IsBlocked(x, y)) {
                return true;
            }
        }
    }
    return false;
}

template <typename TAccept>
bool CAStarPathFinder::SearchOutward(int column, int row, TAccept accept, int& foundColumn, int& foundRow)
{
    std::fill(m_visited.begin(), m_visited.end(), uint8_t{0});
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

bool CAStarPathFinder::FindNearestFreePoint(float& x, float& y)
{
    x = ClampCoordinate(x, kLargestX);
    y = ClampCoordinate(y, kLargestY);
    const int column = static_cast<int>(x * 0.0625f);
    const int row = static_cast<int>(y * 0.0625f);
    if (!m_grid.IsBlocked(column, row)) {
        return true;
    }
    int foundColumn = 0;
    int foundRow = 0;
    const auto walkable = [this](int cellColumn, int cellRow) { return !m_grid.IsBlocked(cellColumn, cellRow); };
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
    const int width = static_cast<int>((int64_t{rect.right} + 8) / CBitMask2D::kCellSize - column);
    const int height = static_cast<int>((int64_t{rect.bottom} + 8) / CBitMask2D::kCellSize - row);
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
    rect.right = static_cast<int32_t>(int64_t{rect.right} + newLeft - rect.left);
    rect.left = newLeft;
    rect.bottom = static_cast<int32_t>(int64_t{rect.bottom} + newTop - rect.top);
    rect.top = newTop;
    return true;
}

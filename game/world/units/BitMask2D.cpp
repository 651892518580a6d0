#include "game/world/units/BitMask2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/reflection/GeometryMath.h"

namespace {

constexpr double kCellScale = 0.0625;

// A cell coordinate of a pixel value, kept where an int holds it: vertices of damaged layouts
// may lie anywhere.
int ClampedCell(double cell, int limit) noexcept
{
    if (!(cell > -1.0)) {
        return -1;
    }
    return cell >= limit ? limit : static_cast<int>(cell);
}

} // namespace

void CBitMask2D::Resize(int width, int rows)
{
    width = std::max(width, 0);
    rows = std::max(rows, 0);
    m_width = width;
    m_rows = rows;
    m_bytesPerRow = (width + 7) / 8;
    m_byteOffset = 0;
    m_rowOffset = 0;
    m_data.assign(static_cast<size_t>(m_bytesPerRow) * static_cast<size_t>(rows), 0);
}

void CBitMask2D::Clear() noexcept
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_width = 0;
    m_rows = 0;
    m_byteOffset = 0;
    m_rowOffset = 0;
    m_bytesPerRow = 0;
}

bool CBitMask2D::IsBlocked(int column, int row) const noexcept
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_rows) {
        return true;
    }
    const size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(m_bytesPerRow) + static_cast<size_t>(column / 8);
    return (m_data[index] & (0x80u >> (column & 7))) != 0;
}

void CBitMask2D::SetCell(int column, int row) noexcept
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_rows) {
        return;
    }
    const size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(m_bytesPerRow) + static_cast<size_t>(column / 8);
    m_data[index] = static_cast<uint8_t>(m_data[index] | (0x80u >> (column & 7)));
}

void CBitMask2D::FillPolygon(std::span<const Ostrel::Geometry::CVector3> points)
{
    if (points.empty()) {
        return;
    }
    double minX = points.front().x;
    double maxX = minX;
    double minY = points.front().y;
    double maxY = minY;
    for (const Ostrel::Geometry::CVector3& point : points) {
        const double x = point.x;
        const double y = point.y;
        SetCell(ClampedCell(std::trunc(x * kCellScale), m_width), ClampedCell(std::trunc(y * kCellScale), m_rows));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // NaN coordinates compare false everywhere: such a box is empty.
    const int firstColumn = std::max(0, ClampedCell(std::trunc(minX * kCellScale), m_width));
    const int lastColumn = std::min(m_width - 1, ClampedCell(std::floor(maxX * kCellScale + 0.5), m_width));
    const int firstRow = std::max(0, ClampedCell(std::trunc(minY * kCellScale), m_rows));
    const int lastRow = std::min(m_rows - 1, ClampedCell(std::floor(maxY * kCellScale + 0.5), m_rows));
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto centreY = static_cast<float>((row + 0.5) * kCellSize);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto centreX = static_cast<float>((column + 0.5) * kCellSize);
            if (Ostrel::Geometry::IsPointInPolygon(points, centreX, centreY)) {
                SetCell(column, row);
            }
        }
    }
}

void CBitMask2D::Crop()
{
    if (m_byteOffset != 0 || m_data.empty()) {
        return;
    }
    const auto byteAt = [this](int row, int column) {
        return m_data[static_cast<size_t>(row) * static_cast<size_t>(m_bytesPerRow) + static_cast<size_t>(column)];
    };
    const auto columnHoldsBits = [&](int column) {
        for (int row = 0; row < m_rows; ++row) {
            if (byteAt(row, column) != 0) {
                return true;
            }
        }
        return false;
    };
    int firstColumn = 0;
    while (firstColumn < m_bytesPerRow && !columnHoldsBits(firstColumn)) {
        ++firstColumn;
    }
    if (firstColumn == m_bytesPerRow) {
        return;
    }
    int endColumn = firstColumn + 1;
    for (int column = firstColumn + 1; column < m_bytesPerRow; ++column) {
        if (columnHoldsBits(column)) {
            endColumn = column + 1;
        }
    }
    const auto rowHoldsBits = [&](int row) {
        for (int column = firstColumn; column < endColumn; ++column) {
            if (byteAt(row, column) != 0) {
                return true;
            }
        }
        return false;
    };
    int firstRow = 0;
    while (firstRow < m_rows && !rowHoldsBits(firstRow)) {
        ++firstRow;
    }
    int endRow = firstRow + 1;
    for (int row = firstRow + 1; row < m_rows; ++row) {
        if (rowHoldsBits(row)) {
            endRow = row + 1;
        }
    }
    const int bytesPerRow = endColumn - firstColumn;
    std::vector<uint8_t> cropped(static_cast<size_t>(bytesPerRow) * static_cast<size_t>(endRow - firstRow));
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = firstColumn; column < endColumn; ++column) {
            cropped[static_cast<size_t>(row - firstRow) * static_cast<size_t>(bytesPerRow) +
                    static_cast<size_t>(column - firstColumn)] = byteAt(row, column);
        }
    }
    m_data = std::move(cropped);
    m_width = bytesPerRow * 8;
    m_bytesPerRow = bytesPerRow;
    m_rowOffset = m_rowOffset + firstRow;
    m_rows = endRow - firstRow;
    m_byteOffset = firstColumn;
}

void CBitMask2D::OrWith(const CBitMask2D& other) noexcept
{
    for (int row = 0; row < other.m_rows; ++row) {
        const int targetRow = other.m_rowOffset + row - m_rowOffset;
        if (targetRow < 0 || targetRow >= m_rows) {
            continue;
        }
        for (int column = 0; column < other.m_bytesPerRow; ++column) {
            const int targetColumn = other.m_byteOffset + column - m_byteOffset;
            if (targetColumn < 0 || targetColumn >= m_bytesPerRow) {
                continue;
            }
            uint8_t& target = m_data[static_cast<size_t>(targetRow) * static_cast<size_t>(m_bytesPerRow) +
                                     static_cast<size_t>(targetColumn)];
            target = static_cast<uint8_t>(
                target | other.m_data[static_cast<size_t>(row) * static_cast<size_t>(other.m_bytesPerRow) +
                                      static_cast<size_t>(column)]);
        }
    }
}

int CBitMask2D::CountBlocked() const noexcept
{
    int count = 0;
    for (const uint8_t byte : m_data) {
        count += std::popcount(static_cast<unsigned>(byte));
    }
    return count;
}

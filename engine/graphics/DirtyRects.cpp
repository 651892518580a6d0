/*
 * Maps float pixel areas to a grid of cells, marks the cells they touch, and turns the marked
 * cells back into pixel rectangles. The Mark methods set bytes in the dirty map, which stay set
 * until ClearDirtyMap or a change of grid. Two extractions read that map: one repeatedly takes the
 * largest rectangle out of a scratch copy, the other merges equal runs of neighbouring rows in a
 * single pass. Both append to the caller's vector and leave the dirty map as it was, but they use
 * member buffers as scratch space.
 */
#include "engine/graphics/DirtyRects.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

namespace {

// Float cell coordinates become ints only once they are known to fit: off-grid values are pinned
// just outside the grid, so that huge or infinite vertices cannot overflow the conversion.
int ToCell(double value, int limit) noexcept
{
    // The limit is the column or row count, so a value pinned to it lies one past the last cell
    // and ClipCellRect can still tell it from a cell on the grid.
    return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(limit)));
}

} // namespace

// A cell size of at least 1 keeps the divisions in Resize defined.
CDirtyRects::CDirtyRects(const CGraphics& graphics, int cellWidth, int cellHeight)
    : m_graphics(graphics), m_cellWidth(std::max(cellWidth, 1)), m_cellHeight(std::max(cellHeight, 1))
{
    Resize();
    ClearDirtyMap();
}

void CDirtyRects::Resize()
{
    const CDisplayMode& mode = m_graphics.GetDisplayMode();
    Resize(mode.gameWidth, mode.gameHeight);
}

void CDirtyRects::Resize(int gameWidth, int gameHeight)
{
    if (gameWidth == m_gameWidth && gameHeight == m_gameHeight) {
        return;
    }
    m_gameWidth = gameWidth;
    m_gameHeight = gameHeight;
    m_inverseCellWidth = 1.0f / static_cast<float>(m_cellWidth);
    m_inverseCellHeight = 1.0f / static_cast<float>(m_cellHeight);
    // Rounded up so that a partial cell at the edge is still covered: 800 pixels with 64-pixel
    // cells give (800 + 63) / 64 = 13 columns, which reach to pixel 832.
    const int columns = std::max(0, (gameWidth + m_cellWidth - 1) / m_cellWidth);
    const int rows = std::max(0, (gameHeight + m_cellHeight - 1) / m_cellHeight);
    // A new game size with the same number of cells keeps the maps and their marks; going from 800
    // to 810 pixels still gives 13 columns.
    if (columns != m_columns || rows != m_rows) {
        m_columns = columns;
        m_rows = rows;
        const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        m_workMap.assign(cells, 0);
        m_dirtyMap.assign(cells, 0);
        // Four arrays of columns + 2 entries each share this buffer; FindLargestRectangle splits
        // it with the same stride, so the two must change together.
        m_work.assign(static_cast<size_t>(columns + 2) * 4, 0);
    }
}

void CDirtyRects::ClearDirtyMap() noexcept
{
    std::fill(m_dirtyMap.begin(), m_dirtyMap.end(), uint8_t{0});
}

bool CDirtyRects::ClipCellRect(SCellRect& cells) const noexcept
{
    if (cells.bottom < 0 || cells.right < 0 || cells.left >= m_columns || cells.top >= m_rows) {
        return false;
    }
    cells.left = std::max(cells.left, 0);
    cells.top = std::max(cells.top, 0);
    cells.right = std::min(cells.right, m_columns - 1);
    cells.bottom = std::min(cells.bottom, m_rows - 1);
    return true;
}

bool CDirtyRects::GetCellsOfArea(float left, float right, float top, float bottom, SCellRect& cells) const noexcept
{
    if (std::isnan(left) || std::isnan(right) || std::isnan(top) || std::isnan(bottom)) {
        return false;
    }
    // The left edge rounds down and the right edge rounds up, and both cells count as covered.
    // Pixels 10 to 100 with 64-pixel cells give floor(0.16) = 0 and ceil(1.56) = 2, so columns 0
    // to 2 are taken, one more than the pixels touch.
    cells.left = ToCell(std::floor(static_cast<double>(left * m_inverseCellWidth)), m_columns);
    cells.right = ToCell(std::ceil(static_cast<double>(right * m_inverseCellWidth)), m_columns);
    cells.top = ToCell(std::floor(static_cast<double>(top * m_inverseCellHeight)), m_rows);
    cells.bottom = ToCell(std::ceil(static_cast<double>(bottom * m_inverseCellHeight)), m_rows);
    return ClipCellRect(cells);
}

SRecordBounds GetRecordBounds(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    // Starting from the first vertex instead of zeros keeps the origin out of the box.
    SRecordBounds bounds{record.vertices[0].x, record.vertices[0].x, record.vertices[0].y, record.vertices[0].y};
    for (const SSpriteVertex& vertex : record.vertices) {
        bounds.minX = std::min(bounds.minX, vertex.x);
        bounds.maxX = std::max(bounds.maxX, vertex.x);
        bounds.minY = std::min(bounds.minY, vertex.y);
        bounds.maxY = std::max(bounds.maxY, vertex.y);
    }
    return bounds;
}

bool CDirtyRects::GetRecordCells(const CSpriteRenderingContextWithHashValue& record, SCellRect& cells) const noexcept
{
    const SRecordBounds bounds = GetRecordBounds(record);
    return GetCellsOfArea(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY, cells);
}

void CDirtyRects::MarkRect(float left, float right, float top, float bottom) noexcept
{
    SCellRect cells;
    if (GetCellsOfArea(left, right, top, bottom, cells)) {
        MarkCells(cells);
    }
}

// Does no bounds check: the rectangle must already have passed ClipCellRect, or the fill would
// write outside the row or the map.
void CDirtyRects::MarkCells(const SCellRect& cells) noexcept
{
    for (int row = cells.top; row <= cells.bottom; ++row) {
        uint8_t* line = m_dirtyMap.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        std::fill(line + cells.left, line + cells.right + 1, uint8_t{1});
    }
}

void CDirtyRects::MarkRecord(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    SCellRect cells;
    if (GetRecordCells(record, cells)) {
        MarkCells(cells);
    }
}

// Needs a clipped rectangle, as MarkCells does. Comparing with exactly 1 works because the map
// holds only 0 and 1.
bool CDirtyRects::HasMarkedCell(const SCellRect& cells) const noexcept
{
    for (int row = cells.top; row <= cells.bottom; ++row) {
        const uint8_t* line = m_dirtyMap.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        if (std::find(line + cells.left, line + cells.right + 1, uint8_t{1}) != line + cells.right + 1) {
            return true;
        }
    }
    return false;
}

bool CDirtyRects::IsMarked(int column, int row) const noexcept
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) {
        return false;
    }
    return m_dirtyMap[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)] != 0;
}

// Treats each row as the base of a histogram whose bars are the unbroken runs of marked cells
// ending there, and finds the widest span each bar can fill at its full height. For heights 2, 1,
// 2 the middle bar spans all three columns, and its area of 3 beats the 2 of either side bar. The
// rectangle must be clipped, since its width has to fit the work arrays; `found` is written only
// when the result is above 0.
int CDirtyRects::FindLargestRectangle(const SCellRect& cells, SCellRect& found, int& markedCount)
{
    const int width = cells.right - cells.left + 1;
    uint16_t* heights = m_work.data();
    uint16_t* leftLimit = heights + (m_columns + 2);
    uint16_t* rightLimit = leftLimit + (m_columns + 2);
    uint16_t* stack = rightLimit + (m_columns + 2);
    std::fill(heights, heights + width, uint16_t{0});
    markedCount = 0;
    int bestArea = 0;
    for (int row = cells.top; row <= cells.bottom; ++row) {
        const uint8_t* line = m_workMap.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        for (int column = 0; column < width; ++column) {
            if (line[cells.left + column] != 0) {
                ++heights[column];
                ++markedCount;
            } else {
                heights[column] = 0;
            }
        }
        // For each column, the nearest lower column on each side bounds its span.
        int depth = 0;
        for (int column = 0; column < width; ++column) {
            // The stack keeps columns of strictly rising height. Columns at least as high as this
            // one cannot bound it and are dropped, so what remains on top is the nearest lower
            // column. Each column is pushed once per pass, so the depth never exceeds the width.
            while (depth > 0 && heights[stack[depth - 1]] >= heights[column]) {
                --depth;
            }
            leftLimit[column] = static_cast<uint16_t>(depth == 0 ? 0 : stack[depth - 1] + 1);
            stack[depth++] = static_cast<uint16_t>(column);
        }
        depth = 0;
        for (int column = width - 1; column >= 0; --column) {
            while (depth > 0 && heights[stack[depth - 1]] >= heights[column]) {
                --depth;
            }
            rightLimit[column] = static_cast<uint16_t>(depth == 0 ? width - 1 : stack[depth - 1] - 1);
            stack[depth++] = static_cast<uint16_t>(column);
        }
        for (int column = 0; column < width; ++column) {
            const int area = heights[column] * (rightLimit[column] - leftLimit[column] + 1);
            // The strict comparison keeps the first rectangle found among equal areas.
            if (area > bestArea) {
                bestArea = area;
                found.left = cells.left + leftLimit[column];
                found.right = cells.left + rightLimit[column];
                found.bottom = row;
                found.top = row - heights[column] + 1;
            }
        }
    }
    return bestArea;
}

// Works on a copy because found rectangles are erased between searches. Marked cells (0,0), (1,0)
// and (0,1), as column and row, first give the row pair with area 2 of 3 marked cells, then the
// single cell left over.
void CDirtyRects::ExtractRectangles(const SCellRect& cells, std::vector<SPixelRect>& rectangles)
{
    SCellRect clipped = cells;
    if (!ClipCellRect(clipped)) {
        return;
    }
    for (int row = clipped.top; row <= clipped.bottom; ++row) {
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        std::copy(m_dirtyMap.begin() + static_cast<std::ptrdiff_t>(start + static_cast<size_t>(clipped.left)),
                  m_dirtyMap.begin() + static_cast<std::ptrdiff_t>(start + static_cast<size_t>(clipped.right) + 1),
                  m_workMap.begin() + static_cast<std::ptrdiff_t>(start + static_cast<size_t>(clipped.left)));
    }
    for (;;) {
        SCellRect found;
        int markedCount = 0;
        const int area = FindLargestRectangle(clipped, found, markedCount);
        if (area == 0) {
            return;
        }
        rectangles.push_back(PixelsOf(found));
        // When the rectangle holds every cell still marked, another search would find nothing.
        // Otherwise erasing it removes at least one mark, so the loop ends.
        if (area == markedCount) {
            return;
        }
        for (int row = found.top; row <= found.bottom; ++row) {
            uint8_t* line = m_workMap.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
            std::fill(line + found.left, line + found.right + 1, uint8_t{0});
        }
    }
}

SPixelRect CDirtyRects::PixelsOf(const SCellRect& cells) const noexcept
{
    // The + 1 turns inclusive cells into exclusive pixel edges: columns 1 to 2 of 64 pixels become
    // 64 to 192. The result is not cut to the game size, so edge cells may reach past it.
    return SPixelRect{m_cellWidth * cells.left, m_cellWidth * (cells.right + 1), m_cellHeight * cells.top,
                      m_cellHeight * (cells.bottom + 1)};
}

void CDirtyRects::ExtractRowRectangles(std::vector<SPixelRect>& rectangles)
{
    // An open rectangle's own `bottom` stays at its first row, so the real last row is passed in.
    const auto close = [&](const SCellRect& open, int lastRow) {
        rectangles.push_back(PixelsOf(SCellRect{open.left, open.right, open.top, lastRow}));
    };
    m_open.clear();
    for (int row = 0; row < m_rows; ++row) {
        const uint8_t* line = m_dirtyMap.data() + static_cast<size_t>(row) * static_cast<size_t>(m_columns);
        m_nextOpen.clear();
        // Both the open rectangles and the row's runs go from left to right.
        size_t above = 0;
        int column = 0;
        while (column < m_columns) {
            if (line[column] == 0) {
                ++column;
                continue;
            }
            const int left = column;
            while (column < m_columns && line[column] != 0) {
                ++column;
            }
            const int right = column - 1;
            // Runs come in rising order, so an open rectangle that starts left of this run can
            // match neither it nor a later one and ended on the row above.
            while (above < m_open.size() && m_open[above].left < left) {
                close(m_open[above++], row - 1);
            }
            if (above < m_open.size() && m_open[above].left == left && m_open[above].right == right) {
                m_nextOpen.push_back(m_open[above++]);
            } else {
                // An open rectangle with the same left but another right column is not advanced
                // past here; the next run or the loop after the row closes it. With columns 1 to 3
                // above 1 to 2, the wider one ends and a new one starts.
                m_nextOpen.push_back(SCellRect{left, right, row, row});
            }
        }
        for (; above < m_open.size(); ++above) {
            close(m_open[above], row - 1);
        }
        m_open.swap(m_nextOpen);
    }
    // Rectangles that reach the last row have no following row to close them.
    for (const SCellRect& open : m_open) {
        close(open, m_rows - 1);
    }
    m_open.clear();
}

} // namespace Ostrel::Graphics

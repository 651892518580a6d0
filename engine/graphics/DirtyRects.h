#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BufferedSprites.h"

// The software renderer redraws and presents only the screen cells (64 x 48 pixels) that changed
// since the last frame. The tracker holds the grid of cells and which of them are dirty. Another
// user may ask for smaller cells, which follow a small change more closely at the price of a larger
// map to search.
namespace Ostrel::Graphics {

class CGraphics;

// Inclusive cell coordinates.
struct SCellRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Pixel coordinates, right and bottom exclusive.
struct SPixelRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool operator==(const SPixelRect&) const = default;
};

// The screen area a record's four vertices span.
struct SRecordBounds {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};
SRecordBounds GetRecordBounds(const CSpriteRenderingContextWithHashValue& record) noexcept;

class CDirtyRects : public CReferenced {
public:
    static constexpr int kCellWidth = 64;
    static constexpr int kCellHeight = 48;

    // Sized for the graphics' game size, nothing dirty. Cells smaller than a pixel are one pixel.
    explicit CDirtyRects(const CGraphics& graphics, int cellWidth = kCellWidth, int cellHeight = kCellHeight);

    // Follows the graphics' game size. The maps are zeroed whenever the grid changes.
    void Resize();
    void Resize(int gameWidth, int gameHeight);
    void ClearDirtyMap() noexcept;

    // False when the rectangle lies off the grid; otherwise clamps it to the grid.
    bool ClipCellRect(SCellRect& cells) const noexcept;
    // The cells under a pixel rectangle; false when it lies off the grid or is not a number.
    bool GetCellsOfArea(float left, float right, float top, float bottom, SCellRect& cells) const noexcept;
    // The cells under a recorded quad's bounding box.
    bool GetRecordCells(const CSpriteRenderingContextWithHashValue& record, SCellRect& cells) const noexcept;
    void MarkRect(float left, float right, float top, float bottom) noexcept;
    void MarkCells(const SCellRect& cells) noexcept;
    void MarkRecord(const CSpriteRenderingContextWithHashValue& record) noexcept;
    bool HasMarkedCell(const SCellRect& cells) const noexcept;
    // Covers the marked cells inside the (clipped) cell rectangle with as few large rectangles as the
    // greedy largest-rectangle search finds, largest first.
    void ExtractRectangles(const SCellRect& cells, std::vector<SPixelRect>& rectangles);
    // Covers the marked cells with disjoint rectangles in one pass over the map: each run of marked
    // cells in a row continues the rectangle above it when their columns agree. For maps of small
    // cells, where the search above would cost more than the cover saves.
    void ExtractRowRectangles(std::vector<SPixelRect>& rectangles);

    int GetCellWidth() const noexcept { return m_cellWidth; }
    int GetCellHeight() const noexcept { return m_cellHeight; }
    int GetColumns() const noexcept { return m_columns; }
    int GetRows() const noexcept { return m_rows; }
    bool IsMarked(int column, int row) const noexcept;

private:
    // The pixels of a rectangle of cells.
    SPixelRect PixelsOf(const SCellRect& cells) const noexcept;
    // The largest rectangle of marked cells in the working map; its area, 0 when none.
    int FindLargestRectangle(const SCellRect& cells, SCellRect& found, int& markedCount);

    const CGraphics& m_graphics;
    int m_cellWidth = kCellWidth;
    int m_cellHeight = kCellHeight;
    float m_inverseCellWidth = 1.0f / kCellWidth;
    float m_inverseCellHeight = 1.0f / kCellHeight;
    std::vector<uint8_t> m_workMap;
    std::vector<uint8_t> m_dirtyMap;
    // Run heights per column, then the left and right span limits and the column stack.
    std::vector<uint16_t> m_work;
    // The rectangles the row pass keeps open (columns and first row), and those of the next row.
    std::vector<SCellRect> m_open;
    std::vector<SCellRect> m_nextOpen;
    int m_columns = 0;
    int m_rows = 0;
    int m_gameWidth = -1;
    int m_gameHeight = -1;
};

} // namespace Ostrel::Graphics

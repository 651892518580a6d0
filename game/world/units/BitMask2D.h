#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/reflection/Geometry.h"

// A mask of 16-pixel map cells, one bit per cell (1 = blocked), rows of whole bytes with the most
// significant bit first. A cropped mask keeps only the block of bytes that holds set bits, placed
// inside the full grid by its byte and row offsets.
class CBitMask2D {
public:
    static constexpr int kCellSize = 16;
    static constexpr int kGridColumns = 192;
    static constexpr int kGridRows = 128;
    static constexpr int kGridBytesPerRow = kGridColumns / 8;
    static constexpr int kGridBytes = kGridBytesPerRow * kGridRows;

    CBitMask2D() = default;
    CBitMask2D(int width, int rows) { Resize(width, rows); }

    // Zeroed, both offsets 0; a negative size counts as 0.
    void Resize(int width, int rows);
    // No data, every field 0.
    void Clear() noexcept;

    // Cells outside the mask count as blocked.
    bool IsBlocked(int column, int row) const noexcept;
    // Nothing for a cell outside the mask.
    void SetCell(int column, int row) noexcept;

    // The cells of the vertices and every cell of their bounding box whose centre lies inside the
    // polygon. Vertices far off the map are clamped before they turn into cells.
    void FillPolygon(std::span<const Ostrel::Geometry::CVector3> points);
    // Keeps the smallest block of bytes that holds every set bit; a mask without set bits, or one
    // already placed by a byte offset, stays as it is.
    void Crop();
    // ORs the other mask's bytes in at its offsets; bytes that fall outside this mask are left out.
    void OrWith(const CBitMask2D& other) noexcept;

    int GetWidth() const noexcept { return m_width; }
    int GetRows() const noexcept { return m_rows; }
    int GetBytesPerRow() const noexcept { return m_bytesPerRow; }
    int GetByteOffset() const noexcept { return m_byteOffset; }
    int GetRowOffset() const noexcept { return m_rowOffset; }
    std::span<const uint8_t> GetData() const noexcept { return m_data; }
    std::span<uint8_t> EditData() noexcept { return m_data; }
    // The number of set bits.
    int CountBlocked() const noexcept;

private:
    std::vector<uint8_t> m_data;
    int m_width = 0;
    int m_rows = 0;
    int m_byteOffset = 0;
    int m_rowOffset = 0;
    int m_bytesPerRow = 0;
};

#pragma once

#include <cstdint>
#include <vector>

#include "game/world/objects/GameObject.h"
#include "game/world/units/BitMask2D.h"

// The path finder's walk grid (192 x 128 cells of 16 pixels, one bit each, 1 = blocked) and the
// two searches for the nearest free place that put points and rectangles onto walkable ground.
// Stand-in: the villagers' A* search completes this class with its incremental path search.
class CAStarPathFinder {
public:
    static constexpr float kLargestX = 3056.0f;
    static constexpr float kLargestY = 2032.0f;

    // All cells walkable until the level copies its walk grid in.
    CAStarPathFinder();

    // Takes the mask's bits at its offsets; cells the mask does not cover become walkable.
    void CopyGrid(const CBitMask2D& walkGrid);
    const CBitMask2D& GetGrid() const noexcept { return m_grid; }
    // Cells outside the grid count as blocked.
    bool IsCellBlocked(int column, int row) const noexcept { return m_grid.IsBlocked(column, row); }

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

    // Forgets the search in progress, so that the next one starts on the current grid.
    void ResetSearch() noexcept { m_running = false; }
    bool IsRunning() const noexcept { return m_running; }

private:
    // Breadth-first from the cell through its eight neighbours (in the search's neighbour order)
    // until a cell passes the test; false when none does.
    template <typename TAccept>
    bool SearchOutward(int column, int row, TAccept accept, int& foundColumn, int& foundRow);

    CBitMask2D m_grid;
    // Visited marks and the queue of the free-place searches, kept between calls.
    std::vector<uint8_t> m_visited;
    std::vector<int32_t> m_queue;
    bool m_running = false;
};

#include "engine/image/DitherMatrix.h"

#include <cstddef>

namespace Ostrel {

namespace {

constexpr size_t kSide = 128;
constexpr size_t kCells = kSide * kSide;
constexpr size_t kLevels = 64;

// The beginnings of the first two rows are fixed: textures dithered by earlier builds must look the same.
constexpr uint8_t kFixedRowStarts[2][16] = {
    {0, 41, 23, 5, 17, 39, 7, 15, 62, 23, 40, 51, 31, 47, 9, 32},
    {30, 57, 36, 54, 47, 34, 52, 27, 43, 4, 28, 7, 17, 36, 62, 13},
};

constexpr bool IsFixedCell(size_t cell)
{
    return cell % kSide < 16 && cell / kSide < 2;
}

// Every level 256 times, shuffled with a fixed generator, then the fixed cells get their values by
// swapping with free cells that hold them, which keeps every level's count.
constexpr CDitherMatrix128 BuildDitherMatrix128()
{
    std::array<uint8_t, kCells> cells{};
    for (size_t i = 0; i < kCells; ++i) {
        cells[i] = static_cast<uint8_t>(i % kLevels);
    }
    uint64_t state = 0x2545F4914F6CDD1DULL;
    for (size_t i = kCells - 1; i > 0; --i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const size_t j = static_cast<size_t>((state >> 33) % (i + 1));
        const uint8_t swapped = cells[i];
        cells[i] = cells[j];
        cells[j] = swapped;
    }
    for (size_t row = 0; row < 2; ++row) {
        for (size_t column = 0; column < 16; ++column) {
            const size_t cell = row * kSide + column;
            const uint8_t wanted = kFixedRowStarts[row][column];
            if (cells[cell] == wanted) {
                continue;
            }
            size_t donor = 0;
            while (IsFixedCell(donor) || cells[donor] != wanted) {
                ++donor;
            }
            cells[donor] = cells[cell];
            cells[cell] = wanted;
        }
    }
    CDitherMatrix128 matrix{};
    for (size_t i = 0; i < kCells; ++i) {
        matrix[i / kSide][i % kSide] = cells[i];
    }
    return matrix;
}

} // namespace

constinit const CDitherMatrix4x4 DitherMatrix4x4 = {{
    {0, 32, 8, 40},
    {48, 16, 56, 24},
    {12, 44, 4, 36},
    {60, 28, 52, 20},
}};

constinit const CDitherMatrix128 DitherMatrix128 = BuildDitherMatrix128();

} // namespace Ostrel

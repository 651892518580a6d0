/*
 * Draws axis-aligned rectangles in three ways: in one colour, with a texture copied one texel a
 * pixel, and with a texture scaled to fit. Each call rejects unusable input, turns the float edges
 * into pixel edges, clips them to the target and passes rows to FillSpan or BlendSpan for
 * blending. Texture positions are 16.16 and taken at pixel centres after clipping. The textured
 * calls also leave out pixels whose texel would fall outside the texture, so those keep their old
 * content.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRaster_local.h"

namespace Ostrel::Graphics {

using namespace SoftwareRaster;

namespace {

// The pixels a rectangle covers, clipped to the target.
struct SPixelRange {
    // x0 and y0 are the first pixel inside, x1 and y1 the first one past it; before ClipToTarget
    // they may lie outside the target.
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// Needed beside the x0 >= x1 tests, because such a comparison is false for NaN and would let it
// through.
bool AreFinite(float x0, float y0, float x1, float y1) noexcept
{
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

// False when nothing is drawn. The unclipped first column and row stay in the rectangle's edges.
bool ClipToTarget(SPixelRange& range, const SSoftwareTarget& target) noexcept
{
    range.x0 = std::max(range.x0, 0);
    range.y0 = std::max(range.y0, 0);
    range.x1 = std::min(range.x1, target.width);
    range.y1 = std::min(range.y1, target.height);
    return range.x0 < range.x1 && range.y0 < range.y1;
}

// Near and far edges are rounded alike, so two rectangles that share an edge get the same pixel
// boundary there, with no gap and no overlap.
SPixelRange PixelEdges(const SSoftwareTarget& target, float x0, float y0, float x1, float y1) noexcept
{
    return SPixelRange{PixelEdge(x0, target.width), PixelEdge(y0, target.height), PixelEdge(x1, target.width),
                       PixelEdge(y1, target.height)};
}

constexpr int32_t kGatherChunk = 256;

} // namespace

void SoftwareFillRect(const SSoftwareTarget& target, float x0, float y0, float x1, float y1, int32_t mode,
                      uint32_t color, ESoftwarePixelPath path)
{
    if (!IsUsable(target) || !AreFinite(x0, y0, x1, y1) || x0 >= x1 || y0 >= y1) {
        return;
    }
    SPixelRange range = PixelEdges(target, x0, y0, x1, y1);
    if (range.x0 >= range.x1 || range.y0 >= range.y1 || range.x1 <= 0 || range.y1 <= 0 ||
        range.x0 >= target.width || range.y0 >= target.height) {
        return;
    }
    // The result can be ignored, because an empty range would give either no rows or a count that
    // FillSpan rejects.
    ClipToTarget(range, target);
    for (int32_t y = range.y0; y < range.y1; ++y) {
        FillSpan(TargetRow(target, y) + range.x0, color, range.x1 - range.x0, mode, path);
    }
}

void SoftwareBlitRect(const SSoftwareTarget& target, const SSoftwareTexture& texture, float x0, float y0, float x1,
                      float y1, int32_t tu0, int32_t tv0, int32_t mode, uint32_t color, ESoftwarePixelPath path)
{
    if (!IsUsable(target) || !IsUsable(texture) || !AreFinite(x0, y0, x1, y1) || x0 >= x1 || y0 >= y1) {
        return;
    }
    SPixelRange range = PixelEdges(target, x0, y0, x1, y1);
    if (range.x1 < 0 || range.y1 < 0 || range.x0 >= target.width || range.y0 >= target.height ||
        !ClipToTarget(range, target)) {
        return;
    }
    // Measured from the unclipped edge to the centre of the first visible pixel. With x0 at -3 and
    // tu0 at 0 that pixel is column 0, its position is 3.5 texels, and it shows texel 3.
    const int64_t u = TruncatePosition((range.x0 + 0.5 - x0) * 65536.0 + tu0);
    const int64_t v = TruncatePosition((range.y0 + 0.5 - y0) * 65536.0 + tv0);
    // The shift rounds down, so a position of -0.25 gives texel -1, outside the texture, where a
    // division would give 0.
    const int64_t firstColumn = u >> 16;
    const int64_t firstRow = v >> 16;
    // One texel a pixel: keep the pixels whose texel lies inside the texture.
    const int64_t columnSkip = std::max<int64_t>(0, -firstColumn);
    // With firstColumn -2, 10 pixels and a texture 5 wide, the skip is 2 and the end is 7, which
    // leaves 5 pixels.
    const int64_t columnEnd = std::min<int64_t>(range.x1 - range.x0, texture.width - firstColumn);
    const int64_t rowSkip = std::max<int64_t>(0, -firstRow);
    const int64_t rowEnd = std::min<int64_t>(range.y1 - range.y0, texture.height - firstRow);
    if (columnSkip >= columnEnd) {
        return;
    }
    const auto count = static_cast<int32_t>(columnEnd - columnSkip);
    for (int64_t j = rowSkip; j < rowEnd; ++j) {
        // Both pointers move by the same skip, which keeps each pixel paired with its texel.
        uint32_t* out = TargetRow(target, range.y0 + static_cast<int32_t>(j)) + range.x0 + columnSkip;
        const uint32_t* in = TextureRow(texture, firstRow + j) + firstColumn + columnSkip;
        BlendSpan(out, in, count, mode, color, path);
    }
}

void SoftwareStretchRect(const SSoftwareTarget& target, const SSoftwareTexture& texture, float x0, float y0,
                         float x1, float y1, int32_t tu0, int32_t tv0, int32_t tu1, int32_t tv1, int32_t mode,
                         uint32_t color, ESoftwarePixelPath path)
{
    if (!IsUsable(target) || !IsUsable(texture) || !AreFinite(x0, y0, x1, y1) || x0 >= x1 || y0 >= y1) {
        return;
    }
    // Edges within the same 1/65536 of a pixel are rejected, which also keeps the divisors below
    // from being zero.
    if (std::trunc(x0 * 65536.0) >= std::trunc(x1 * 65536.0) || std::trunc(y0 * 65536.0) >= std::trunc(y1 * 65536.0)) {
        return;
    }
    SPixelRange range = PixelEdges(target, x0, y0, x1, y1);
    if (range.x1 <= 0 || range.y1 <= 0 || range.x0 >= target.width || range.y0 >= target.height ||
        !ClipToTarget(range, target)) {
        return;
    }
    const double width = static_cast<double>(x1) - x0;
    const double height = static_cast<double>(y1) - y0;
    const double uSpan = static_cast<double>(tu1) - tu0;
    const double vSpan = static_cast<double>(tv1) - tv0;
    // The two factors of 65536 cancel, leaving the 16.16 step per pixel: 32 texels over 64 pixels
    // give 2097152 / 64 = 32768, half a texel.
    const int64_t du = TruncatePosition(uSpan / (width * 65536.0) * 65536.0);
    const int64_t dv = TruncatePosition(vSpan / (height * 65536.0) * 65536.0);
    // Computed directly for the first visible pixel, so the truncation error of du does not build
    // up over clipped columns.
    const int64_t rowStartU = TruncatePosition((range.x0 + 0.5 - x0) / width * uSpan + tu0);
    int64_t v = TruncatePosition((range.y0 + 0.5 - y0) / height * vSpan + tv0);

    // Every row uses the same columns, so one trim serves them all. The upper bound is the last
    // position still inside the texture: for width 64 it is 4194303, which shifts down to texel
    // 63.
    const SSpanTrim columns =
        TrimSpan(rowStartU, du, range.x1 - range.x0, 0, static_cast<int64_t>(texture.width) * 65536 - 1);
    if (columns.count <= 0) {
        return;
    }
    uint32_t gathered[kGatherChunk];
    // v advances in the loop header, so that a row skipped by continue still moves the texture on.
    for (int32_t y = range.y0; y < range.y1; ++y, v += dv) {
        const int64_t row = v >> 16;
        if (row < 0 || row >= texture.height) {
            continue;
        }
        const uint32_t* in = TextureRow(texture, row);
        uint32_t* out = TargetRow(target, y) + range.x0 + columns.first;
        int64_t u = rowStartU + columns.first * du;
        // The texels are not adjacent in memory, so they are gathered first for BlendSpan. u runs
        // on across chunks, and the trim above is what keeps the index inside the row.
        for (int64_t done = 0; done < columns.count; done += kGatherChunk) {
            const auto chunk = static_cast<int32_t>(std::min<int64_t>(kGatherChunk, columns.count - done));
            for (int32_t i = 0; i < chunk; ++i, u += du) {
                gathered[i] = in[u >> 16];
            }
            BlendSpan(out + done, gathered, chunk, mode, color, path);
        }
    }
}

} // namespace Ostrel::Graphics

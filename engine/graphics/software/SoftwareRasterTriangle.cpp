/*
 * Draws a textured triangle row by row. SoftwareDrawTriangle sorts the corners by y, finds for
 * each pixel row where its centre line crosses the long edge and one of the two short ones, and
 * gives the two crossings, left one first, to DrawSpan. DrawSpan clips the span to the target,
 * trims it to valid texture positions, gathers the texels and lets BlendSpan write them. Positions
 * stay in double precision until DrawSpan turns them into 16.16 integers.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRaster_local.h"

// Texture rows are addressed from the row number and the texture width, so a texture of any height
// can be drawn and the rasteriser keeps no state between calls.
namespace Ostrel::Graphics {

using namespace SoftwareRaster;

namespace {

// A corner in double precision; u and v become 16.16 texels once the rows are known.
struct SCorner {
    double x = 0.0;
    double y = 0.0;
    double u = 0.0;
    double v = 0.0;
};

// The crossing of an edge with a row's centre line; u and v are already scaled to 16.16 here.
struct SEdgePoint {
    double x = 0.0;
    double u = 0.0;
    double v = 0.0;
};

// Finite coordinates can still overflow a float when scaled to texels, so they are tested here
// after the scaling.
bool IsFinite(const SSoftwareVertex& vertex) noexcept
{
    return std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.u) && std::isfinite(vertex.v);
}

SCorner ToCorner(const SSoftwareVertex& vertex) noexcept
{
    return SCorner{vertex.x, vertex.y, vertex.u, vertex.v};
}

SEdgePoint Interpolate(const SCorner& from, const SCorner& to, double fraction) noexcept
{
    return SEdgePoint{from.x + fraction * (to.x - from.x), from.u + fraction * (to.u - from.u),
                      from.v + fraction * (to.v - from.v)};
}

// The range a span's 16.16 coordinate may take: inside the texture and between the span's ends.
struct SCoordinateRange {
    int64_t low = 0;
    int64_t high = 0;
};

SCoordinateRange AllowedRange(double left, double right, int32_t textureSize) noexcept
{
    // The coordinate may fall from left to right, so the ends are ordered first. Stepping with a
    // truncated du can drift past an end; this range is what bounds it.
    const int64_t leftPosition = TruncatePosition(left);
    const int64_t rightPosition = TruncatePosition(right);
    return SCoordinateRange{std::max<int64_t>(0, std::min(leftPosition, rightPosition)),
                            std::min<int64_t>(static_cast<int64_t>(textureSize) * 65536 - 1,
                                              std::max(leftPosition, rightPosition))};
}

constexpr int32_t kGatherChunk = 256;

void DrawSpan(const SSoftwareTarget& target, const SSoftwareTexture& texture, int32_t y, const SEdgePoint& left,
              const SEdgePoint& right, uint32_t color, int32_t mode, ESoftwarePixelPath path)
{
    int32_t x0 = PixelEdge(left.x, target.width);
    const int32_t x1 = PixelEdge(right.x, target.width);
    // Equal x values give equal edges, so leaving here also keeps length from being zero.
    if (x0 == x1 || x0 >= target.width || x1 <= 0) {
        return;
    }
    const double length = right.x - left.x;
    int64_t du = TruncatePosition((right.u - left.u) / length);
    int64_t dv = TruncatePosition((right.v - left.v) / length);
    const double startFraction = (x0 + 0.5 - left.x) / length;
    int64_t u = TruncatePosition((right.u - left.u) * startFraction + left.u);
    int64_t v = TruncatePosition((right.v - left.v) * startFraction + left.v);
    int64_t count = x1 - x0;
    // x0 is negative, so subtracting moves forward: at -3 the start gains 3 * du and the count
    // loses 3. This must come before x0 is set to 0.
    if (x0 < 0) {
        u -= x0 * du;
        v -= x0 * dv;
        count += x0;
        x0 = 0;
    }
    if (x1 > target.width) {
        count -= x1 - target.width;
    }

    const SCoordinateRange uRange = AllowedRange(left.u, right.u, texture.width);
    const SSpanTrim byU = TrimSpan(u, du, count, uRange.low, uRange.high);
    const SCoordinateRange vRange = AllowedRange(left.v, right.v, texture.height);
    // The second trim starts where the first one left off, so byV.first counts from byU.first and
    // the two are added below.
    const SSpanTrim byV = TrimSpan(v + byU.first * dv, dv, byU.count, vRange.low, vRange.high);
    if (byV.count <= 0) {
        return;
    }
    const int64_t first = byU.first + byV.first;
    u += first * du;
    v += first * dv;
    uint32_t* out = TargetRow(target, y) + x0 + first;
    uint32_t gathered[kGatherChunk];
    for (int64_t done = 0; done < byV.count; done += kGatherChunk) {
        const auto chunk = static_cast<int32_t>(std::min<int64_t>(kGatherChunk, byV.count - done));
        for (int32_t i = 0; i < chunk; ++i, u += du, v += dv) {
            // Both coordinates can change from pixel to pixel, so the row is looked up each time.
            // Neither index is tested here; the two trims keep them inside the texture.
            gathered[i] = TextureRow(texture, v >> 16)[u >> 16];
        }
        BlendSpan(out + done, gathered, chunk, mode, color, path);
    }
}

} // namespace

void SoftwareDrawTriangle(const SSoftwareTarget& target, const SSoftwareTexture& texture,
                          const SSoftwareVertex& p0, const SSoftwareVertex& p1, const SSoftwareVertex& p2,
                          uint32_t color, int32_t mode, ESoftwarePixelPath path)
{
    if (!IsUsable(target) || !IsUsable(texture) || !IsFinite(p0) || !IsFinite(p1) || !IsFinite(p2)) {
        return;
    }
    SCorner a = ToCorner(p0);
    SCorner b = ToCorner(p1);
    SCorner c = ToCorner(p2);
    // Three swaps order the corners by y: 30, 10, 20 becomes 10, 30, 20 and then 10, 20, 30. a
    // must be settled before b and c are compared. The winding is lost, so both sides of a
    // triangle are drawn.
    if (a.y > b.y) {
        std::swap(a, b);
    }
    if (c.y < a.y) {
        std::swap(a, c);
    }
    if (b.y > c.y) {
        std::swap(b, c);
    }
    int32_t rowStart = PixelEdge(a.y, target.height);
    int32_t rowEnd = PixelEdge(c.y, target.height);
    if (rowEnd < 0 || rowStart >= target.height || rowStart == rowEnd) {
        return;
    }
    rowStart = std::max(rowStart, 0);
    rowEnd = std::min(rowEnd, target.height);
    // From here u and v are 16.16 texels, the scale AllowedRange expects.
    for (SCorner* corner : {&a, &b, &c}) {
        corner->u *= 65536.0;
        corner->v *= 65536.0;
    }
    // A level edge gets 0 in place of a division by zero, which makes Interpolate return its
    // starting corner. The long edge needs no such case, as equal heights give equal rows and have
    // already returned.
    const double inverseAB = b.y == a.y ? 0.0 : 1.0 / (b.y - a.y);
    const double inverseBC = c.y == b.y ? 0.0 : 1.0 / (c.y - b.y);
    const double inverseAC = 1.0 / (c.y - a.y);
    for (int32_t row = rowStart; row < rowEnd; ++row) {
        const double centre = row + 0.5;
        // The short side changes from a-b to b-c at the middle corner; a row centre exactly at b.y
        // takes b-c with fraction 0, which is b itself.
        SEdgePoint shortEdge = b.y > centre ? Interpolate(a, b, (centre - a.y) * inverseAB)
                                            : Interpolate(b, c, (centre - b.y) * inverseBC);
        SEdgePoint longEdge = Interpolate(a, c, (centre - a.y) * inverseAC);
        // The middle corner can lie on either side of the long edge, while DrawSpan needs the left
        // point first.
        if (shortEdge.x > longEdge.x) {
            std::swap(shortEdge, longEdge);
        }
        DrawSpan(target, texture, row, shortEdge, longEdge, color, mode, path);
    }
}

} // namespace Ostrel::Graphics

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphics/software/SoftwareRaster.h"

// What the rectangle and triangle rasterisers share: the span kernels and the conversions from
// floating-point coordinates to pixels and 16.16 texel positions.
namespace Ostrel::Graphics::SoftwareRaster {

// Writes count pixels: each source word (modulated by the colour unless it is kSoftwareNoModulation)
// is combined with the target word by the mode.
void BlendSpan(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode, uint32_t color,
               ESoftwarePixelPath path) noexcept;

// The same with one source word for every pixel and no modulation.
void FillSpan(uint32_t* target, uint32_t source, int32_t count, int32_t mode, ESoftwarePixelPath path) noexcept;

// BlendSpan on the packed path; false, writing nothing, when this build has none.
bool BlendSpanPacked(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode, uint32_t color) noexcept;

// The first pixel edge at or after the coordinate: ceil(coordinate - 0.5), kept within
// [-1, limit + 1] so that a huge coordinate converts safely and still lies outside.
inline int32_t PixelEdge(double coordinate, int32_t limit) noexcept
{
    const double edge = std::ceil(coordinate - 0.5);
    const double clamped = std::clamp(edge, -1.0, static_cast<double>(limit) + 1.0);
    return static_cast<int32_t>(clamped);
}

// A 16.16 position or step truncated toward zero and held within the 32-bit range, in 64 bits so
// that stepping along a clipped span cannot overflow.
inline int64_t TruncatePosition(double value) noexcept
{
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int32_t>::max());
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

inline uint32_t* TargetRow(const SSoftwareTarget& target, int32_t row) noexcept
{
    return reinterpret_cast<uint32_t*>(target.pixels + static_cast<int64_t>(row) * target.pitch);
}

inline const uint32_t* TextureRow(const SSoftwareTexture& texture, int64_t row) noexcept
{
    return texture.pixels + row * texture.width;
}

inline bool IsUsable(const SSoftwareTarget& target) noexcept
{
    return target.pixels != nullptr && target.width > 0 && target.height > 0 &&
           target.pitch / 4 >= target.width && target.pitch % 4 == 0;
}

inline bool IsUsable(const SSoftwareTexture& texture) noexcept
{
    return texture.pixels != nullptr && texture.width > 0 && texture.height > 0;
}

// The pixels [first, first + count) of a span whose 16.16 coordinate starts at start and moves by
// step per pixel, trimmed to those where the coordinate lies in [low, high]. The coordinate is
// linear along the span, so the pixels kept are one run.
struct SSpanTrim {
    int64_t first = 0;
    int64_t count = 0;
};

inline SSpanTrim TrimSpan(int64_t start, int64_t step, int64_t count, int64_t low, int64_t high) noexcept
{
    SSpanTrim result;
    if (count <= 0 || low > high) {
        return result;
    }
    int64_t first = 0;
    int64_t last = count - 1;
    if (step == 0) {
        if (start < low || start > high) {
            return result;
        }
    } else {
        // Solve start + i x step within [low, high] for the integer i.
        const int64_t entry = step > 0 ? low : high;
        const int64_t leave = step > 0 ? high : low;
        const int64_t toEntry = entry - start;
        const int64_t toLeave = leave - start;
        const int64_t magnitude = step > 0 ? step : -step;
        const int64_t entrySigned = step > 0 ? toEntry : -toEntry;
        const int64_t leaveSigned = step > 0 ? toLeave : -toLeave;
        if (entrySigned > 0) {
            first = std::max<int64_t>(first, (entrySigned + magnitude - 1) / magnitude);
        }
        if (leaveSigned < 0) {
            return result;
        }
        last = std::min<int64_t>(last, leaveSigned / magnitude);
    }
    if (first > last) {
        return result;
    }
    result.first = first;
    result.count = last - first + 1;
    return result;
}

} // namespace Ostrel::Graphics::SoftwareRaster

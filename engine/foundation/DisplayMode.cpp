#include "engine/foundation/DisplayMode.h"

namespace Ostrel {

namespace {

// 64-bit so that the magnitude of the most negative width is representable.
int64_t GreatestCommonDivisor(int64_t a, int64_t b) noexcept
{
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

void CAspectRatio::Set(int32_t newWidth, int32_t newHeight) noexcept
{
    if (newHeight < 1) {
        newHeight = 1;
    }
    const int64_t magnitude = newWidth < 0 ? -static_cast<int64_t>(newWidth) : newWidth;
    const int64_t divisor = GreatestCommonDivisor(magnitude, newHeight);
    width = static_cast<int32_t>(newWidth / divisor);
    height = static_cast<int32_t>(newHeight / divisor);
}

bool operator==(const CAspectRatio& left, const CAspectRatio& right) noexcept
{
    return left.width == right.width && left.height == right.height;
}

} // namespace Ostrel

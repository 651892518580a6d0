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

void SetFullGameArea(CDisplayMode& mode) noexcept
{
    mode.displayWidth = mode.gameWidth;
    mode.displayHeight = mode.gameHeight;
    mode.gameAreaLeft = 0;
    mode.gameAreaTop = 0;
    mode.gameAreaRight = mode.gameWidth;
    mode.gameAreaBottom = mode.gameHeight;
}

void SetCentredGameArea(CDisplayMode& mode, int32_t desktopWidth, int32_t desktopHeight) noexcept
{
    mode.displayWidth = desktopWidth;
    mode.displayHeight = desktopHeight;
    mode.gameAreaTop = 0;
    mode.gameAreaBottom = desktopHeight;
    if (mode.gameHeight <= 0) {
        mode.gameAreaLeft = 0;
        mode.gameAreaRight = desktopWidth;
        return;
    }
    const int64_t scaledWidth = int64_t{mode.gameWidth} * desktopHeight / mode.gameHeight;
    const int64_t left = (desktopWidth - scaledWidth) / 2;
    mode.gameAreaLeft = static_cast<int32_t>(left);
    mode.gameAreaRight = static_cast<int32_t>(left + scaledWidth);
}

} // namespace Ostrel

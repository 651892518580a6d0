#pragma once

#include <cstdint>

namespace Ostrel {

// The engine's one colour convention: a 32-bit word with red in the lowest byte, then green, blue
// and alpha in the highest (0xAABBGGRR), so that the bytes in memory read red, green, blue, alpha.
// The default, 0, is transparent black.
struct CColor {
    uint32_t value = 0;

    constexpr CColor() noexcept = default;
    constexpr explicit CColor(uint32_t word) noexcept : value(word) {}

    static constexpr CColor FromChannels(uint8_t red, uint8_t green, uint8_t blue,
                                         uint8_t alpha) noexcept
    {
        return CColor(static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
                      (static_cast<uint32_t>(blue) << 16) | (static_cast<uint32_t>(alpha) << 24));
    }

    constexpr uint8_t GetRed() const noexcept { return static_cast<uint8_t>(value); }
    constexpr uint8_t GetGreen() const noexcept { return static_cast<uint8_t>(value >> 8); }
    constexpr uint8_t GetBlue() const noexcept { return static_cast<uint8_t>(value >> 16); }
    constexpr uint8_t GetAlpha() const noexcept { return static_cast<uint8_t>(value >> 24); }

    // The whole word compares, alpha included.
    friend constexpr bool operator==(const CColor& a, const CColor& b) noexcept
    {
        return a.value == b.value;
    }
};

} // namespace Ostrel

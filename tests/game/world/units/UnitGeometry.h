#pragma once

#include <numbers>

namespace UnitsTest {

inline constexpr float kPi = std::numbers::pi_v<float>;

// The centre of a walk-grid cell in map pixels.
inline float Centre(int cell)
{
    return static_cast<float>(cell * 16 + 8);
}

} // namespace UnitsTest

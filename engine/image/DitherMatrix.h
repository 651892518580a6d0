#pragma once

#include <array>
#include <cstdint>

namespace Ostrel {

// Threshold tables of ordered dithering, values 0 to 63.
using CDitherMatrix4x4 = std::array<std::array<uint8_t, 4>, 4>;
using CDitherMatrix128 = std::array<std::array<uint8_t, 128>, 128>;

extern const CDitherMatrix4x4 DitherMatrix4x4;
// Every value 0 to 63 occurs exactly 256 times, spread without a visible pattern.
extern const CDitherMatrix128 DitherMatrix128;

} // namespace Ostrel

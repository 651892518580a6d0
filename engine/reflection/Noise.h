#pragma once

namespace Ostrel {

// One-dimensional gradient noise over cells of width 1, with the input moved by 10000 first. The
// value is 0 at every whole number of the moved input and blends the two neighbouring gradients
// by the smooth step 3f² − 2f³. The tables are built on the first call of either routine from a
// fixed seed, so every run gives the same values; main thread only.
float GradientNoise1D(float x) noexcept;

// The exact integral of GradientNoise1D from the smaller of a and b to the larger.
float GradientNoiseIntegral(float a, float b) noexcept;

} // namespace Ostrel

#pragma once

namespace Ostrel {

// Hue, lightness and saturation of an RGB colour; all values are in 0..1 (hue in turns).
void RGBToHSL(const float rgb[3], float& hue, float& lightness, float& saturation);

// The RGB colour of hue, lightness and saturation, the inverse of RGBToHSL. A hue outside [0, 1)
// leaves rgb unchanged.
void HSLToRGB(float rgb[3], float hue, float lightness, float saturation);

} // namespace Ostrel

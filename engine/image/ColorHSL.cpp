/*
 * Converts colours between RGB and hue, lightness and saturation, without shared state. Saturation
 * is measured against the distance from lightness to white, and both directions must use the same
 * measure to stay inverse.
 */
#include "engine/image/ColorHSL.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

constexpr float kEpsilon = 0.0001f;

} // namespace

void RGBToHSL(const float rgb[3], float& hue, float& lightness, float& saturation)
{
    const float r = rgb[0];
    const float g = rgb[1];
    const float b = rgb[2];
    const float maximum = std::max({r, g, b});
    const float minimum = std::min({r, g, b});
    const float delta = maximum - minimum;
    // Greys have no hue, and returning here also keeps the divisions below away from a zero delta.
    if (std::fabs(delta) < kEpsilon) {
        hue = 0.0f;
        saturation = 0.0f;
        lightness = r;
        return;
    }
    float h;
    if (std::fabs(r - maximum) < kEpsilon) {
        h = (g - b) / delta;
    } else if (std::fabs(g - maximum) < kEpsilon) {
        h = (b - r) / delta + 2.0f;
    } else {
        h = (r - g) / delta + 4.0f;
    }
    if (h < 0.0f) {
        h += 6.0f;
    }
    hue = h * (1.0f / 6.0f);
    lightness = (maximum + minimum) * 0.5f;
    // For (1, 0.5, 0) the results are hue 1/12, lightness 0.5 and saturation 1.
    saturation = delta / (2.0f - (maximum + minimum));
}

void HSLToRGB(float rgb[3], float hue, float lightness, float saturation)
{
    const float d = (1.0f - lightness) * saturation;
    float high = lightness + d;
    float low = lightness - d;
    // Clipping one end moves the other as well, so that their mean stays the lightness.
    if (high > 1.0f) {
        low = 2.0f * lightness - 1.0f;
        high = 1.0f;
    }
    if (low < 0.0f) {
        high = 2.0f * lightness;
        low = 0.0f;
    }
    const float scaled = hue * 6.0f;
    const float sector = std::trunc(scaled);
    // f is the position within the sector, so up rises from low to high while down falls.
    const float f = scaled - sector;
    const float down = high * (1.0f - f) + low * f;
    const float up = low * (1.0f - f) + high * f;
    // Also false for a hue of NaN.
    if (!(sector >= 0.0f && sector <= 5.0f)) {
        return;
    }
    const float sectors[6][3] = {
        {high, up, low}, {down, high, low}, {low, high, up}, {low, down, high}, {up, low, high}, {high, low, down},
    };
    const float* colour = sectors[static_cast<int>(sector)];
    rgb[0] = colour[0];
    rgb[1] = colour[1];
    rgb[2] = colour[2];
}

} // namespace Ostrel

#pragma once

#include "engine/image/PixelFormat.h"

#include <cstdint>

namespace Ostrel {

// Dither settings of ConvertPixels: off, the 4 x 4 ordered table, or the 128 x 128 table.
enum EDitherMode : int32_t
{
    DitherNone = 0,
    DitherOrdered4x4 = 1,
    DitherTable128 = 2,
};

// Converts a width x height rectangle of pixels from one format to another. Pitches are in bytes; a
// pitch of 0 means width x bytes per pixel of that format. ditherColor governs red, green and blue,
// ditherAlpha governs alpha: 0 off, 2 the 128 x 128 table, any other value the 4 x 4 table.
// Supported: plain 16/24/32-bit formats among themselves, DXT or PVRTC into a plain format, and DXT
// into the same DXT variant. For any other pair the destination is zeroed and the result is false.
bool ConvertPixels(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const void* sourcePixels,
                   int32_t sourcePitch, const CPixelFormat& destinationFormat, void* destinationPixels,
                   int32_t destinationPitch, int32_t ditherColor, int32_t ditherAlpha);

} // namespace Ostrel

#pragma once

#include "engine/image/BitmapIO.h"

#include "engine/image/testing/ImageFixtures.h"

#include <array>
#include <cstdint>

namespace ImageTestSupport {

using CPixel = std::array<uint8_t, 4>;

inline CPixel PixelAt(const Ostrel::CBitmapIO& image, int x, int y)
{
    const uint8_t* pixel = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Loads through format detection, like the engine's own callers.
inline bool LoadBytes(Ostrel::CBitmapIO& image, const ImageFixtures::CBytes& bytes, bool decodeBlocks = true)
{
    Ostrel::CBitmapIO::CMemoryFile file(bytes.data(), bytes.size());
    return image.Load(file, false, 0, decodeBlocks, decodeBlocks);
}

inline bool IsEmpty(const Ostrel::CBitmapIO& image)
{
    return image.GetPixels() == nullptr && image.GetPixelsSize() == 0 && image.GetWidth() == 0 && image.GetHeight() == 0;
}

} // namespace ImageTestSupport

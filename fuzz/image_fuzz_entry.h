#pragma once

// The entry point shared by the image readers' fuzz targets and the test that replays their corpora.

#include "engine/image/BitmapIO.h"
#include "engine/image/ConvertPixels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ImageFuzz {

// Converts a decoded image to 32-bit pixels, which reads every byte a kept DDS, PVR or engine image
// claims to hold.
inline void ConvertToRGBA(const Ostrel::CBitmapIO& image)
{
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 4;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    Ostrel::ConvertPixels(image.GetWidth(), image.GetHeight(), image.GetFormat(), image.GetPixels(), 0,
                          Ostrel::PixelFormatA8B8G8R8, pixels.get(), 0, Ostrel::DitherOrdered4x4,
                          Ostrel::DitherTable128);
}

inline bool RunReader(Ostrel::CBitmapIO& image, Ostrel::EImageFileFormat format, const uint8_t* data, size_t size,
                      bool decode)
{
    using namespace Ostrel;
    CBitmapIO::CMemoryFile file(data, size);
    switch (format) {
    case ImageFormatPNG:
        return image.LoadPNG(file, false);
    case ImageFormatJPEG:
        return image.LoadJPEG(file, false, 0);
    case ImageFormatTGA:
        return image.LoadTGA(file);
    case ImageFormatPSD:
        return image.LoadPSD(file);
    case ImageFormatDDS:
        return image.LoadDDS(file, decode);
    case ImageFormatPVR:
        return image.LoadPVR(file, decode);
    default:
        return image.LoadEngineImage(file);
    }
}

// Runs one reader over the bytes (blocks kept and decoded), converts what it gives to 32-bit pixels,
// merges the bytes as alpha into an image of the decoded size, and loads them once more through
// format detection.
inline void RunImageReader(Ostrel::EImageFileFormat format, const uint8_t* data, size_t size)
{
    using namespace Ostrel;
    for (bool decode : {false, true}) {
        CBitmapIO image;
        if (!RunReader(image, format, data, size, decode)) {
            continue;
        }
        ConvertToRGBA(image);
        if (decode && (format == ImageFormatPNG || format == ImageFormatJPEG)) {
            const size_t bytes = image.GetPixelsSize();
            std::unique_ptr<uint8_t[]> lent(new uint8_t[bytes]);
            std::memset(lent.get(), 0, bytes);
            CBitmapIO alpha;
            alpha.SetImage(image.GetWidth(), image.GetHeight(), std::move(lent), bytes, PixelFormatA8B8G8R8);
            alpha.LoadFromMemory(data, size, true, 2);
        }
    }
    CBitmapIO detected;
    detected.LoadFromMemory(data, size, false, 0);
}

} // namespace ImageFuzz

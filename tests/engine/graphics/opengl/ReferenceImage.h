#pragma once

// Reference pictures of the screenshot tests: PNG files under tests/data, compared channel by
// channel within a tolerance (software rasterisers round differently), rewritten on request with
// OSTREL_WRITE_REFERENCE_IMAGES=1.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/image/BitmapIO.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprWriter.h"

namespace OstrelTest {

// The reference as size x size pixels 0xAABBGGRR, top row first; empty when it cannot be read or
// has another size.
inline std::vector<uint32_t> ReadReferenceImage(const std::filesystem::path& path, int size)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Ostrel::CBitmapIO bitmap;
    if (bytes.empty() || !bitmap.LoadFromMemory(bytes.data(), bytes.size(), false, 0) ||
        bitmap.GetWidth() != size || bitmap.GetHeight() != size || bitmap.GetFormat().m_BitsPerPixel != 32) {
        return {};
    }
    const Ostrel::CPixelFormat& format = bitmap.GetFormat();
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
    for (size_t index = 0; index < pixels.size(); ++index) {
        uint32_t value = 0;
        std::memcpy(&value, bitmap.GetPixels() + index * 4, 4);
        const uint32_t r = (value >> format.m_RShift) & 0xFF;
        const uint32_t g = (value >> format.m_GShift) & 0xFF;
        const uint32_t b = (value >> format.m_BShift) & 0xFF;
        pixels[index] = 0xFF000000u | (b << 16) | (g << 8) | r;
    }
    return pixels;
}

inline void WriteReferenceImage(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int size)
{
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t index = 0; index < pixels.size(); ++index) {
        const uint32_t pixel = pixels[index] | 0xFF000000u;
        std::memcpy(&rgba[index * 4], &pixel, 4);
    }
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SprTool::WriteBytesToFile(path.string(), SprTool::EncodePng(size, size, rgba.data())));
}

inline bool WritingReferenceImages()
{
    const char* write = std::getenv("OSTREL_WRITE_REFERENCE_IMAGES");
    return write != nullptr && *write == '1';
}

// Writes the reference when asked to (and fails, saying so), else expects every pixel within
// `tolerance` of it in each colour channel, naming the first ten that are not.
inline void ExpectMatchesReferenceImage(const std::vector<uint32_t>& pixels, int size,
                                        const std::filesystem::path& reference, int tolerance)
{
    if (WritingReferenceImages()) {
        WriteReferenceImage(reference, pixels, size);
        ADD_FAILURE() << "reference written to " << reference;
        return;
    }
    const std::vector<uint32_t> expected = ReadReferenceImage(reference, size);
    ASSERT_EQ(expected.size(), pixels.size()) << "cannot read the reference " << reference;
    int differences = 0;
    for (size_t index = 0; index < pixels.size(); ++index) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int delta =
                static_cast<int>((pixels[index] >> shift) & 0xFF) - static_cast<int>((expected[index] >> shift) & 0xFF);
            if (delta > tolerance || delta < -tolerance) {
                if (++differences <= 10) {
                    ADD_FAILURE() << reference.filename() << ": pixel (" << index % static_cast<size_t>(size) << ", "
                                  << index / static_cast<size_t>(size) << ") is " << std::hex << pixels[index]
                                  << ", expected " << expected[index];
                }
                break;
            }
        }
    }
    EXPECT_EQ(differences, 0) << reference;
}

} // namespace OstrelTest

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The screens' pictures: RGBA frames read back from a renderer, kept as PNG files, and compared
// channel by channel.
namespace ScreenImages {

struct SImage {
    int width = 0;
    int height = 0;
    // Red, green, blue, alpha bytes, top row first.
    std::vector<uint8_t> rgba;

    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
};

// False when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const SImage& image);
// An empty image when the file is missing or no 8-bit RGB(A) PNG.
SImage ReadPng(const std::filesystem::path& path);

struct SComparison {
    bool sameSize = false;
    // The largest difference of one colour channel, alpha left out (the back buffers disagree on
    // what they keep there).
    int largestDifference = 0;
    // Pixels with a channel further apart than the tolerance.
    int pixelsOver = 0;
    // Where they differ: black where within the tolerance, the difference scaled up elsewhere.
    SImage difference;
};

struct SRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels inside `ignored` count as equal.
SComparison Compare(const SImage& actual, const SImage& expected, int tolerance, const SRect& ignored = {});

} // namespace ScreenImages

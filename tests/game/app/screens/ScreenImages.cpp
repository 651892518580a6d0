#include "ScreenImages.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ScreenImages {

namespace {

struct SFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, SFileCloser>;

} // namespace

bool WritePng(const std::filesystem::path& path, const SImage& image)
{
    if (image.IsEmpty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return false;
    }
    const CFile file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    // Alpha is not part of what is compared: the pictures are stored opaque, which also keeps them
    // readable in any viewer.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* source = image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x) {
            std::copy_n(source + x * 4, 3, row.data() + x * 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

SImage ReadPng(const std::filesystem::path& path)
{
    const CFile file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        return {};
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    SImage image;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    if (colourType == PNG_COLOR_TYPE_RGB) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] = image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

SComparison Compare(const SImage& actual, const SImage& expected, int tolerance, const SRect& ignored)
{
    SComparison result;
    result.sameSize = actual.width == expected.width && actual.height == expected.height && !actual.IsEmpty();
    if (!result.sameSize) {
        return result;
    }
    result.difference.width = actual.width;
    result.difference.height = actual.height;
    result.difference.rgba.assign(actual.rgba.size(), 0);
    for (size_t pixel = 0; pixel < actual.rgba.size(); pixel += 4) {
        const int x = static_cast<int>((pixel / 4) % static_cast<size_t>(actual.width));
        const int y = static_cast<int>((pixel / 4) / static_cast<size_t>(actual.width));
        if (x >= ignored.x && x < ignored.x + ignored.width && y >= ignored.y && y < ignored.y + ignored.height) {
            result.difference.rgba[pixel + 3] = 0xFF;
            continue;
        }
        int largest = 0;
        for (size_t channel = 0; channel < 3; ++channel) {
            const int difference = std::abs(actual.rgba[pixel + channel] - expected.rgba[pixel + channel]);
            largest = std::max(largest, difference);
            result.difference.rgba[pixel + channel] = static_cast<uint8_t>(std::min(255, difference * 4));
        }
        result.difference.rgba[pixel + 3] = 0xFF;
        result.largestDifference = std::max(result.largestDifference, largest);
        if (largest > tolerance) {
            ++result.pixelsOver;
        } else {
            std::fill_n(result.difference.rgba.begin() + static_cast<std::ptrdiff_t>(pixel), 3, 0);
        }
    }
    return result;
}

} // namespace ScreenImages

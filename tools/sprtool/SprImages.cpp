#include "tools/sprtool/SprImages.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/image/BitmapIO.h"

namespace SprTool {

namespace {

void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<CBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

bool WritePng(png_structp png, png_infop info, int width, int height, int colourType, int compressionLevel,
              std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

SFrame WholeImageFrame(const SImage& image, int32_t bitmap)
{
    SFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    SPiece piece;
    piece.bitmap = bitmap;
    piece.right = image.width;
    piece.bottom = image.height;
    frame.pieces.push_back(piece);
    return frame;
}

SBitmap ImageBitmap(const SImage& image)
{
    SBitmap bitmap;
    bitmap.image = image.bytes;
    return bitmap;
}

} // namespace

CBytes EncodePng(int width, int height, const uint8_t* pixels, int channels, int compressionLevel)
{
    const int colourType = channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA;
    const size_t rowBytes = static_cast<size_t>(width) * (channels == 1 ? 1 : 4);
    CBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes);
    }
    if (info == nullptr || !WritePng(png, info, width, height, colourType, compressionLevel, rows)) {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

bool ReadImageFile(const std::string& path, SImage& image)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "sprtool: cannot read '%s'\n", path.c_str());
        return false;
    }
    image.bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    Ostrel::CBitmapIO decoded;
    if (!decoded.LoadFromMemory(image.bytes.data(), image.bytes.size(), false, 0)) {
        std::fprintf(stderr, "sprtool: '%s' is no image that the engine decodes\n", path.c_str());
        return false;
    }
    image.width = decoded.GetWidth();
    image.height = decoded.GetHeight();
    image.title = std::filesystem::path(path).stem().string();
    return true;
}

SDocument MakeSpritePerImage(const std::vector<SImage>& images)
{
    SDocument document;
    for (const SImage& image : images) {
        SSprite sprite;
        sprite.name = image.title;
        sprite.frames.push_back(WholeImageFrame(image, static_cast<int32_t>(document.bitmaps.size())));
        document.bitmaps.push_back(ImageBitmap(image));
        document.sprites.push_back(sprite);
    }
    return document;
}

SDocument MakeAnimation(const std::string& name, float frameRate, const std::vector<SImage>& images)
{
    SDocument document;
    SSprite sprite;
    sprite.name = name;
    sprite.frameRate = frameRate;
    for (const SImage& image : images) {
        sprite.frames.push_back(WholeImageFrame(image, static_cast<int32_t>(document.bitmaps.size())));
        document.bitmaps.push_back(ImageBitmap(image));
    }
    document.sprites.push_back(sprite);
    return document;
}

bool WriteBytesToFile(const std::string& path, const CBytes& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream.good()) {
        std::fprintf(stderr, "sprtool: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace SprTool

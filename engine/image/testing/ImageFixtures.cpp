#include "engine/image/testing/ImageFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <jpeglib.h>
#include <png.h>

namespace ImageFixtures {

void AppendLE16(CBytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLE32(CBytes& bytes, uint32_t value)
{
    AppendLE16(bytes, value & 0xFFFF);
    AppendLE16(bytes, value >> 16);
}

void AppendBE16(CBytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

void AppendBE32(CBytes& bytes, uint32_t value)
{
    AppendBE16(bytes, value >> 16);
    AppendBE16(bytes, value & 0xFFFF);
}

void PutLE32(CBytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

namespace {

// Grows and copies rather than inserting the list: GCC 12 takes an inlined insert of a byte list
// for a write past the grown buffer in optimised builds.
void AppendBytes(CBytes& bytes, std::initializer_list<uint8_t> values)
{
    const size_t at = bytes.size();
    bytes.resize(at + values.size());
    std::memcpy(bytes.data() + at, values.begin(), values.size());
}

void AppendText(CBytes& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

void WritePngData(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<CBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushPngData(png_structp)
{
}

// Holds no object with a destructor: libpng leaves it by longjmp on an error.
bool WritePngFile(png_structp png, png_infop info, const CPngOptions& options, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(options.width), static_cast<png_uint_32>(options.height),
                 options.bitDepth, options.colourType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!options.palette.empty()) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(options.palette.data()),
                     static_cast<int>(options.palette.size() / 3));
    }
    if (!options.paletteAlpha.empty()) {
        png_set_tRNS(png, info, options.paletteAlpha.data(), static_cast<int>(options.paletteAlpha.size()), nullptr);
    }
    if (options.transparentColour) {
        png_color_16 colour{};
        colour.gray = options.transparent[0];
        colour.red = options.transparent[0];
        colour.green = options.transparent[1];
        colour.blue = options.transparent[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

CBytes MakePng(const CPngOptions& options)
{
    CBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, WritePngData, FlushPngData);
    const size_t rowBytes = options.rows.size() / static_cast<size_t>(options.height);
    std::vector<png_bytep> rows(static_cast<size_t>(options.height));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(options.rows.data() + y * rowBytes);
    }
    const bool written = WritePngFile(png, info, options, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written) {
        out.clear();
    }
    return out;
}

CBytes MakeJpeg(int width, int height, int components, const CBytes& samples, int quality, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    CBytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

CBytes MakeTgaHeader(uint8_t imageType, int width, int height, uint8_t depth, uint8_t descriptor, uint8_t idLength,
                     uint16_t colourMapLength, uint8_t colourMapEntryBits)
{
    CBytes header(18, 0);
    header[0] = idLength;
    header[1] = colourMapLength > 0 ? 1 : 0;
    header[2] = imageType;
    header[5] = static_cast<uint8_t>(colourMapLength);
    header[6] = static_cast<uint8_t>(colourMapLength >> 8);
    header[7] = colourMapEntryBits;
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = depth;
    header[17] = descriptor;
    return header;
}

CBytes MakePsd(const CPsdOptions& options)
{
    CBytes bytes;
    AppendText(bytes, "8BPS");
    AppendBE16(bytes, 1);
    bytes.insert(bytes.end(), 6, 0);
    AppendBE16(bytes, options.channels);
    AppendBE32(bytes, options.height);
    AppendBE32(bytes, options.width);
    AppendBE16(bytes, options.depth);
    AppendBE16(bytes, options.mode);
    AppendBE32(bytes, static_cast<uint32_t>(options.colourData.size()));
    bytes.insert(bytes.end(), options.colourData.begin(), options.colourData.end());
    AppendBE32(bytes, 0);
    AppendBE32(bytes, 0);
    AppendBE16(bytes, options.packBits ? 1 : 0);
    if (options.packBits) {
        bytes.insert(bytes.end(), static_cast<size_t>(options.channels) * options.height * 2, 0);
    }
    bytes.insert(bytes.end(), options.channelData.begin(), options.channelData.end());
    return bytes;
}

CBytes MakeDds(const CDdsOptions& options)
{
    CBytes bytes;
    AppendText(bytes, "DDS ");
    AppendLE32(bytes, 124);
    AppendLE32(bytes, options.flags);
    AppendLE32(bytes, options.height);
    AppendLE32(bytes, options.width);
    AppendLE32(bytes, options.linearSize);
    AppendLE32(bytes, 0);
    AppendLE32(bytes, 1);
    bytes.insert(bytes.end(), 44, 0);
    AppendLE32(bytes, 32);
    AppendLE32(bytes, options.pixelFormatFlags);
    if (options.fourCC != nullptr) {
        AppendText(bytes, options.fourCC);
    } else {
        AppendLE32(bytes, 0);
    }
    AppendLE32(bytes, options.bitCount);
    for (uint32_t mask : options.masks) {
        AppendLE32(bytes, mask);
    }
    AppendLE32(bytes, 0x1000);
    bytes.insert(bytes.end(), 16, 0);
    bytes.insert(bytes.end(), options.data.begin(), options.data.end());
    return bytes;
}

CBytes MakePvr(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataSize, const CBytes& data)
{
    CBytes bytes;
    AppendLE32(bytes, 52);
    AppendLE32(bytes, height);
    AppendLE32(bytes, width);
    AppendLE32(bytes, 0);
    AppendLE32(bytes, pixelType);
    AppendLE32(bytes, dataSize);
    AppendLE32(bytes, (pixelType & 0xFF) == 0x19 || (pixelType & 0xFF) == 0x0D ? 4 : 2);
    bytes.insert(bytes.end(), 16, 0);
    AppendText(bytes, "PVR!");
    AppendLE32(bytes, 1);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

CBytes MakeEngineImage(const CEngineImageOptions& options)
{
    CBytes bytes;
    AppendText(bytes, "QIMG");
    AppendLE32(bytes, options.version);
    AppendLE32(bytes, options.kind);
    AppendLE32(bytes, options.secondVersion);
    AppendLE32(bytes, options.bitsPerPixel);
    for (uint32_t bits : options.bits) {
        AppendLE32(bytes, bits);
    }
    for (uint32_t shift : options.shifts) {
        AppendLE32(bytes, shift);
    }
    AppendLE32(bytes, 255);
    AppendLE32(bytes, 0);
    AppendLE32(bytes, options.width);
    AppendLE32(bytes, options.height);
    bytes.insert(bytes.end(), options.pixels.begin(), options.pixels.end());
    return bytes;
}

CBytes MakeDXTColourBlock(uint16_t c0, uint16_t c1, uint32_t indices)
{
    CBytes block;
    AppendLE16(block, c0);
    AppendLE16(block, c1);
    AppendLE32(block, indices);
    return block;
}

namespace {

CBytes Gradient(size_t count, unsigned step)
{
    CBytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(i * step);
    }
    return bytes;
}

CBytes RepeatBlocks(const CBytes& block, size_t count)
{
    CBytes bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

} // namespace

std::vector<CNamedFixture> AllCodecFixtures()
{
    using namespace Ostrel;
    std::vector<CNamedFixture> fixtures;

    CPngOptions rgba;
    rgba.width = 4;
    rgba.height = 3;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = Gradient(4 * 3 * 4, 7);
    fixtures.push_back({"png_rgba", ImageFormatPNG, MakePng(rgba)});

    CPngOptions grey16;
    grey16.width = 5;
    grey16.height = 5;
    grey16.colourType = PNG_COLOR_TYPE_GRAY;
    grey16.bitDepth = 16;
    grey16.interlaced = true;
    grey16.rows = Gradient(5 * 5 * 2, 13);
    fixtures.push_back({"png_grey16_interlaced", ImageFormatPNG, MakePng(grey16)});

    CPngOptions palette;
    palette.width = 3;
    palette.height = 2;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.paletteAlpha = {255, 128};
    palette.rows = {0, 1, 2, 2, 1, 0};
    fixtures.push_back({"png_palette", ImageFormatPNG, MakePng(palette)});

    fixtures.push_back({"jpeg_rgb", ImageFormatJPEG, MakeJpeg(16, 8, 3, Gradient(16 * 8 * 3, 5))});
    fixtures.push_back({"jpeg_grey_progressive", ImageFormatJPEG, MakeJpeg(9, 7, 1, Gradient(9 * 7, 3), 90, true)});

    CBytes tga = MakeTgaHeader(2 | 0x08, 3, 2, 24, 0x20, 2);
    AppendBytes(tga, {'i', 'd', 0x81, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x80, 40, 50, 60});
    fixtures.push_back({"tga_rle24", ImageFormatTGA, tga});

    CBytes mapped = MakeTgaHeader(1, 2, 2, 8, 0, 0, 3, 24);
    AppendBytes(mapped, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 1, 2, 1});
    fixtures.push_back({"tga_mapped", ImageFormatTGA, mapped});

    CPsdOptions psd;
    psd.channels = 4;
    psd.width = 3;
    psd.height = 2;
    psd.packBits = true;
    // Each channel: a run of 3 and 3 literal bytes.
    for (uint8_t channel = 0; channel < 4; ++channel) {
        AppendBytes(psd.channelData, {0xFE, static_cast<uint8_t>(10 * channel), 2, 1, 2, 3});
    }
    fixtures.push_back({"psd_rgba_packbits", ImageFormatPSD, MakePsd(psd)});

    CDdsOptions dxt1;
    dxt1.width = 6;
    dxt1.height = 6;
    dxt1.data = RepeatBlocks(MakeDXTColourBlock(0xF800, 0x001F, 0x1B1B1B1B), 4);
    fixtures.push_back({"dds_dxt1", ImageFormatDDS, MakeDds(dxt1)});

    CDdsOptions dxt5;
    dxt5.width = 8;
    dxt5.height = 4;
    dxt5.fourCC = "DXT5";
    CBytes dxt5Block = {255, 0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    const CBytes colour = MakeDXTColourBlock(0x07E0, 0xFFFF, 0xE4E4E4E4);
    dxt5Block.insert(dxt5Block.end(), colour.begin(), colour.end());
    dxt5.data = RepeatBlocks(dxt5Block, 2);
    fixtures.push_back({"dds_dxt5", ImageFormatDDS, MakeDds(dxt5)});

    CDdsOptions plain;
    plain.width = 3;
    plain.height = 2;
    plain.pixelFormatFlags = 0x41;
    plain.fourCC = nullptr;
    plain.bitCount = 32;
    plain.masks[0] = 0x00FF0000;
    plain.masks[1] = 0x0000FF00;
    plain.masks[2] = 0x000000FF;
    plain.masks[3] = 0xFF000000;
    plain.data = Gradient(3 * 2 * 4, 11);
    fixtures.push_back({"dds_argb32", ImageFormatDDS, MakeDds(plain)});

    fixtures.push_back({"pvr_2bpp", ImageFormatPVR, MakePvr(16, 8, 0x18, 32, Gradient(32, 37))});
    fixtures.push_back({"pvr_4bpp", ImageFormatPVR, MakePvr(8, 8, 0x0D, 32, Gradient(32, 53))});

    CEngineImageOptions engine;
    engine.width = 2;
    engine.height = 2;
    engine.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    fixtures.push_back({"qimg_565", ImageFormatEngine, MakeEngineImage(engine)});
    return fixtures;
}

} // namespace ImageFixtures

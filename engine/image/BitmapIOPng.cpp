/*
 * Decodes a PNG through libpng, either into whole R, G, B, A pixels or, for a plain grey image
 * wanted as alpha, into the alpha bytes of existing pixels. LoadPNG creates the library
 * structures, reads the header, checks the size, prepares memory and row pointers, and then has
 * DecodePngRows fill them. CPngDecoder carries the state between these steps and is also what the
 * read callback gets from libpng. Library errors jump back into ReadPngHeader or DecodePngRows,
 * which return false, and LoadPNG then destroys the structures.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <csetjmp>
#include <new>

#include <png.h>

namespace Ostrel {

using namespace ImageReading;

namespace {

// Deflate cannot expand data more than this, so larger image data needs more bytes than the file has.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Everything the decoding frames touch. The frames that call setjmp hold no object with a destructor,
// so libpng's error exit (a longjmp) skips nothing that needs cleaning up.
struct CPngDecoder
{
    png_structp png;
    png_infop info;
    CBitmapIO::CFile* file;
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
    bool hasTransparency;
};

void ReadPngData(png_structp png, png_bytep data, size_t length)
{
    auto* decoder = static_cast<CPngDecoder*>(png_get_io_ptr(png));
    if (ReadWithoutThrowing(*decoder->file, data, length) != length) {
        // Does not return: png_error ends in ExitOnPngError, so libpng never goes on with a partly
        // filled buffer.
        png_error(png, "read Error");
    }
}

[[noreturn]] void ExitOnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp)
{
}

bool ReadPngHeader(CPngDecoder& decoder)
{
    if (setjmp(png_jmpbuf(decoder.png)) != 0) {
        return false;
    }
    png_set_read_fn(decoder.png, &decoder, ReadPngData);
    // Makes libpng itself reject a larger width or height while it reads the header.
    png_set_user_limits(decoder.png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
    png_read_info(decoder.png, decoder.info);
    int interlace = 0;
    png_get_IHDR(decoder.png, decoder.info, &decoder.width, &decoder.height, &decoder.bitDepth, &decoder.colourType,
                 &interlace, nullptr, nullptr);
    decoder.hasTransparency = png_get_valid(decoder.png, decoder.info, PNG_INFO_tRNS) != 0;
    return true;
}

// Expands palettes, small grey depths and transparency chunks, keeps the high byte of 16-bit samples
// and, for whole pixels, widens everything to R, G, B, A; then reads all rows.
bool DecodePngRows(CPngDecoder& decoder, bool toRGBA, png_bytepp rows, size_t rowBytes)
{
    png_structp png = decoder.png;
    // The jump target from ReadPngHeader ended with that call, so this frame sets its own.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    const int colourType = decoder.colourType;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && decoder.bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (decoder.hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (decoder.bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (toRGBA) {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
        // Filler is added where no alpha channel will exist. A palette image without transparency
        // becomes three bytes per pixel above and four here; with transparency,
        // png_set_tRNS_to_alpha already supplies the fourth.
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !decoder.hasTransparency) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, decoder.info);
    // The row size is known for certain once png_read_update_info has applied the transformations.
    // Unless it equals the spacing of the row pointers, png_read_image could write past the rows.
    if (png_get_rowbytes(png, decoder.info) != rowBytes) {
        return false;
    }
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
    return true;
}

// Samples per pixel as stored in the file, before any expansion; a palette index counts as one.
int ChannelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

bool CouldHoldImage(const CPngDecoder& decoder, int64_t remainingBytes)
{
    // Each row carries one extra filter byte. A 1000 x 1000 RGBA image with 8-bit samples inflates
    // to 4001 * 1000 = 4001000 bytes, so at least 3877 bytes must remain in the file.
    const uint64_t rowBits = static_cast<uint64_t>(decoder.width) * ChannelsOf(decoder.colourType) * decoder.bitDepth;
    const uint64_t filteredBytes = ((rowBits + 7) / 8 + 1) * decoder.height;
    return filteredBytes <= static_cast<uint64_t>(remainingBytes) * kDeflateMaxRatio;
}

} // namespace

bool CBitmapIO::LoadPNG(CFile& file, bool alphaOnly)
{
    const int64_t remaining = RemainingBytes(file);
    CPngDecoder decoder{};
    decoder.file = &file;
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder, ExitOnPngError, IgnorePngWarning);
    if (decoder.png == nullptr) {
        return Fail();
    }
    decoder.info = png_create_info_struct(decoder.png);
    auto decode = [&]() -> bool {
        if (decoder.info == nullptr || !ReadPngHeader(decoder)) {
            return false;
        }
        const int64_t width = decoder.width;
        const int64_t height = decoder.height;
        if (!IsImageSizeAllowed(width, height) || !CouldHoldImage(decoder, remaining)) {
            return false;
        }
        // Only grey images give their values to alpha alone; other types write whole pixels.
        const bool greyToAlpha = alphaOnly && decoder.colourType == PNG_COLOR_TYPE_GRAY && !decoder.hasTransparency;
        if (alphaOnly) {
            if (!HoldsPixelsOf(width, height)) {
                return false;
            }
        } else if (!AllocatePixels(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                   static_cast<size_t>(width * height * 4), PixelFormatA8B8G8R8)) {
            return false;
        }
        const size_t rowBytes = static_cast<size_t>(width) * (greyToAlpha ? 1 : 4);
        // This buffer and the row pointers live here and not in DecodePngRows: a library error
        // jumps no further than that function, so this frame returns normally and frees them.
        std::unique_ptr<uint8_t[]> grey;
        if (greyToAlpha) {
            grey = AllocateBytes(rowBytes * static_cast<size_t>(height));
        }
        std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[static_cast<size_t>(height)]);
        if (!rows || (greyToAlpha && !grey)) {
            return false;
        }
        uint8_t* const base = greyToAlpha ? grey.get() : m_Pixels.get();
        for (int64_t y = 0; y < height; ++y) {
            rows[static_cast<size_t>(y)] = base + static_cast<size_t>(y) * rowBytes;
        }
        if (!DecodePngRows(decoder, !greyToAlpha, rows.get(), rowBytes)) {
            return false;
        }
        if (greyToAlpha) {
            const size_t pixelCount = static_cast<size_t>(width * height);
            for (size_t i = 0; i < pixelCount; ++i) {
                m_Pixels[i * 4 + 3] = grey[i];
            }
        }
        return true;
    };
    const bool loaded = decode();
    // Runs after failures too, and accepts a null info pointer when png_create_info_struct failed.
    png_destroy_read_struct(&decoder.png, &decoder.info, nullptr);
    return loaded || Fail();
}

} // namespace Ostrel

/*
 * Decodes a JPEG through libjpeg into four-byte pixels, or copies one channel of it into the alpha
 * of pixels the bitmap already holds. LoadJPEG has ReadJpegHeader set up the library, checks
 * colours and size, obtains or checks the pixel memory, and lets DecodeJpegRows fill it. The
 * library pulls its bytes through the source callbacks, which share one CJpegDecoder with the
 * error handler. An error inside the library jumps to the setjmp of the decoding frame that is
 * running, and that frame returns false.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kSourceBufferSize = 16384;
constexpr JDIMENSION kRowsPerRead = 16;

struct CJpegErrorManager
{
    // Must stay the first member: libjpeg hands back a pointer to base, and ExitOnError casts it
    // to the whole struct to reach jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct CJpegSourceManager
{
    // First for the same reason, as SourceOf casts info->src back to the whole struct.
    jpeg_source_mgr base;
    CBitmapIO::CFile* file;
    bool startOfFile;
    JOCTET buffer[kSourceBufferSize];
};

// Everything the decoding frames touch. It is plain data, and the frames that call setjmp hold no
// object with a destructor, so libjpeg's error exit (a longjmp) skips nothing that needs cleaning up.
struct CJpegDecoder
{
    jpeg_decompress_struct info;
    CJpegErrorManager error;
    CJpegSourceManager source;
};

struct CJpegTarget
{
    uint8_t* pixels;
    size_t width;
    bool alphaOnly;
    // Index, 0 to 2, of the sample that becomes alpha in a three-component image; a one-component
    // image uses its single sample.
    int alphaChannel;
};

CJpegSourceManager& SourceOf(j_decompress_ptr info)
{
    return *reinterpret_cast<CJpegSourceManager*>(info->src);
}

// libjpeg requires that error_exit does not return. The frame that last called setjmp must still
// be running when the jump is made.
[[noreturn]] void ExitOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<CJpegErrorManager*>(info->err)->jump, 1);
}

void DiscardMessage(j_common_ptr)
{
}

void InitSource(j_decompress_ptr info)
{
    SourceOf(info).startOfFile = true;
}

boolean FillInput(j_decompress_ptr info)
{
    CJpegSourceManager& source = SourceOf(info);
    // An exception must not unwind through libjpeg's C frames, so a failed read arrives as a count
    // of 0 and takes the error exit below.
    const size_t count = ReadWithoutThrowing(*source.file, source.buffer, kSourceBufferSize);
    if (count == 0) {
        // A file cut short fails instead of passing for a whole image with grey filler.
        ERREXIT(info, source.startOfFile ? JERR_INPUT_EMPTY : JERR_INPUT_EOF);
    }
    source.base.next_input_byte = source.buffer;
    source.base.bytes_in_buffer = count;
    source.startOfFile = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    CJpegSourceManager& source = SourceOf(info);
    // Skipping 20000 bytes with 5000 buffered leaves 15000 to go; a refill of 16384 then covers
    // the rest and keeps 1384 unread. At the end of the file FillInput jumps out, so the loop
    // cannot spin.
    while (count > static_cast<long>(source.base.bytes_in_buffer)) {
        count -= static_cast<long>(source.base.bytes_in_buffer);
        FillInput(info);
    }
    source.base.next_input_byte += count;
    source.base.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr)
{
}

// Creates the decompressor over the file and reads the header. Colour images that are wanted whole
// are decoded by the library straight into R, G, B, A.
bool ReadJpegHeader(CJpegDecoder& decoder, CBitmapIO::CFile& file, bool wantRGBA)
{
    jpeg_decompress_struct& info = decoder.info;
    info.err = jpeg_std_error(&decoder.error.base);
    decoder.error.base.error_exit = ExitOnError;
    decoder.error.base.output_message = DiscardMessage;
    // Set before jpeg_create_decompress, since that call can already report an error through the
    // handlers installed above.
    if (setjmp(decoder.error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    decoder.source.file = &file;
    decoder.source.base.init_source = InitSource;
    decoder.source.base.fill_input_buffer = FillInput;
    decoder.source.base.skip_input_data = SkipInput;
    decoder.source.base.resync_to_restart = jpeg_resync_to_restart;
    decoder.source.base.term_source = TermSource;
    // An empty buffer makes the library call FillInput when it wants its first byte.
    decoder.source.base.bytes_in_buffer = 0;
    decoder.source.base.next_input_byte = nullptr;
    info.src = &decoder.source.base;
    jpeg_read_header(&info, TRUE);
    if (wantRGBA && info.out_color_space == JCS_RGB) {
        info.out_color_space = JCS_EXT_RGBA;
    }
    // Works out the output size and component count for the colour space just chosen, so that
    // LoadJPEG can check them before decompression starts.
    jpeg_calc_output_dimensions(&info);
    return true;
}

void StoreRow(const JSAMPLE* samples, uint8_t* row, const CJpegTarget& target, int components)
{
    const size_t alphaSource = components == 3 ? static_cast<size_t>(target.alphaChannel) : 0;
    for (size_t x = 0; x < target.width; ++x, samples += components, row += 4) {
        if (target.alphaOnly) {
            row[3] = samples[alphaSource];
        } else if (components == 1) {
            StorePixel(row, samples[0], samples[0], samples[0], 255);
        } else {
            StorePixel(row, samples[0], samples[1], samples[2], 255);
        }
    }
}

bool DecodeJpegRows(CJpegDecoder& decoder, const CJpegTarget& target)
{
    jpeg_decompress_struct& info = decoder.info;
    // The jump buffer set in ReadJpegHeader became invalid when that function returned, so it is
    // set again before the next libjpeg call.
    if (setjmp(decoder.error.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t rowBytes = target.width * 4;
    if (info.out_color_space == JCS_EXT_RGBA) {
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[kRowsPerRead];
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION count = std::min(kRowsPerRead, info.output_height - first);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] = target.pixels + (first + i) * rowBytes;
            }
            // The library may store fewer rows than requested, so the loop continues from
            // output_scanline instead of adding count itself.
            if (jpeg_read_scanlines(&info, rows, count) == 0) {
                return false;
            }
        }
    } else {
        // One scratch row from the library's image pool, which frees it, so an error jump leaks
        // nothing.
        JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                      info.output_width * info.output_components, 1);
        while (info.output_scanline < info.output_height) {
            uint8_t* row = target.pixels + info.output_scanline * rowBytes;
            if (jpeg_read_scanlines(&info, buffer, 1) != 1) {
                return false;
            }
            StoreRow(buffer[0], row, target, info.output_components);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool HasSupportedColours(const jpeg_decompress_struct& info)
{
    return (info.out_color_space == JCS_GRAYSCALE && info.output_components == 1) ||
           (info.out_color_space == JCS_RGB && info.output_components == 3) ||
           (info.out_color_space == JCS_EXT_RGBA && info.output_components == 4);
}

// Huffman coding spends at least one bit on every 8 x 8 block of a full-resolution component, so a
// header whose size the rest of the file cannot hold is refused before anything is allocated.
bool CouldHoldImage(const jpeg_decompress_struct& info, int64_t remainingBytes)
{
    if (info.arith_code) {
        return true;
    }
    // A 1920 x 1080 image has 240 * 135 = 32400 blocks and so needs at least 4050 bytes.
    const uint64_t blocks = ((static_cast<uint64_t>(info.image_width) + 7) / 8) * ((static_cast<uint64_t>(info.image_height) + 7) / 8);
    return blocks <= static_cast<uint64_t>(remainingBytes) * 8;
}

} // namespace

bool CBitmapIO::LoadJPEG(CFile& file, bool alphaOnly, int32_t alphaChannel)
{
    if (alphaOnly && (alphaChannel < 0 || alphaChannel > 2)) {
        return Fail();
    }
    // Measured before the header is read, because FillInput reads ahead and moves the file
    // position past what the library has used.
    const int64_t remaining = RemainingBytes(file);
    // The allocation is zeroed, so jpeg_destroy_decompress finds a null memory manager and does
    // nothing if creation failed early.
    auto decoder = std::make_unique<CJpegDecoder>();
    auto decode = [&]() -> bool {
        if (!ReadJpegHeader(*decoder, file, !alphaOnly)) {
            return false;
        }
        const jpeg_decompress_struct& info = decoder->info;
        const int64_t width = info.output_width;
        const int64_t height = info.output_height;
        if (!HasSupportedColours(info) || !IsImageSizeAllowed(width, height) || !CouldHoldImage(info, remaining)) {
            return false;
        }
        if (alphaOnly) {
            if (!HoldsPixelsOf(width, height)) {
                return false;
            }
        } else if (!AllocatePixels(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                   static_cast<size_t>(width * height * 4), PixelFormatA8B8G8R8)) {
            return false;
        }
        const CJpegTarget target{m_Pixels.get(), static_cast<size_t>(width), alphaOnly, alphaChannel};
        return DecodeJpegRows(*decoder, target);
    };
    const bool loaded = decode();
    jpeg_destroy_decompress(&decoder->info);
    return loaded || Fail();
}

} // namespace Ostrel

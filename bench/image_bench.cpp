// Image decoding and pixel conversion. The engine's PNG and JPEG readers are timed beside a bare
// libpng / libjpeg loop that decodes the same file into the same R, G, B, A rows, so the difference is
// the wrapper's own cost.
#include "engine/image/BitmapIO.h"
#include "engine/image/BlockDecoders.h"
#include "engine/image/ConvertPixels.h"
#include "engine/image/testing/ImageFixtures.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using CBytes = std::vector<uint8_t>;

constexpr int kSide = 2048;
constexpr size_t kPixelBytes = static_cast<size_t>(kSide) * kSide * 4;

// A picture with smooth areas, edges and some noise, like the game's artwork.
CBytes MakePicture(int components)
{
    CBytes pixels(static_cast<size_t>(kSide) * kSide * components);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 16) & 7);
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kSide + x) * components];
            const bool tile = ((x / 64) + (y / 64)) % 2 == 0;
            pixel[0] = static_cast<uint8_t>((x / 8) + grain);
            pixel[1] = static_cast<uint8_t>(tile ? 200 - grain : (y / 8));
            pixel[2] = static_cast<uint8_t>((x + y) / 16);
            if (components == 4) {
                pixel[3] = static_cast<uint8_t>(tile ? 255 : x / 8);
            }
        }
    }
    return pixels;
}

void AppendToBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<CBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp)
{
}

bool WritePng(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

const CBytes& PngFile()
{
    static const CBytes file = [] {
        CBytes picture = MakePicture(4);
        std::vector<png_bytep> rows(kSide);
        for (int y = 0; y < kSide; ++y) {
            rows[static_cast<size_t>(y)] = &picture[static_cast<size_t>(y) * kSide * 4];
        }
        CBytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendToBytes, NoFlush);
        if (!WritePng(png, info, rows.data())) {
            std::abort();
        }
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const CBytes& JpegFile()
{
    static const CBytes file = ImageFixtures::MakeJpeg(kSide, kSide, 3, MakePicture(3), 90);
    return file;
}

void DecodeWithEngine(benchmark::State& state, const CBytes& file)
{
    for (auto _ : state) {
        Ostrel::CBitmapIO image;
        if (!image.LoadFromMemory(file.data(), file.size(), false, 0)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["file_KB"] = static_cast<double>(file.size()) / 1024.0;
}

// As the bare decoders below do, one image is loaded again and again, so that its pixel buffer is
// reused and the allocation of a new picture is not counted.
void DecodeIntoReusedImage(benchmark::State& state, const CBytes& file)
{
    Ostrel::CBitmapIO image;
    for (auto _ : state) {
        if (!image.LoadFromMemory(file.data(), file.size(), false, 0)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["file_KB"] = static_cast<double>(file.size()) / 1024.0;
}

struct CPngMemory
{
    const CBytes* file;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<CPngMemory*>(png_get_io_ptr(png));
    if (source->position + length > source->file->size()) {
        png_error(png, "read past the end");
    }
    std::memcpy(data, source->file->data() + source->position, length);
    source->position += length;
}

bool BarePngDecode(png_structp png, png_infop info, CPngMemory* source, uint8_t* pixels, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, source, ReadFromMemory);
    png_read_info(png, info);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels + y * rowBytes;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

void BM_PngDecode_Engine(benchmark::State& state)
{
    DecodeWithEngine(state, PngFile());
}

void BM_PngDecode_BareLibpng(benchmark::State& state)
{
    const CBytes& file = PngFile();
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[kPixelBytes]);
    std::vector<png_bytep> rows(kSide);
    for (auto _ : state) {
        CPngMemory source{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        const bool decoded = BarePngDecode(png, info, &source, pixels.get(), rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        if (!decoded) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_PngDecode_EngineReusedImage(benchmark::State& state)
{
    DecodeIntoReusedImage(state, PngFile());
}

void BM_JpegDecode_Engine(benchmark::State& state)
{
    DecodeWithEngine(state, JpegFile());
}

void BM_JpegDecode_EngineReusedImage(benchmark::State& state)
{
    DecodeIntoReusedImage(state, JpegFile());
}

void BM_JpegDecode_BareLibjpeg(benchmark::State& state)
{
    const CBytes& file = JpegFile();
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[kPixelBytes]);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + static_cast<size_t>(info.output_scanline) * kSide * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

const CBytes& Picture()
{
    static const CBytes picture = MakePicture(4);
    return picture;
}

void ConvertTo(benchmark::State& state, const Ostrel::CPixelFormat& destination, int32_t ditherColor)
{
    const CBytes& source = Picture();
    std::unique_ptr<uint8_t[]> out(new uint8_t[kPixelBytes]);
    for (auto _ : state) {
        Ostrel::ConvertPixels(kSide, kSide, Ostrel::PixelFormatA8B8G8R8, source.data(), 0, destination, out.get(), 0,
                              ditherColor, Ostrel::DitherNone);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPixelBytes));
}

void BM_ConvertPixels_Memcpy(benchmark::State& state)
{
    const CBytes& source = Picture();
    std::unique_ptr<uint8_t[]> out(new uint8_t[kPixelBytes]);
    for (auto _ : state) {
        std::memcpy(out.get(), source.data(), kPixelBytes);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPixelBytes));
}

void BM_ConvertPixels_SameFormat(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatA8B8G8R8, Ostrel::DitherNone);
}

void BM_ConvertPixels_SwapRedBlue(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatA8R8G8B8, Ostrel::DitherNone);
}

void BM_ConvertPixels_ToR4G4B4A4(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatR4G4B4A4, Ostrel::DitherNone);
}

void BM_ConvertPixels_ToB5G6R5(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatB5G6R5, Ostrel::DitherNone);
}

void BM_ConvertPixels_ToB5G6R5Dithered(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatB5G6R5, Ostrel::DitherOrdered4x4);
}

void BM_ConvertPixels_ToA4B4G4R4Dithered128(benchmark::State& state)
{
    ConvertTo(state, Ostrel::PixelFormatA4B4G4R4, Ostrel::DitherTable128);
}

// Blocks with varied endpoints and indices, so that every branch of the decoder is taken.
CBytes MakeBlocks(int variant)
{
    const uint64_t bytes = Ostrel::GetDXTDataSize(kSide, kSide, variant);
    CBytes blocks(bytes);
    uint32_t state = 987654321u;
    for (uint8_t& byte : blocks) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return blocks;
}

void DecodeBlocks(benchmark::State& state, int variant)
{
    const CBytes blocks = MakeBlocks(variant);
    std::unique_ptr<uint8_t[]> out(new uint8_t[kPixelBytes]);
    for (auto _ : state) {
        Ostrel::DecodeDXT(kSide, kSide, blocks.data(), variant, out.get());
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_DecodeDXT1(benchmark::State& state)
{
    DecodeBlocks(state, 0);
}

void BM_DecodeDXT5(benchmark::State& state)
{
    DecodeBlocks(state, 4);
}

} // namespace

BENCHMARK(BM_PngDecode_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_EngineReusedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_EngineReusedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_SameFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_SwapRedBlue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_ToR4G4B4A4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_ToB5G6R5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_ToB5G6R5Dithered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPixels_ToA4B4G4R4Dithered128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDXT5)->Unit(benchmark::kMillisecond);

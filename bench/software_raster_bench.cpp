// Full-screen throughput of the software rasteriser at 1024 x 768 on both pixel paths, beside memcpy
// of the same bytes and, when pixman is installed, pixman's composite of the same images. Pixman's
// OVER works on premultiplied colour: it is the peer of the premultiplied blend on the same texels,
// and of the straight alpha blend when it is given those texels premultiplied (the same picture).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/software/SoftwareRaster.h"

#if defined(OSTREL_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

using namespace Ostrel::Graphics;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int64_t kPixels = static_cast<int64_t>(kWidth) * kHeight;

// Premultiplied texels with alpha spread over 1..254, so that no blend can take an opaque or clear
// shortcut.
std::vector<uint32_t> MakeTexels()
{
    std::vector<uint32_t> texels(static_cast<size_t>(kPixels));
    uint32_t state = 0x2545F491u;
    for (uint32_t& texel : texels) {
        state = state * 1664525u + 1013904223u;
        const uint32_t alpha = 1 + (state >> 24) % 254;
        const uint32_t red = ((state >> 16) & 0xFF) * alpha / 255;
        const uint32_t green = ((state >> 8) & 0xFF) * alpha / 255;
        const uint32_t blue = (state & 0xFF) * alpha / 255;
        texel = alpha << 24 | red << 16 | green << 8 | blue;
    }
    return texels;
}

void SetRate(benchmark::State& state)
{
    state.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BlitScreen(benchmark::State& state, ESoftwarePixelPath path, int32_t mode, uint32_t color)
{
    const std::vector<uint32_t> texels = MakeTexels();
    std::vector<uint32_t> screen(static_cast<size_t>(kPixels), 0xFF204060u);
    const SSoftwareTarget target{reinterpret_cast<uint8_t*>(screen.data()), kWidth, kHeight, kWidth * 4};
    const SSoftwareTexture texture{texels.data(), kWidth, kHeight};
    for (auto _ : state) {
        SoftwareBlitRect(target, texture, 0.0f, 0.0f, kWidth, kHeight, 0, 0, mode, color, path);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_BlitOpaque_Table(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Table, SoftwareBlendCopy, kSoftwareNoModulation);
}
void BM_BlitOpaque_Packed(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Packed, SoftwareBlendCopy, kSoftwareNoModulation);
}
void BM_BlitAlphaBlend_Table(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Table, SoftwareBlendAlpha, kSoftwareNoModulation);
}
void BM_BlitAlphaBlend_Packed(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Packed, SoftwareBlendAlpha, kSoftwareNoModulation);
}
void BM_BlitPremultipliedOver_Table(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Table, SoftwareBlendPremultiplied, kSoftwareNoModulation);
}
void BM_BlitPremultipliedOver_Packed(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Packed, SoftwareBlendPremultiplied, kSoftwareNoModulation);
}
void BM_BlitModulatedAlphaBlend_Table(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Table, SoftwareBlendAlpha, 0x80FFC0A0u);
}
void BM_BlitModulatedAlphaBlend_Packed(benchmark::State& state)
{
    BlitScreen(state, ESoftwarePixelPath::Packed, SoftwareBlendAlpha, 0x80FFC0A0u);
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint32_t> texels = MakeTexels();
    std::vector<uint32_t> screen(static_cast<size_t>(kPixels), 0);
    for (auto _ : state) {
        std::memcpy(screen.data(), texels.data(), static_cast<size_t>(kPixels) * sizeof(uint32_t));
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_BlitOpaque_Table);
BENCHMARK(BM_BlitOpaque_Packed);
BENCHMARK(BM_BlitAlphaBlend_Table);
BENCHMARK(BM_BlitAlphaBlend_Packed);
BENCHMARK(BM_BlitPremultipliedOver_Table);
BENCHMARK(BM_BlitPremultipliedOver_Packed);
BENCHMARK(BM_BlitModulatedAlphaBlend_Table);
BENCHMARK(BM_BlitModulatedAlphaBlend_Packed);

#if defined(OSTREL_HAVE_PIXMAN)

// The texels read as straight alpha, premultiplied: what OVER needs to draw the picture that the
// straight alpha blend draws from the texels themselves.
std::vector<uint32_t> Premultiplied(std::vector<uint32_t> texels)
{
    for (uint32_t& texel : texels) {
        const uint32_t alpha = texel >> 24;
        const uint32_t red = ((texel >> 16) & 0xFF) * alpha / 255;
        const uint32_t green = ((texel >> 8) & 0xFF) * alpha / 255;
        const uint32_t blue = (texel & 0xFF) * alpha / 255;
        texel = alpha << 24 | red << 16 | green << 8 | blue;
    }
    return texels;
}

void PixmanComposite(benchmark::State& state, pixman_op_t op, std::vector<uint32_t> texels)
{
    std::vector<uint32_t> screen(static_cast<size_t>(kPixels), 0xFF204060u);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, texels.data(), kWidth * 4);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, screen.data(), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(op, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(destination);
    pixman_image_unref(source);
    SetRate(state);
}

void BM_PixmanSrc(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_OP_SRC, MakeTexels());
}
// The peer of BM_BlitPremultipliedOver_*.
void BM_PixmanOver(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_OP_OVER, MakeTexels());
}
// The peer of BM_BlitAlphaBlend_*: the same picture through the premultiplied mode.
void BM_PixmanOverOfStraightAlpha(benchmark::State& state)
{
    PixmanComposite(state, PIXMAN_OP_OVER, Premultiplied(MakeTexels()));
}

BENCHMARK(BM_PixmanSrc);
BENCHMARK(BM_PixmanOver);
BENCHMARK(BM_PixmanOverOfStraightAlpha);

#endif

} // namespace

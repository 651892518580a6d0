/*
 * Compares the software rasteriser's blending with a plain reference that works on one colour
 * channel at a time. Each blend test runs once for the table path and once for the packed path,
 * draws into a small target and requires every pixel to match exactly. Textured rectangles, plain
 * fills and a few fixed cases cover the blend modes from copy to additive alpha. The two paths
 * round alpha blending differently, so the reference takes the path as an argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graphics/software/SoftwareRaster.h"
#include "raster_test_support.h"

namespace Ostrel::Graphics {
namespace {

using RasterTest::CTestTarget;

// Channel 0 is the lowest byte and channel 3 the alpha in the top byte.
uint32_t Channel(uint32_t pixel, int k)
{
    return (pixel >> (8 * k)) & 0xFFu;
}

// The pixel operations written out channel by channel, independently of the rasterisers' tables and
// lanes.
uint32_t ReferenceBlend(ESoftwarePixelPath path, int32_t mode, uint32_t d, uint32_t texel, uint32_t color)
{
    uint32_t s = texel;
    // A colour channel c scales the texel by (c + 1) / 256, so 255 changes nothing and 0 always
    // gives 0. A channel of 128 turns 255 into 255 * 129 >> 8 = 128.
    if (color != kSoftwareNoModulation) {
        s = 0;
        for (int k = 0; k < 4; ++k) {
            s |= ((Channel(texel, k) * (Channel(color, k) + 1)) >> 8) << (8 * k);
        }
    }
    // Alpha is read after modulation, so the colour's alpha also weakens the blend.
    const auto a = static_cast<int32_t>(s >> 24);
    uint32_t result = 0;
    for (int k = 0; k < 4; ++k) {
        const auto dk = static_cast<int32_t>(Channel(d, k));
        const auto sk = static_cast<int32_t>(Channel(s, k));
        // Copy has no case of its own and keeps this value.
        int32_t value = sk;
        switch (mode) {
        case SoftwareBlendAdd:
            value = std::min(255, dk + sk);
            break;
        case SoftwareBlendPremultiplied:
            // Alpha 0 keeps the target whole (256 / 256) and alpha 255 leaves nothing of it. The
            // clamp is needed because the texel's channels may be larger than its alpha allows
            // for.
            value = std::min(255, ((dk * (256 - a)) >> 8) + sk);
            break;
        case SoftwareBlendAlpha:
            if (path == ESoftwarePixelPath::Packed) {
                // Arithmetic shift: the floor of a negative quotient.
                value = dk + (((sk - dk) * (a + 1)) >> 8);
            } else {
                // The table path stores the source alpha itself, where the packed path blends
                // alpha like any other channel. It also rounds each product down separately: with
                // source and target both 1 and alpha 128 it gives 0, the packed path 1. The
                // weights add up to 257, and 255 * 257 >> 8 is 255, so no clamp is needed.
                value = k == 3 ? a : ((sk * (a + 1)) >> 8) + ((dk * (256 - a)) >> 8);
            }
            break;
        case SoftwareBlendAdditiveAlpha:
            value = std::min(255, dk + ((sk * (a + 1)) >> 8));
            break;
        default:
            break;
        }
        // Each value lies between 0 and 255 by now, so the shifted channels cannot spill into each
        // other.
        result |= static_cast<uint32_t>(value) << (8 * k);
    }
    return result;
}

// Pixel pairs that reach the ends of every channel and plenty in between.
std::vector<uint32_t> SamplePixels(int count)
{
    std::vector<uint32_t> pixels = {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0x7F7F7F7Fu, 0xFF000000u,
                                    0x00FFFFFFu, 0x01FE80FFu, 0xFE017F00u};
    // The fixed start makes a failure repeatable. A shorter list is the beginning of a longer one,
    // so targets and sources share their first 61 pixels.
    uint32_t state = 0x12345678u;
    while (static_cast<int>(pixels.size()) < count) {
        state = state * 1664525u + 1013904223u;
        pixels.push_back(state);
    }
    return pixels;
}

class RasterBlendTest : public ::testing::TestWithParam<ESoftwarePixelPath> {};

TEST_P(RasterBlendTest, TexturedPixelsFollowTheModeFormulas)
{
    const ESoftwarePixelPath path = GetParam();
    const std::vector<uint32_t> targets = SamplePixels(61);
    const std::vector<uint32_t> sources = SamplePixels(67);
    // Seven pixels a row: the packed path's four-pixel steps and its tail both run.
    constexpr int32_t kWidth = 7;
    // Rounds up: 67 sources in rows of 7 need 10 rows. The last 3 of the 70 texels stay zero and
    // are drawn but not compared.
    const int32_t rows = static_cast<int32_t>(sources.size() + kWidth - 1) / kWidth;
    std::vector<uint32_t> texels(static_cast<size_t>(kWidth * rows), 0);
    std::copy(sources.begin(), sources.end(), texels.begin());
    const SSoftwareTexture texture{texels.data(), kWidth, rows};
    for (const uint32_t color : {kSoftwareNoModulation, 0x80FFFFFFu, 0x40C08020u, 0x00000000u}) {
        // Counting through the modes relies on their values being consecutive.
        for (int32_t mode = SoftwareBlendCopy; mode <= SoftwareBlendAdditiveAlpha; ++mode) {
            for (const uint32_t background : targets) {
                // A fresh target for each background, since blending reads what is already there.
                CTestTarget target(kWidth, rows, background);
                SoftwareBlitRect(target.View(), texture, 0.0f, 0.0f, kWidth, static_cast<float>(rows), 0, 0, mode,
                                 color, path);
                for (size_t i = 0; i < sources.size(); ++i) {
                    const auto x = static_cast<int32_t>(i % kWidth);
                    const auto y = static_cast<int32_t>(i / kWidth);
                    ASSERT_EQ(target.At(x, y), ReferenceBlend(path, mode, background, sources[i], color))
                        << "mode " << mode << std::hex << " colour " << color << " target " << background
                        << " texel " << sources[i];
                }
                // Catches writes outside the rectangle, which the pixel comparison cannot see.
                ASSERT_TRUE(target.GuardsIntact());
            }
        }
    }
}

TEST_P(RasterBlendTest, FillBlendsTheColourUnmodulated)
{
    const ESoftwarePixelPath path = GetParam();
    const std::vector<uint32_t> pixels = SamplePixels(40);
    for (int32_t mode = SoftwareBlendCopy; mode <= SoftwareBlendAdditiveAlpha; ++mode) {
        for (size_t i = 0; i + 1 < pixels.size(); ++i) {
            // Five pixels make one step of four and a tail of one, so a packed fill runs both.
            CTestTarget target(5, 1, pixels[i]);
            SoftwareFillRect(target.View(), 0.0f, 0.0f, 5.0f, 1.0f, mode, pixels[i + 1], path);
            for (int32_t x = 0; x < 5; ++x) {
                ASSERT_EQ(target.At(x, 0), ReferenceBlend(path, mode, pixels[i], pixels[i + 1], kSoftwareNoModulation))
                    << "mode " << mode << " pixel " << x;
            }
        }
    }
}

// Values worked out by hand, so that a wrong reading of the formulas above cannot hide.
TEST_P(RasterBlendTest, HandWorkedCases)
{
    // comparedBits limits the check to the bits on which both paths agree. Alpha blending leaves
    // out the top byte, since the paths store different alphas there. Bits outside the mask must
    // be 0 in expected, because only the drawn pixel is masked.
    struct SCase {
        int32_t mode;
        uint32_t target;
        uint32_t texel;
        uint32_t color;
        uint32_t expected;
        uint32_t comparedBits;
    };
    // In the copy case each channel is scaled by its own colour channel: 255 * 129 >> 8 = 128 for
    // alpha, then 128 * 65 >> 8 = 32, 128 * 33 >> 8 = 16 and 128 * 17 >> 8 = 8, which gives
    // 0x80201008.
    const SCase cases[] = {
        // A fully transparent premultiplied texel leaves the target as it is.
        {SoftwareBlendPremultiplied, 0x80402010u, 0x00000000u, kSoftwareNoModulation, 0x80402010u, 0xFFFFFFFFu},
        // An opaque additive-alpha texel adds all of itself, saturating.
        {SoftwareBlendAdditiveAlpha, 0x10101010u, 0xFF204080u, kSoftwareNoModulation, 0xFF305090u, 0xFFFFFFFFu},
        {SoftwareBlendAdd, 0x80F0F010u, 0x80202020u, kSoftwareNoModulation, 0xFFFFFF30u, 0xFFFFFFFFu},
        // Alpha 128 of the colour makes an opaque texel weigh 129/256 and keeps its colour channels.
        {SoftwareBlendAlpha, 0xFF000000u, 0xFF0000FFu, 0x80FFFFFFu, 0x00000080u, 0x00FFFFFFu},
        {SoftwareBlendAlpha, 0x00000000u, 0xFF6040C8u, kSoftwareNoModulation, 0x006040C8u, 0x00FFFFFFu},
        {SoftwareBlendCopy, 0x12345678u, 0xFF808080u, 0x80402010u, 0x80201008u, 0xFFFFFFFFu},
    };
    for (const SCase& blend : cases) {
        CTestTarget target(1, 1, blend.target);
        const SSoftwareTexture texture{&blend.texel, 1, 1};
        SoftwareBlitRect(target.View(), texture, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, blend.mode, blend.color, GetParam());
        EXPECT_EQ(target.At(0, 0) & blend.comparedBits, blend.expected) << "mode " << blend.mode;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, RasterBlendTest,
                         ::testing::Values(ESoftwarePixelPath::Table, ESoftwarePixelPath::Packed),
                         [](const ::testing::TestParamInfo<ESoftwarePixelPath>& info) {
                             // The path's name becomes the end of the test name, so a failure
                             // tells which path is wrong.
                             return std::string(RasterTest::PathName(info.param));
                         });

TEST(RasterPixelPath, PackedPathIsBuiltOnThisProcessor)
{
#if defined(__SSE2__)
    // The compiler defines __SSE2__ when the build targets that instruction set, so the expected
    // answer is settled at compile time.
    EXPECT_TRUE(IsPackedPixelPathAvailable());
#else
    EXPECT_FALSE(IsPackedPixelPathAvailable());
#endif
}

} // namespace
} // namespace Ostrel::Graphics

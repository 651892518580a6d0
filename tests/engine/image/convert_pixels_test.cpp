#include "engine/image/BlockDecoders.h"
#include "engine/image/ConvertPixels.h"
#include "engine/image/DitherMatrix.h"

#include "engine/image/testing/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Ostrel;
using ImageFixtures::CBytes;

namespace {

CBytes Rgba(std::initializer_list<uint8_t> bytes)
{
    return CBytes(bytes);
}

uint16_t Read16(const CBytes& bytes, size_t pixel)
{
    return static_cast<uint16_t>(bytes[2 * pixel] | (bytes[2 * pixel + 1] << 8));
}

} // namespace

TEST(ConvertPixels, WidensByShiftingAndGivesAbsentChannelsZero)
{
    const CBytes source = {0xFF, 0xFF};
    CBytes out(4, 0xAA);
    ASSERT_TRUE(ConvertPixels(1, 1, PixelFormatB5G6R5, source.data(), 0, PixelFormatA8B8G8R8, out.data(), 0, 0, 0));
    EXPECT_EQ(out, Rgba({248, 252, 248, 0}));

    const CBytes bgr = {1, 2, 3};
    ASSERT_TRUE(ConvertPixels(1, 1, PixelFormatB8G8R8, bgr.data(), 0, PixelFormatA8B8G8R8, out.data(), 0, 0, 0));
    EXPECT_EQ(out, Rgba({1, 2, 3, 0}));

    // 32-bit to 24-bit: alpha is dropped and three bytes are written.
    CBytes narrow(4, 0xAA);
    const CBytes rgba = {10, 20, 30, 40};
    ASSERT_TRUE(ConvertPixels(1, 1, PixelFormatA8B8G8R8, rgba.data(), 0, PixelFormatB8G8R8, narrow.data(), 0, 0, 0));
    EXPECT_EQ(narrow, Rgba({10, 20, 30, 0xAA}));

    // 4-bit channels into 5-bit ones: shifted up, new low bit 0.
    const CBytes a4 = {0xFF, 0xFF};
    CBytes a1(2);
    ASSERT_TRUE(ConvertPixels(1, 1, PixelFormatA4B4G4R4, a4.data(), 0, PixelFormatA1B5G5R5, a1.data(), 0, 0, 0));
    EXPECT_EQ(Read16(a1, 0), 0xFBDE);
}

TEST(ConvertPixels, PitchZeroIsTightAndWiderPitchKeepsTheGap)
{
    const CBytes source = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    CBytes tight(16);
    CBytes zero(16);
    ASSERT_TRUE(ConvertPixels(2, 2, PixelFormatB5G6R5, source.data(), 4, PixelFormatA8B8G8R8, tight.data(), 8, 0, 0));
    ASSERT_TRUE(ConvertPixels(2, 2, PixelFormatB5G6R5, source.data(), 0, PixelFormatA8B8G8R8, zero.data(), 0, 0, 0));
    EXPECT_EQ(tight, zero);
    EXPECT_EQ(CBytes(zero.begin(), zero.begin() + 4), Rgba({0, 0, 248, 0}));

    CBytes wide(2 * 12, 0x5A);
    ASSERT_TRUE(ConvertPixels(2, 2, PixelFormatB5G6R5, source.data(), 0, PixelFormatA8B8G8R8, wide.data(), 12, 0, 0));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(0, std::memcmp(wide.data() + 12 * row, zero.data() + 8 * row, 8));
        EXPECT_EQ(wide[12 * row + 8], 0x5A);
        EXPECT_EQ(wide[12 * row + 11], 0x5A);
    }
}

TEST(ConvertPixels, FastPathsGiveTheGeneralResults)
{
    const CBytes source = {0xAB, 0xCD, 0xEF, 0x12, 1, 2, 3, 4};
    CBytes swapped(8);
    ASSERT_TRUE(ConvertPixels(2, 1, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA8R8G8B8, swapped.data(), 0, 0, 0));
    EXPECT_EQ(swapped, Rgba({0xEF, 0xCD, 0xAB, 0x12, 3, 2, 1, 4}));
    CBytes back(8);
    ASSERT_TRUE(ConvertPixels(2, 1, PixelFormatA8R8G8B8, swapped.data(), 0, PixelFormatA8B8G8R8, back.data(), 0, 0, 0));
    EXPECT_EQ(back, source);

    CBytes r4(4);
    ASSERT_TRUE(ConvertPixels(2, 1, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatR4G4B4A4, r4.data(), 0, 0, 0));
    EXPECT_EQ(Read16(r4, 0), 0xACE1);
    EXPECT_EQ(Read16(r4, 1), 0x0000);

    CBytes copy(8);
    ASSERT_TRUE(ConvertPixels(2, 1, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA8B8G8R8, copy.data(), 0, 1, 1));
    EXPECT_EQ(copy, source);
}

TEST(ConvertPixels, DitheringRoundsUpOnAverageButNeverPastTheMaximum)
{
    // Red 132 is 16.5 in five bits: the ordered table rounds half of a 4 x 4 tile up.
    CBytes source;
    for (int i = 0; i < 16; ++i) {
        source.insert(source.end(), {132, 0, 255, 0x7F});
    }
    CBytes out(32);
    ASSERT_TRUE(ConvertPixels(4, 4, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA1B5G5R5, out.data(), 0, 1, 0));
    int sum = 0;
    for (int i = 0; i < 16; ++i) {
        const uint16_t pixel = Read16(out, i);
        sum += pixel & 0x1F;
        EXPECT_EQ((pixel >> 10) & 0x1F, 31) << "blue at its maximum stays there";
        EXPECT_EQ(pixel >> 15, 0) << "alpha is dithered only when asked";
    }
    EXPECT_EQ(sum, 16 * 16 + 8);

    ASSERT_TRUE(ConvertPixels(4, 4, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA1B5G5R5, out.data(), 0, 0, 0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Read16(out, i), 16 | (31 << 10)) << "without dithering channels are truncated";
    }

    // The 128 x 128 table rounds a half up about half the time too.
    ASSERT_TRUE(ConvertPixels(4, 4, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA1B5G5R5, out.data(), 0, 2, 0));
    sum = 0;
    for (int i = 0; i < 16; ++i) {
        sum += Read16(out, i) & 0x1F;
    }
    EXPECT_GT(sum, 16 * 16);
    EXPECT_LT(sum, 16 * 17);
}

// Each channel reads the table at its own row and column offset: red (y + 33, x + 123), green
// (y + 117, x + 177), blue (y + 177, x + 117), alpha (y + 123, x + 33). An image whose channels
// all differ from pixel to pixel shows a wrong offset in some pixel.
TEST(ConvertPixels, DitherTablesAreReadAtEachChannelsOffset)
{
    constexpr int kSide = 8;
    // The 4 x 4 table as written down for the format, not as the converter holds it.
    constexpr uint8_t kOrdered[4][4] = {{0, 32, 8, 40}, {48, 16, 56, 24}, {12, 44, 4, 36}, {60, 28, 52, 20}};
    constexpr int kRowOffsets[4] = {33, 117, 177, 123};
    constexpr int kColumnOffsets[4] = {123, 177, 117, 33};
    CBytes source;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            source.push_back(static_cast<uint8_t>(x * 37 + y * 11 + 3));
            source.push_back(static_cast<uint8_t>(x * 13 + y * 29 + 101));
            source.push_back(static_cast<uint8_t>(x * 5 + y * 45 + 60));
            source.push_back(static_cast<uint8_t>(x * 23 + y * 7 + 17));
        }
    }
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto table = [&](int channel, int x, int y) {
            const int row = y + kRowOffsets[channel];
            const int column = x + kColumnOffsets[channel];
            return mode == 1 ? kOrdered[row % 4][column % 4] : DitherMatrix128[row % 128][column % 128];
        };
        CBytes out(kSide * kSide * 2);
        ASSERT_TRUE(ConvertPixels(kSide, kSide, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA1B5G5R5,
                                  out.data(), 0, mode, mode));
        int roundedUp = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const size_t pixel = static_cast<size_t>(y * kSide + x);
                uint32_t expected = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    const uint8_t value = source[pixel * 4 + static_cast<size_t>(channel)];
                    uint32_t five = value >> 3;
                    // Three dropped bits against the table value >> (6 - 3).
                    if ((value & 7u) > (table(channel, x, y) >> 3u) && five < 31) {
                        ++five;
                        ++roundedUp;
                    }
                    expected |= five << (5 * channel);
                }
                // Seven dropped alpha bits: t = 0, so any of them sets the bit.
                expected |= (source[pixel * 4 + 3] != 0 ? 1u : 0u) << 15;
                EXPECT_EQ(Read16(out, pixel), expected) << x << ", " << y;
            }
        }
        EXPECT_GT(roundedUp, 20);
    }
}

TEST(ConvertPixels, OneBitAlphaDitherSetsAlphaForAnyDroppedBit)
{
    const uint8_t alphas[] = {0x00, 0x01, 0x40, 0x7F, 0x80};
    const int expected[] = {0, 1, 1, 1, 1};
    for (size_t i = 0; i < 5; ++i) {
        const CBytes source = {0, 0, 0, alphas[i]};
        CBytes out(2);
        ASSERT_TRUE(ConvertPixels(1, 1, PixelFormatA8B8G8R8, source.data(), 0, PixelFormatA1B5G5R5, out.data(), 0, 0, 1));
        EXPECT_EQ(Read16(out, 0) >> 15, expected[i]) << int(alphas[i]);
    }
}

TEST(ConvertPixels, UnsupportedPairsFailAndZeroTheDestination)
{
    const CBytes source(64, 0x77);
    struct CCase
    {
        CPixelFormat from;
        CPixelFormat to;
        size_t destinationBytes;
    };
    CPixelFormat eightBit;
    eightBit.m_BitsPerPixel = 8;
    eightBit.m_RBits = 8;
    CPixelFormat channelPastPixel = PixelFormatB5G6R5;
    channelPastPixel.m_BShift = 12;
    const CCase cases[] = {
        {PixelFormatA8B8G8R8, MakeDXTPixelFormat(0), 8},
        {MakeDXTPixelFormat(0), MakeDXTPixelFormat(2), 16},
        {MakePVRTCPixelFormat(true), MakePVRTCPixelFormat(true), 32},
        {eightBit, PixelFormatA8B8G8R8, 64},
        {PixelFormatA8B8G8R8, eightBit, 16},
        {channelPastPixel, PixelFormatA8B8G8R8, 64},
    };
    for (const CCase& c : cases) {
        CBytes out(c.destinationBytes, 0xEE);
        EXPECT_FALSE(ConvertPixels(4, 4, c.from, source.data(), 0, c.to, out.data(), 0, 0, 0));
        EXPECT_EQ(out, CBytes(c.destinationBytes, 0));
    }
}

TEST(ConvertPixels, CompressedSourcesDecodeOrCopy)
{
    // 6 x 6 DXT1 is 2 x 2 blocks: a copy takes all four, not 6 * 6 / 2 bytes.
    CBytes blocks;
    for (int i = 0; i < 4; ++i) {
        const CBytes block = ImageFixtures::MakeDXTColourBlock(0xF800, static_cast<uint16_t>(0x001F + i), 0x1B1B1B1B);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    CBytes copy(32, 0);
    ASSERT_TRUE(ConvertPixels(6, 6, MakeDXTPixelFormat(0), blocks.data(), 0, MakeDXTPixelFormat(0), copy.data(), 0, 0, 0));
    EXPECT_EQ(copy, blocks);

    CBytes decoded(6 * 6 * 4);
    ASSERT_TRUE(DecodeDXT(6, 6, blocks.data(), 0, decoded.data()));
    CBytes direct(6 * 6 * 4);
    ASSERT_TRUE(ConvertPixels(6, 6, MakeDXTPixelFormat(0), blocks.data(), 0, PixelFormatA8B8G8R8, direct.data(), 0, 0, 0));
    EXPECT_EQ(direct, decoded);

    CBytes swapped(6 * 6 * 4);
    ASSERT_TRUE(ConvertPixels(6, 6, MakeDXTPixelFormat(0), blocks.data(), 0, PixelFormatA8R8G8B8, swapped.data(), 0, 0, 0));
    for (size_t i = 0; i < decoded.size(); i += 4) {
        EXPECT_EQ(swapped[i], decoded[i + 2]);
        EXPECT_EQ(swapped[i + 2], decoded[i]);
    }

    // PVRTC of a size that is not a power of two cannot be decoded.
    CBytes out(6 * 8 * 4, 0xEE);
    const CBytes pvrtc(256, 0x55);
    EXPECT_FALSE(ConvertPixels(6, 8, MakePVRTCPixelFormat(true), pvrtc.data(), 0, PixelFormatA8B8G8R8, out.data(), 0, 0, 0));
    EXPECT_EQ(out, CBytes(out.size(), 0));
}

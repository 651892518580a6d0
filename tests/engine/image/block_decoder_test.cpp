#include "engine/image/BlockDecoders.h"

#include "engine/image/testing/ImageFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Ostrel;
using ImageFixtures::CBytes;
using ImageFixtures::MakeDXTColourBlock;

namespace {

using CPixel = std::array<uint8_t, 4>;

CPixel PixelAt(const CBytes& pixels, int width, int x, int y)
{
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

CBytes Concat(std::initializer_list<CBytes> parts)
{
    CBytes bytes;
    for (const CBytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

} // namespace

TEST(DecodeDXT, SizesCoverPartialBlocks)
{
    EXPECT_EQ(GetDXTDataSize(6, 6, 0), 32u);
    EXPECT_EQ(GetDXTDataSize(6, 6, 4), 64u);
    EXPECT_EQ(GetDXTDataSize(1, 9, 2), 48u);
    EXPECT_EQ(GetDXTDataSize(0, 4, 0), 0u);
    EXPECT_EQ(GetDXTDataSize(4, 4, 5), 0u);

    CBytes out(4 * 4 * 4, 0xEE);
    const CBytes block(16, 0);
    EXPECT_FALSE(DecodeDXT(4, 4, block.data(), 5, out.data()));
    EXPECT_EQ(out, CBytes(out.size(), 0xEE));
}

TEST(DecodeDXT, DXT1FourAndThreeColourForms)
{
    // 6 x 6: four blocks, the right and lower ones cut off; each row of indices is 3, 2, 1, 0.
    CBytes blocks;
    for (int i = 0; i < 4; ++i) {
        const CBytes block = MakeDXTColourBlock(0xF800, 0x001F, 0x1B1B1B1B);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    CBytes out(6 * 6 * 4 + 4, 0xEE);
    ASSERT_TRUE(DecodeDXT(6, 6, blocks.data(), 0, out.data()));
    EXPECT_EQ(PixelAt(out, 6, 0, 0), (CPixel{83, 0, 165, 255}));
    EXPECT_EQ(PixelAt(out, 6, 1, 0), (CPixel{165, 0, 83, 255}));
    EXPECT_EQ(PixelAt(out, 6, 2, 0), (CPixel{0, 0, 248, 255}));
    EXPECT_EQ(PixelAt(out, 6, 3, 0), (CPixel{248, 0, 0, 255}));
    EXPECT_EQ(PixelAt(out, 6, 5, 5), (CPixel{165, 0, 83, 255}));
    EXPECT_EQ(out[6 * 6 * 4], 0xEE) << "nothing is written past the image";

    // c0 = c1: the third entry is their mean and the fourth transparent.
    const CBytes equal = MakeDXTColourBlock(0x07E0, 0x07E0, 0xE4E4E4E4);
    ASSERT_TRUE(DecodeDXT(4, 4, equal.data(), 0, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 2, 0), (CPixel{0, 252, 0, 255}));
    EXPECT_EQ(PixelAt(out, 4, 3, 0), (CPixel{0, 252, 0, 0}));
}

TEST(DecodeDXT, ExplicitAndInterpolatedAlpha)
{
    // DXT3: every row of alpha is 0x0, 0x5, 0xF, 0xA. Colour is always in the four-entry form, so
    // index 3 is opaque although c0 < c1.
    const CBytes dxt3 = Concat({{0x50, 0xAF, 0x50, 0xAF, 0x50, 0xAF, 0x50, 0xAF}, MakeDXTColourBlock(0x001F, 0xF800, 0xC0000000)});
    CBytes out(64);
    ASSERT_TRUE(DecodeDXT(4, 4, dxt3.data(), 2, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (CPixel{0, 0, 248, 0}));
    EXPECT_EQ(PixelAt(out, 4, 1, 0), (CPixel{0, 0, 248, 85}));
    EXPECT_EQ(PixelAt(out, 4, 2, 0), (CPixel{0, 0, 248, 255}));
    EXPECT_EQ(PixelAt(out, 4, 3, 0), (CPixel{0, 0, 248, 170}));
    EXPECT_EQ(PixelAt(out, 4, 3, 3), (CPixel{165, 0, 83, 170}));

    // DXT5 with a0 > a1: eight entries; indices 0..7 along the first two rows.
    const CBytes dxt5 = Concat({{200, 60, 0x88, 0xC6, 0xFA, 0, 0, 0}, MakeDXTColourBlock(0xFFFF, 0, 0)});
    ASSERT_TRUE(DecodeDXT(4, 4, dxt5.data(), 4, out.data()));
    const uint8_t eight[8] = {200, 60, 180, 160, 140, 120, 100, 80};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PixelAt(out, 4, i % 4, i / 4)[3], eight[i]) << i;
    }
    EXPECT_EQ(PixelAt(out, 4, 3, 3)[3], 200);

    // a0 <= a1: six entries and then 0 and 255.
    const CBytes six = Concat({{0, 255, 0x88, 0xC6, 0xFA, 0, 0, 0}, MakeDXTColourBlock(0xFFFF, 0, 0)});
    ASSERT_TRUE(DecodeDXT(4, 4, six.data(), 4, out.data()));
    const uint8_t sixEntries[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PixelAt(out, 4, i % 4, i / 4)[3], sixEntries[i]) << i;
    }
}

TEST(DecodeDXT, PremultipliedVariantsGiveStraightColour)
{
    // DXT2: the brightest colour at full alpha stays as it is; grey 64 at alpha 136 becomes 64 * 256 / 136.
    const CBytes dxt2 = Concat({{0xFF, 0x8F, 0xFF, 0x8F, 0xFF, 0xFF, 0xFF, 0x0F}, MakeDXTColourBlock(0xFFFF, 0x4208, 0x40)});
    CBytes out(64);
    ASSERT_TRUE(DecodeDXT(4, 4, dxt2.data(), 1, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (CPixel{248, 252, 248, 255}));
    EXPECT_EQ(PixelAt(out, 4, 3, 0), (CPixel{120, 120, 120, 136}));
    EXPECT_EQ(PixelAt(out, 4, 3, 1), (CPixel{255, 255, 255, 136})) << "limited to 255";
    EXPECT_EQ(PixelAt(out, 4, 3, 3), (CPixel{248, 252, 248, 0})) << "alpha 0 leaves the colour alone";

    // DXT4 at alpha 128: colour 64 comes back as 128.
    const CBytes dxt4 = Concat({{128, 128, 0, 0, 0, 0, 0, 0}, MakeDXTColourBlock(0x4208, 0x4208, 0)});
    ASSERT_TRUE(DecodeDXT(4, 4, dxt4.data(), 3, out.data()));
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (CPixel{128, 128, 128, 128}));
}

namespace {

// PVRTC colour data: colour A in bits 0..15 (bit 0 is the mode bit), colour B in bits 16..31.
CBytes PvrtcBlock(uint32_t modulation, uint32_t colourData)
{
    CBytes block;
    ImageFixtures::AppendLE32(block, modulation);
    ImageFixtures::AppendLE32(block, colourData);
    return block;
}

constexpr uint32_t kOpaqueBlackA = 0x8000;
constexpr uint32_t kOpaqueWhiteB = 0xFFFFu << 16;

} // namespace

TEST(DecodePVRTC, SizesArePowersOfTwoWithTwoBlocksAtLeast)
{
    EXPECT_EQ(GetPVRTCDataSize(8, 8, true), 2u * 2 * 8) << "8 x 8 at two bits still has 2 x 2 blocks";
    EXPECT_EQ(GetPVRTCDataSize(32, 16, true), 4u * 4 * 8);
    EXPECT_EQ(GetPVRTCDataSize(32, 16, false), 8u * 4 * 8);
    EXPECT_EQ(GetPVRTCDataSize(1, 1, false), 2u * 2 * 8);
    EXPECT_EQ(GetPVRTCDataSize(12, 16, false), 0u);
    EXPECT_EQ(GetPVRTCDataSize(16, 0, false), 0u);

    CBytes out(12 * 16 * 4, 0xEE);
    const CBytes data(256, 0);
    EXPECT_FALSE(DecodePVRTC(data.data(), false, 12, 16, out.data()));
    EXPECT_EQ(out, CBytes(out.size(), 0xEE));
}

TEST(DecodePVRTC, UniformBlocksGiveColourAOrColourB)
{
    struct CCase
    {
        bool twoBit;
        uint32_t modulation;
        CPixel expected;
    };
    const CCase cases[] = {
        {false, 0x00000000, {0, 0, 0, 255}},
        {false, 0xFFFFFFFF, {255, 255, 255, 255}},
        {true, 0x00000000, {0, 0, 0, 255}},
        {true, 0xFFFFFFFF, {255, 255, 255, 255}},
    };
    for (const CCase& c : cases) {
        CBytes data;
        for (int i = 0; i < 4; ++i) {
            const CBytes block = PvrtcBlock(c.modulation, kOpaqueWhiteB | kOpaqueBlackA);
            data.insert(data.end(), block.begin(), block.end());
        }
        const int width = c.twoBit ? 16 : 8;
        CBytes out(static_cast<size_t>(width) * 8 * 4);
        ASSERT_TRUE(DecodePVRTC(data.data(), c.twoBit, width, 8, out.data()));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(PixelAt(out, width, x, y), c.expected) << x << "," << y << " two-bit " << c.twoBit;
            }
        }
    }
}

TEST(DecodePVRTC, BlocksAreFoundInTwiddledOrder)
{
    // 16 x 8 at four bits: 4 x 2 blocks. At (4bx + 2, 4by + 2) a pixel shows its own block's colour A.
    // Twiddled positions: (0,0) 0, (0,1) 1, (1,0) 2, (1,1) 3, (2,0) 4, (2,1) 5, (3,0) 6, (3,1) 7.
    const int wideOrder[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    CBytes wide;
    for (int i = 0; i < 8; ++i) {
        // Opaque, red = 2 * i + 1 in five bits.
        const CBytes block = PvrtcBlock(0, 0x8000 | ((2u * i + 1) << 10));
        wide.insert(wide.end(), block.begin(), block.end());
    }
    CBytes out(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(wide.data(), false, 16, 8, out.data()));
    for (int i = 0; i < 8; ++i) {
        const int red5 = 2 * i + 1;
        const int expected = red5 * 8 + ((red5 * 8) >> 5);
        EXPECT_EQ(PixelAt(out, 16, 4 * wideOrder[i][0] + 2, 4 * wideOrder[i][1] + 2)[0], expected) << i;
    }

    // 8 x 16: 2 x 4 blocks; the longer side is vertical now.
    const int tallOrder[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}};
    CBytes tallOut(8 * 16 * 4);
    ASSERT_TRUE(DecodePVRTC(wide.data(), false, 8, 16, tallOut.data()));
    for (int i = 0; i < 8; ++i) {
        const int red5 = 2 * i + 1;
        const int expected = red5 * 8 + ((red5 * 8) >> 5);
        EXPECT_EQ(PixelAt(tallOut, 8, 4 * tallOrder[i][0] + 2, 4 * tallOrder[i][1] + 2)[0], expected) << i;
    }
}

// Colour A is interpolated between the four blocks around a pixel: at a block's centre it is the
// block's own colour, halfway between two centres the mean. With modulation 0 every pixel is A.
// 8 x 8 at four bits: blocks (0, 0) opaque red, (1, 0) opaque green, (0, 1) translucent red of
// alpha 6 (of 15), (1, 1) translucent black of alpha 0; stored in twiddled order 0, 2, 1, 3.
TEST(DecodePVRTC, ColoursBlendBetweenNeighbouringBlocks)
{
    const uint32_t opaqueRed = 0x8000 | (31u << 10);
    const uint32_t opaqueGreen = 0x8000 | (31u << 5);
    // Translucent: alpha bits 12-14 = 3 (6 once widened), red bits 8-11 = 15.
    const uint32_t translucentRed = (3u << 12) | (15u << 8);
    const uint32_t translucentBlack = 0;
    CBytes data;
    for (const uint32_t colourA : {opaqueRed, translucentRed, opaqueGreen, translucentBlack}) {
        const CBytes block = PvrtcBlock(0, colourA | (colourA << 16));
        data.insert(data.end(), block.begin(), block.end());
    }
    CBytes out(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(data.data(), false, 8, 8, out.data()));
    struct CCase
    {
        int x;
        int y;
        CPixel expected;
    };
    const CCase cases[] = {
        // The centre of the red block: 31 x 16 >> 1 = 248, + 248 >> 5; alpha 15 x 16 + 15.
        {2, 2, {255, 0, 0, 255}},
        // Between red and green: 8 x (31 + 0) >> 1 = 124, + 3.
        {4, 2, {127, 127, 0, 255}},
        // A quarter of the way: (12 x 31) >> 1 = 186, + 5; green (4 x 31) >> 1 = 62, + 1.
        {3, 2, {191, 63, 0, 255}},
        // The centre of the translucent red block: alpha 6 x 16 = 96, + 6.
        {2, 6, {255, 0, 0, 102}},
        // Among all four: red 4 x (31 + 31) >> 1 = 124, + 3; green 62 + 1; alpha 4 x (15 + 15 + 6) = 144, + 9.
        {4, 4, {127, 63, 0, 153}},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(PixelAt(out, 8, c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(DecodePVRTC, PunchThroughClearsAlpha)
{
    // Four-bit mode with the mode bit set: value 2 is punch-through, halfway between A and B.
    CBytes data;
    for (int i = 0; i < 4; ++i) {
        const CBytes block = PvrtcBlock(0xAAAAAAAA, kOpaqueWhiteB | kOpaqueBlackA | 1);
        data.insert(data.end(), block.begin(), block.end());
    }
    CBytes out(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(data.data(), false, 8, 8, out.data()));
    EXPECT_EQ(PixelAt(out, 8, 3, 5), (CPixel{127, 127, 127, 0}));
}

TEST(DecodePVRTC, TwoBitInterpolatedModes)
{
    // Carried values: rows 0 and 2 weigh 8, rows 1 and 3 weigh 0. The pixel (2, 1) carries none and
    // takes the mean of its neighbours: left and right (row 1) give 0, above and below give 8.
    struct CCase
    {
        uint32_t modulation;
        uint8_t expected;
    };
    const CCase cases[] = {
        {0x00FF00FE, 127}, // bit 0 clear: both directions, (0 + 0 + 8 + 8 + 2) / 4 = 4
        {0x00FF00FF, 0},   // bit 0 set, bit 24 clear: horizontal only
        {0x01FF00FF, 255}, // bit 0 set, bit 24 set: vertical only
    };
    for (const CCase& c : cases) {
        CBytes data;
        for (int i = 0; i < 4; ++i) {
            const CBytes block = PvrtcBlock(c.modulation, kOpaqueWhiteB | kOpaqueBlackA | 1);
            data.insert(data.end(), block.begin(), block.end());
        }
        CBytes out(16 * 8 * 4);
        ASSERT_TRUE(DecodePVRTC(data.data(), true, 16, 8, out.data()));
        EXPECT_EQ(PixelAt(out, 16, 2, 1)[0], c.expected) << std::hex << c.modulation;
        EXPECT_EQ(PixelAt(out, 16, 2, 0)[0], 255) << "a carrying pixel of row 0";
        EXPECT_EQ(PixelAt(out, 16, 3, 1)[0], 0) << "a carrying pixel of row 1";
    }
}

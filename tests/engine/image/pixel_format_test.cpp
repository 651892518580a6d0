#include "engine/image/ColorHSL.h"
#include "engine/image/DitherMatrix.h"
#include "engine/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ostrel;

TEST(PixelFormat, SetFromMasksGivesBitsAndShifts)
{
    CPixelFormat format;
    format.m_BitsPerPixel = 16;
    format.m_Kind = PixelKindPlain;
    format.SetFromMasks(0x001F, 0x03E0, 0x7C00, 0x8000);
    EXPECT_TRUE(format.IsEqual(PixelFormatA1B5G5R5));

    // Holes inside a mask count as bits; a zero mask is an absent channel.
    format.SetFromMasks(0x0F0F, 0, 0xF0000000, 0);
    EXPECT_EQ(format.m_RBits, 12);
    EXPECT_EQ(format.m_RShift, 0);
    EXPECT_EQ(format.m_GBits, 0);
    EXPECT_EQ(format.m_GShift, 0);
    EXPECT_EQ(format.m_BBits, 4);
    EXPECT_EQ(format.m_BShift, 28);
    EXPECT_EQ(format.m_BitsPerPixel, 16);
}

TEST(PixelFormat, PredefinedDescriptorsMatchTheirMasks)
{
    struct CCase
    {
        const CPixelFormat* format;
        uint32_t masks[4];
    };
    const CCase cases[] = {
        {&PixelFormatA8B8G8R8, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        {&PixelFormatA8R8G8B8, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        {&PixelFormatR4G4B4A4, {0xF000, 0x0F00, 0x00F0, 0x000F}},
        {&PixelFormatB8G8R8, {0x0000FF, 0x00FF00, 0xFF0000, 0}},
        {&PixelFormatA4B4G4R4, {0x000F, 0x00F0, 0x0F00, 0xF000}},
        {&PixelFormatA1B5G5R5, {0x001F, 0x03E0, 0x7C00, 0x8000}},
        {&PixelFormatB5G6R5, {0x001F, 0x07E0, 0xF800, 0}},
    };
    for (const CCase& c : cases) {
        CPixelFormat expected;
        expected.m_BitsPerPixel = c.format->m_BitsPerPixel;
        expected.SetFromMasks(c.masks[0], c.masks[1], c.masks[2], c.masks[3]);
        EXPECT_TRUE(expected.IsEqual(*c.format)) << c.format->m_BitsPerPixel;
    }
}

TEST(PixelFormat, IsEqualLooksAtTheCompressedFieldOfItsKindOnly)
{
    CPixelFormat dxt1 = MakeDXTPixelFormat(0);
    CPixelFormat other = dxt1;
    other.m_PVRTC4 = 1;
    EXPECT_TRUE(dxt1.IsEqual(other));
    other.m_DXTVariant = 2;
    EXPECT_FALSE(dxt1.IsEqual(other));

    CPixelFormat pvrtc = MakePVRTCPixelFormat(true);
    CPixelFormat pvrtcOther = pvrtc;
    pvrtcOther.m_DXTVariant = 3;
    EXPECT_TRUE(pvrtc.IsEqual(pvrtcOther));
    pvrtcOther.m_PVRTC4 = 0;
    EXPECT_FALSE(pvrtc.IsEqual(pvrtcOther));

    CPixelFormat cleared = PixelFormatA8B8G8R8;
    cleared.Clear();
    EXPECT_EQ(cleared, CPixelFormat{});
    EXPECT_FALSE(cleared.IsEqual(PixelFormatA8B8G8R8));
}

TEST(DitherMatrix, TablesHoldEveryLevelEvenly)
{
    int counts[64] = {};
    for (const auto& row : DitherMatrix128) {
        for (uint8_t value : row) {
            ASSERT_LT(value, 64);
            ++counts[value];
        }
    }
    for (int count : counts) {
        EXPECT_EQ(count, 256);
    }
    const uint8_t firstRow[16] = {0, 41, 23, 5, 17, 39, 7, 15, 62, 23, 40, 51, 31, 47, 9, 32};
    const uint8_t secondRow[16] = {30, 57, 36, 54, 47, 34, 52, 27, 43, 4, 28, 7, 17, 36, 62, 13};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(DitherMatrix128[0][i], firstRow[i]);
        EXPECT_EQ(DitherMatrix128[1][i], secondRow[i]);
    }
    EXPECT_EQ(DitherMatrix4x4[1][2], 56);
    EXPECT_EQ(DitherMatrix4x4[3][0], 60);
}

TEST(ColorHSL, GreyHasNoHueNorSaturation)
{
    const float grey[3] = {0.4f, 0.4f, 0.4f};
    float h = -1.0f;
    float l = -1.0f;
    float s = -1.0f;
    RGBToHSL(grey, h, l, s);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(l, 0.4f);
}

TEST(ColorHSL, RoundTripReproducesTheColour)
{
    const float colours[][3] = {
        {1.0f, 0.0f, 0.0f}, {0.2f, 0.7f, 0.3f}, {0.1f, 0.2f, 0.9f}, {0.9f, 0.8f, 0.1f},
        {0.5f, 0.1f, 0.6f}, {0.95f, 0.3f, 0.4f}, {0.05f, 0.5f, 0.5f}, {0.3f, 0.25f, 0.2f},
    };
    for (const auto& colour : colours) {
        float h = 0.0f;
        float l = 0.0f;
        float s = 0.0f;
        RGBToHSL(colour, h, l, s);
        float back[3] = {-1.0f, -1.0f, -1.0f};
        HSLToRGB(back, h, l, s);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back[i], colour[i], 1e-5f) << colour[0] << " " << colour[1] << " " << colour[2];
        }
    }
}

TEST(ColorHSL, HueOutsideTheCircleLeavesTheOutputAlone)
{
    float rgb[3] = {0.25f, 0.5f, 0.75f};
    HSLToRGB(rgb, 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(rgb[0], 0.25f);
    EXPECT_EQ(rgb[1], 0.5f);
    EXPECT_EQ(rgb[2], 0.75f);
    HSLToRGB(rgb, NAN, 0.5f, 1.0f);
    EXPECT_EQ(rgb[0], 0.25f);
}

#include "engine/image/BitmapIO.h"

#include "engine/image/testing/ImageFixtures.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

using namespace Ostrel;
using namespace ImageFixtures;
using namespace ImageTestSupport;

TEST(BitmapIOMemoryFile, ReadsSeeksAndWritesWithinItsBytes)
{
    const CBytes bytes = {1, 2, 3, 4, 5};
    CBitmapIO::CMemoryFile file(bytes.data(), bytes.size());
    uint8_t buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(file.Read(buffer, 8), 0u);

    EXPECT_EQ(file.Seek(100, CBitmapIO::SeekStart), 5);
    EXPECT_EQ(file.Seek(-100, CBitmapIO::SeekCurrent), 0);
    EXPECT_EQ(file.Seek(INT64_MAX, CBitmapIO::SeekCurrent), 5);
    EXPECT_EQ(file.Seek(-2, CBitmapIO::SeekEnd), 3);
    EXPECT_EQ(file.Seek(INT64_MIN, CBitmapIO::SeekEnd), 0);
    EXPECT_EQ(file.Tell(), 0);

    // Writing to borrowed bytes works on a copy.
    file.Seek(4, CBitmapIO::SeekStart);
    const uint8_t written[3] = {7, 8, 9};
    EXPECT_EQ(file.Write(written, 3), 3u);
    EXPECT_EQ(file.GetSize(), 7);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_EQ(file.GetData()[4], 7);
    file.Seek(0, CBitmapIO::SeekStart);
    uint8_t all[7] = {};
    EXPECT_EQ(file.Read(all, 7), 7u);
    EXPECT_EQ(all[3], 4);
    EXPECT_EQ(all[6], 9);
}

TEST(BitmapIODetect, RecognisesFormatsByContentAndKeepsThePosition)
{
    CBytes tga = MakeTgaHeader(2, 1, 1, 24, 0);
    tga.insert(tga.end(), {1, 2, 3});
    CBytes tgaLike(18, 0);
    tgaLike[12] = 1;
    tgaLike[14] = 1;
    tgaLike[16] = 32;
    struct CCase
    {
        CBytes bytes;
        int32_t format;
    };
    const CCase cases[] = {
        {{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, ImageFormatPNG},
        {{0xFF, 0xD8, 'n', 'o', 't', 'h', 'i', 'n'}, ImageFormatJPEG},
        {{'8', 'B', 'P', 'S', 0, 1, 0, 0}, ImageFormatPSD},
        {{'D', 'D', 'S', ' ', 124, 0, 0, 0}, ImageFormatDDS},
        {{'Q', 'I', 'M', 'G', 0, 0, 1, 0}, ImageFormatEngine},
        {{0, 0, 0, 12, 'j', 'P', ' ', ' '}, ImageFormatJPEG2000},
        {tga, ImageFormatTGA},
        {tgaLike, ImageFormatTGA},
        {MakePvr(8, 8, 0x19, 32, CBytes(32, 0)), ImageFormatPVR},
        {{0x89, 'P', 'N', 'G', 13, 10, 26}, ImageFormatUnknown},
        {CBytes(40, 0), ImageFormatUnknown},
    };
    for (const CCase& c : cases) {
        CBytes padded = {0xAB, 0xCD};
        padded.insert(padded.end(), c.bytes.begin(), c.bytes.end());
        CBitmapIO::CMemoryFile file(padded.data(), padded.size());
        file.Seek(2, CBitmapIO::SeekStart);
        EXPECT_EQ(CBitmapIO::DetectFormat(file), c.format);
        EXPECT_EQ(file.Tell(), 2);
    }

    CBitmapIO image;
    const CBytes jpeg2000 = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
    EXPECT_FALSE(LoadBytes(image, jpeg2000));
    EXPECT_TRUE(IsEmpty(image));
}

TEST(BitmapIOPng, ColourTypesBecomeRGBA)
{
    CPngOptions rgba;
    rgba.width = 2;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {1, 2, 3, 4, 5, 6, 7, 8};
    CPngOptions rgb;
    rgb.width = 2;
    rgb.colourType = PNG_COLOR_TYPE_RGB;
    rgb.rows = {1, 2, 3, 4, 5, 6};
    CPngOptions grey16;
    grey16.width = 2;
    grey16.colourType = PNG_COLOR_TYPE_GRAY;
    grey16.bitDepth = 16;
    grey16.rows = {0x12, 0xFF, 0xAB, 0x01};
    CPngOptions greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {9, 10, 11, 12};
    CPngOptions greyKey;
    greyKey.width = 2;
    greyKey.colourType = PNG_COLOR_TYPE_GRAY;
    greyKey.rows = {50, 60};
    greyKey.transparentColour = true;
    greyKey.transparent[0] = 60;
    CPngOptions oneBit;
    oneBit.width = 2;
    oneBit.colourType = PNG_COLOR_TYPE_GRAY;
    oneBit.bitDepth = 1;
    oneBit.rows = {0x40};
    CPngOptions palette;
    palette.width = 2;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {10, 20, 30, 40, 50, 60};
    palette.paletteAlpha = {128};
    palette.rows = {1, 0};
    struct CCase
    {
        const char* name;
        const CPngOptions* options;
        CPixel first;
        CPixel second;
    };
    const CCase cases[] = {
        {"rgba", &rgba, {1, 2, 3, 4}, {5, 6, 7, 8}},
        {"rgb", &rgb, {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"16-bit grey keeps the high byte", &grey16, {0x12, 0x12, 0x12, 255}, {0xAB, 0xAB, 0xAB, 255}},
        {"grey with alpha", &greyAlpha, {9, 9, 9, 10}, {11, 11, 11, 12}},
        {"grey with a transparency chunk", &greyKey, {50, 50, 50, 255}, {60, 60, 60, 0}},
        {"1-bit grey", &oneBit, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"palette with transparency", &palette, {40, 50, 60, 255}, {10, 20, 30, 128}},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, MakePng(*c.options))) << c.name;
        EXPECT_EQ(image.GetWidth(), 2) << c.name;
        EXPECT_EQ(image.GetHeight(), 1) << c.name;
        EXPECT_TRUE(image.GetFormat().IsEqual(PixelFormatA8B8G8R8)) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 0), c.second) << c.name;
    }
}

TEST(BitmapIOPng, InterlacedEqualsProgressiveRows)
{
    CPngOptions options;
    options.width = 9;
    options.height = 7;
    options.colourType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < 9 * 7 * 3; ++i) {
        options.rows.push_back(static_cast<uint8_t>(i * 31));
    }
    CBitmapIO plain;
    ASSERT_TRUE(LoadBytes(plain, MakePng(options)));
    options.interlaced = true;
    CBitmapIO interlaced;
    ASSERT_TRUE(LoadBytes(interlaced, MakePng(options)));
    ASSERT_EQ(plain.GetPixelsSize(), interlaced.GetPixelsSize());
    EXPECT_EQ(0, std::memcmp(plain.GetPixels(), interlaced.GetPixels(), plain.GetPixelsSize()));
    EXPECT_EQ(PixelAt(plain, 8, 6), (CPixel{static_cast<uint8_t>(186 * 31), static_cast<uint8_t>(187 * 31),
                                           static_cast<uint8_t>(188 * 31), 255}));
}

TEST(BitmapIOJpeg, GreyAndColourImages)
{
    CBitmapIO grey;
    ASSERT_TRUE(LoadBytes(grey, MakeJpeg(8, 8, 1, CBytes(64, 100))));
    EXPECT_EQ(grey.GetWidth(), 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const CPixel pixel = PixelAt(grey, x, y);
            EXPECT_NEAR(pixel[0], 100, 1);
            EXPECT_EQ(pixel[0], pixel[1]);
            EXPECT_EQ(pixel[0], pixel[2]);
            EXPECT_EQ(pixel[3], 255);
        }
    }

    CBytes colour;
    for (int i = 0; i < 16 * 8; ++i) {
        colour.insert(colour.end(), {200, 40, 90});
    }
    for (bool progressive : {false, true}) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, MakeJpeg(16, 8, 3, colour, 100, progressive)));
        EXPECT_EQ(image.GetWidth(), 16);
        EXPECT_EQ(image.GetHeight(), 8);
        const CPixel pixel = PixelAt(image, 15, 7);
        EXPECT_NEAR(pixel[0], 200, 2);
        EXPECT_NEAR(pixel[1], 40, 2);
        EXPECT_NEAR(pixel[2], 90, 2);
        EXPECT_EQ(pixel[3], 255);
    }
}

namespace {

// A 2 x 1 image lent for alpha-only loading.
void LendImage(CBitmapIO& image, int width = 2, int height = 1)
{
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    auto pixels = std::make_unique<uint8_t[]>(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        pixels[i] = static_cast<uint8_t>(i + 1);
    }
    image.SetImage(width, height, std::move(pixels), bytes, PixelFormatA8B8G8R8);
}

bool LoadAlphaBytes(CBitmapIO& image, const CBytes& bytes, int32_t channel = 0)
{
    return image.LoadFromMemory(bytes.data(), bytes.size(), true, channel);
}

} // namespace

TEST(BitmapIOAlphaOnly, GreyImagesWriteOnlyAlpha)
{
    CPngOptions grey;
    grey.width = 2;
    grey.rows = {77, 88};
    CBitmapIO image;
    LendImage(image);
    ASSERT_TRUE(LoadAlphaBytes(image, MakePng(grey)));
    EXPECT_EQ(PixelAt(image, 0, 0), (CPixel{1, 2, 3, 77}));
    EXPECT_EQ(PixelAt(image, 1, 0), (CPixel{5, 6, 7, 88}));

    CBitmapIO fromJpeg;
    LendImage(fromJpeg, 8, 8);
    ASSERT_TRUE(LoadAlphaBytes(fromJpeg, MakeJpeg(8, 8, 1, CBytes(64, 100))));
    EXPECT_EQ(PixelAt(fromJpeg, 0, 0)[0], 1);
    EXPECT_NEAR(PixelAt(fromJpeg, 0, 0)[3], 100, 1);
}

TEST(BitmapIOAlphaOnly, ColourImagesFollowTheirOwnRules)
{
    // A colour PNG writes whole pixels even in alpha-only mode.
    CPngOptions rgb;
    rgb.width = 2;
    rgb.colourType = PNG_COLOR_TYPE_RGB;
    rgb.rows = {10, 20, 30, 40, 50, 60};
    CBitmapIO image;
    LendImage(image);
    ASSERT_TRUE(LoadAlphaBytes(image, MakePng(rgb)));
    EXPECT_EQ(PixelAt(image, 1, 0), (CPixel{40, 50, 60, 255}));

    // A colour JPEG gives the chosen component to alpha.
    CBytes colour;
    for (int i = 0; i < 64; ++i) {
        colour.insert(colour.end(), {200, 40, 90});
    }
    const CBytes jpeg = MakeJpeg(8, 8, 3, colour);
    for (int32_t channel = 0; channel < 3; ++channel) {
        CBitmapIO lent;
        LendImage(lent, 8, 8);
        ASSERT_TRUE(LoadAlphaBytes(lent, jpeg, channel));
        EXPECT_EQ(PixelAt(lent, 7, 7)[0], static_cast<uint8_t>(4 * 63 + 1));
        EXPECT_NEAR(PixelAt(lent, 7, 7)[3], colour[static_cast<size_t>(channel)], 2) << channel;
    }
}

TEST(BitmapIOAlphaOnly, RefusalsLeaveTheImageEmpty)
{
    CPngOptions grey;
    grey.width = 3;
    grey.rows = {1, 2, 3};
    CBytes tga = MakeTgaHeader(3, 2, 1, 8, 0);
    tga.insert(tga.end(), {1, 2});
    const CBytes jpeg = MakeJpeg(2, 1, 1, CBytes(2, 9));
    struct CCase
    {
        const char* name;
        CBytes bytes;
        int32_t channel;
    };
    const CCase cases[] = {
        {"a different size", MakePng(grey), 0},
        {"a format other than JPEG or PNG", tga, 0},
        {"an alpha channel past the three components", jpeg, 3},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        LendImage(image);
        EXPECT_FALSE(LoadAlphaBytes(image, c.bytes, c.channel)) << c.name;
        EXPECT_TRUE(IsEmpty(image)) << c.name;
    }

    // Pixels that are not 32-bit cannot take alpha.
    CBitmapIO sixteen;
    sixteen.SetImage(2, 1, std::make_unique<uint8_t[]>(4), 4, PixelFormatB5G6R5);
    CPngOptions two;
    two.width = 2;
    two.rows = {1, 2};
    EXPECT_FALSE(LoadAlphaBytes(sixteen, MakePng(two)));
    EXPECT_TRUE(IsEmpty(sixteen));
}

TEST(BitmapIO, AReaderResetsTheFormatOfAnEarlierLoad)
{
    const auto fixtures = AllCodecFixtures();
    CBitmapIO image;
    for (const CNamedFixture& fixture : fixtures) {
        if (fixture.name == "dds_dxt1") {
            ASSERT_TRUE(LoadBytes(image, fixture.bytes, false));
            EXPECT_EQ(image.GetFormat().m_Kind, PixelKindDXT);
        }
    }
    CPngOptions grey;
    grey.rows = {5};
    ASSERT_TRUE(LoadBytes(image, MakePng(grey)));
    EXPECT_TRUE(image.GetFormat().IsEqual(PixelFormatA8B8G8R8));
    EXPECT_EQ(image.GetPixelsSize(), 4u);
}

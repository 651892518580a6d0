#include "engine/image/BitmapIO.h"
#include "engine/image/ConvertPixels.h"

#include "engine/image/testing/ImageFixtures.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Ostrel;
using namespace ImageTestSupport;
using ImageFixtures::CBytes;

namespace {

void SetPixels(CBitmapIO& image, int width, int height, const CBytes& bytes, const CPixelFormat& format = PixelFormatA8B8G8R8)
{
    auto pixels = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(pixels.get(), bytes.data(), bytes.size());
    image.SetImage(width, height, std::move(pixels), bytes.size(), format);
}

} // namespace

TEST(Resample, AveragesAreasWhenShrinking)
{
    CBitmapIO image;
    SetPixels(image, 4, 1, {0, 1, 2, 3, 100, 1, 2, 3, 200, 1, 2, 3, 255, 1, 2, 3});
    CBitmapIO output;
    ASSERT_TRUE(image.Resample(2, 1, output));
    EXPECT_EQ(output.GetWidth(), 2);
    EXPECT_EQ(PixelAt(output, 0, 0), (CPixel{50, 1, 2, 3}));
    EXPECT_EQ(PixelAt(output, 1, 0), (CPixel{227, 1, 2, 3}));

    CBitmapIO square;
    SetPixels(square, 2, 2, {0, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 40, 0, 0, 0});
    ASSERT_TRUE(square.Resample(1, 1, output));
    EXPECT_EQ(PixelAt(output, 0, 0)[0], 85);
}

TEST(Resample, RepeatsPixelsWhenGrowing)
{
    CBitmapIO image;
    SetPixels(image, 2, 1, {10, 20, 30, 40, 50, 60, 70, 80});
    CBitmapIO output;
    ASSERT_TRUE(image.Resample(4, 2, output));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelAt(output, 0, y), (CPixel{10, 20, 30, 40}));
        EXPECT_EQ(PixelAt(output, 1, y), (CPixel{10, 20, 30, 40}));
        EXPECT_EQ(PixelAt(output, 2, y), (CPixel{50, 60, 70, 80}));
        EXPECT_EQ(PixelAt(output, 3, y), (CPixel{50, 60, 70, 80}));
    }
}

TEST(Resample, SameSizeCopiesAndOtherFormatsAreConvertedFirst)
{
    CBitmapIO image;
    const CBytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    SetPixels(image, 2, 1, bytes);
    CBitmapIO copy;
    ASSERT_TRUE(image.Resample(2, 1, copy));
    ASSERT_EQ(copy.GetPixelsSize(), bytes.size());
    EXPECT_EQ(0, std::memcmp(copy.GetPixels(), bytes.data(), bytes.size()));
    EXPECT_NE(copy.GetPixels(), image.GetPixels());

    CBitmapIO sixteen;
    SetPixels(sixteen, 2, 1, {0xFF, 0xFF, 0x00, 0xF8}, PixelFormatB5G6R5);
    CBitmapIO output;
    ASSERT_TRUE(sixteen.Resample(1, 1, output));
    EXPECT_TRUE(output.GetFormat().IsEqual(PixelFormatA8B8G8R8));
    EXPECT_EQ(PixelAt(output, 0, 0), (CPixel{124, 126, 248, 0}));

    // Resampling into itself works from the old pixels.
    ASSERT_TRUE(image.Resample(1, 1, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (CPixel{3, 4, 5, 6}));
}

TEST(Resample, RefusesEmptyImagesAndBadSizes)
{
    CBitmapIO empty;
    CBitmapIO output;
    SetPixels(output, 1, 1, {1, 2, 3, 4});
    EXPECT_FALSE(empty.Resample(4, 4, output));
    EXPECT_TRUE(IsEmpty(output));

    CBitmapIO image;
    SetPixels(image, 1, 1, {1, 2, 3, 4});
    EXPECT_FALSE(image.Resample(0, 3, output));
    EXPECT_FALSE(image.Resample(-2, 3, output));
    EXPECT_FALSE(image.Resample(1 << 20, 1 << 20, output));
    EXPECT_TRUE(IsEmpty(output));
}

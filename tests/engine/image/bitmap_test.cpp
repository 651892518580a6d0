#include "engine/image/Bitmap.h"

#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"

#include "engine/image/testing/ImageFixtures.h"

#include <gtest/gtest.h>

#include <png.h>

#include <new>

using namespace Ostrel;
using namespace ImageFixtures;
using Graphics::CBitmap;

namespace {

CBytes GreyPng(int width, int height, uint8_t value)
{
    CPngOptions options;
    options.width = width;
    options.height = height;
    options.rows = CBytes(static_cast<size_t>(width) * height, value);
    return MakePng(options);
}

CBytes RgbPng(int width, int height)
{
    CPngOptions options;
    options.width = width;
    options.height = height;
    options.colourType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width * height; ++i) {
        options.rows.insert(options.rows.end(), {10, 20, 30});
    }
    return MakePng(options);
}

bool LoadInto(CBitmap& bitmap, const CBytes& bytes)
{
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    return bitmap.Load(file);
}

bool LoadAlphaInto(CBitmap& bitmap, const CBytes& bytes)
{
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    return bitmap.LoadAlpha(file);
}

} // namespace

TEST(Bitmap, CreateMakesZeroedPixelsAndKeepsTheFormat)
{
    ref_ptr<CBitmap> bitmap(new CBitmap);
    EXPECT_EQ(bitmap->GetWidth(), 0);
    EXPECT_EQ(bitmap->GetPixels(), nullptr);
    EXPECT_FALSE(bitmap->IsRedBlueSwapped());
    EXPECT_TRUE(bitmap->GetFormat().IsEqual(PixelFormatA8B8G8R8));

    bitmap->SetFormat(MakeDXTPixelFormat(4));
    ASSERT_TRUE(bitmap->Create(3, 2));
    EXPECT_EQ(bitmap->GetPixelsSize(), 24u);
    EXPECT_EQ(bitmap->GetPixels()[23], 0);
    EXPECT_TRUE(bitmap->GetFormat().IsEqual(MakeDXTPixelFormat(4)));

    EXPECT_THROW(bitmap->Create(1 << 15, 1 << 15), std::bad_alloc);
    EXPECT_THROW(bitmap->Create(-1, 4), std::bad_alloc);
    EXPECT_EQ(bitmap->GetWidth(), 3) << "a failed Create leaves the bitmap as it was";
    EXPECT_EQ(bitmap->GetPixelsSize(), 24u);
}

TEST(Bitmap, SwapRedBlueTwiceRestoresPixelsAndFlag)
{
    CBitmap empty;
    empty.SwapRedBlue();
    EXPECT_TRUE(empty.IsRedBlueSwapped());

    CBitmap bitmap;
    ASSERT_TRUE(LoadInto(bitmap, RgbPng(2, 2)));
    bitmap.SwapRedBlue();
    EXPECT_TRUE(bitmap.IsRedBlueSwapped());
    EXPECT_EQ(bitmap.GetPixels()[12], 30);
    EXPECT_EQ(bitmap.GetPixels()[14], 10);
    bitmap.SwapRedBlue();
    EXPECT_FALSE(bitmap.IsRedBlueSwapped());
    EXPECT_EQ(bitmap.GetPixels()[12], 10);
    EXPECT_TRUE(bitmap.GetFormat().IsEqual(PixelFormatA8B8G8R8));
}

TEST(Bitmap, LoadReplacesOnSuccessOnly)
{
    CBitmap bitmap;
    ASSERT_TRUE(LoadInto(bitmap, RgbPng(3, 2)));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixels()[3], 255);

    const CBytes broken(20, 0x42);
    EXPECT_FALSE(LoadInto(bitmap, broken));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetPixels()[0], 10);

    // DDS blocks stay compressed.
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        if (fixture.name == "dds_dxt5") {
            ASSERT_TRUE(LoadInto(bitmap, fixture.bytes));
        }
    }
    EXPECT_TRUE(bitmap.GetFormat().IsEqual(MakeDXTPixelFormat(4)));
    EXPECT_EQ(bitmap.GetPixelsSize(), 32u);
}

TEST(Bitmap, LoadAlphaMergesIntoThePixelsHeld)
{
    CBitmap bitmap;
    ASSERT_TRUE(LoadInto(bitmap, RgbPng(2, 2)));
    ASSERT_TRUE(LoadAlphaInto(bitmap, GreyPng(2, 2, 99)));
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetPixels()[0], 10);
    EXPECT_EQ(bitmap.GetPixels()[3], 99);
    EXPECT_EQ(bitmap.GetPixels()[15], 99);
}

TEST(Bitmap, LoadAlphaFailuresLeaveTheBitmapEmpty)
{
    CBytes tga = MakeTgaHeader(3, 2, 2, 8, 0);
    tga.insert(tga.end(), {1, 2, 3, 4});
    const CBytes cases[] = {GreyPng(3, 2, 5), tga, CBytes(30, 1)};
    for (const CBytes& bytes : cases) {
        CBitmap bitmap;
        ASSERT_TRUE(LoadInto(bitmap, RgbPng(2, 2)));
        EXPECT_FALSE(LoadAlphaInto(bitmap, bytes));
        EXPECT_EQ(bitmap.GetPixels(), nullptr);
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetHeight(), 0);
    }
}

TEST(Bitmap, BitmapFileReadsThroughTheEngineFile)
{
    const CBytes bytes = {1, 2, 3, 4, 5, 6};
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    CBitmap::CBitmapFile reader(file);
    EXPECT_EQ(reader.GetSize(), 6);
    EXPECT_EQ(reader.Seek(2, CBitmapIO::SeekStart), 2);
    uint8_t buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 4u);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(reader.Tell(), 6);
    EXPECT_EQ(reader.Write(buffer, 2), 0u);
}

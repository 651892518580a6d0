// DDS, PVR and the engine's own format: the files whose pixels can stay as stored.
#include "engine/image/BitmapIO.h"
#include "engine/image/BlockDecoders.h"

#include "engine/image/testing/ImageFixtures.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Ostrel;
using namespace ImageFixtures;
using namespace ImageTestSupport;

namespace {

const CNamedFixture& Fixture(const std::string& name)
{
    static const std::vector<CNamedFixture> fixtures = AllCodecFixtures();
    for (const CNamedFixture& fixture : fixtures) {
        if (fixture.name == name) {
            return fixture;
        }
    }
    throw std::invalid_argument(name);
}

CDdsOptions UncompressedDds(uint32_t bitCount, uint32_t flags, std::initializer_list<uint32_t> masks, CBytes data)
{
    CDdsOptions options;
    options.width = 2;
    options.height = 1;
    options.pixelFormatFlags = flags;
    options.fourCC = nullptr;
    options.bitCount = bitCount;
    std::copy(masks.begin(), masks.end(), options.masks);
    options.data = std::move(data);
    return options;
}

} // namespace

TEST(BitmapIODds, KeptCompressedHoldsEveryBlockOfTheFirstLevel)
{
    const CBytes& file = Fixture("dds_dxt1").bytes;
    CBitmapIO kept;
    ASSERT_TRUE(LoadBytes(kept, file, false));
    EXPECT_EQ(kept.GetWidth(), 6);
    EXPECT_EQ(kept.GetHeight(), 6);
    EXPECT_TRUE(kept.GetFormat().IsEqual(MakeDXTPixelFormat(0)));
    EXPECT_EQ(kept.GetFormat().m_BitsPerPixel, 4);
    ASSERT_EQ(kept.GetPixelsSize(), 32u) << "6 x 6 needs 2 x 2 blocks, not 6 * 6 / 2 bytes";
    EXPECT_EQ(0, std::memcmp(kept.GetPixels(), file.data() + 128, 32));

    CBitmapIO decoded;
    ASSERT_TRUE(LoadBytes(decoded, file, true));
    CBytes expected(6 * 6 * 4);
    ASSERT_TRUE(DecodeDXT(6, 6, file.data() + 128, 0, expected.data()));
    ASSERT_EQ(decoded.GetPixelsSize(), expected.size());
    EXPECT_EQ(0, std::memcmp(decoded.GetPixels(), expected.data(), expected.size()));

    CBitmapIO dxt5;
    ASSERT_TRUE(LoadBytes(dxt5, Fixture("dds_dxt5").bytes, false));
    EXPECT_TRUE(dxt5.GetFormat().IsEqual(MakeDXTPixelFormat(4)));
    EXPECT_EQ(dxt5.GetPixelsSize(), 32u);
}

TEST(BitmapIODds, TheHeaderSizeFieldsDoNotDecideHowMuchIsRead)
{
    // A linear size claiming fewer bytes than the blocks need changes nothing.
    CDdsOptions options;
    options.width = 8;
    options.height = 8;
    options.flags = 0x81007;
    options.linearSize = 8;
    options.data = CBytes(4 * 8, 0x33);
    CBitmapIO image;
    ASSERT_TRUE(LoadBytes(image, MakeDds(options), true));
    EXPECT_EQ(image.GetPixelsSize(), 8u * 8 * 4);

    options.data.resize(3 * 8);
    EXPECT_FALSE(LoadBytes(image, MakeDds(options), true)) << "fewer blocks than the size needs";
    EXPECT_TRUE(IsEmpty(image));
}

TEST(BitmapIODds, UncompressedChannelsFromMasks)
{
    struct CCase
    {
        const char* name;
        CDdsOptions options;
        CPixel first;
        CPixel second;
    };
    const CCase cases[] = {
        {"24-bit without the alpha flag", UncompressedDds(24, 0x40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4, 5, 6}),
         {3, 2, 1, 255}, {6, 5, 4, 255}},
        {"4444 with alpha", UncompressedDds(16, 0x41, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x21, 0xF3, 0x00, 0x50}),
         {48, 32, 16, 255}, {0, 0, 0, 0x55}},
        {"1-bit alpha", UncompressedDds(16, 0x41, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x1F, 0x80, 0xFF, 0x7F}),
         {0, 0, 248, 255}, {248, 248, 248, 0}},
        {"565", UncompressedDds(16, 0x40, {0xF800, 0x07E0, 0x001F, 0}, {0xFF, 0xFF, 0x00, 0x00}), {248, 252, 248, 255},
         {0, 0, 0, 255}},
        {"argb32", UncompressedDds(32, 0x41, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4, 5, 6, 7, 8}),
         {3, 2, 1, 4}, {7, 6, 5, 8}},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, MakeDds(c.options))) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 0), c.second) << c.name;
    }
}

TEST(BitmapIODds, RefusesWhatItCannotRead)
{
    CDdsOptions dx10;
    dx10.fourCC = "DX10";
    dx10.data = CBytes(16, 0);
    CDdsOptions zeroWidth;
    zeroWidth.width = 0;
    zeroWidth.data = CBytes(8, 0);
    const CDdsOptions cases[] = {
        dx10,
        zeroWidth,
        UncompressedDds(4, 0x40, {0x8, 0x4, 0x2, 0}, CBytes(2, 0)),
        UncompressedDds(12, 0x40, {0xF00, 0xF0, 0xF, 0}, CBytes(4, 0)),
        UncompressedDds(32, 0x40, {0x3FF00000, 0xFFC00, 0x3FF, 0}, CBytes(8, 0)),
        UncompressedDds(16, 0x40, {0x1F0000, 0x07E0, 0x001F, 0}, CBytes(4, 0)),
    };
    for (const CDdsOptions& options : cases) {
        CBitmapIO image;
        EXPECT_FALSE(LoadBytes(image, MakeDds(options))) << options.bitCount;
        EXPECT_TRUE(IsEmpty(image));
    }
    // Uncompressed pixels cannot be kept as blocks.
    CBitmapIO image;
    EXPECT_FALSE(LoadBytes(image, Fixture("dds_argb32").bytes, false));
    CBytes badHeader = Fixture("dds_dxt1").bytes;
    badHeader[4] = 123;
    EXPECT_FALSE(LoadBytes(image, badHeader));
}

TEST(BitmapIOPvr, KeptOrDecoded)
{
    const CBytes& twoBit = Fixture("pvr_2bpp").bytes;
    CBitmapIO kept;
    ASSERT_TRUE(LoadBytes(kept, twoBit, false));
    EXPECT_TRUE(kept.GetFormat().IsEqual(MakePVRTCPixelFormat(false)));
    EXPECT_EQ(kept.GetFormat().m_BitsPerPixel, 2);
    ASSERT_EQ(kept.GetPixelsSize(), 32u);
    EXPECT_EQ(0, std::memcmp(kept.GetPixels(), twoBit.data() + 52, 32));

    CBitmapIO decoded;
    ASSERT_TRUE(LoadBytes(decoded, twoBit, true));
    CBytes expected(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(twoBit.data() + 52, true, 16, 8, expected.data()));
    EXPECT_EQ(0, std::memcmp(decoded.GetPixels(), expected.data(), expected.size()));

    CBitmapIO fourBit;
    ASSERT_TRUE(LoadBytes(fourBit, Fixture("pvr_4bpp").bytes, false));
    EXPECT_TRUE(fourBit.GetFormat().IsEqual(MakePVRTCPixelFormat(true)));
}

TEST(BitmapIOPvr, RefusesSizesTheDecoderCannotServe)
{
    struct CCase
    {
        const char* name;
        CBytes file;
    };
    const CCase cases[] = {
        {"data size below what the decoder reads", MakePvr(16, 16, 0x19, 64, CBytes(64, 0))},
        {"width not a power of two", MakePvr(12, 16, 0x19, 256, CBytes(256, 0))},
        {"data size past the file", MakePvr(8, 8, 0x19, 64, CBytes(32, 0))},
        {"unknown pixel type", MakePvr(8, 8, 0x10, 32, CBytes(32, 0))},
    };
    for (const CCase& c : cases) {
        for (bool decode : {false, true}) {
            CBitmapIO image;
            EXPECT_FALSE(LoadBytes(image, c.file, decode)) << c.name;
            EXPECT_TRUE(IsEmpty(image));
        }
    }
}

TEST(BitmapIOEngineImage, KeepsItsOwnFormat)
{
    CBitmapIO image;
    ASSERT_TRUE(LoadBytes(image, Fixture("qimg_565").bytes));
    CPixelFormat expected;
    expected.m_BitsPerPixel = 16;
    expected.SetFromMasks(0xF800, 0x07E0, 0x001F, 0);
    EXPECT_EQ(image.GetFormat(), expected);
    ASSERT_EQ(image.GetPixelsSize(), 8u);
    EXPECT_EQ(image.GetPixels()[1], 0xF8);

    CEngineImageOptions twentyFour;
    twentyFour.bitsPerPixel = 24;
    twentyFour.bits[0] = 8;
    twentyFour.bits[1] = 8;
    twentyFour.bits[2] = 8;
    twentyFour.shifts[0] = 16;
    twentyFour.shifts[1] = 8;
    twentyFour.shifts[2] = 0;
    twentyFour.pixels = {1, 2, 3};
    ASSERT_TRUE(LoadBytes(image, MakeEngineImage(twentyFour)));
    EXPECT_EQ(image.GetPixelsSize(), 3u);
}

TEST(BitmapIOEngineImage, RefusesBadHeaders)
{
    auto make = [](auto change) {
        CEngineImageOptions options;
        options.pixels = {0, 0};
        change(options);
        return MakeEngineImage(options);
    };
    struct CCase
    {
        const char* name;
        CBytes file;
    };
    const CCase cases[] = {
        {"version 0x10001", make([](CEngineImageOptions& o) { o.version = 0x10001; })},
        {"second version 0x10001", make([](CEngineImageOptions& o) { o.secondVersion = 0x10001; })},
        {"kind 2", make([](CEngineImageOptions& o) { o.kind = 2; })},
        {"8 bits per pixel", make([](CEngineImageOptions& o) { o.bitsPerPixel = 8; })},
        {"a channel past the pixel", make([](CEngineImageOptions& o) { o.shifts[0] = 12; })},
        {"a huge shift", make([](CEngineImageOptions& o) { o.shifts[3] = 0xFFFFFFF0; })},
        {"zero height", make([](CEngineImageOptions& o) { o.height = 0; })},
        {"pixels past the file", make([](CEngineImageOptions& o) { o.width = 2; })},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        EXPECT_FALSE(LoadBytes(image, c.file)) << c.name;
        EXPECT_TRUE(IsEmpty(image)) << c.name;
    }
}

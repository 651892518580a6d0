// TGA and PSD, the two uncompressed raster formats read by the engine's own code.
#include "engine/image/BitmapIO.h"

#include "engine/image/testing/ImageFixtures.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Ostrel;
using namespace ImageFixtures;
using namespace ImageTestSupport;

namespace {

CBytes WithPayload(CBytes header, std::initializer_list<uint8_t> payload)
{
    header.insert(header.end(), payload);
    return header;
}

} // namespace

TEST(BitmapIOTga, OrientationsGiveTheSamePicture)
{
    // 2 x 2, 24-bit B, G, R: top row red, green; bottom row blue, white.
    const CBytes topDown = WithPayload(MakeTgaHeader(2, 2, 2, 24, 0x20), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    const CBytes bottomUp = WithPayload(MakeTgaHeader(2, 2, 2, 24, 0x00), {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0});
    const CBytes mirrored = WithPayload(MakeTgaHeader(2, 2, 2, 24, 0x30), {0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0});
    for (const CBytes* file : {&topDown, &bottomUp, &mirrored}) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, *file));
        EXPECT_EQ(PixelAt(image, 0, 0), (CPixel{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(image, 1, 0), (CPixel{0, 255, 0, 255}));
        EXPECT_EQ(PixelAt(image, 0, 1), (CPixel{0, 0, 255, 255}));
        EXPECT_EQ(PixelAt(image, 1, 1), (CPixel{255, 255, 255, 255}));
    }
}

TEST(BitmapIOTga, RunLengthPacketsContinueAcrossRows)
{
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        if (fixture.name != "tga_rle24") {
            continue;
        }
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, fixture.bytes));
        EXPECT_EQ(PixelAt(image, 0, 0), (CPixel{30, 20, 10, 255}));
        EXPECT_EQ(PixelAt(image, 1, 0), (CPixel{30, 20, 10, 255}));
        EXPECT_EQ(PixelAt(image, 2, 0), (CPixel{3, 2, 1, 255}));
        EXPECT_EQ(PixelAt(image, 0, 1), (CPixel{6, 5, 4, 255}));
        EXPECT_EQ(PixelAt(image, 1, 1), (CPixel{9, 8, 7, 255}));
        EXPECT_EQ(PixelAt(image, 2, 1), (CPixel{60, 50, 40, 255}));
    }

    // A run longer than the image stops at its end.
    const CBytes overlong = WithPayload(MakeTgaHeader(3 | 0x08, 2, 2, 8, 0x20), {0xFF, 77});
    CBitmapIO image;
    ASSERT_TRUE(LoadBytes(image, overlong));
    EXPECT_EQ(PixelAt(image, 1, 1), (CPixel{77, 77, 77, 255}));
}

TEST(BitmapIOTga, DepthsAndColourMaps)
{
    struct CCase
    {
        const char* name;
        CBytes file;
        CPixel first;
        CPixel second;
    };
    CBytes bigMap = MakeTgaHeader(1, 2, 1, 8, 0x20, 0, 300, 16);
    for (int i = 0; i < 300; ++i) {
        AppendLE16(bigMap, static_cast<uint32_t>(i == 255 ? 0x7FFF : 0));
    }
    bigMap.insert(bigMap.end(), {255, 3});
    const CCase cases[] = {
        {"grey", WithPayload(MakeTgaHeader(3, 2, 1, 8, 0x20), {0, 200}), {0, 0, 0, 255}, {200, 200, 200, 255}},
        {"16-bit ignores the attribute bit", WithPayload(MakeTgaHeader(2, 2, 1, 16, 0x20), {0x1F, 0x00, 0xE0, 0xFF}),
         {0, 0, 248, 255}, {248, 248, 0, 255}},
        {"32-bit", WithPayload(MakeTgaHeader(2, 2, 1, 32, 0x20), {1, 2, 3, 4, 5, 6, 7, 8}), {3, 2, 1, 4}, {7, 6, 5, 8}},
        {"15-bit map", WithPayload(MakeTgaHeader(1, 2, 1, 8, 0x20, 0, 2, 15), {0x00, 0x7C, 0xE0, 0x03, 1, 0}),
         {0, 248, 0, 255}, {248, 0, 0, 255}},
        {"32-bit map and an index past it", WithPayload(MakeTgaHeader(1, 2, 1, 8, 0x20, 0, 1, 32), {9, 8, 7, 6, 0, 1}),
         {7, 8, 9, 6}, {0, 0, 0, 0}},
        {"map of more than 256 entries", bigMap, {248, 248, 248, 255}, {0, 0, 0, 255}},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, c.file)) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 0), c.second) << c.name;
    }

    CBitmapIO image;
    EXPECT_FALSE(LoadBytes(image, WithPayload(MakeTgaHeader(1, 1, 1, 8, 0x20, 0, 1, 8), {1, 0}))) << "8-bit map entries";
    EXPECT_TRUE(IsEmpty(image));
}

namespace {

CBytes Planes(std::initializer_list<CBytes> planes)
{
    CBytes bytes;
    for (const CBytes& plane : planes) {
        bytes.insert(bytes.end(), plane.begin(), plane.end());
    }
    return bytes;
}

CPsdOptions PsdOf(uint16_t mode, uint16_t channels, uint16_t depth, CBytes channelData)
{
    CPsdOptions options;
    options.mode = mode;
    options.channels = channels;
    options.depth = depth;
    options.width = 2;
    options.height = 1;
    options.channelData = std::move(channelData);
    return options;
}

} // namespace

TEST(BitmapIOPsd, ColourModes)
{
    CPsdOptions indexed = PsdOf(2, 1, 8, {1, 5});
    indexed.colourData = {10, 20, 30, 40, 50, 60};
    CPsdOptions packed = PsdOf(3, 3, 8, {0xFF, 1, 0xFF, 2, 0x01, 3, 4});
    packed.packBits = true;
    // Encoders pad each row with the no-op byte 0x80.
    CPsdOptions padded = PsdOf(3, 3, 8, {0x01, 1, 2, 0x80, 0x01, 3, 4, 0x80, 0x80, 0x01, 5, 6, 0x80});
    padded.packBits = true;
    struct CCase
    {
        const char* name;
        CPsdOptions options;
        CPixel first;
        CPixel second;
    };
    const CCase cases[] = {
        {"grey", PsdOf(1, 1, 8, {7, 9}), {7, 7, 7, 255}, {9, 9, 9, 255}},
        {"grey of several 8-bit channels uses the first", PsdOf(1, 2, 8, Planes({{7, 9}, {1, 1}})), {7, 7, 7, 255},
         {9, 9, 9, 255}},
        {"indexed, an index past the palette", indexed, {20, 40, 60, 255}, {0, 0, 0, 0}},
        {"RGB", PsdOf(3, 3, 8, Planes({{1, 2}, {3, 4}, {5, 6}})), {1, 3, 5, 255}, {2, 4, 6, 255}},
        {"RGB with alpha and an extra channel", PsdOf(3, 5, 8, Planes({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}})),
         {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"16-bit RGB keeps the high byte", PsdOf(3, 3, 16, Planes({{1, 0xFF, 2, 0}, {3, 0, 4, 0}, {5, 0, 6, 0}})),
         {1, 3, 5, 255}, {2, 4, 6, 255}},
        {"CMYK", PsdOf(4, 4, 8, Planes({{255, 128}, {0, 64}, {128, 32}, {255, 128}})), {254, 0, 127, 255},
         {64, 32, 16, 255}},
        {"CMYK with alpha", PsdOf(4, 5, 8, Planes({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {33, 44}})), {0, 0, 0, 33},
         {0, 0, 0, 44}},
        {"PackBits runs across the channels' rows", packed, {1, 2, 3, 255}, {1, 2, 4, 255}},
        {"PackBits no-op bytes between rows", padded, {1, 3, 5, 255}, {2, 4, 6, 255}},
    };
    for (const CCase& c : cases) {
        CBitmapIO image;
        ASSERT_TRUE(LoadBytes(image, MakePsd(c.options))) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 0), c.second) << c.name;
    }
}

TEST(BitmapIOPsd, RefusesWhatItCannotShow)
{
    CPsdOptions palette = PsdOf(2, 1, 8, {0, 0});
    palette.colourData = {1, 2, 3, 4};
    // Cut one byte short after a no-op byte.
    CPsdOptions cutAfterNoOp = PsdOf(3, 3, 8, {0x01, 1, 2, 0x80, 0x01, 3, 4, 0x80, 0x01, 5});
    cutAfterNoOp.packBits = true;
    const CPsdOptions cases[] = {
        PsdOf(3, 2, 8, Planes({{1, 2}, {3, 4}})),
        PsdOf(3, 3, 1, {0}),
        PsdOf(1, 2, 16, Planes({{0, 0, 0, 0}, {0, 0, 0, 0}})),
        PsdOf(7, 3, 8, Planes({{1, 2}, {3, 4}, {5, 6}})),
        PsdOf(3, 25, 8, CBytes(50, 0)),
        palette,
        cutAfterNoOp,
    };
    for (const CPsdOptions& options : cases) {
        CBitmapIO image;
        EXPECT_FALSE(LoadBytes(image, MakePsd(options))) << options.mode << " " << options.channels;
        EXPECT_TRUE(IsEmpty(image));
    }
}

TEST(BitmapIOPsd, PackBitsRunsStopAtTheChannelEnd)
{
    // A run of 128 into a 2-byte channel, and a literal of 5 bytes into the next: neither spills.
    CPsdOptions options = PsdOf(3, 3, 8, {0x81, 11, 0x04, 1, 2, 3, 4, 5, 0x01, 7, 8});
    options.packBits = true;
    CBitmapIO image;
    ASSERT_TRUE(LoadBytes(image, MakePsd(options)));
    EXPECT_EQ(PixelAt(image, 0, 0), (CPixel{11, 1, 7, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (CPixel{11, 2, 8, 255}));
}

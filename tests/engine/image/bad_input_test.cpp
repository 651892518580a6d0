// Damaged and hostile files: every reader must fail cleanly, without reading or writing out of bounds
// (the test build runs under AddressSanitizer) and without allocating for sizes the file cannot hold.
#include "engine/image/BitmapIO.h"

#include "engine/image/testing/ImageFixtures.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

using namespace Ostrel;
using namespace ImageFixtures;
using namespace ImageTestSupport;

TEST(BadInput, EveryFixtureLoadsWhole)
{
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        ASSERT_FALSE(fixture.bytes.empty()) << fixture.name;
        CBitmapIO::CMemoryFile file(fixture.bytes.data(), fixture.bytes.size());
        EXPECT_EQ(CBitmapIO::DetectFormat(file), fixture.format) << fixture.name;
        for (bool decode : {false, true}) {
            CBitmapIO image;
            const bool keepsBlocks = !decode && fixture.name == "dds_argb32";
            EXPECT_EQ(LoadBytes(image, fixture.bytes, decode), !keepsBlocks) << fixture.name;
        }
    }
}

TEST(BadInput, EveryTruncationFails)
{
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        for (size_t length = 0; length < fixture.bytes.size(); ++length) {
            const CBytes cut(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<ptrdiff_t>(length));
            for (bool decode : {false, true}) {
                CBitmapIO image;
                EXPECT_FALSE(LoadBytes(image, cut, decode)) << fixture.name << " cut to " << length;
                EXPECT_TRUE(IsEmpty(image)) << fixture.name << " cut to " << length;
            }
        }
    }
}

namespace {

// Rewrites the size in the IHDR chunk and its checksum.
CBytes PngClaimingSize(uint32_t width, uint32_t height)
{
    CPngOptions options;
    options.rows = {1};
    CBytes bytes = MakePng(options);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    return bytes;
}

// Rewrites the size in the start-of-frame marker.
CBytes JpegClaimingSize(uint16_t width, uint16_t height)
{
    CBytes bytes = MakeJpeg(8, 8, 1, CBytes(64, 50));
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<uint8_t>(height);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(BadInput, SizesBeyondTheCapOrTheFileAreRefused)
{
    CDdsOptions dds;
    dds.width = 16384;
    dds.height = 16384;
    dds.data = CBytes(64, 0);
    CDdsOptions wideDds = dds;
    wideDds.width = 0x80000000u;
    wideDds.height = 4;
    CPsdOptions psd;
    psd.width = 8000;
    psd.height = 8000;
    psd.channelData = CBytes(64, 0);
    CPsdOptions packedPsd = psd;
    packedPsd.packBits = true;
    CEngineImageOptions engine;
    engine.width = 0xFFFFFFFFu;
    engine.height = 0xFFFFFFFFu;
    engine.pixels = CBytes(64, 0);
    CEngineImageOptions overflow = engine;
    overflow.width = 0x10000;
    overflow.height = 0x10000;
    CBytes tga = MakeTgaHeader(2, 32767, 32767, 32, 0);
    tga.resize(tga.size() + 64);
    CBytes rleTga = MakeTgaHeader(10, 8192, 8192, 32, 0);
    rleTga.resize(rleTga.size() + 64, 0xFF);
    struct CCase
    {
        const char* name;
        CBytes file;
    };
    const CCase cases[] = {
        {"PNG of 16384 x 16384 in a few bytes", PngClaimingSize(16384, 16384)},
        {"PNG of 4096 x 4096 in a few bytes", PngClaimingSize(4096, 4096)},
        {"PNG past the cap", PngClaimingSize(100000, 1)},
        {"JPEG of 60000 x 60000", JpegClaimingSize(60000, 60000)},
        {"JPEG of 8192 x 8192 in a few bytes", JpegClaimingSize(8192, 8192)},
        {"DDS of 16384 x 16384", MakeDds(dds)},
        {"DDS wider than 32 bits signed", MakeDds(wideDds)},
        {"PSD of 8000 x 8000", MakePsd(psd)},
        {"PackBits PSD of 8000 x 8000", MakePsd(packedPsd)},
        {"engine image of 2^32 - 1 squared", MakeEngineImage(engine)},
        {"engine image of 65536 x 65536", MakeEngineImage(overflow)},
        {"TGA of 32767 x 32767", tga},
        {"run-length TGA of 8192 x 8192", rleTga},
        {"PVR of 2^30 x 2", MakePvr(1u << 30, 2, 0x19, 64, CBytes(64, 0))},
        {"PVR whose data size is past the file", MakePvr(4096, 4096, 0x19, 0x7FFFFFFF, CBytes(64, 0))},
    };
    for (const CCase& c : cases) {
        for (bool decode : {false, true}) {
            CBitmapIO image;
            EXPECT_FALSE(LoadBytes(image, c.file, decode)) << c.name;
            EXPECT_TRUE(IsEmpty(image)) << c.name;
        }
    }
}

TEST(BadInput, CorruptedBytesNeverCrash)
{
    // Flip each byte of each fixture in turn: the result may load or not, but must stay in bounds.
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        for (size_t i = 0; i < fixture.bytes.size(); ++i) {
            CBytes bytes = fixture.bytes;
            bytes[i] ^= static_cast<uint8_t>(0x5A + i);
            CBitmapIO image;
            if (LoadBytes(image, bytes, (i & 1) != 0)) {
                EXPECT_GT(image.GetPixelsSize(), 0u) << fixture.name << " byte " << i;
            } else {
                EXPECT_TRUE(IsEmpty(image)) << fixture.name << " byte " << i;
            }
        }
    }
}

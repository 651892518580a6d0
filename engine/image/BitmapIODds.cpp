/*
 * Reads the first level of a DDS file, either keeping its DXT blocks or producing R, G, B, A
 * bytes. LoadDDS checks the fixed header, then takes one of two paths: block data is stored or
 * passed to DecodeDXT, while plain pixels are taken apart by the channel masks. MakeChannel turns
 * each mask into a shift and a width once, and ChannelValue and AlphaValue apply them to each
 * pixel. The data size is compared with the bytes left in the file before a buffer is allocated
 * for it.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"
#include "engine/image/BlockDecoders.h"

#include <bit>
#include <cstring>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kFileHeaderSize = 128;
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kAlphaPixelsFlag = 0x1;
constexpr uint32_t kFourCCFlag = 0x4;
constexpr int32_t kMaxChannelBits = 8;

struct CDDSHeader
{
    uint32_t height;
    uint32_t width;
    uint32_t pixelFormatFlags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t masks[4];
};

// The DXT variant of a FourCC code, or -1.
int32_t VariantOfFourCC(uint32_t fourCC)
{
    // The position in this table is the variant number, so DXT1 is 0 and DXT5 is 4. Both sides are
    // little-endian words, which makes the comparison independent of the machine's byte order.
    const char* const names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (int32_t variant = 0; variant < 5; ++variant) {
        if (fourCC == ReadLittleEndian32(reinterpret_cast<const uint8_t*>(names[variant]))) {
            return variant;
        }
    }
    return -1;
}

struct CDDSChannel
{
    uint32_t mask;
    int32_t shift;
    int32_t bits;
};

// A channel spans from its mask's lowest to its highest bit; wider than 8 bits cannot be shown.
bool MakeChannel(uint32_t mask, uint32_t bitCount, CDDSChannel& channel)
{
    channel.mask = mask;
    // An absent channel is settled here because counting the zeros of an empty mask would give a
    // shift of 32.
    if (mask == 0) {
        channel.shift = 0;
        channel.bits = 0;
        return true;
    }
    channel.shift = std::countr_zero(mask);
    // For the mask 0xF800 there are 11 zeros below and 16 above, so the shift is 11 and the width
    // 32 - 16 - 11 = 5. The limit of 8 also keeps the left shift in ChannelValue from going
    // negative.
    channel.bits = 32 - std::countl_zero(mask) - channel.shift;
    return channel.bits <= kMaxChannelBits && channel.shift + channel.bits <= static_cast<int32_t>(bitCount);
}

uint8_t ChannelValue(uint32_t pixel, const CDDSChannel& channel)
{
    if (channel.bits == 0) {
        return 0;
    }
    // The value moves to the top of the byte and the low bits stay zero, so a full 5-bit channel
    // of 31 becomes 248.
    return static_cast<uint8_t>(((pixel & channel.mask) >> channel.shift) << (kMaxChannelBits - channel.bits));
}

uint8_t AlphaValue(uint32_t pixel, const CDDSChannel& channel)
{
    const uint8_t value = ChannelValue(pixel, channel);
    // A single bit would otherwise give 128 for opaque.
    if (channel.bits == 1) {
        return value != 0 ? 255 : 0;
    }
    // The high half is repeated in the low half, so a 4-bit 15 goes from 240 to 255. Alpha of 5
    // bits or more stays as ChannelValue gives it.
    if (channel.bits >= 2 && channel.bits <= 4) {
        return static_cast<uint8_t>(value | (value >> 4));
    }
    return value;
}

} // namespace

bool CBitmapIO::LoadDDS(CFile& file, bool decode)
{
    Clear();
    uint8_t bytes[kFileHeaderSize];
    // Offsets count from the start of the file, so they include the 4-byte signature before the
    // 124-byte header.
    if (!ReadExact(file, bytes, kFileHeaderSize) || std::memcmp(bytes, "DDS ", 4) != 0 ||
        ReadLittleEndian32(bytes + 4) != kHeaderSize || ReadLittleEndian32(bytes + 76) != kPixelFormatSize) {
        return false;
    }
    CDDSHeader header;
    header.height = ReadLittleEndian32(bytes + 12);
    header.width = ReadLittleEndian32(bytes + 16);
    header.pixelFormatFlags = ReadLittleEndian32(bytes + 80);
    header.fourCC = ReadLittleEndian32(bytes + 84);
    header.bitCount = ReadLittleEndian32(bytes + 88);
    for (int i = 0; i < 4; ++i) {
        header.masks[i] = ReadLittleEndian32(bytes + 92 + 4 * i);
    }
    if (!IsImageSizeAllowed(header.width, header.height)) {
        return false;
    }
    const auto width = static_cast<int32_t>(header.width);
    const auto height = static_cast<int32_t>(header.height);
    const size_t pixelBytes = static_cast<size_t>(width) * height * 4;
    const bool compressed = (header.pixelFormatFlags & kFourCCFlag) != 0;
    const int64_t remaining = RemainingBytes(file);

    // A file without a FourCC comes here too when the caller wants blocks, with variant -1.
    if (compressed || !decode) {
        // Only the first level is read, and all of its blocks, whatever the header says of its size.
        const int32_t variant = compressed ? VariantOfFourCC(header.fourCC) : -1;
        const uint64_t blockBytes = GetDXTDataSize(width, height, variant);
        if (blockBytes == 0 || blockBytes > static_cast<uint64_t>(remaining)) {
            return false;
        }
        if (!decode) {
            // The blocks go straight into the pixel buffer. If either step fails, Fail frees what
            // was allocated.
            return (AllocatePixels(width, height, blockBytes, MakeDXTPixelFormat(variant)) &&
                    ReadExact(file, m_Pixels.get(), blockBytes)) ||
                   Fail();
        }
        // Decoding needs the blocks and the pixels at once, so the blocks sit in a temporary
        // buffer.
        std::unique_ptr<uint8_t[]> blocks = AllocateBytes(blockBytes);
        if (!blocks || !ReadExact(file, blocks.get(), blockBytes) ||
            !AllocatePixels(width, height, pixelBytes, PixelFormatA8B8G8R8)) {
            return Fail();
        }
        DecodeDXT(width, height, blocks.get(), variant, m_Pixels.get());
        return true;
    }

    const uint32_t bitCount = header.bitCount;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return false;
    }
    // The alpha mask matters only to files that say they have alpha.
    const bool hasAlpha = (header.pixelFormatFlags & kAlphaPixelsFlag) != 0;
    CDDSChannel channels[4];
    for (int i = 0; i < 4; ++i) {
        // The three colour masks are always used. Without the alpha flag the fourth counts as 0,
        // so a stray value there cannot get the file refused.
        if (!MakeChannel(i < 3 || hasAlpha ? header.masks[i] : 0, bitCount, channels[i])) {
            return false;
        }
    }
    const size_t sourcePixelBytes = bitCount / 8;
    // Rows are taken as packed, with no padding between them.
    const uint64_t dataBytes = static_cast<uint64_t>(width) * height * sourcePixelBytes;
    if (dataBytes > static_cast<uint64_t>(remaining)) {
        return false;
    }
    std::unique_ptr<uint8_t[]> data = AllocateBytes(dataBytes);
    if (!data || !ReadExact(file, data.get(), dataBytes) ||
        !AllocatePixels(width, height, pixelBytes, PixelFormatA8B8G8R8)) {
        return Fail();
    }
    const size_t pixelCount = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* source = data.get() + i * sourcePixelBytes;
        // The pixel is built from its lowest byte up, so 24-bit pixels work too. The bytes 00 F8
        // become 0xF800, which is full red under the mask above.
        uint32_t pixel = 0;
        for (size_t b = 0; b < sourcePixelBytes; ++b) {
            pixel |= static_cast<uint32_t>(source[b]) << (8 * b);
        }
        StorePixel(m_Pixels.get() + i * 4, ChannelValue(pixel, channels[0]), ChannelValue(pixel, channels[1]),
                   ChannelValue(pixel, channels[2]), hasAlpha ? AlphaValue(pixel, channels[3]) : 255);
    }
    return true;
}

} // namespace Ostrel

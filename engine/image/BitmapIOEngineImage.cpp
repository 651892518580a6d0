/*
 * Loads the engine's own image format, whose header describes the pixel layout, and keeps the
 * pixels as stored. LoadEngineImage checks the signature, versions and kind, builds a CPixelFormat
 * from the channel fields, and then reads the pixel data directly into the buffer. Everything is
 * checked before AllocatePixels, so those early returns leave the object as Clear made it, and
 * later failures go through Fail.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <cstring>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kHeaderSize = 68;
constexpr uint32_t kCurrentVersion = 0x10000;
constexpr uint32_t kImageKind = 1;

// A channel's bits and shift must lie within the pixel; 0 bits is an absent channel.
bool IsChannelValid(uint32_t bits, uint32_t shift, uint32_t bitsPerPixel)
{
    // The sum is made in 64 bits because both values come from the file: 0xFFFFFFFF bits with
    // shift 1 would wrap to 0 in 32 bits and pass.
    return static_cast<uint64_t>(bits) + shift <= bitsPerPixel;
}

} // namespace

bool CBitmapIO::LoadEngineImage(CFile& file)
{
    Clear();
    uint8_t bytes[kHeaderSize];
    if (!ReadExact(file, bytes, kHeaderSize) || std::memcmp(bytes, "QIMG", 4) != 0) {
        return false;
    }
    auto field = [&](size_t offset) { return ReadLittleEndian32(bytes + offset); };
    if (field(4) > kCurrentVersion || field(8) != kImageKind || field(12) > kCurrentVersion) {
        return false;
    }
    const uint32_t bitsPerPixel = field(16);
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        return false;
    }
    CPixelFormat format;
    format.m_BitsPerPixel = static_cast<int32_t>(bitsPerPixel);
    int32_t* const bitFields[4] = {&format.m_RBits, &format.m_GBits, &format.m_BBits, &format.m_ABits};
    int32_t* const shiftFields[4] = {&format.m_RShift, &format.m_GShift, &format.m_BShift, &format.m_AShift};
    // Bit counts start at byte 20 and shifts at byte 36, each in the order R, G, B, A, so blue is
    // read from 28 and 44.
    for (size_t channel = 0; channel < 4; ++channel) {
        const uint32_t bits = field(20 + 4 * channel);
        const uint32_t shift = field(36 + 4 * channel);
        if (!IsChannelValid(bits, shift, bitsPerPixel)) {
            return false;
        }
        *bitFields[channel] = static_cast<int32_t>(bits);
        *shiftFields[channel] = static_cast<int32_t>(shift);
    }
    const uint32_t width = field(60);
    const uint32_t height = field(64);
    if (!IsImageSizeAllowed(width, height)) {
        return false;
    }
    const uint64_t pixelBytes = static_cast<uint64_t>(format.BytesPerPixel()) * width * height;
    // A header that claims more pixels than the file holds is refused before memory is requested.
    if (pixelBytes > static_cast<uint64_t>(RemainingBytes(file))) {
        return false;
    }
    return (AllocatePixels(static_cast<int32_t>(width), static_cast<int32_t>(height), pixelBytes, format) &&
            ReadExact(file, m_Pixels.get(), pixelBytes)) ||
           Fail();
}

} // namespace Ostrel

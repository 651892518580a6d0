/*
 * Loads a PVR texture with a 52-byte header and PVRTC data, either keeping the compressed blocks
 * as they are or decoding them to R, G, B, A. LoadPVR validates the header, the pixel type and the
 * data size before it allocates, then follows one of the two paths chosen by decode.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"
#include "engine/image/BlockDecoders.h"

#include <cstring>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kHeaderSize = 52;

// The pixel type is the low byte of the flags; each scheme has two codes.
bool PixelTypeOf(uint32_t flags, bool& fourBits)
{
    switch (flags & 0xFF) {
    case 0x18:
    case 0x0C:
        fourBits = false;
        return true;
    case 0x19:
    case 0x0D:
        fourBits = true;
        return true;
    default:
        return false;
    }
}

} // namespace

bool CBitmapIO::LoadPVR(CFile& file, bool decode)
{
    Clear();
    uint8_t bytes[kHeaderSize];
    // The first field must give the header's own size, and the tag must stand at byte 44.
    if (!ReadExact(file, bytes, kHeaderSize) || ReadLittleEndian32(bytes) != kHeaderSize || std::memcmp(bytes + 44, "PVR!", 4) != 0) {
        return false;
    }
    // Height comes before width in this header.
    const uint32_t height = ReadLittleEndian32(bytes + 4);
    const uint32_t width = ReadLittleEndian32(bytes + 8);
    const uint32_t flags = ReadLittleEndian32(bytes + 16);
    const uint32_t dataSize = ReadLittleEndian32(bytes + 20);
    bool fourBits = false;
    if (!PixelTypeOf(flags, fourBits) || !IsImageSizeAllowed(width, height)) {
        return false;
    }
    // The decoder reads a fixed amount for the size; the stored data must hold at least that much.
    const uint64_t neededBytes =
        GetPVRTCDataSize(static_cast<int32_t>(width), static_cast<int32_t>(height), !fourBits);
    // A needed size of 0 is refused as well. The file is already positioned behind the header, so
    // the bytes left are those available for data.
    if (neededBytes == 0 || dataSize < neededBytes || dataSize > static_cast<uint64_t>(RemainingBytes(file))) {
        return false;
    }
    if (!decode) {
        // Stores dataSize bytes, which may exceed neededBytes, in the format that matches the bits
        // per pixel.
        return (AllocatePixels(static_cast<int32_t>(width), static_cast<int32_t>(height), dataSize,
                               MakePVRTCPixelFormat(fourBits)) &&
                ReadExact(file, m_Pixels.get(), dataSize)) ||
               Fail();
    }
    std::unique_ptr<uint8_t[]> data = AllocateBytes(dataSize);
    if (!data || !ReadExact(file, data.get(), dataSize) ||
        !AllocatePixels(static_cast<int32_t>(width), static_cast<int32_t>(height),
                        static_cast<size_t>(width) * height * 4, PixelFormatA8B8G8R8)) {
        return Fail();
    }
    // The flag tells the decoder that the data has two bits per pixel, hence the negation.
    DecodePVRTC(data.get(), !fourBits, static_cast<int32_t>(width), static_cast<int32_t>(height), m_Pixels.get());
    return true;
}

} // namespace Ostrel

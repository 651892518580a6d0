#pragma once

// Helpers shared by the image readers; not part of the image library's interface.

#include "engine/image/BitmapIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/ByteOrder.h"

namespace Ostrel::ImageReading {

// No image of the game comes near these; larger claims are taken for damaged files.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// Both sides positive and within the caps.
bool IsImageSizeAllowed(int64_t width, int64_t height);

// Bytes between the position and the end of the file (0 when the size is unknown).
int64_t RemainingBytes(CBitmapIO::CFile& file);

// Reads exactly count bytes or reports false.
bool ReadExact(CBitmapIO::CFile& file, void* buffer, size_t count);

// A Read that turns an exception of the underlying file into a short read: callbacks of the C
// libraries must never let one pass through their frames.
size_t ReadWithoutThrowing(CBitmapIO::CFile& file, void* buffer, size_t count) noexcept;

// An uninitialised buffer, or null when the memory cannot be had.
std::unique_ptr<uint8_t[]> AllocateBytes(size_t count);

inline uint16_t ReadBE16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline uint32_t ReadBE32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

inline void StorePixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

// Reads a file through a buffer, for readers that take their data a few bytes at a time.
class CBufferedReader
{
public:
    explicit CBufferedReader(CBitmapIO::CFile& file);
    CBufferedReader(const CBufferedReader&) = delete;
    CBufferedReader& operator=(const CBufferedReader&) = delete;

    // Exactly count bytes, or false at the end of the file.
    bool Read(void* buffer, size_t count);
    bool ReadByte(uint8_t& value);
    bool Skip(uint64_t count);

private:
    bool Refill();

    static constexpr size_t kBufferSize = 65536;

    CBitmapIO::CFile& m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
};

} // namespace Ostrel::ImageReading

/*
 * Describes the pixel formats in one table and uses it to size surfaces and to convert pixels to
 * and from 32-bit ARGB colours. FindFormat is the way in: the entry it returns goes to RowPitch,
 * MemoryRows and SurfaceBytes for memory sizes, and to DecodePixels and EncodePixels for runs of
 * pixels. Depth and block-compressed entries have sizes but no pixel conversion.
 */
#include "platform/d3d8/D3D8Formats_local.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace D3D8Substitute {

namespace {

// Direct3D's packed formats map onto OpenGL's reversed packed types: A8R8G8B8 is B, G, R, A in
// memory, which is GL_BGRA of bytes; the 16-bit formats keep alpha (or the unused bit) highest.
const SFormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {D3DFMT_X8R8G8B8, 4, 0, false, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE},
    {D3DFMT_R8G8B8, 3, 0, false, false, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE},
    {D3DFMT_R5G6B5, 2, 0, false, false, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {D3DFMT_X1R5G5B5, 2, 0, false, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A1R5G5B5, 2, 0, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A4R4G4B4, 2, 0, true, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_X4R4G4B4, 2, 0, false, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_A8, 1, 0, true, false, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {D3DFMT_DXT1, 0, 8, true, false, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    // The premultiplied variants store their blocks as DXT3 and DXT5 do.
    {D3DFMT_DXT2, 0, 16, true, false, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT3, 0, 16, true, false, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT4, 0, 16, true, false, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {D3DFMT_DXT5, 0, 16, true, false, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {D3DFMT_D16, 2, 0, false, true, 0, 0, 0},
    {D3DFMT_D16_LOCKABLE, 2, 0, false, true, 0, 0, 0},
    {D3DFMT_D24X8, 4, 0, false, true, 0, 0, 0},
    {D3DFMT_D24S8, 4, 0, false, true, 0, 0, 0},
    {D3DFMT_D32, 4, 0, false, true, 0, 0, 0},
};

// Widens an n-bit channel to 8 bits by repeating its high bits.
uint32_t Widen(uint32_t value, int bits) noexcept
{
    // A single bit is handled apart, as the right shift below would be by a negative amount.
    if (bits == 1) {
        return value != 0 ? 0xFF : 0;
    }
    // Works for 4 to 8 bits. The 5-bit value 16 gives 128 | 4 = 132, and 31 gives 248 | 7 = 255,
    // so full intensity stays full.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

uint16_t ReadWord(const uint8_t* bytes) noexcept
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void WriteWord(uint8_t* bytes, uint32_t value) noexcept
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

D3DCOLOR DecodePixel(D3DFORMAT format, const uint8_t* pixel) noexcept
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        // Alpha is made unsigned first, because shifting a promoted int of 0x80 or more by 24
        // would reach the sign bit.
        return static_cast<D3DCOLOR>(pixel[0] | (pixel[1] << 8) | (pixel[2] << 16)) | (uint32_t{pixel[3]} << 24);
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
        return 0xFF000000u | static_cast<D3DCOLOR>(pixel[0] | (pixel[1] << 8) | (pixel[2] << 16));
    case D3DFMT_A8:
        return uint32_t{pixel[0]} << 24;
    default:
        break;
    }
    // What is left is read as a 16-bit format, and the last case below takes whatever is not named
    // as 4-4-4-4, so compressed and depth formats must not get here. In R5G6B5 the word 0xF81F
    // gives red 31, green 0 and blue 31, hence 0xFFFF00FF.
    const uint32_t word = ReadWord(pixel);
    uint32_t alpha = 0xFF;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    switch (format) {
    case D3DFMT_R5G6B5:
        red = Widen(word >> 11, 5);
        green = Widen((word >> 5) & 0x3F, 6);
        blue = Widen(word & 0x1F, 5);
        break;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        alpha = format == D3DFMT_A1R5G5B5 ? Widen(word >> 15, 1) : 0xFF;
        red = Widen((word >> 10) & 0x1F, 5);
        green = Widen((word >> 5) & 0x1F, 5);
        blue = Widen(word & 0x1F, 5);
        break;
    default:
        alpha = format == D3DFMT_A4R4G4B4 ? Widen(word >> 12, 4) : 0xFF;
        red = Widen((word >> 8) & 0xF, 4);
        green = Widen((word >> 4) & 0xF, 4);
        blue = Widen(word & 0xF, 4);
        break;
    }
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// Narrowing drops the low bits, which undoes Widen exactly: 5-bit 16 became 132, and 132 >> 3 is
// 16 again. The unused bits of the X formats are written as ones.
void EncodePixel(D3DFORMAT format, D3DCOLOR colour, uint8_t* pixel) noexcept
{
    const uint32_t alpha = colour >> 24;
    const uint32_t red = (colour >> 16) & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = colour & 0xFF;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        pixel[3] = static_cast<uint8_t>(format == D3DFMT_A8R8G8B8 ? alpha : 0xFF);
        [[fallthrough]];
    case D3DFMT_R8G8B8:
        pixel[0] = static_cast<uint8_t>(blue);
        pixel[1] = static_cast<uint8_t>(green);
        pixel[2] = static_cast<uint8_t>(red);
        break;
    case D3DFMT_A8:
        pixel[0] = static_cast<uint8_t>(alpha);
        break;
    case D3DFMT_R5G6B5:
        WriteWord(pixel, ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
        break;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        // One bit of alpha is left, so 0x80 and above sets it and 0x7F and below clears it.
        WriteWord(pixel, (format == D3DFMT_X1R5G5B5 || alpha >= 0x80 ? 0x8000u : 0u) | ((red >> 3) << 10) |
                             ((green >> 3) << 5) | (blue >> 3));
        break;
    default:
        // As an example, 0x80FF8040 in A4R4G4B4 becomes 0x8F84.
        WriteWord(pixel, ((format == D3DFMT_X4R4G4B4 ? 0xFu : alpha >> 4) << 12) | ((red >> 4) << 8) |
                             ((green >> 4) << 4) | (blue >> 4));
        break;
    }
}

} // namespace

// The pointer leads into the constant table, so it must not be freed; null means the format is
// unknown.
const SFormatInfo* FindFormat(D3DFORMAT format) noexcept
{
    for (const SFormatInfo& info : kFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

uint32_t RowPitch(const SFormatInfo& info, uint32_t width) noexcept
{
    // Compressed rows count 4-pixel blocks, rounded up: a DXT1 row 5 pixels wide is 2 blocks of 8
    // bytes, 16 in all. Rows carry no padding, and a pitch too large for 32 bits becomes 0.
    const uint64_t pitch = info.IsCompressed() ? uint64_t{(width + 3) / 4} * info.blockBytes
                                               : uint64_t{width} * info.bytesPerPixel;
    return pitch > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(pitch);
}

uint32_t MemoryRows(const SFormatInfo& info, uint32_t height) noexcept
{
    return info.IsCompressed() ? (height + 3) / 4 : height;
}

uint32_t SurfaceBytes(const SFormatInfo& info, uint32_t width, uint32_t height) noexcept
{
    // A result of 0 means empty or above 0x7FFFFFFF bytes; a pitch of 0 carries through the
    // product. A 256 by 256 DXT5 surface has 64 rows of 1024 bytes, 65536 in all.
    const uint64_t bytes = uint64_t{RowPitch(info, width)} * MemoryRows(info, height);
    return bytes > 0x7FFFFFFFu ? 0 : static_cast<uint32_t>(bytes);
}

void DecodePixels(const SFormatInfo& info, const uint8_t* source, uint32_t count, D3DCOLOR* colours) noexcept
{
    // Pixels are taken as tightly packed, so a caller converts a surface with a wider pitch row by
    // row. Compressed entries have bytesPerPixel 0 and would not advance at all.
    for (uint32_t index = 0; index < count; ++index) {
        colours[index] = DecodePixel(info.format, source + index * info.bytesPerPixel);
    }
}

void EncodePixels(const SFormatInfo& info, const D3DCOLOR* colours, uint32_t count, uint8_t* destination) noexcept
{
    for (uint32_t index = 0; index < count; ++index) {
        EncodePixel(info.format, colours[index], destination + index * info.bytesPerPixel);
    }
}

} // namespace D3D8Substitute

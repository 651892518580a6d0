#pragma once

#include <cstdint>

namespace Ostrel {

// What a pixel buffer holds: plain pixels described by channel bit counts and shifts, or the blocks
// of one of the two compressed texture schemes.
enum EPixelKind : int32_t
{
    PixelKindPlain = 0,
    PixelKindDXT = 1,
    PixelKindPVRTC = 2,
};

// Describes the layout of the pixels of an image or texture. A plain pixel is a little-endian integer
// of BytesPerPixel() bytes; a channel's value is (pixel >> shift) & ((1 << bits) - 1).
struct CPixelFormat
{
    int32_t m_RBits = 0;
    int32_t m_RShift = 0;
    int32_t m_GBits = 0;
    int32_t m_GShift = 0;
    int32_t m_BBits = 0;
    int32_t m_BShift = 0;
    int32_t m_ABits = 0;
    int32_t m_AShift = 0;
    // For the compressed kinds this is the average: DXT 4 or 8, PVRTC 2 or 4.
    int32_t m_BitsPerPixel = 0;
    int32_t m_Kind = PixelKindPlain;
    // DXT number minus one (0 = DXT1 ... 4 = DXT5); meaningful for PixelKindDXT only.
    int32_t m_DXTVariant = 0;
    // Non-zero for 4 bits per pixel, zero for 2; meaningful for PixelKindPVRTC only.
    int32_t m_PVRTC4 = 0;

    void Clear();
    // Sets each channel's bits and shift from its mask; bits per pixel and the compressed fields stay.
    void SetFromMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask);
    // Equality of everything that decides the layout of the pixels.
    bool IsEqual(const CPixelFormat& other) const;

    int32_t BytesPerPixel() const { return (m_BitsPerPixel + 7) / 8; }
    bool IsCompressed() const { return m_Kind == PixelKindDXT || m_Kind == PixelKindPVRTC; }

    bool operator==(const CPixelFormat& other) const = default;
};

// Bytes in memory R, G, B, A: the working format of every image.
inline constexpr CPixelFormat PixelFormatA8B8G8R8 = {8, 0, 8, 8, 8, 16, 8, 24, 32, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatA8R8G8B8 = {8, 16, 8, 8, 8, 0, 8, 24, 32, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatR4G4B4A4 = {4, 12, 4, 8, 4, 4, 4, 0, 16, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatB8G8R8 = {8, 0, 8, 8, 8, 16, 0, 0, 24, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatA4B4G4R4 = {4, 0, 4, 4, 4, 8, 4, 12, 16, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatA1B5G5R5 = {5, 0, 5, 5, 5, 10, 1, 15, 16, PixelKindPlain, 0, 0};
inline constexpr CPixelFormat PixelFormatB5G6R5 = {5, 0, 6, 5, 5, 11, 0, 0, 16, PixelKindPlain, 0, 0};

// The descriptor of DXT blocks of the given variant (0 = DXT1 ... 4 = DXT5).
CPixelFormat MakeDXTPixelFormat(int32_t variant);
// The descriptor of PVRTC data at 4 bits per pixel (fourBits) or 2.
CPixelFormat MakePVRTCPixelFormat(bool fourBits);

} // namespace Ostrel

#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/image/PixelFormat.h"

namespace Ostrel::Graphics {

// "R%dG%dB%dA%d" for plain formats, "DXT%d" and "PVRTC%d" for the compressed kinds, "" otherwise.
CString GetPixelFormatName(const CPixelFormat& format);

// Red, green, blue and alpha bits of a plain format.
int32_t GetTotalColorBits(const CPixelFormat& format) noexcept;

// Texture sizes come from image files, so they are rounded and multiplied in 64 bits and refused
// past these limits instead of wrapping.
inline constexpr int32_t kMaxTextureSide = 1 << 16;
inline constexpr uint64_t kMaxTextureBytes = uint64_t{1} << 32;

// The smallest power of two not below the value (0 stays 0); false for a negative value or one above
// kMaxTextureSide.
bool RoundUpToPowerOfTwo(int32_t value, int32_t& result) noexcept;

// width x height x bitsPerPixel / 8, rounded up; false when a size is negative, a side exceeds
// kMaxTextureSide or the result exceeds kMaxTextureBytes.
bool ComputePixelBytes(int32_t width, int32_t height, int32_t bitsPerPixel, size_t& bytes) noexcept;

// One pixel format the device can hold textures in.
class CTextureFormat : public CReferenced {
public:
    explicit CTextureFormat(const CPixelFormat& format) : m_format(format) {}

    const CPixelFormat& GetPixelFormat() const noexcept { return m_format; }
    CString GetName() const { return GetPixelFormatName(m_format); }

    // Converts a block of pixels into this format; false when the pixel conversion cannot.
    bool ConvertPixelsTo(const CPixelFormat& sourceFormat, const void* sourcePixels, int32_t sourcePitch,
                         int32_t width, int32_t height, void* destinationPixels, int32_t destinationPitch,
                         int32_t colorDither, int32_t alphaDither) const;

private:
    CPixelFormat m_format;
};

} // namespace Ostrel::Graphics

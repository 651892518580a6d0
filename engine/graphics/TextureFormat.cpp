#include "engine/graphics/TextureFormat.h"

#include "engine/image/ConvertPixels.h"

namespace Ostrel::Graphics {

CString GetPixelFormatName(const CPixelFormat& format)
{
    switch (format.m_Kind) {
    case PixelKindPlain:
        return FormatString("R%dG%dB%dA%d", format.m_RBits, format.m_GBits, format.m_BBits, format.m_ABits);
    case PixelKindDXT:
        return FormatString("DXT%d", format.m_DXTVariant + 1);
    case PixelKindPVRTC:
        return FormatString("PVRTC%d", format.m_PVRTC4 != 0 ? 4 : 2);
    default:
        return CString();
    }
}

int32_t GetTotalColorBits(const CPixelFormat& format) noexcept
{
    return format.m_RBits + format.m_GBits + format.m_BBits + format.m_ABits;
}

bool RoundUpToPowerOfTwo(int32_t value, int32_t& result) noexcept
{
    if (value < 0 || value > kMaxTextureSide) {
        return false;
    }
    int32_t power = value == 0 ? 0 : 1;
    while (power < value) {
        power <<= 1;
    }
    result = power;
    return true;
}

bool ComputePixelBytes(int32_t width, int32_t height, int32_t bitsPerPixel, size_t& bytes) noexcept
{
    if (width < 0 || height < 0 || bitsPerPixel < 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        bitsPerPixel > 128) {
        return false;
    }
    const uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                          static_cast<uint64_t>(bitsPerPixel);
    const uint64_t total = (bits + 7) / 8;
    if (total > kMaxTextureBytes) {
        return false;
    }
    bytes = static_cast<size_t>(total);
    return true;
}

bool CTextureFormat::ConvertPixelsTo(const CPixelFormat& sourceFormat, const void* sourcePixels,
                                     int32_t sourcePitch, int32_t width, int32_t height, void* destinationPixels,
                                     int32_t destinationPitch, int32_t colorDither, int32_t alphaDither) const
{
    return ConvertPixels(width, height, sourceFormat, sourcePixels, sourcePitch, m_format, destinationPixels,
                         destinationPitch, colorDither, alphaDither);
}

} // namespace Ostrel::Graphics

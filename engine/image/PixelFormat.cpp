#include "engine/image/PixelFormat.h"

#include <bit>

namespace Ostrel {

namespace {

// Holes inside a mask count as channel bits: the channel spans from its lowest to its highest set bit.
void ChannelFromMask(uint32_t mask, int32_t& bits, int32_t& shift)
{
    if (mask == 0) {
        bits = 0;
        shift = 0;
        return;
    }
    shift = std::countr_zero(mask);
    bits = 32 - std::countl_zero(mask) - shift;
}

} // namespace

void CPixelFormat::Clear()
{
    *this = CPixelFormat{};
}

void CPixelFormat::SetFromMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
{
    ChannelFromMask(redMask, m_RBits, m_RShift);
    ChannelFromMask(greenMask, m_GBits, m_GShift);
    ChannelFromMask(blueMask, m_BBits, m_BShift);
    ChannelFromMask(alphaMask, m_ABits, m_AShift);
}

bool CPixelFormat::IsEqual(const CPixelFormat& other) const
{
    if (m_BitsPerPixel != other.m_BitsPerPixel || m_Kind != other.m_Kind) {
        return false;
    }
    if (m_RShift != other.m_RShift || m_GShift != other.m_GShift || m_BShift != other.m_BShift ||
        m_AShift != other.m_AShift) {
        return false;
    }
    if (m_RBits != other.m_RBits || m_GBits != other.m_GBits || m_BBits != other.m_BBits ||
        m_ABits != other.m_ABits) {
        return false;
    }
    if (m_Kind == PixelKindDXT) {
        return m_DXTVariant == other.m_DXTVariant;
    }
    if (m_Kind == PixelKindPVRTC) {
        return m_PVRTC4 == other.m_PVRTC4;
    }
    return true;
}

CPixelFormat MakeDXTPixelFormat(int32_t variant)
{
    CPixelFormat format;
    format.m_Kind = PixelKindDXT;
    format.m_DXTVariant = variant;
    format.m_BitsPerPixel = variant == 0 ? 4 : 8;
    return format;
}

CPixelFormat MakePVRTCPixelFormat(bool fourBits)
{
    CPixelFormat format;
    format.m_Kind = PixelKindPVRTC;
    format.m_PVRTC4 = fourBits ? 1 : 0;
    format.m_BitsPerPixel = fourBits ? 4 : 2;
    return format;
}

} // namespace Ostrel

/*
 * Shared parts of the device objects: registration with the owning graphics, and small helpers for
 * textures and render targets.
 */
#include "engine/graphics/DeviceObject.h"

#include <cstring>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/image/BitmapIO.h"

namespace Ostrel::Graphics {

// Runs before any derived constructor, so a virtual call made during registration would reach only
// the base versions.
CDeviceObject::CDeviceObject(CGraphics& owner) : m_owner(&owner)
{
    owner.RegisterDeviceObject(this);
}

CDeviceObject::~CDeviceObject()
{
    if (m_owner != nullptr) {
        m_owner->UnregisterDeviceObject(this);
    }
}

const char* GetDitherName(int32_t dither) noexcept
{
    switch (dither) {
    case DitherPattern:
        return "Pattern";
    case DitherDiffusion:
        return "Diffusion";
    default:
        return "No";
    }
}

bool CHardwareTexture::SetDescription(const STextureDescription& description)
{
    // Stored first, since Restore works from the description.
    m_description = description;
    Restore();
    return true;
}

SRectF CRenderTarget::GetTexCoordRect() const noexcept
{
    SRectF rect;
    // A 640-wide target in a 1024-wide texture gives 0.625.
    rect.right = m_textureWidth != 0 ? static_cast<float>(m_width) / static_cast<float>(m_textureWidth) : 0.0f;
    rect.bottom = m_textureHeight != 0 ? static_cast<float>(m_height) / static_cast<float>(m_textureHeight) : 0.0f;
    return rect;
}

bool ResampleBitmap(const CBitmap& bitmap, int32_t width, int32_t height, CBitmapIO& resampled)
{
    CBitmapIO source;
    // SetImage takes over the buffer it is given, so it gets a copy and the caller's bitmap keeps
    // its own pixels.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bitmap.GetPixelsSize()]);
    std::memcpy(copy.get(), bitmap.GetPixels(), bitmap.GetPixelsSize());
    source.SetImage(bitmap.GetWidth(), bitmap.GetHeight(), std::move(copy), bitmap.GetPixelsSize(), bitmap.GetFormat());
    return source.Resample(width, height, resampled);
}

} // namespace Ostrel::Graphics

#include "engine/graphics/DeviceObject.h"

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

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
    m_description = description;
    Restore();
    return true;
}

SRectF CRenderTarget::GetTexCoordRect() const noexcept
{
    SRectF rect;
    rect.right = m_textureWidth != 0 ? static_cast<float>(m_width) / static_cast<float>(m_textureWidth) : 0.0f;
    rect.bottom = m_textureHeight != 0 ? static_cast<float>(m_height) / static_cast<float>(m_textureHeight) : 0.0f;
    return rect;
}

} // namespace Ostrel::Graphics

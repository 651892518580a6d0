#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

void CGraphics::SetBlendFunc(int source, int destination)
{
    if (IsTracking()) {
        m_dirtyRects.GetBlendState().sourceFactor = source;
        m_dirtyRects.GetBlendState().destinationFactor = destination;
        return;
    }
    m_renderStates.RequestBlend(source, destination);
}

void CGraphics::RequestTextureFilter(int stage, int minFilter, int magFilter, int mipFilter)
{
    if (minFilter == FilterPoint && (m_displayMode.displayWidth != m_displayMode.gameWidth ||
                                     m_displayMode.displayHeight != m_displayMode.gameHeight)) {
        minFilter = FilterLinear;
        magFilter = FilterLinear;
    }
    if (stage == 0 && !IsTracking()) {
        m_renderStates.RequestFilter(minFilter, magFilter, mipFilter);
        return;
    }
    SetTextureFilter(stage, minFilter, magFilter, mipFilter, 0);
}

void CGraphics::RequestSwitch(int switchId, bool on)
{
    m_renderStates.RequestSwitch(switchId, on);
}

void CGraphics::ApplyRenderStates(bool withSwitchesAndBlend)
{
    if (IsTracking()) {
        return;
    }
    m_renderStates.Apply(*m_device, withSwitchesAndBlend);
}

void CGraphics::ApplySpriteBlendFlags(uint32_t flags)
{
    if ((flags & SpriteLinearFilter) != 0) {
        RequestTextureFilter(0, FilterLinear, FilterLinear, kMipFilterNone);
    }
    if ((flags & kSpriteBlendMask) == 0) {
        return;
    }
    const bool blend = (flags & SpriteBlendOpaque) == 0;
    if (IsTracking()) {
        m_dirtyRects.GetBlendState().alphaBlend = blend ? 1 : 0;
        gSwitch(SwitchAlphaBlend, blend);
    } else {
        RequestSwitch(SwitchAlphaBlend, blend);
    }
    if (!blend) {
        return;
    }
    if ((flags & SpriteBlendAlpha) != 0) {
        SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha);
    } else if ((flags & SpriteBlendAdditive) != 0) {
        SetBlendFunc(BlendOne, BlendOne);
    } else if ((flags & SpriteBlendAlphaAdditive) != 0) {
        SetBlendFunc(BlendSrcAlpha, BlendOne);
    } else {
        SetBlendFunc(BlendOne, BlendInvSrcAlpha);
    }
}

void CGraphics::SetDefaultTextureFilter()
{
    const bool unscaled = m_displayMode.gameWidth == m_displayMode.displayWidth &&
                          m_displayMode.gameHeight == m_displayMode.displayHeight;
    const int filter = unscaled ? FilterPoint : FilterLinear;
    RequestTextureFilter(0, filter, filter, kMipFilterNone);
}

void CGraphics::SetNormalAlphaBlend()
{
    if (IsTracking()) {
        m_dirtyRects.GetBlendState().alphaBlend = 1;
        gSwitch(SwitchAlphaBlend, true);
    } else {
        RequestSwitch(SwitchAlphaBlend, true);
    }
    SetAlphaBlendFactors();
    m_globalAlpha = 1.0f;
}

} // namespace Ostrel::Graphics

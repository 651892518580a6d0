#include <algorithm>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

void CGraphics::SRenderStateCache::Invalidate() noexcept
{
    std::fill(std::begin(requestedSwitch), std::end(requestedSwitch), -1);
    std::fill(std::begin(appliedSwitch), std::end(appliedSwitch), -1);
    std::fill(std::begin(requestedBlend), std::end(requestedBlend), -1);
    std::fill(std::begin(appliedBlend), std::end(appliedBlend), -1);
    std::fill(std::begin(requestedFilter), std::end(requestedFilter), -1);
    std::fill(std::begin(appliedFilter), std::end(appliedFilter), -1);
}

void CGraphics::SetBlendFunc(int source, int destination)
{
    if (IsTracking()) {
        m_trackingBlend.sourceFactor = source;
        m_trackingBlend.destinationFactor = destination;
        return;
    }
    m_renderStates.requestedBlend[0] = source;
    m_renderStates.requestedBlend[1] = destination;
}

void CGraphics::RequestTextureFilter(int stage, int minFilter, int magFilter, int mipFilter)
{
    if (minFilter == FilterPoint && (m_displayMode.displayWidth != m_displayMode.gameWidth ||
                                     m_displayMode.displayHeight != m_displayMode.gameHeight)) {
        minFilter = FilterLinear;
        magFilter = FilterLinear;
    }
    if (stage == 0 && !IsTracking()) {
        m_renderStates.requestedFilter[0] = minFilter;
        m_renderStates.requestedFilter[1] = magFilter;
        m_renderStates.requestedFilter[2] = mipFilter;
        return;
    }
    SetTextureFilter(stage, minFilter, magFilter, mipFilter, 0);
}

void CGraphics::RequestSwitch(int switchId, bool on)
{
    if (switchId >= 0 && switchId < kSwitchCount) {
        m_renderStates.requestedSwitch[switchId] = on ? 1 : 0;
    }
}

void CGraphics::ApplyRenderStates(bool withSwitchesAndBlend)
{
    if (IsTracking()) {
        return;
    }
    SRenderStateCache& cache = m_renderStates;
    if (withSwitchesAndBlend) {
        for (int id = 0; id < kSwitchCount; ++id) {
            if (cache.requestedSwitch[id] != cache.appliedSwitch[id]) {
                gSwitch(id, cache.requestedSwitch[id] != 0);
                cache.appliedSwitch[id] = cache.requestedSwitch[id];
            }
        }
        const bool sourceSame = cache.requestedBlend[0] == cache.appliedBlend[0];
        const bool destinationSame = cache.requestedBlend[1] == cache.appliedBlend[1];
        if (!sourceSame || !destinationSame) {
            SetBlendFactors(cache.requestedBlend[0], cache.requestedBlend[1],
                            (sourceSame ? 1 : 0) | (destinationSame ? 2 : 0));
            cache.appliedBlend[0] = cache.requestedBlend[0];
            cache.appliedBlend[1] = cache.requestedBlend[1];
        }
    }
    int keepMask = 0;
    for (int filter = 0; filter < 3; ++filter) {
        if (cache.requestedFilter[filter] == cache.appliedFilter[filter]) {
            keepMask |= 1 << filter;
        }
    }
    if (keepMask != 7) {
        SetTextureFilter(0, cache.requestedFilter[0], cache.requestedFilter[1], cache.requestedFilter[2], keepMask);
        std::copy(std::begin(cache.requestedFilter), std::end(cache.requestedFilter), cache.appliedFilter);
    }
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
        m_trackingBlend.alphaBlend = blend ? 1 : 0;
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
        m_trackingBlend.alphaBlend = 1;
        gSwitch(SwitchAlphaBlend, true);
    } else {
        RequestSwitch(SwitchAlphaBlend, true);
    }
    SetAlphaBlendFactors();
    m_globalAlpha = 1.0f;
}

} // namespace Ostrel::Graphics

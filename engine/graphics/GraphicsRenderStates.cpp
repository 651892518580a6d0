/*
 * Routes requests for blending, filtering and switches to one of two places. While
 * IsTrackingStates() holds, blend settings are recorded in the blend state of m_dirtyRects;
 * otherwise they wait in m_renderStates until ApplyRenderStates sends them to the device. The
 * sprite and default helpers build on the same request methods. The last two methods pack the
 * waiting requests into an SQuadBlendState and restore them from one.
 */
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

void CGraphics::SetBlendFunc(int source, int destination)
{
    if (IsTrackingStates()) {
        m_dirtyRects.GetBlendState().sourceFactor = source;
        m_dirtyRects.GetBlendState().destinationFactor = destination;
        return;
    }
    m_renderStates.RequestBlend(source, destination);
}

void CGraphics::RequestTextureFilter(int stage, int minFilter, int magFilter, int mipFilter)
{
    // Point sampling is kept only when the game is shown at its own size. Otherwise both filters
    // become linear, whatever magFilter was asked for; a minFilter other than point passes
    // unchanged.
    if (minFilter == FilterPoint && (m_displayMode.displayWidth != m_displayMode.gameWidth ||
                                     m_displayMode.displayHeight != m_displayMode.gameHeight)) {
        minFilter = FilterLinear;
        magFilter = FilterLinear;
    }
    // Only stage 0 outside tracking is deferred to the cache; other requests go straight to
    // SetTextureFilter.
    if (stage == 0 && !IsTrackingStates()) {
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
    if (IsTrackingStates()) {
        return;
    }
    m_applyingRenderStates = true;
    try {
        m_renderStates.Apply(*m_device, withSwitchesAndBlend);
    } catch (...) {
        // The flag must also drop when Apply throws, or the object would keep reporting an apply
        // in progress.
        m_applyingRenderStates = false;
        throw;
    }
    m_applyingRenderStates = false;
}

void CGraphics::ApplySpriteBlendFlags(uint32_t flags)
{
    if ((flags & SpriteLinearFilter) != 0) {
        RequestTextureFilter(0, FilterLinear, FilterLinear, kMipFilterNone);
    }
    // Without any blend bit the current blending stays as it is.
    if ((flags & kSpriteBlendMask) == 0) {
        return;
    }
    const bool blend = (flags & SpriteBlendOpaque) == 0;
    if (IsTrackingStates()) {
        m_dirtyRects.GetBlendState().alphaBlend = blend ? 1 : 0;
        gSwitch(SwitchAlphaBlend, blend);
    } else {
        RequestSwitch(SwitchAlphaBlend, blend);
    }
    // Opaque wins over the other blend bits and leaves the blend factors untouched.
    if (!blend) {
        return;
    }
    // The first matching bit decides. The last branch adds the source unscaled, which suits
    // colours already multiplied by their alpha.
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
    if (IsTrackingStates()) {
        m_dirtyRects.GetBlendState().alphaBlend = 1;
        gSwitch(SwitchAlphaBlend, true);
    } else {
        RequestSwitch(SwitchAlphaBlend, true);
    }
    SetAlphaBlendFactors();
    m_globalAlpha = 1.0f;
}

namespace {

// Two bits a switch, each request plus one (-1 for unknown becomes 0).
constexpr uint32_t kSwitchBits = 2;
// Eleven switches take 22 bits and three filters 24, so each set fits in 32 bits.
constexpr uint32_t kFilterBits = 8;

} // namespace

SQuadBlendState CGraphics::GetRequestedQuadState() const noexcept
{
    const CRenderStateCache::SRequested requested = m_renderStates.GetRequested();
    SQuadBlendState state;
    state.sourceFactor = requested.blend[0];
    state.destinationFactor = requested.blend[1];
    // An unknown switch (-1) counts as off here, but the packed switches below keep it distinct.
    state.alphaBlend = requested.switches[SwitchAlphaBlend] == 1 ? 1u : 0u;
    for (int id = 0; id < kSwitchCount; ++id) {
        // Off becomes 1 and on becomes 2, so alpha blending on (id 3) is stored as 2 << 6 = 0x80.
        state.switches |= (static_cast<uint32_t>(requested.switches[id] + 1) & 3u) << (kSwitchBits * id);
    }
    for (int index = 0; index < 3; ++index) {
        state.filter |= (static_cast<uint32_t>(requested.filter[index] + 1) & 0xFFu) << (kFilterBits * index);
    }
    return state;
}

// Reverses GetRequestedQuadState: a stored filter of 3 returns as 2, and a zero field returns as
// -1, unknown. The alphaBlend member is not read, because the switches already carry that state.
void CGraphics::RequestQuadState(const SQuadBlendState& state) noexcept
{
    CRenderStateCache::SRequested requested;
    requested.blend[0] = state.sourceFactor;
    requested.blend[1] = state.destinationFactor;
    for (int id = 0; id < kSwitchCount; ++id) {
        requested.switches[id] = static_cast<int32_t>((state.switches >> (kSwitchBits * id)) & 3u) - 1;
    }
    for (int index = 0; index < 3; ++index) {
        requested.filter[index] = static_cast<int32_t>((state.filter >> (kFilterBits * index)) & 0xFFu) - 1;
    }
    m_renderStates.SetRequested(requested);
}

} // namespace Ostrel::Graphics

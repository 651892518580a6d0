/*
 * Keeps two copies of the render state, requested and applied, and sends the device the
 * differences between them. Requests write only the first copy; Apply compares the two, calls the
 * device and then copies what it sent into the second. Several requests for one state between two
 * applies therefore lead to one device call at most, and to none if the last request matches what
 * was applied.
 */
#include "engine/graphics/RenderStateCache.h"

#include <algorithm>
#include <iterator>

namespace Ostrel::Graphics {

// With both copies at -1 they compare equal, so the next Apply sends nothing until a state has
// been requested anew.
void CRenderStateCache::Invalidate() noexcept
{
    std::fill(std::begin(m_requestedSwitch), std::end(m_requestedSwitch), -1);
    std::fill(std::begin(m_appliedSwitch), std::end(m_appliedSwitch), -1);
    std::fill(std::begin(m_requestedBlend), std::end(m_requestedBlend), -1);
    std::fill(std::begin(m_appliedBlend), std::end(m_appliedBlend), -1);
    std::fill(std::begin(m_requestedFilter), std::end(m_requestedFilter), -1);
    std::fill(std::begin(m_appliedFilter), std::end(m_appliedFilter), -1);
}

void CRenderStateCache::RequestSwitch(int switchId, bool on) noexcept
{
    if (switchId >= 0 && switchId < kSwitchCount) {
        m_requestedSwitch[switchId] = on ? 1 : 0;
    }
}

void CRenderStateCache::RequestBlend(int source, int destination) noexcept
{
    m_requestedBlend[0] = source;
    m_requestedBlend[1] = destination;
}

void CRenderStateCache::RequestFilter(int minFilter, int magFilter, int mipFilter) noexcept
{
    m_requestedFilter[0] = minFilter;
    m_requestedFilter[1] = magFilter;
    m_requestedFilter[2] = mipFilter;
}

CRenderStateCache::SRequested CRenderStateCache::GetRequested() const noexcept
{
    SRequested requested;
    std::copy(std::begin(m_requestedSwitch), std::end(m_requestedSwitch), requested.switches);
    std::copy(std::begin(m_requestedBlend), std::end(m_requestedBlend), requested.blend);
    std::copy(std::begin(m_requestedFilter), std::end(m_requestedFilter), requested.filter);
    return requested;
}

void CRenderStateCache::SetRequested(const SRequested& requested) noexcept
{
    std::copy(std::begin(requested.switches), std::end(requested.switches), m_requestedSwitch);
    std::copy(std::begin(requested.blend), std::end(requested.blend), m_requestedBlend);
    std::copy(std::begin(requested.filter), std::end(requested.filter), m_requestedFilter);
}

void CRenderStateCache::Apply(IRenderStateDevice& device, bool withSwitchesAndBlend)
{
    if (withSwitchesAndBlend) {
        for (int id = 0; id < kSwitchCount; ++id) {
            if (m_requestedSwitch[id] != m_appliedSwitch[id]) {
                device.gSwitch(id, m_requestedSwitch[id] != 0);
                m_appliedSwitch[id] = m_requestedSwitch[id];
            }
        }
        const bool sourceSame = m_requestedBlend[0] == m_appliedBlend[0];
        const bool destinationSame = m_requestedBlend[1] == m_appliedBlend[1];
        // The pair goes out in one call even if half of it changed. Going from blend 5, 6 to 5, 2,
        // the source matches and the mask is 1.
        if (!sourceSame || !destinationSame) {
            device.SetBlendFactors(m_requestedBlend[0], m_requestedBlend[1],
                                   (sourceSame ? 1 : 0) | (destinationSame ? 2 : 0));
            m_appliedBlend[0] = m_requestedBlend[0];
            m_appliedBlend[1] = m_requestedBlend[1];
        }
    }
    int keepMask = 0;
    for (int filter = 0; filter < 3; ++filter) {
        if (m_requestedFilter[filter] == m_appliedFilter[filter]) {
            keepMask |= 1 << filter;
        }
    }
    // Mask 7 means min, mag and mip all match. If only mag differs the mask is 1 | 4 = 5; after
    // ForgetAppliedFilter, with a known min requested and the rest unchanged, it is 6.
    if (keepMask != 7) {
        device.SetTextureFilter(0, m_requestedFilter[0], m_requestedFilter[1], m_requestedFilter[2], keepMask);
        std::copy(std::begin(m_requestedFilter), std::end(m_requestedFilter), m_appliedFilter);
    }
}

} // namespace Ostrel::Graphics

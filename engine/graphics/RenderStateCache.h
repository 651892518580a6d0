#pragma once

#include <cstdint>

#include "engine/graphics/GraphicsTypes.h"

// What the renderer was asked for against what its device was last given, so that a draw sends only
// the states that changed.
namespace Ostrel::Graphics {

// The part of a back end the cache drives.
class IRenderStateDevice {
public:
    virtual void gSwitch(int switchId, bool on) = 0;
    // keepMask bit 0 leaves the source, bit 1 the destination unchanged.
    virtual void SetBlendFactors(int source, int destination, int keepMask) = 0;
    // keepMask bit 0 leaves min, bit 1 mag, bit 2 mip unchanged.
    virtual void SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask) = 0;

protected:
    ~IRenderStateDevice() = default;
};

class CRenderStateCache {
public:
    // What is asked for; -1 where nothing is known.
    struct SRequested {
        int32_t switches[kSwitchCount] = {};
        int32_t blend[2] = {};
        int32_t filter[3] = {};
    };

    // Every entry -1: after a device reset nothing is known of the device's state.
    void Invalidate() noexcept;
    // Forgets the stage-0 filter the device has, so that the next apply sends it (a texture bind
    // may have changed it).
    void ForgetAppliedFilter() noexcept { m_appliedFilter[0] = -1; }

    // An id outside the switches is ignored.
    void RequestSwitch(int switchId, bool on) noexcept;
    void RequestBlend(int source, int destination) noexcept;
    void RequestFilter(int minFilter, int magFilter, int mipFilter) noexcept;
    SRequested GetRequested() const noexcept;
    // Puts back requests read earlier; what the device has is left as it is.
    void SetRequested(const SRequested& requested) noexcept;

    // Sends the requests that differ from what the device has: the switches and the blend factors
    // only when asked, the stage-0 filter always.
    void Apply(IRenderStateDevice& device, bool withSwitchesAndBlend);

private:
    int32_t m_requestedSwitch[kSwitchCount] = {};
    int32_t m_appliedSwitch[kSwitchCount] = {};
    int32_t m_requestedBlend[2] = {};
    int32_t m_appliedBlend[2] = {};
    int32_t m_requestedFilter[3] = {};
    int32_t m_appliedFilter[3] = {};
};

} // namespace Ostrel::Graphics

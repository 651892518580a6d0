#pragma once

#include "engine/foundation/RefCounted.h"

namespace Ostrel::Controls {

class CBaseControl;
class CControlsManager;

// A repeating timer of the controls manager; its owner receives message 9 once per period.
class CTimer : public CReferenced {
public:
    CTimer(CControlsManager* manager, CBaseControl* owner, float period);
    ~CTimer() override;

    CControlsManager* GetManager() const noexcept { return m_manager; }
    CBaseControl* GetOwner() const noexcept { return m_owner.get(); }
    float GetPeriod() const noexcept { return m_period; }
    void SetPeriod(float period) noexcept { m_period = period; }
    // The first Update that sees the timer arms it; it first fires one period later. An armed flag
    // of its own, so that a clock starting at 0 does not leave the timer unarmed.
    bool IsArmed() const noexcept { return m_armed; }
    float GetLastExpiry() const noexcept { return m_lastExpiry; }
    void SetLastExpiry(float time) noexcept
    {
        m_lastExpiry = time;
        m_armed = true;
    }

    // The next Update arms the timer again, so that it fires one period after that.
    void Rearm() noexcept
    {
        m_lastExpiry = 0.0f;
        m_armed = false;
    }

private:
    CControlsManager* m_manager;
    ref_ptr<CBaseControl> m_owner;
    float m_period;
    float m_lastExpiry = 0.0f;
    bool m_armed = false;
};

} // namespace Ostrel::Controls

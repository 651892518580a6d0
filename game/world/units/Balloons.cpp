#include "game/world/units/Balloons.h"

#include <algorithm>

namespace {

// The share of a fade that dt covers; a fade time of 0 or less fades at once.
float FadeStep(float dt, float fadeTime) noexcept
{
    return fadeTime > 0.0f ? dt / fadeTime : 1.0f;
}

} // namespace

void CKXUnitBaloon::ShowBaloon(KXObjects::CBaseBaloon* balloon, float time)
{
    if (balloon == nullptr) {
        return;
    }
    if (IsCurrent(balloon)) {
        m_timeLeft = time;
        m_hiding = false;
        return;
    }
    if (m_current == nullptr) {
        MakeCurrent(balloon, time);
        return;
    }
    m_pending = balloon;
    m_pendingTime = time;
    m_hiding = true;
}

void CKXUnitBaloon::HideBaloon(KXObjects::CBaseBaloon* balloon)
{
    if (IsCurrent(balloon)) {
        m_hiding = true;
    }
}

void CKXUnitBaloon::Update(float dt)
{
    if (m_current == nullptr) {
        return;
    }
    const float step = FadeStep(dt, m_fadeTime);
    if (m_hiding) {
        m_opacity = std::max(m_opacity - step, 0.0f);
        if (m_opacity > 0.0f) {
            return;
        }
        m_current->visible = false;
        m_current = nullptr;
        m_hiding = false;
        if (m_pending != nullptr) {
            Ostrel::ref_ptr<KXObjects::CBaseBaloon> next = std::move(m_pending);
            m_pending = nullptr;
            MakeCurrent(std::move(next), m_pendingTime);
        }
        return;
    }
    m_opacity = std::min(m_opacity + step, 1.0f);
    if (m_timeLeft != kUntilHidden) {
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f) {
            m_hiding = true;
        }
    }
}

void CKXUnitBaloon::MakeCurrent(Ostrel::ref_ptr<KXObjects::CBaseBaloon> balloon, float time)
{
    m_current = std::move(balloon);
    m_current->visible = true;
    m_timeLeft = time;
    m_hiding = false;
    m_opacity = 0.0f;
}

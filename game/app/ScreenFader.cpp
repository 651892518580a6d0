#include "game/app/ScreenFader.h"

#include <algorithm>

void CScreenFader::FadeOutTo(int target) noexcept
{
    m_rising = true;
    m_active = true;
    m_progress = 0.0f;
    m_alpha = m_start;
    m_target = target;
}

void CScreenFader::FadeIn() noexcept
{
    m_rising = false;
    m_active = true;
    m_progress = 1.0f;
    m_alpha = m_end;
}

void CScreenFader::Cancel() noexcept
{
    m_active = false;
    m_target = NO_TARGET;
}

bool CScreenFader::Advance(float step) noexcept
{
    if (!m_active) {
        return false;
    }
    const float change = step / m_duration;
    if (m_rising) {
        m_progress += change;
        if (m_progress > 1.0f) {
            m_progress = 1.0f;
            m_active = false;
        }
    } else {
        m_progress -= change;
        if (m_progress < 0.0f) {
            m_progress = 0.0f;
            m_active = false;
        }
    }
    m_alpha = m_start + (m_end - m_start) * m_progress;
    return !m_active;
}

uint32_t CScreenFader::OverlayColour() noexcept
{
    const int alpha = std::clamp(static_cast<int>(m_alpha * 255.0f), 0, 255);
    m_colour = (m_colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
    return m_colour;
}

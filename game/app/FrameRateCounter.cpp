#include "game/app/FrameRateCounter.h"

int32_t CFrameRateCounter::CountFrame(double seconds)
{
    if (!m_started) {
        m_started = true;
        m_mark = static_cast<int64_t>(seconds);
    }
    if (seconds > static_cast<double>(m_mark)) {
        ++m_mark;
        m_shown = m_count;
        m_count = 0;
    }
    ++m_count;
    return m_shown;
}

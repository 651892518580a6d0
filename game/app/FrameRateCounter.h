#pragma once

#include <cstdint>

// The frames drawn in the last whole second of the clock, for the frame-rate text. The mark
// follows the clock one second a frame, so after a pause it catches up over several frames.
class CFrameRateCounter {
public:
    // Counts one frame at the clock's time (seconds) and answers the value to show.
    int32_t CountFrame(double seconds);

    int32_t GetShown() const noexcept { return m_shown; }

private:
    bool m_started = false;
    int64_t m_mark = 0;
    int32_t m_count = 0;
    int32_t m_shown = 0;
};

#pragma once

#include <cstdint>

#include "platform/Time.h"

namespace Ostrel {

// The engine clock in microseconds. Real time runs through a speed factor; pauses and loading
// move the base forward so that they do not count as elapsed time.
class CSystemClock {
public:
    // Where the clock reads the system time in milliseconds.
    using MillisecondSource = uint64_t (*)();

    explicit CSystemClock(MillisecondSource source = &Platform::GetMilliseconds) noexcept;

    // Takes the 1 ms timer resolution and counts from now on.
    void Start();
    // Forgets the base and releases the timer resolution.
    void Stop();
    bool IsStarted() const noexcept { return m_started; }

    int64_t GetMicroseconds() const;
    double GetSeconds() const;

    // Rescales the base so that readings stay continuous under the new factor. A factor that is
    // not finite and positive is refused (false) and the old one kept.
    bool SetSpeedFactor(double factor);
    double GetSpeedFactor() const noexcept { return m_speedFactor; }

    int64_t GetBase() const noexcept { return m_base; }
    // Leaves a span (a pause, loading, a device reset) out of every later reading.
    void MoveBaseForward(int64_t microseconds) noexcept { m_base += microseconds; }

private:
    int64_t GetRawReading() const;

    MillisecondSource m_source;
    bool m_started = false;
    double m_speedFactor = 1.0;
    int64_t m_base = 0;
};

CSystemClock& GetSystemClock();

} // namespace Ostrel

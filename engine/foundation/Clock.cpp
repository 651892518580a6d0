#include "engine/foundation/Clock.h"

#include <cmath>

namespace Ostrel {

namespace {

constexpr uint32_t kTimerResolutionMilliseconds = 1;

} // namespace

CSystemClock::CSystemClock(MillisecondSource source) noexcept
    : m_source(source)
{
}

void CSystemClock::Start()
{
    Platform::SetTimerResolution(kTimerResolutionMilliseconds);
    m_started = true;
    m_base = GetRawReading();
}

void CSystemClock::Stop()
{
    m_base = 0;
    m_started = false;
    Platform::ResetTimerResolution(kTimerResolutionMilliseconds);
}

int64_t CSystemClock::GetMicroseconds() const
{
    return GetRawReading() - m_base;
}

double CSystemClock::GetSeconds() const
{
    return static_cast<double>(GetRawReading() - m_base) * 1e-6;
}

bool CSystemClock::SetSpeedFactor(double factor)
{
    // The base is rescaled by dividing by the old factor: a zero or non-finite factor would make
    // every later change convert infinity or NaN to an integer.
    if (!std::isfinite(factor) || factor <= 0.0) {
        return false;
    }
    if (factor == m_speedFactor) {
        return true;
    }
    m_base = static_cast<int64_t>(static_cast<double>(m_base) / m_speedFactor * factor);
    m_speedFactor = factor;
    return true;
}

int64_t CSystemClock::GetRawReading() const
{
    const int64_t microseconds = static_cast<int64_t>(m_source()) * 1000;
    if (m_speedFactor == 1.0) {
        return microseconds;
    }
    return static_cast<int64_t>(static_cast<double>(microseconds) * m_speedFactor);
}

CSystemClock& GetSystemClock()
{
    static CSystemClock clock;
    return clock;
}

} // namespace Ostrel

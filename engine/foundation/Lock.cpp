#include "engine/foundation/Lock.h"

#include "engine/foundation/Log.h"
#include "platform/Time.h"

namespace Ostrel {

namespace {

uint32_t ToPlatformTimeout(uint32_t timeoutMilliseconds)
{
    return timeoutMilliseconds == 0 ? Platform::CAutoResetEvent::kWaitForever : timeoutMilliseconds;
}

} // namespace

bool CEvent::Wait(uint32_t timeoutMilliseconds)
{
    return m_event.Wait(ToPlatformTimeout(timeoutMilliseconds));
}

void CLock::Lock()
{
    m_mutex.Lock();
}

bool CLock::Unlock()
{
    if (!m_mutex.Unlock()) {
        LogError("Warning:: Can't release mutex");
        return false;
    }
    return true;
}

bool CLock::WaitEvent(CEvent& event, uint32_t timeoutMilliseconds)
{
    Unlock();
    const bool signalled = event.Wait(timeoutMilliseconds);
    Lock();
    return signalled;
}

void SleepSeconds(float seconds)
{
    const float milliseconds = seconds * 1000.0f;
    constexpr float kLongestSleep = 4294967295.0f;
    if (!(milliseconds > 0.0f)) {
        Platform::SleepMilliseconds(0);
    } else if (milliseconds >= kLongestSleep) {
        Platform::SleepMilliseconds(UINT32_MAX);
    } else {
        Platform::SleepMilliseconds(static_cast<uint32_t>(milliseconds));
    }
}

} // namespace Ostrel

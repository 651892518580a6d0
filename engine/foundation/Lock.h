#pragma once

#include <cstdint>

#include "platform/Threading.h"

namespace Ostrel {

// An event that stays signalled until one wait consumes it; not signalled at first.
class CEvent {
public:
    void Set() { m_event.Set(); }
    void Reset() { m_event.Reset(); }
    // True when the event was signalled, false after the time-out; a time-out of 0 waits until it is.
    bool Wait(uint32_t timeoutMilliseconds);

private:
    Platform::CAutoResetEvent m_event;
};

// The engine's lock. The thread that holds it may take it again; every take needs its own release.
class CLock {
public:
    CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void Lock();
    // False, with a warning in the log, when the calling thread does not hold the lock.
    bool Unlock();
    // Releases the lock while it waits for the event (a time-out of 0 waits until it is signalled),
    // then takes it again. True when the event was signalled, false after the time-out.
    bool WaitEvent(CEvent& event, uint32_t timeoutMilliseconds);

private:
    Platform::CRecursiveMutex m_mutex;
};

// Sleeps the whole milliseconds of the given seconds; below one millisecond (or a negative time)
// it only gives up the rest of the time slice.
void SleepSeconds(float seconds);

} // namespace Ostrel

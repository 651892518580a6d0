/*
 * Derives the millisecond, microsecond and performance-counter times from one CLOCK_MONOTONIC
 * reading in nanoseconds, so the three share a start and differ only in scale. The local time of
 * day comes from the wall clock instead, which may jump when the system time is set.
 */
#include "platform/Time.h"

#include <sched.h>

#include <cerrno>
#include <ctime>

namespace Ostrel::Platform {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

int64_t ReadMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast keeps the product in 64 bits: 2 s and 5 ns give 2,000,000,005.
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

} // namespace

uint64_t GetMilliseconds()
{
    return static_cast<uint64_t>(ReadMonotonicNanoseconds() / 1'000'000);
}

int64_t GetPerformanceCounter()
{
    return ReadMonotonicNanoseconds();
}

int64_t GetPerformanceFrequency()
{
    return kNanosecondsPerSecond;
}

int64_t GetMicrosecondsPrecise()
{
    return ReadMonotonicNanoseconds() / 1000;
}

void SetTimerResolution(uint32_t /*milliseconds*/)
{
}

void ResetTimerResolution(uint32_t /*milliseconds*/)
{
}

void GetLocalTime(int& hours, int& minutes, int& seconds)
{
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        hours = 0;
        minutes = 0;
        seconds = 0;
        return;
    }
    hours = local.tm_hour;
    minutes = local.tm_min;
    seconds = local.tm_sec;
}

void SleepMilliseconds(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // 2500 ms splits into 2 s and 500,000,000 ns, because nanosleep rejects a nanosecond part of a
    // whole second or more.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000L};
    // A signal cuts the sleep short; the rest is slept after it.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace Ostrel::Platform

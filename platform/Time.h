#pragma once

#include <cstdint>

// Time services of the operating system: the millisecond system time, the high-resolution
// performance counter, the local wall-clock time and sleeping.
namespace Ostrel::Platform {

// Milliseconds of a monotonic system time since an unspecified start; never runs backwards.
uint64_t GetMilliseconds();

// The high-resolution counter and its ticks per second (never 0 here).
int64_t GetPerformanceCounter();
int64_t GetPerformanceFrequency();
int64_t GetMicrosecondsPrecise();

// The millisecond time is always read at full resolution here: these only keep the calls paired.
void SetTimerResolution(uint32_t milliseconds);
void ResetTimerResolution(uint32_t milliseconds);

// The local wall-clock time of day.
void GetLocalTime(int& hours, int& minutes, int& seconds);

// 0 gives up the rest of the time slice.
void SleepMilliseconds(uint32_t milliseconds);

} // namespace Ostrel::Platform

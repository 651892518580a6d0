#include "platform/Cpuid.h"
#include "platform/Threading.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace Ostrel::Platform {
namespace {

TEST(PlatformTime, ReadingsRunForwardAndTheLocalTimeIsATimeOfDay)
{
    const uint64_t milliseconds = GetMilliseconds();
    const int64_t counter = GetPerformanceCounter();
    EXPECT_GE(GetMilliseconds(), milliseconds);
    EXPECT_GE(GetPerformanceCounter(), counter);
    EXPECT_GT(GetPerformanceFrequency(), 0);

    int hours = -1;
    int minutes = -1;
    int seconds = -1;
    GetLocalTime(hours, minutes, seconds);
    EXPECT_GE(hours, 0);
    EXPECT_LE(hours, 23);
    EXPECT_GE(minutes, 0);
    EXPECT_LE(minutes, 59);
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 60);  // a leap second
}

void Increment(void* argument)
{
    ++*static_cast<std::atomic<int>*>(argument);
}

TEST(PlatformThread, RunsItsEntryAndStartsOnlyOneThreadAtATime)
{
    std::atomic<int> runs = 0;
    CNativeThread thread;
    EXPECT_FALSE(thread.HasThread());
    ASSERT_TRUE(thread.Start(&Increment, &runs));
    EXPECT_FALSE(thread.Start(&Increment, &runs));
    thread.Join();
    EXPECT_FALSE(thread.HasThread());
    EXPECT_EQ(runs, 1);
    thread.Join();

    ASSERT_TRUE(thread.Start(&Increment, &runs));
}  // the object waits for its thread as it goes

struct SReleaseAttempt {
    CRecursiveMutex* mutex;
    bool released;
};

void TryRelease(void* argument)
{
    auto* attempt = static_cast<SReleaseAttempt*>(argument);
    attempt->released = attempt->mutex->Unlock();
}

TEST(PlatformMutex, TheOwnerMayTakeItAgainAndOnlyTheOwnerReleasesIt)
{
    CRecursiveMutex mutex;
    mutex.Lock();
    mutex.Lock();
    SReleaseAttempt attempt{&mutex, true};
    CNativeThread other;
    ASSERT_TRUE(other.Start(&TryRelease, &attempt));
    other.Join();
    EXPECT_FALSE(attempt.released);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());
}

TEST(PlatformEvent, ATimeOutOfZeroOnlyLooks)
{
    CAutoResetEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(CAutoResetEvent::kWaitForever));
}

TEST(PlatformCpuid, ReadsTheProcessorWhereThereIsOne)
{
#if defined(__x86_64__)
    ASSERT_TRUE(HasCpuid());
    const CpuidRegisters leaf0 = ReadCpuid(0);
    EXPECT_GE(leaf0.eax, 1u);
    char vendor[13] = {};
    std::memcpy(vendor, &leaf0.ebx, 4);
    std::memcpy(vendor + 4, &leaf0.edx, 4);
    std::memcpy(vendor + 8, &leaf0.ecx, 4);
    EXPECT_EQ(std::strlen(vendor), 12u) << vendor;
    const uint64_t first = ReadTimeStampCounter();
    EXPECT_NE(ReadTimeStampCounter(), first);
#else
    EXPECT_FALSE(HasCpuid());
    EXPECT_EQ(ReadCpuid(0).eax, 0u);
    EXPECT_EQ(ReadTimeStampCounter(), 0u);
#endif
}

} // namespace
} // namespace Ostrel::Platform

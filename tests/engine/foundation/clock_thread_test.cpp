#include "engine/foundation/Clock.h"
#include "engine/foundation/CpuInfo.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Lock.h"
#include "engine/foundation/Thread.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

#include <atomic>
#include <limits>
#include <map>
#include <string>
#include <thread>

namespace Ostrel {
namespace {

// ---------------------------------------------------------------------------------------------
// Clock, read through a millisecond source that the tests set by hand.

uint64_t g_fakeMilliseconds = 0;

uint64_t ReadFakeMilliseconds()
{
    return g_fakeMilliseconds;
}

class SystemClockTest : public ::testing::Test {
protected:
    void SetUp() override { g_fakeMilliseconds = 5000; }

    CSystemClock m_clock{&ReadFakeMilliseconds};
};

TEST_F(SystemClockTest, CountsMicrosecondsFromTheStart)
{
    EXPECT_FALSE(m_clock.IsStarted());
    EXPECT_EQ(m_clock.GetMicroseconds(), 5'000'000);  // before the start the base is 0

    m_clock.Start();
    EXPECT_TRUE(m_clock.IsStarted());
    EXPECT_EQ(m_clock.GetBase(), 5'000'000);
    EXPECT_EQ(m_clock.GetMicroseconds(), 0);

    g_fakeMilliseconds = 6250;
    EXPECT_EQ(m_clock.GetMicroseconds(), 1'250'000);
    EXPECT_DOUBLE_EQ(m_clock.GetSeconds(), 1.25);

    m_clock.MoveBaseForward(250'000);  // a pause of 0.25 s is left out
    EXPECT_EQ(m_clock.GetMicroseconds(), 1'000'000);

    m_clock.Stop();
    EXPECT_FALSE(m_clock.IsStarted());
    EXPECT_EQ(m_clock.GetBase(), 0);
    EXPECT_EQ(m_clock.GetMicroseconds(), 6'250'000);
}

TEST_F(SystemClockTest, SpeedFactorScalesReadingsAndBase)
{
    m_clock.Start();
    m_clock.SetSpeedFactor(2.0);
    EXPECT_EQ(m_clock.GetBase(), 10'000'000);
    EXPECT_EQ(m_clock.GetMicroseconds(), 0);

    const int64_t before = m_clock.GetMicroseconds();
    g_fakeMilliseconds += 1000;
    EXPECT_EQ(m_clock.GetMicroseconds() - before, 2'000'000);

    m_clock.SetSpeedFactor(2.0);  // the same factor changes nothing
    EXPECT_EQ(m_clock.GetBase(), 10'000'000);
    EXPECT_DOUBLE_EQ(m_clock.GetSpeedFactor(), 2.0);
}

TEST_F(SystemClockTest, FactorsThatAreNotFiniteAndPositiveAreRefused)
{
    m_clock.Start();
    ASSERT_TRUE(m_clock.SetSpeedFactor(2.0));
    for (const double factor : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(factor);
        EXPECT_FALSE(m_clock.SetSpeedFactor(factor));
        EXPECT_DOUBLE_EQ(m_clock.GetSpeedFactor(), 2.0);
        EXPECT_EQ(m_clock.GetBase(), 10'000'000);
    }
    // A later change still rescales from the kept factor.
    EXPECT_TRUE(m_clock.SetSpeedFactor(1.0));
    EXPECT_EQ(m_clock.GetBase(), 5'000'000);
}

TEST_F(SystemClockTest, ScaledValuesAreTruncated)
{
    g_fakeMilliseconds = 1;
    m_clock.Start();  // base 1000 µs
    m_clock.SetSpeedFactor(0.3333);
    EXPECT_EQ(m_clock.GetBase(), 333);  // 1000 / 1 * 0.3333 = 333.3
    g_fakeMilliseconds = 7;
    EXPECT_EQ(m_clock.GetMicroseconds(), 2333 - 333);  // 7000 * 0.3333 = 2333.1
}

TEST(SystemClock, TheProcessClockIsOneInstanceThatDoesNotRunBackwards)
{
    CSystemClock& clock = GetSystemClock();
    EXPECT_EQ(&clock, &GetSystemClock());
    const int64_t first = clock.GetMicroseconds();
    EXPECT_GE(clock.GetMicroseconds(), first);
}

// ---------------------------------------------------------------------------------------------
// Lock and event.

TEST(Lock, IsRecursiveAndRefusesAReleaseByAThreadThatDoesNotHoldIt)
{
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CLogCapture log(folder);
    const std::string warning = "Warning:: Can't release mutex";
    CLock lock;
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(log.Contains(warning));

    bool releasedByOtherThread = true;
    std::thread other([&] { releasedByOtherThread = lock.Unlock(); });
    other.join();
    EXPECT_FALSE(releasedByOtherThread);
    EXPECT_TRUE(log.Contains(warning));

    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.Unlock());
}

TEST(Event, StaysSignalledUntilOneWaitConsumesIt)
{
    CEvent event;
    EXPECT_FALSE(event.Wait(1));
    event.Set();
    EXPECT_TRUE(event.Wait(1));
    EXPECT_FALSE(event.Wait(1));

    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(1));

    event.Set();
    EXPECT_TRUE(event.Wait(0));  // 0 waits until signalled, and it already is
}

TEST(Lock, WaitEventReleasesTheLockAndWithoutTimeOutWaitsForTheSignal)
{
    CLock lock;
    CEvent event;
    lock.Lock();
    std::thread signaller([&] {
        lock.Lock();  // only possible while the waiter has released the lock
        event.Set();
        lock.Unlock();
    });
    EXPECT_TRUE(lock.WaitEvent(event, 0));
    std::atomic<bool> heldByWaiter = false;
    std::thread prober([&] { heldByWaiter = !lock.Unlock(); });
    prober.join();
    EXPECT_TRUE(heldByWaiter);  // the waiter holds the lock again
    EXPECT_TRUE(lock.Unlock());
    signaller.join();
}

TEST(Lock, WaitEventReportsATimeOutAndHoldsTheLockAgain)
{
    CLock lock;
    CEvent event;
    lock.Lock();
    EXPECT_FALSE(lock.WaitEvent(event, 1));
    EXPECT_TRUE(lock.Unlock());
}

// ---------------------------------------------------------------------------------------------
// Thread.

using Thread::CThread;

struct SGate {
    CEvent started;
    CEvent release;
    std::atomic<int> runs = 0;
};

void WaitAtGate(void* userData)
{
    auto* gate = static_cast<SGate*>(userData);
    gate->started.Set();
    gate->release.Wait(0);
    ++gate->runs;
}

TEST(Thread, RunsTheCallbackOnItsUserDataAndJoinReleasesTheData)
{
    SGate gate;
    CThread thread;
    thread.Create(&WaitAtGate, &gate);
    ASSERT_TRUE(gate.started.Wait(0));

    const ref_ptr<CThread::CThreadData>& data = thread.GetThreadData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetRefCount(), 1);  // this object's reference
    EXPECT_EQ(data->GetWeakCount(), 1);  // the running thread's reference

    gate.release.Set();
    thread.Join();
    EXPECT_EQ(gate.runs, 1);
    EXPECT_FALSE(thread.GetThreadData());

    thread.Join();  // nothing left to wait for
}

bool RefuseThread(Platform::CNativeThread& /*thread*/, Platform::ThreadEntry /*entry*/, void* /*argument*/)
{
    return false;
}

TEST(Thread, ARefusedThreadThrowsAndKeepsNoData)
{
    CThread thread(&RefuseThread);
    SGate gate;
    try {
        thread.Create(&WaitAtGate, &gate);
        FAIL() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage().c_str(), "CThread::Create() : FAILED");
    }
    EXPECT_FALSE(thread.GetThreadData());
    EXPECT_EQ(gate.runs, 0);
}

std::atomic<int> g_finishedRuns = 0;

void CountRun(void* /*userData*/)
{
    ++g_finishedRuns;
}

TEST(Thread, DataReleasedWhileItsThreadRunsIsFreedByTheThread)
{
    // Each Create lets go of the previous thread's data while that thread may still run; the
    // thread and this object then race to drop the last reference.
    constexpr int kThreads = 64;
    g_finishedRuns = 0;
    CThread thread;
    for (int index = 0; index < kThreads; ++index) {
        thread.Create(&CountRun, nullptr);
    }
    thread.Join();
    while (g_finishedRuns < kThreads) {
        std::this_thread::yield();
    }
    EXPECT_EQ(g_finishedRuns, kThreads);
}

// ---------------------------------------------------------------------------------------------
// CPU information, read from a processor that the tests describe.

struct SFakeProcessor {
    bool hasCpuid = true;
    std::map<uint32_t, Platform::CpuidRegisters> leaves;
    uint64_t timeStampCounter = 0;
    uint64_t timeStampStep = 0;
    int64_t performanceCounter = 0;
    int64_t performanceFrequency = 0;
};

SFakeProcessor g_processor;

CCpuInfo::SProcessorAccess FakeAccess()
{
    return {
        [] { return g_processor.hasCpuid; },
        [](uint32_t leaf) {
            const auto found = g_processor.leaves.find(leaf);
            return found == g_processor.leaves.end() ? Platform::CpuidRegisters{} : found->second;
        },
        [] { return g_processor.timeStampCounter += g_processor.timeStampStep; },
        [] { return g_processor.performanceCounter++; },
        [] { return g_processor.performanceFrequency; },
    };
}

class CpuInfoTest : public ::testing::Test {
protected:
    void SetUp() override { g_processor = SFakeProcessor{}; }

    static void SetLeaf(uint32_t leaf, uint32_t eax, uint32_t edx) { g_processor.leaves[leaf] = {eax, 0, 0, edx}; }
};

TEST_F(CpuInfoTest, WithoutCpuidTheFlagsAndClockAreZero)
{
    g_processor.hasCpuid = false;
    SetLeaf(0, 1, 0);
    SetLeaf(1, 0, 0xFFFFFFFF);  // must not be read
    g_processor.performanceFrequency = 1000;
    g_processor.timeStampStep = 1'000'000;

    CCpuInfo info(FakeAccess());
    info.Detect();
    info.MeasureClock();
    EXPECT_EQ(info.GetFeatures(), 0u);
    EXPECT_EQ(info.GetMegahertz(), 0u);
    EXPECT_EQ(info.GetProcessorCount(), 1u);
}

TEST_F(CpuInfoTest, FeatureFlagsComeFromTheirLeavesWhenPresent)
{
    struct SCase {
        uint32_t highestLeaf;
        uint32_t highestExtendedLeaf;
        uint32_t leaf1Edx;
        uint32_t extendedLeaf1Edx;
        uint32_t expected;
    };
    const SCase cases[] = {
        {1, 0x80000001, 1u << 4, 0, CCpuInfo::FEATURE_TIME_STAMP_COUNTER},
        {1, 0x80000001, 1u << 23, 0, CCpuInfo::FEATURE_MMX},
        {1, 0x80000001, 1u << 25, 0, CCpuInfo::FEATURE_SSE},
        {1, 0x80000001, 1u << 26, 0, CCpuInfo::FEATURE_SSE2},
        {1, 0x80000001, 1u << 29, 0, CCpuInfo::FEATURE_THERMAL_MONITOR},
        {1, 0x80000001, 1u << 22, 0, CCpuInfo::FEATURE_ACPI_CLOCK_CONTROL},
        {1, 0x80000001, 0, 1u << 22, CCpuInfo::FEATURE_AMD_MMX},
        {1, 0x80000001, 0, 1u << 31, CCpuInfo::FEATURE_3DNOW},
        {1, 0x80000001, 0, 1u << 30, CCpuInfo::FEATURE_3DNOW_EXTENSIONS},
        {1, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFF, 0x6F7},
        {0, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFF, 0x34},  // leaf 1 absent
        {1, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x6C3},  // extended leaf 1 absent
    };
    for (const SCase& testCase : cases) {
        SetUp();
        SetLeaf(0, testCase.highestLeaf, 0);
        SetLeaf(0x80000000, testCase.highestExtendedLeaf, 0);
        SetLeaf(1, 0, testCase.leaf1Edx);
        SetLeaf(0x80000001, 0, testCase.extendedLeaf1Edx);
        CCpuInfo info(FakeAccess());
        info.Detect();
        EXPECT_EQ(info.GetFeatures(), testCase.expected)
            << std::hex << testCase.leaf1Edx << " " << testCase.extendedLeaf1Edx;
    }
}

TEST_F(CpuInfoTest, PowerStatesDependOnTheProcessorFamily)
{
    struct SCase {
        uint32_t leaf1Eax;
        uint32_t highestExtendedLeaf;
        uint32_t powerEdx;
        bool expected;
    };
    constexpr uint32_t kFamily15 = 0xF << 8;
    constexpr uint32_t kExtendedFamily1 = 1 << 20;
    const SCase cases[] = {
        {kFamily15 | (6 << 16), 0x80000007, 0x6, true},
        {kFamily15 | (6 << 16), 0x80000007, 0x2, false},  // both frequency and voltage control needed
        {kFamily15 | (7 << 16), 0x80000007, 0x6, false},  // extended model above 6
        {6 << 8, 0x80000007, 0x6, false},  // another family
        {kFamily15, 0x80000006, 0x6, false},  // power leaf absent
        {kFamily15 | kExtendedFamily1, 0x80000007, 0x80, true},
        {kFamily15 | kExtendedFamily1, 0x80000007, 0x6, false},
        {kExtendedFamily1, 0x80000006, 0x80, false},
    };
    for (const SCase& testCase : cases) {
        SetUp();
        SetLeaf(0, 1, 0);
        SetLeaf(0x80000000, testCase.highestExtendedLeaf, 0);
        SetLeaf(1, testCase.leaf1Eax, 0);
        SetLeaf(0x80000007, 0, testCase.powerEdx);
        CCpuInfo info(FakeAccess());
        info.Detect();
        EXPECT_EQ(info.HasFeature(CCpuInfo::FEATURE_POWER_STATES), testCase.expected)
            << std::hex << testCase.leaf1Eax << " " << testCase.powerEdx;
    }
}

TEST_F(CpuInfoTest, ClockCountsTimeStampTicksOverTenMilliseconds)
{
    SetLeaf(0, 1, 0);
    SetLeaf(1, 0, 1u << 4);
    g_processor.performanceFrequency = 1000;  // 10 ms are 10 counter ticks
    g_processor.timeStampStep = 25'000'000;  // two readings, 25 000 000 ticks apart
    CCpuInfo info(FakeAccess());
    info.Detect();
    info.MeasureClock();
    EXPECT_EQ(info.GetMegahertz(), 2500u);
    EXPECT_GE(g_processor.performanceCounter, 11);  // it spun until the target

    g_processor.performanceFrequency = 0;
    info.MeasureClock();
    EXPECT_EQ(info.GetMegahertz(), 0u);

    SetLeaf(1, 0, 0);  // no time-stamp counter
    g_processor.performanceFrequency = 1000;
    info.Detect();
    info.MeasureClock();
    EXPECT_EQ(info.GetMegahertz(), 0u);
}

TEST(CpuInfo, TheProcessRecordReadsThisProcessor)
{
    CCpuInfo& info = GetCpuInfo();
    EXPECT_EQ(&info, &GetCpuInfo());
    info.Detect();
#if defined(__x86_64__)
    // Every 64-bit x86 processor has these.
    EXPECT_TRUE(info.HasFeature(CCpuInfo::FEATURE_TIME_STAMP_COUNTER));
    EXPECT_TRUE(info.HasFeature(CCpuInfo::FEATURE_SSE2));
    info.MeasureClock();
    EXPECT_GT(info.GetMegahertz(), 0u);
#endif
}

} // namespace
} // namespace Ostrel

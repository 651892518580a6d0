#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/app/SystemReport.h"
#include "app_test_support.h"

namespace {

// Sets a fixed time zone for the length of a test.
class CTimeZone {
public:
    explicit CTimeZone(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_hadPrevious = previous != nullptr;
        if (m_hadPrevious) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CTimeZone()
    {
        if (m_hadPrevious) {
            setenv("TZ", m_previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    CTimeZone(const CTimeZone&) = delete;
    CTimeZone& operator=(const CTimeZone&) = delete;

private:
    bool m_hadPrevious = false;
    std::string m_previous;
};

// 2026-01-05 10:07:09 UTC.
constexpr std::time_t kMoment = 1767607629;

TEST(SystemReport, LocalDateTimeWithOffset)
{
    struct SCase {
        const char* zone;
        const char* expected;
    };
    const SCase cases[] = {
        {"UTC0", "2026-01-05 10:07:09 GMT+0:00"},
        {"CET-1", "2026-01-05 11:07:09 GMT+1:00"},
        {"EST5", "2026-01-05 05:07:09 GMT-5:00"},
        {"IST-5:30", "2026-01-05 15:37:09 GMT+5:30"},
    };
    for (const SCase& test : cases) {
        CTimeZone zone(test.zone);
        EXPECT_EQ(std::string(Ostrel::FormatLocalDateTime(kMoment).c_str()), test.expected) << test.zone;
    }
}

TEST(SystemReport, BuildStamp)
{
    EXPECT_STREQ(Ostrel::FormatBuildStamp("Jan  5 2026", "10:07:09").c_str(), "Jan  5 2026, 10:07:09");
}

TEST(SystemReport, SectionsAndLines)
{
    OstrelTest::CScratchFolder folder;
    CTimeZone zone("CET-1");
    std::string text;
    {
        OstrelTest::CLogCapture log(folder);
        Ostrel::Platform::SSystemInfo info;
        info.versionMajor = 6;
        info.versionMinor = 1;
        info.buildNumber = 42;
        info.processorCount = 4;
        info.processorType = 8664;
        info.processorArchitecture = 9;
        info.processorLevel = 6;
        info.processorRevision = 0x9E0A;
        info.totalPhysical = uint64_t{8} << 30;
        info.availablePhysical = uint64_t{3} << 30;
        info.memoryLoad = 62;
        Ostrel::WriteSystemReport("Brindlemoor", "Jan  5 2026, 10:07:09", kMoment, info);
        text = log.Text();
    }
    for (const char* line :
         {"[Application]", "Name : Brindlemoor", "Builded: Jan  5 2026, 10:07:09",
          "Date/Time: 2026-01-05 11:07:09 GMT+1:00", "[Operation System]", "Version : 6.1", "Build Number : 42",
          "Platform : 0", "[System Info]", "Number of Processors : 4", "Processor Type : 8664",
          "Processor Architecture : 9", "Processor Level : 6", "Processor Revision : 40458", "[Memory]",
          "Total Physically : 8192 MB", "Avail Physically : 3072 MB", "Memory Load : 62%"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST(SystemReport, CpuInfoAndKernelRelease)
{
    Ostrel::Platform::SSystemInfo info;
    Ostrel::Platform::ParseCpuInfo("processor\t: 0\nvendor_id\t: X\ncpu family\t: 6\nmodel\t\t: 158\n"
                                   "model name\t: Y\nstepping\t: 10\n\nprocessor\t: 1\ncpu family\t: 9\n",
                                   info);
    EXPECT_EQ(info.processorLevel, 6);
    EXPECT_EQ(info.processorRevision, (158 << 8) | 10);
    Ostrel::Platform::ParseKernelRelease("6.1.0-13-amd64", info);
    EXPECT_EQ(info.versionMajor, 6);
    EXPECT_EQ(info.versionMinor, 1);
    EXPECT_EQ(info.buildNumber, 0);
    Ostrel::Platform::ParseKernelRelease("garbage", info);
    EXPECT_EQ(info.versionMajor, 0);
}

TEST(SystemReport, ReadsThisMachine)
{
    const Ostrel::Platform::SSystemInfo info = Ostrel::Platform::ReadSystemInfo();
    EXPECT_GE(info.processorCount, 1);
    EXPECT_GT(info.totalPhysical, 0u);
    EXPECT_LE(info.availablePhysical, info.totalPhysical);
    EXPECT_GE(info.memoryLoad, 0);
    EXPECT_LE(info.memoryLoad, 100);
}

} // namespace

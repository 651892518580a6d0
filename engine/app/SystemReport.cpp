/*
 * Turns a time, a build date and a filled-in system description into text, and writes them to the
 * log as four titled sections. The report routine formats the time itself but takes the build
 * stamp as a finished string, so the caller has to format that one first. Nothing is kept between
 * calls.
 */
#include "engine/app/SystemReport.h"

#include <cstdlib>

#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

// Shifting right by 20 divides by 1,048,576 and drops the remainder, so 1,572,864 bytes are
// reported as 1 MB. The narrowed result matches the %u in the log formats.
unsigned Megabytes(uint64_t bytes)
{
    return static_cast<unsigned>(bytes >> 20);
}

} // namespace

CString FormatLocalDateTime(std::time_t now)
{
    std::tm local{};
    // The result goes into the caller's own struct, so the buffer that localtime shares between
    // calls is not touched.
    localtime_r(&now, &local);
    // The local offset from UTC, daylight saving included.
    const long offsetMinutes = static_cast<long>(local.tm_gmtoff) / 60;
    // The sign is taken off before the split into hours and minutes, since both quotient and
    // remainder of a negative number would carry a minus. An offset of -210 minutes gives '-' and
    // 210, hence "GMT-3:30".
    const char sign = offsetMinutes < 0 ? '-' : '+';
    const long magnitude = std::labs(offsetMinutes);
    return FormatString("%d-%02d-%02d %02d:%02d:%02d GMT%c%d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign,
                        static_cast<int>(magnitude / 60), static_cast<int>(magnitude % 60));
}

CString FormatBuildStamp(const char* date, const char* time)
{
    return FormatString("%s, %s", date, time);
}

void WriteSystemReport(const CString& applicationName, const CString& buildStamp, std::time_t now,
                       const Platform::SSystemInfo& info)
{
    {
        // The braces end each section object before the next one is constructed, so sections
        // follow each other and do not nest.
        CLogSection section("Application", 0);
        LogError("Name : %s", applicationName.c_str());
        LogError("Builded: %s", buildStamp.c_str());
        LogError("Date/Time: %s", FormatLocalDateTime(now).c_str());
    }
    {
        CLogSection section("Operation System", 1);
        LogMessage("Version : %d.%d", info.versionMajor, info.versionMinor);
        LogMessage("Build Number : %d", info.buildNumber);
        LogMessage("Platform : %d", info.platform);
    }
    {
        CLogSection section("System Info", 1);
        LogMessage("Number of Processors : %d", info.processorCount);
        LogMessage("Processor Type : %d", info.processorType);
        LogMessage("Processor Architecture : %d", info.processorArchitecture);
        LogMessage("Processor Level : %d", info.processorLevel);
        LogMessage("Processor Revision : %d", info.processorRevision);
    }
    {
        CLogSection section("Memory", 1);
        LogMessage("Total Physically : %u MB", Megabytes(info.totalPhysical));
        LogMessage("Avail Physically : %u MB", Megabytes(info.availablePhysical));
        LogMessage("Memory Load : %d%%", info.memoryLoad);
        LogMessage("Total Page File : %u MB", Megabytes(info.totalPageFile));
        LogMessage("Avail Page File : %u MB", Megabytes(info.availablePageFile));
        LogMessage("Total Virtual : %u MB", Megabytes(info.totalVirtual));
        LogMessage("Avail Virtual : %u MB", Megabytes(info.availableVirtual));
    }
}

} // namespace Ostrel

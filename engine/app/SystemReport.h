#pragma once

#include <cstdint>
#include <ctime>

#include "engine/foundation/String.h"
#include "platform/SystemInfo.h"

// The texts of the system report that the application writes at start-up.
namespace Ostrel {

// The local time of `now` as "yyyy-mm-dd hh:mm:ss GMT±h:mm", with the local offset from UTC in
// whole minutes.
CString FormatLocalDateTime(std::time_t now);
// The compiler's build date ("Mmm dd yyyy") and time ("hh:mm:ss") as "Mmm dd yyyy, hh:mm:ss".
CString FormatBuildStamp(const char* date, const char* time);

// Writes the sections "Application", "Operation System", "System Info" and "Memory".
void WriteSystemReport(const CString& applicationName, const CString& buildStamp, std::time_t now,
                       const Platform::SSystemInfo& info);

} // namespace Ostrel

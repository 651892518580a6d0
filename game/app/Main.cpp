#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// The log sits beside the program until the application frame takes over choosing its folder.
std::string LogPathBesideProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return "brindlemoor2.log";
    }
    path[length] = '\0';
    return std::string(path) + ".log";
}

} // namespace

int main()
{
    try {
        const std::string logPath = LogPathBesideProgram();
        Ostrel::CLog* log = Ostrel::CLog::GetInstance();
        if (log == nullptr || !log->Open(logPath.c_str(), false, false)) {
            std::fprintf(stderr, "Cannot open the log file '%s'\n", logPath.c_str());
            return 1;
        }
        Ostrel::LogMessage("Brindlemoor 2 started");
        Ostrel::LogMessage("Brindlemoor 2 finished");
        log->Close();
        return 0;
    } catch (const Ostrel::CException& exception) {
        std::fprintf(stderr, "Fatal Error: %s\n", exception.What());
        return 1;
    }
}

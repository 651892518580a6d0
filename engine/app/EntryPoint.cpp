#include "engine/app/EntryPoint.h"

namespace Ostrel {

namespace {

CString JoinArguments(int argc, const char* const* argv)
{
    CString commandLine;
    for (int index = 1; index < argc; ++index) {
        if (argv[index] == nullptr) {
            break;
        }
        if (index > 1) {
            commandLine += ' ';
        }
        commandLine += argv[index];
    }
    return commandLine;
}

} // namespace

int RunApplication(CApplication& application, int argc, const char* const* argv)
{
    application.OnFirstRun();
    application.SetCommandLine(JoinArguments(argc, argv));
    if (application.CheckSingleInstance()) {
        application.ReportAlreadyRunning();
        return 0;
    }
    application.Run();
    return 0;
}

} // namespace Ostrel

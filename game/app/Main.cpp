#include <cstdio>
#include <memory>

#include "engine/app/EntryPoint.h"
#include "engine/foundation/Exception.h"
#include "game/app/KXGameApplication.h"
#include "platform/AppFolders.h"
#include "platform/LeakCheck.h"

int main(int argc, char** argv)
{
    // The settings file and the data are installed beside the program.
    if (!Ostrel::Platform::ChangeToProgramFolder()) {
        std::fprintf(stderr, "WARNING: cannot change to the program's folder; using the current folder\n");
    }
    try {
        int result = 0;
        {
            const std::unique_ptr<CKXGameApplication> application = CKXGameApplication::Create();
            result = Ostrel::RunApplication(*application, argc, argv);
        }
        Ostrel::Platform::CheckLeaksBeforeExit();
        return result;
    } catch (const Ostrel::CException& exception) {
        std::fprintf(stderr, "Fatal Error: %s\n", exception.What());
        return 1;
    }
}

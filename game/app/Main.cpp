#include <cstdio>
#include <memory>

#include "engine/app/EntryPoint.h"
#include "engine/app/StdApplication.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/SceneGeneratedClass.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "platform/AppFolders.h"

namespace {

// The game's application settings on the engine's standard application, until the game's own
// application class with its screens takes over.
class CBrindlemoorApplication final : public Ostrel::CStdApplication {
public:
    CBrindlemoorApplication()
    {
        SetApplicationName("Brindlemoor 2");
        SetMakerName("Tolvenna");
        AddDisplayMode(1024, 768);
        AddDisplayMode(1360, 768);
        AddDisplayMode(1366, 800);
        AddDisplayMode(1280, 800);
        AddDisplayMode(1280, 768);
        SetMinimumCanvas(1024, 765);
        SetMaximumCanvas(1366, 800);
        SetWindowSize(1024, 768);
        SetUpdateRate(10);
        SetUsePerMachineFolder(true);
        SetVerticalSync(true);
        SetKeepAspect(false);
        SetMouseOption(false);
        SetDebug(false);
        SetPackFile(true);
        Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(true);
        // Only errors and warnings unless Settings.xml gives `loglevel`.
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(0);
        }
    }

    // The game's generated scene classes after the engine's types, before any layout loads.
    std::vector<Ostrel::StartupRegistrationList> GetStartupRegistrations() const override
    {
        std::vector<Ostrel::StartupRegistrationList> lists = CStdApplication::GetStartupRegistrations();
        lists.push_back(__SceneGeneratedCode::GetGeneratedSceneClassRegistrations());
        return lists;
    }

    Ostrel::CString GetProfileFileName() const override { return "profiles.cfg"; }
    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }
    Ostrel::CString GetDataFolderName() const override { return "data"; }
    Ostrel::CString GetPackFileName() const override { return "data.dat"; }

    void OnGameInit() override { Ostrel::LogError("WARNING: The game's start: not built yet; skipped"); }
};

} // namespace

int main(int argc, char** argv)
{
    // The settings file and the data are installed beside the program.
    if (!Ostrel::Platform::ChangeToProgramFolder()) {
        std::fprintf(stderr, "WARNING: cannot change to the program's folder; using the current folder\n");
    }
    try {
        auto application = std::make_unique<CBrindlemoorApplication>();
        return Ostrel::RunApplication(*application, argc, argv);
    } catch (const Ostrel::CException& exception) {
        std::fprintf(stderr, "Fatal Error: %s\n", exception.What());
        return 1;
    }
}

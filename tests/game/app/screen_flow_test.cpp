// The program's own application on a data folder of its own, under SDL's offscreen video and dummy
// audio, with recording parts in the screen slots and the real loading screen: splash, loading,
// main menu, game, main menu and quit, every change behind the fades; and the loading dialog's
// damaged layouts, which end the program with the controls' own message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "game/app/KXGameApplication.h"
#include "game/app/PartLoading.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The program's application; it notes the loading screen's veil after every loading loop and
// gives up after a minute of updates, should the screens never ask to quit.
class CFlowGame final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 60.0) {
            RequestQuit();
        }
    }
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        ScreenTest::CallLog().push_back("loading");
        CKXGameApplication::EnumLoadingTasks(loaders);
    }
};

// Runs the program in a child process on the folder; the call log goes to "calls.txt".
int RunProgram(const OstrelTest::CScratchFolder& folder)
{
    return OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestPerInstance = {SCREEN_STATE_NEW_GAME, SCREEN_STATE_QUIT};
        ScreenTest::Scripts()[PART_SLOT_GAME].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_GAME].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_GAME].loaderItems = 3;
        const std::unique_ptr<CFlowGame> application = CKXGameApplication::Create<CFlowGame>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream calls(folder / "calls.txt");
        for (const std::string& call : ScreenTest::CallLog()) {
            calls << call << "\n";
        }
        return code;
    });
}

std::vector<std::string> ReadCalls(const fs::path& path)
{
    std::vector<std::string> calls;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Drawing and resizing are the frame tests' business.
        if (line.find("Render") == std::string::npos && line.find("Resize") == std::string::npos) {
            calls.push_back(line);
        }
    }
    return calls;
}

std::string LogOf(const OstrelTest::CScratchFolder& folder)
{
    const fs::path path = ScreenTest::FindFile(folder / "home", "*.log");
    return path.empty() ? "(no log)" : OstrelTest::ReadText(path);
}

TEST(ScreenFlowTest, SplashMainMenuGameMainMenuAndQuitBehindFadesAndLoadingScreens)
{
    const OstrelTest::CScratchFolder folder;
    const DemoData::SLayoutFile loading = ScreenTest::MakeLoadingLayout();
    ScreenTest::WriteDataFolder(folder, &loading);
    const int exitCode = RunProgram(folder);
    const std::string log = LogOf(folder);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't"), std::string::npos) << log;

    const std::vector<std::string> expected = {
        // Start: splash, interior, help and main menu declared, one loading loop, the splash runs.
        "1:New", "1:CreateData", "0:New", "0:CreateData", "7:New", "7:CreateData", "2:New", "2:CreateData",
        "loading", "1:AddDelayedLoaders", "0:AddDelayedLoaders", "7:AddDelayedLoaders", "2:AddDelayedLoaders",
        "1:Activate", "1:Active",
        // The splash asks for the main menu, whose parts are there already.
        "1:Deactivate", "1:Inactive", "1:Delete", "0:Activate", "0:Active", "7:Activate", "7:Active",
        "2:Activate", "2:Active",
        // New game: the menu goes, interior and help come back new, the game loads its level.
        "2:Deactivate", "2:Inactive", "2:Delete", "0:Deactivate", "0:Inactive", "0:Delete", "0:New",
        "0:CreateData", "0:Activate", "0:Active", "7:Deactivate", "7:Inactive", "7:Delete", "7:New",
        "7:CreateData", "7:Activate", "7:Active", "3:New", "3:CreateData", "loading", "0:AddDelayedLoaders",
        "7:AddDelayedLoaders", "3:AddDelayedLoaders", "3:LoadItem0", "3:LoadItem1", "3:LoadItem2",
        "3:Activate", "3:Active", "3:StartNewGame",
        // Back to the main menu: game and interior go, the menu loads anew.
        "3:Deactivate", "3:Inactive", "3:Delete", "0:Deactivate", "0:Inactive", "0:Delete", "0:New",
        "0:CreateData", "2:New", "2:CreateData", "loading", "0:AddDelayedLoaders", "2:AddDelayedLoaders",
        "0:Activate", "0:Active", "7:Activate", "2:Activate", "2:Active",
        // Quit, then the shutdown releases what is left.
        "2:Deactivate", "2:Inactive", "2:Delete", "0:Deactivate", "0:Inactive", "0:Delete", "7:Deactivate",
        "7:Inactive", "7:Delete"};
    EXPECT_EQ(ReadCalls(folder / "calls.txt"), expected) << log;
}

// A loading dialog that lacks a child, or has a child 1001 of another class, ends the program at
// the loading screen's first use with the controls' message.
TEST(ScreenFlowTest, ADamagedLoadingDialogEndsTheProgramWithTheControlsMessage)
{
    const struct {
        int omitId;
        const char* progressClass;
        const char* message;
    } cases[] = {
        {1010, "CMenuProgressBar",
         "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1010'"},
        {1002, "CMenuProgressBar",
         "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1002'"},
        {1001, "CMenuProgressBar",
         "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1001'"},
        {0, "Ostrel::Controls::CStatic",
         "Controls::CBaseControl::GetChild(...) : FAILED : Child with id '1001' is not a 'CMenuProgressBar'"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.message);
        const OstrelTest::CScratchFolder folder;
        const DemoData::SLayoutFile loading = ScreenTest::MakeLoadingLayout(entry.omitId, entry.progressClass);
        ScreenTest::WriteDataFolder(folder, &loading);
        const int exitCode = RunProgram(folder);
        const std::string log = LogOf(folder);
        EXPECT_EQ(exitCode, 1) << log;
        EXPECT_NE(log.find(entry.message), std::string::npos) << log;
    }
}

} // namespace

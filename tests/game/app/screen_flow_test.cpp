// The program's own application on a data folder of its own, under SDL's offscreen video and dummy
// audio, with recording parts in the screen slots and the real loading screen: splash, loading,
// main menu, game, main menu and quit, every change behind the fades; and the loading dialog's
// damaged layouts, which end the program with the controls' own message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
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

// What the running program shows of itself, one line each, for the parent to check.
std::vector<std::string>& Probes()
{
    static std::vector<std::string> probes;
    return probes;
}

// The program's application. It notes every loading frame's progress and veil, the tip of each
// loading screen, the backdrop of a 1280 x 800 window and whether the parts got the application's
// (time, step) as (step, time); and it gives up after a minute, should the screens never quit.
class CFlowGame final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        ScreenTest::LastPartUpdate().ran = false;
        CKXGameApplication::Update(time, step);
        const ScreenTest::SPartUpdate& part = ScreenTest::LastPartUpdate();
        if (part.ran && time != step) {
            ++m_orderChecks;
            if (part.step != static_cast<float>(step) || part.time != static_cast<float>(time)) {
                ++m_orderMismatches;
            }
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        ScreenTest::CallLog().push_back("loading");
        Probes().push_back("loop");
        CKXGameApplication::EnumLoadingTasks(loaders);
    }
    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override
    {
        CPartLoading* loading = GetLoadingPart();
        const float veil = loading->GetFadeAlpha();
        CKXGameApplication::SetLoadingProgress(fraction, outsideLoadingLoop);
        Probes().push_back("frame " + std::to_string(fraction) + " " + std::to_string(veil));
        if (!m_backdropProbed) {
            m_backdropProbed = true;
            Probes().push_back("tip " + std::string(loading->GetDialog()->GetChildByID(1002)->GetText().c_str()));
            loading->OnResize(1280, 800);
            const Ostrel::Controls::CRect rect = loading->GetDialog()->GetChildByID(1010)->GetWindowRect();
            Probes().push_back("backdrop " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                               std::to_string(rect.right) + " " + std::to_string(rect.bottom));
            loading->OnResize(ScreenWidth, ScreenHeight);
        }
    }
    void OnGameShutdown() override
    {
        Probes().push_back("order " + std::to_string(m_orderChecks) + " " + std::to_string(m_orderMismatches));
        CKXGameApplication::OnGameShutdown();
    }

private:
    int m_orderChecks = 0;
    int m_orderMismatches = 0;
    bool m_backdropProbed = false;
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
        std::ofstream probes(folder / "probes.txt");
        for (const std::string& probe : Probes()) {
            probes << probe << "\n";
        }
        return code;
    });
}

using ScreenTest::ReadLines;
using ScreenTest::ReadCalls;
using ScreenTest::LogOf;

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

    const std::vector<std::string> probes = ReadLines(folder / "probes.txt");
    ASSERT_FALSE(probes.empty()) << log;
    // The first loading screen shows the tip of the fresh store's counter 0 (the locale's TIP_0).
    EXPECT_EQ(probes[0], "loop");
    EXPECT_EQ(probes[2].rfind("tip ", 0), 0u);
    EXPECT_GT(probes[2].size(), 4u);
    EXPECT_EQ(probes[3], "backdrop -128 -17 1152 783");
    int orderChecks = 0;
    int orderMismatches = -1;
    ASSERT_EQ(std::sscanf(probes.back().c_str(), "order %d %d", &orderChecks, &orderMismatches), 2);
    EXPECT_GT(orderChecks, 0);
    EXPECT_EQ(orderMismatches, 0);

    // The last loading loop had nothing of its own to load: 30 fader items, 31 frames, from black to
    // the screen and back to black.
    const auto lastLoop = std::find(probes.rbegin(), probes.rend(), "loop").base();
    std::vector<std::string> frames(lastLoop, probes.end() - 1);
    ASSERT_EQ(frames.size(), 31u);
    for (int index = 0; index <= 30; ++index) {
        SCOPED_TRACE(index);
        // Frame i shows the veil that item i - 1 left; frame 0 the black the loop starts with.
        float veil = 1.0f;
        if (index >= 1 && index <= 15) {
            veil = 1.0f - static_cast<float>(index - 1) / 14.0f;
        } else if (index > 15) {
            veil = static_cast<float>(index - 16) / 14.0f;
        }
        EXPECT_EQ(frames[static_cast<size_t>(index)],
                  "frame " + std::to_string(static_cast<float>(index) / 30.0f) + " " + std::to_string(veil));
    }

    // Every loading screen advanced the stored tip counter.
    const fs::path store = ScreenTest::FindFile(folder / "home", "profiles.cfg");
    ScreenTest::CStoredProfiles profiles;
    const Ostrel::ref_ptr<CKXConfigFile> config(new CKXConfigFile());
    config->AttachProfiles(&profiles);
    ASSERT_TRUE(config->Load(store.c_str())) << log;
    config->AttachProfiles(nullptr);
    EXPECT_EQ(config->GetTipCounter(), 3);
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

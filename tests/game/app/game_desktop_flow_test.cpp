// The program's own application on a data folder of its own, under SDL's offscreen video and dummy
// audio, with the real game screen and its desktop in slot 3 and the real loading screen: the main
// menu starts a new game, the "4" key (through the application's keyboard) opens the pause menu,
// QUIT_TO_MAIN_MENU goes back to the main menu behind the fade, and the main menu quits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/app/InputDrivers.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/GameMenusLayouts.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/world/level/RecordingLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The keyboard as the test holds it.
uint8_t g_keys[256] = {};

class CScriptedKeyboard final : public Ostrel::Input::CKeyboardDriver {
public:
    bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
    void Shutdown() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool Poll(uint8_t (&keys)[256]) override
    {
        std::copy(std::begin(g_keys), std::end(g_keys), std::begin(keys));
        return true;
    }
    void OnKeyDown(int32_t /*code*/) override {}
    void OnKeyUp(int32_t /*code*/) override {}
};

// The program's application, playing the player: in the game it presses "4" once the desktop is
// in the game mode, asks for the main menu once the pause menu is open, and notes what it saw.
class CPlayingGame final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        if (!m_keyboardInstalled) {
            GetInput().GetKeyboard().SetDriver(std::make_unique<CScriptedKeyboard>());
            m_keyboardInstalled = true;
        }
        CKXGameApplication::Update(time, step);
        Play();
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    void Note(const std::string& what)
    {
        if (ScreenTest::CallLog().empty() || ScreenTest::CallLog().back() != what) {
            ScreenTest::CallLog().push_back(what);
        }
    }

    void Play()
    {
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        g_keys[CKXGameDesktop::PAUSE_KEY] = 0;
        if (desktop == nullptr || !game->IsActive()) {
            return;
        }
        const std::vector<int32_t>& stack = desktop->GetMenuStates();
        if (!m_unboundChecked) {
            // A desktop nobody bound to an engine must not drive the running program's one.
            const Ostrel::ref_ptr<CKXGameDesktop> unbound(new CKXGameDesktop());
            Note(unbound->GetEngine() == nullptr ? "unbound desktop without engine" : "unbound desktop on the engine");
            m_unboundChecked = true;
        }
        if (stack == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} && !m_pressed) {
            Note("game mode");
            if (++m_gameModeFrames == 3) {
                g_keys[CKXGameDesktop::PAUSE_KEY] = 1;
                m_pressed = true;
            }
        } else if (desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) && !m_quitAsked) {
            Note(std::string("pause menu") + (desktop->GetPauseDlg()->HasStyle(Ostrel::Controls::StyleVisible)
                                                  ? " shown"
                                                  : " hidden") +
                 (game->GetLevel()->IsPaused() ? ", level paused" : ""));
            desktop->SetMenuState(QUIT_TO_MAIN_MENU, true);
            m_quitAsked = true;
            Note("quit to main menu, fade to " + std::to_string(engine->GetFadeTarget()));
        }
    }

    bool m_keyboardInstalled = false;
    bool m_unboundChecked = false;
    int m_gameModeFrames = 0;
    bool m_pressed = false;
    bool m_quitAsked = false;
};

// The game screen on a level that records what the screen asks of it.
class CRecordingLevelGamePart final : public CKXGamePart {
public:
    using CKXGamePart::CKXGamePart;

    static LevelDouble::SLevelRecord& LevelRecord()
    {
        static LevelDouble::SLevelRecord record;
        return record;
    }

protected:
    std::unique_ptr<CKXLevel> MakeLevel(KXData::CKXData* data, SRenderOffset* renderOffset) override
    {
        return std::make_unique<LevelDouble::CRecordingLevel>(LevelRecord(), GetEngine(), data, renderOffset);
    }
};

Ostrel::ref_ptr<CKXPart> MakeRecordingLevelGamePart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CRecordingLevelGamePart(engine));
}

// Recording parts but for the game screen and the loading screen.
const PartFactoryTable& Factories()
{
    static const PartFactoryTable table = {
        &ScreenTest::MakeRecordingPart<0>, &ScreenTest::MakeRecordingPart<1>, &ScreenTest::MakeRecordingPart<2>,
        &MakeRecordingLevelGamePart, GetProgramPartFactories()[PART_SLOT_LOADING], &ScreenTest::MakeRecordingPart<5>,
        &ScreenTest::MakeRecordingPart<6>, &ScreenTest::MakeRecordingPart<7>,
    };
    return table;
}

int RunProgram(const OstrelTest::CScratchFolder& folder)
{
    return OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(Factories());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestPerInstance = {SCREEN_STATE_NEW_GAME, SCREEN_STATE_QUIT};
        const std::unique_ptr<CPlayingGame> application = CKXGameApplication::Create<CPlayingGame>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream calls(folder / "calls.txt");
        for (const std::string& call : ScreenTest::CallLog()) {
            calls << call << "\n";
        }
        for (const std::string& call : CRecordingLevelGamePart::LevelRecord().calls) {
            calls << "level " << call << "\n";
        }
        return code;
    });
}

// The game desktop's layouts of the test's own (its dialogs in plain classes); the game screen's
// other files are the demo data set's. A linked layout is unlinked before its own is written:
// writing through the link would change the data set.
void WriteGameData(const fs::path& data)
{
    for (const DemoData::SLayoutFile& layout :
         {GameMenusTest::GameMenus("", 0, "CMenuDialog", "CMenuDialog"), GameMenusTest::CommonMenus()}) {
        fs::remove(data / layout.name);
        OstrelTest::WriteBytes(data / layout.name, DemoData::WritePlaceFile(layout, {}));
    }
}

TEST(GameDesktopFlowTest, NewGamePauseWithTheFourKeyThenQuitToTheMainMenuAndQuit)
{
    const OstrelTest::CScratchFolder folder;
    const DemoData::SLayoutFile loading = ScreenTest::MakeLoadingLayout();
    ScreenTest::WriteDataFolder(folder, &loading);
    WriteGameData(folder / "data");
    const int exitCode = RunProgram(folder);
    const fs::path logPath = ScreenTest::FindFile(folder / "home", "*.log");
    const std::string log = logPath.empty() ? "(no log)" : OstrelTest::ReadText(logPath);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;

    std::vector<std::string> screens;
    std::vector<std::string> level;
    std::ifstream file(folder / "calls.txt");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("level ", 0) == 0) {
            level.push_back(line.substr(6));
        } else if ((line.rfind("2:", 0) == 0 || line.find(':') == std::string::npos) &&
                   line.find("Render") == std::string::npos && line.find("Resize") == std::string::npos) {
            screens.push_back(line);
        }
    }
    const std::vector<std::string> expectedScreens = {
        "2:New", "2:CreateData", "2:AddDelayedLoaders", "2:Activate", "2:Active", "2:Deactivate", "2:Inactive",
        "2:Delete", "unbound desktop without engine", "game mode", "pause menu shown, level paused",
        "quit to main menu, fade to 4", "2:New", "2:CreateData", "2:AddDelayedLoaders", "2:Activate", "2:Active",
        "2:Deactivate", "2:Inactive", "2:Delete"};
    EXPECT_EQ(screens, expectedScreens) << ::testing::PrintToString(screens) << log;
    // The loader built the level and ran its three load steps behind the loading screen; leaving
    // the game saved the running game.
    const std::vector<std::string> expectedLevel = {"Load 0", "Load 1", "Load 2", "StartNewGame", "SaveGame",
                                                    "~CKXLevel"};
    EXPECT_EQ(level, expectedLevel) << log;
}

} // namespace

// The program's own application and screen engine on a data folder of its own, under SDL's
// offscreen video and dummy audio, with the real splash, main menu and help: a key skips each
// splash picture, the menu opens help, help closes back to the menu, and the menu's quit button
// ends the program. A data folder without the splash's layout ends it with the loader's message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/Reflection.h"
#include "game/app/BrandSplashPart.h"
#include "game/app/HelpPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/MenuTestData.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::StyleVisible;

// The program with a player who presses a key now and then during the splash, opens help from
// the menu, closes it and quits; it notes what it saw, once per change.
class CMenuFlowPlayer final : public CKXGameApplication {
public:
    std::vector<Ostrel::StartupRegistrationList> GetStartupRegistrations() const override
    {
        std::vector<Ostrel::StartupRegistrationList> lists = CKXGameApplication::GetStartupRegistrations();
        lists.push_back(MenuTest::GetTestRegistrations());
        return lists;
    }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 60.0) {
            Note("timeout");
            RequestQuit();
            return;
        }
        CKXEngine* engine = GetEngine();
        if (engine == nullptr) {
            return;
        }
        if (notes.empty()) {
            // The desktop class comes from the program's start-up lists, as layouts may name it.
            const Ostrel::Reflection::CTypeInfo* type =
                Ostrel::Reflection::CReflection::Instance()->FindType("CKXMainMenuDesktop");
            Note(type != nullptr && dynamic_cast<CKXMainMenuDesktop*>(
                                        Ostrel::Controls::CreateControlInstance(*type).get()) != nullptr
                     ? "registered"
                     : "not registered");
        }
        if (m_keyDown) {
            GetInput().OnKeyUp(57);
            m_keyDown = false;
        }
        CKXPart* splash = engine->GetPart(PART_SLOT_BRAND_SPLASH);
        if (splash != nullptr && splash->IsActive() && engine->GetState() == SCREEN_STATE_BRAND_SPLASH) {
            Note("splash");
            if (time - m_lastPress > 0.7) {
                GetInput().OnKeyDown(57);
                m_keyDown = true;
                m_lastPress = time;
            }
            return;
        }
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr || engine->IsFadeActive() || engine->GetState() != SCREEN_STATE_MAIN_MENU) {
            return;
        }
        CKXPart* help = engine->GetPart(PART_SLOT_HELP);
        if (!m_helpSeen && menu->IsActive() && menu->GetFrameCounter() > 10 &&
            desktop->GetMenuStates() == std::vector<int32_t>{1}) {
            Note("menu");
            Click(*desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_HELP));
        } else if (!m_helpSeen && help != nullptr && help->IsActive() && !menu->IsActive()) {
            m_helpSeen = true;
            CBaseControl* hosted = desktop->FindChildByID(CKXMainMenuDesktop::ID_HELP_DESKTOP);
            CBaseControl* dialog = hosted != nullptr ? hosted->FindChildByID(CKXHelpPart::DIALOG_ID) : nullptr;
            Note(hosted == help->GetDesktop().get() && hosted->IsVisibleInTree() && dialog != nullptr &&
                         dialog->IsVisibleInTree() && dynamic_cast<MenuTest::CTestHelpDlg*>(dialog) != nullptr
                     ? "help shown"
                     : "help missing");
            // Leaving help: its desktop hides, which removes the help state.
            hosted->Hide();
            // The inactive help part hides its desktop only, never the menu's desktop above it.
            Note(menu->IsActive() && !help->IsActive() && desktop->GetMenuStates() == std::vector<int32_t>{1} &&
                         desktop->GetMainMenuDialog()->IsVisibleInTree() && !hosted->HasStyle(StyleVisible) &&
                         desktop->IsVisibleInTree()
                     ? "back in menu"
                     : "not back");
        } else if (m_helpSeen && menu->IsActive()) {
            if (!m_reactivated) {
                // A second activation replaces the help desktop: the first leaves the control tree.
                m_reactivated = true;
                const Ostrel::ref_ptr<CBaseControl> first = help->GetDesktop();
                help->Activate();
                const Ostrel::ref_ptr<CBaseControl> second = help->GetDesktop();
                Note(first != second && first->GetParent() == nullptr &&
                             desktop->FindChildByID(CKXMainMenuDesktop::ID_HELP_DESKTOP) == nullptr &&
                             second->GetParent().get() == engine->GetDesktop().get()
                         ? "help replaced"
                         : "help left behind");
            }
            Note("quit");
            Click(*desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_QUIT));
        }
    }

    void Note(const std::string& what)
    {
        if (notes.empty() || notes.back() != what) {
            notes.push_back(what);
        }
    }

    std::vector<std::string> notes;

private:
    static void Click(CBaseControl& control)
    {
        if (auto* button = dynamic_cast<Ostrel::Controls::CButton*>(&control)) {
            button->Click();
        }
    }

    bool m_keyDown = false;
    bool m_helpSeen = false;
    bool m_reactivated = false;
    double m_lastPress = -1.0;
};

// The demo data set with the menu's layouts of the test's classes and a loading layout of classes the
// program registers; `withBrand` false leaves the
// splash's layout out.
void WriteFolder(const OstrelTest::CScratchFolder& folder, bool withBrand)
{
    const DemoData::SLayoutFile loading = ScreenTest::MakeLoadingLayout();
    ScreenTest::WriteDataFolder(folder, &loading);
    const fs::path data = folder / "data";
    if (!withBrand) {
        fs::remove(data / "place/brand.place");
    }
    for (const DemoData::SLayoutFile& layout :
         {MenuTest::MakeMainMenuLayout(), MenuTest::MakeCommonMenuLayout(), MenuTest::MakeHelpLayout()}) {
        fs::remove(data / layout.name);
        OstrelTest::WriteBytes(data / layout.name, DemoData::WritePlaceFile(layout, {}));
    }
}

int RunProgram(const OstrelTest::CScratchFolder& folder)
{
    return OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CMenuFlowPlayer> application = CKXGameApplication::Create<CMenuFlowPlayer>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream notes(folder / "notes.txt");
        for (const std::string& note : application->notes) {
            notes << note << "\n";
        }
        return code;
    });
}

using ScreenTest::ReadLines;

std::string ReadLog(const OstrelTest::CScratchFolder& folder)
{
    const fs::path path = ScreenTest::FindFile(folder / "home", "*.log");
    return path.empty() ? "(no log)" : OstrelTest::ReadText(path);
}

TEST(MenuFlowTest, SplashMainMenuHelpAndQuitOnTheRealEngine)
{
    const OstrelTest::CScratchFolder folder;
    WriteFolder(folder, true);
    const int exitCode = RunProgram(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_EQ(ReadLines(folder / "notes.txt"),
              (std::vector<std::string>{"registered", "splash", "menu", "help shown", "back in menu", "help replaced",
                                        "quit"}))
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    // The test's menu layout has no scene, so the menu's generated class is refused once and the
    // background runs through the scene itself; nothing else warns.
    const std::string fallback = "WARNING: Generated class for 'place/MainMenuDlg.place' does not match its scene";
    const size_t warning = log.find("WARNING");
    EXPECT_EQ(warning, log.find(fallback)) << log;
    EXPECT_EQ(log.find("WARNING", warning + 1), std::string::npos) << log;
}

TEST(MenuFlowTest, WithoutTheSplashLayoutTheProgramEndsWithTheLoadersMessage)
{
    const OstrelTest::CScratchFolder folder;
    WriteFolder(folder, false);
    const int exitCode = RunProgram(folder);
    const std::string log = ReadLog(folder);
    EXPECT_NE(exitCode, 0) << log;
    EXPECT_NE(log.find("Unable to open .place file 'place/brand.place'"), std::string::npos) << log;
}

} // namespace

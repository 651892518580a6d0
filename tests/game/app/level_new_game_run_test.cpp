// The program's own new game on the demo data set, headless, as a first player reaches it: a key
// skips the splash pictures, Play in the menu runs the intro comic, its skip button starts the game.
// The level loads in its three steps, starts with three villagers on the map's places, each waiting
// on the new game's event, and the money and tech points of the defines, shows an arrived
// villager's dialog through the desktop, and quitting unloads it to an empty registry with nothing
// leaked.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "game/screens/NewUnitDlg.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MenuState.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A first player on the program's own screens; once the game screen has run for a moment, writes
// down what its level holds, then quits.
class CNewGameProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        Play(time);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        if (game != nullptr && game->GetLevel() != nullptr && !m_done) {
            // The villagers take their first orders on their first updates; a loaded machine may
            // draw the screen for a while before the level's clock moves, so both must have run.
            m_runningSince = m_runningSince < 0.0 ? time : m_runningSince;
            if (time - m_runningSince > 0.5 && game->GetLevel()->GetGameTime() > 0.5f) {
                m_done = true;
                report = Describe(*game->GetLevel());
                RequestQuit();
            }
        }
        if (time > 90.0) {
            report += "timeout in state " + std::to_string(GetEngine() != nullptr ? GetEngine()->GetState() : -1);
            RequestQuit();
        }
    }

    // Skips the splash pictures by a key now and then, plays from the menu, skips the comic once
    // its first page shows.
    void Play(double time)
    {
        CKXEngine* engine = GetEngine();
        if (m_keyDown) {
            GetInput().OnKeyUp(57);
            m_keyDown = false;
        }
        if (engine == nullptr) {
            return;
        }
        if (engine->GetState() == SCREEN_STATE_BRAND_SPLASH) {
            CKXPart* splash = engine->GetPart(PART_SLOT_BRAND_SPLASH);
            if (splash != nullptr && splash->IsActive() && time - m_lastPress > 0.7) {
                GetInput().OnKeyDown(57);
                m_keyDown = true;
                m_lastPress = time;
            }
            return;
        }
        if (engine->IsFadeActive()) {
            return;
        }
        if (engine->GetState() == SCREEN_STATE_MAIN_MENU && !m_played) {
            auto* menu = dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU));
            CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
            if (desktop != nullptr && menu->IsActive() && menu->GetFrameCounter() > 10 &&
                desktop->GetMenuStates() == std::vector<int32_t>{CKXMainMenuDesktop::STATE_MAIN_MENU}) {
                m_played = true;
                Note("play");
                Click(desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_PLAY));
            }
        } else if (engine->GetState() == SCREEN_STATE_INTRO_COMIC && !m_skipped) {
            auto* intro = dynamic_cast<CKXComixPart*>(engine->GetPart(PART_SLOT_INTRO_COMIC));
            CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
            if (desktop == nullptr || !intro->IsActive()) {
                return;
            }
            m_comicSince = m_comicSince < 0.0 ? time : m_comicSince;
            if (desktop->GetPageName() == Ostrel::CString("page_1") && time - m_comicSince > 3.0) {
                Ostrel::Controls::CBaseControl* skip = desktop->FindChildByID(COMIX_SKIP_NEXT_DLG);
                if (skip != nullptr) {
                    m_skipped = true;
                    Note("comic skipped");
                    Click(skip->FindChildByID(CKXComixDesktop::SKIP_COMMAND));
                }
            }
        }
    }

    std::string Describe(CKXLevel& level)
    {
        std::ostringstream text;
        text << "running " << level.IsRunning() << "\n";
        text << "money " << level.GetMoney() << " of " << CDef::Get(KXDef::NEW_GAME_MONEY_NUM).intValue << "\n";
        text << "tech " << level.GetTechpoints() << " of " << CDef::Get(KXDef::NEW_GAME_TECHPOINTS_NUM).intValue
             << "\n";
        text << "hair " << level.GetHairColors().size() << "\n";
        text << "script " << (level.GetScript() != nullptr && level.GetScript()->IsLoaded()) << "\n";
        text << "markers " << (level.GetMiniMapTable() != nullptr ? level.GetMiniMapTable()->GetIconCount() : -1)
             << "\n";
        text << "unit sprites " << (level.GetUnitSprites() != nullptr) << "\n";
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        level.CollectObjects(objects);
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            m_objects.emplace_back(object);
        }
        text << "objects " << (objects.size() > 20 ? "many" : "few") << "\n";
        CKXUnit* first = nullptr;
        for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = level.GetUnitsList()->GetFirst(); unit != nullptr;
             unit = level.GetUnitsList()->GetNext()) {
            auto* villager = dynamic_cast<CKXUnit*>(unit.get());
            if (villager == nullptr) {
                text << "not a villager\n";
                continue;
            }
            first = first != nullptr ? first : villager;
            text << "villager " << villager->GetId() << " " << (villager->IsMale() ? "man" : "woman") << " "
                 << static_cast<int>(std::lround(villager->GetAge())) << " at " << villager->GetPosition().x << ","
                 << villager->GetPosition().y << "\n";
            // Its base unit runs the new game's wait: on the level event 3, five minutes less the
            // moment the game has run.
            const auto* waiting = dynamic_cast<const KXPatterns::WaitingPtr*>(villager->GetCommand());
            text << "waits " << (waiting != nullptr ? waiting->GetEvent() : -1) << " "
                 << (waiting != nullptr && waiting->GetTimeLeft() > 290.0f && waiting->GetTimeLeft() < 300.0f) << "\n";
        }
        // The arrival dialog through the desktop.
        if (first != nullptr && level.ShowUnitArrivedDialog(first)) {
            const Ostrel::ref_ptr<CKXGameDesktop> desktop = dynamic_cast<CKXGamePart*>(
                                                                GetEngine()->GetPart(PART_SLOT_GAME))
                                                                ->GetGameDesktop();
            auto* dialog = dynamic_cast<KXMenu::CNewUnitDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_NEW_UNIT));
            text << "arrival state " << desktop->HasMenuState(SHOW_UNIT_ARRIVE_DLG) << " dialog "
                 << (dialog != nullptr && dialog->GetUnit() == first) << "\n";
        }
        return text.str();
    }

    int CountAlive() const
    {
        int alive = 0;
        for (const Ostrel::weak_ref_ptr<KXObjects::IGameObject>& object : m_objects) {
            alive += object.IsAlive() ? 1 : 0;
        }
        return alive;
    }

    std::string report = "never ran";
    std::string notes;

private:
    void Note(const std::string& what) { notes += what + "\n"; }
    static void Click(Ostrel::Controls::CBaseControl* control)
    {
        if (auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control)) {
            button->Click();
        }
    }

    bool m_done = false;
    bool m_keyDown = false;
    bool m_played = false;
    bool m_skipped = false;
    double m_lastPress = -1.0;
    double m_comicSince = -1.0;
    double m_runningSince = -1.0;
    std::vector<Ostrel::weak_ref_ptr<KXObjects::IGameObject>> m_objects;
};

TEST(LevelNewGameRunTest, TheProgramsNewGameLoadsStartsThreeVillagersAndUnloadsToNothing)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    // A named player who has not played yet: Play runs the intro comic.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(ScreenTest::DemoFolder() / "profiles.firstplay.cfg", store);
    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        std::string report;
        int alive = -1;
        bool levelGone = false;
        int exitCode = 0;
        {
            std::unique_ptr<CNewGameProbe> application = CKXGameApplication::Create<CNewGameProbe>();
            exitCode = Ostrel::RunApplication(*application, 0, nullptr);
            report = application->notes + application->report;
            alive = application->CountAlive();
            levelGone = CKXLevel::GetCurrentLevel() == nullptr;
            application.reset();
        }
        report += "alive after quitting " + std::to_string(alive) + "\n";
        report += std::string("level gone ") + (levelGone ? "yes" : "no") + "\n";
        report += "leaks " + std::to_string(__lsan_do_recoverable_leak_check()) + "\n";
        OstrelTest::WriteBytes(folder / "new_game.txt", OstrelTest::Bytes(report));
        return exitCode;
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string report =
        fs::exists(folder / "new_game.txt") ? OstrelTest::ReadText(folder / "new_game.txt") : "no report";
    // The demo map's three places, the defines' money and tech points, the helper's six hair
    // colours, the script file and the mini map's icons.
    EXPECT_NE(report.find("running 1\nmoney 300 of 300\ntech 10 of 10\nhair 6\nscript 1\n"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("markers 0"), std::string::npos) << report;
    EXPECT_NE(report.find("unit sprites 1\n"), std::string::npos) << report;
    EXPECT_EQ(report.rfind("play\ncomic skipped\nrunning 1\n", 0), 0u) << report;
    EXPECT_NE(report.find("villager 5001 woman 25 at 1500,1000\nwaits 3 1\n"
                          "villager 5002 woman 32 at 1560,1020\nwaits 3 1\n"
                          "villager 5003 man 28 at 1620,1000\nwaits 3 1\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("arrival state 1 dialog 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("alive after quitting 0\nlevel gone yes\nleaks 0\n"), std::string::npos) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

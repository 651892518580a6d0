// The program's own new game on the demo data set, headless: the level loads in its three steps,
// starts with three villagers on the map's places and the money and tech points of the defines,
// shows an arrived villager's dialog through the desktop, and quitting unloads it to an empty
// registry with nothing leaked.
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
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/MiniMapTable.h"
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

// Once the game screen runs, writes down what its level holds, then quits.
class CNewGameProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        if (game != nullptr && game->GetLevel() != nullptr && !m_done) {
            m_done = true;
            report = Describe(*game->GetLevel());
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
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
        text << "markers " << (level.GetMiniMapTable() != nullptr ? level.GetMiniMapTable()->GetMarkerCount() : -1)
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
        }
        // The arrival dialog through the desktop.
        if (first != nullptr && level.ShowUnitArrivedDialog(first)) {
            const Ostrel::ref_ptr<CKXGameDesktop> desktop = dynamic_cast<CKXGamePart*>(
                                                                GetEngine()->GetPart(PART_SLOT_GAME))
                                                                ->GetGameDesktop();
            auto* dialog = dynamic_cast<CNewUnitDlg*>(desktop->FindChildByID(CKXGameDesktop::ID_NEW_UNIT));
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

private:
    bool m_done = false;
    std::vector<Ostrel::weak_ref_ptr<KXObjects::IGameObject>> m_objects;
};

TEST(LevelNewGameRunTest, TheProgramsNewGameLoadsStartsThreeVillagersAndUnloadsToNothing)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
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
            const ScreenTest::CFactoryScope factories(ScreenTest::GameScreenFactories());
            ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
            ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
            ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
            ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestState = SCREEN_STATE_NEW_GAME;
            std::unique_ptr<CNewGameProbe> application = CKXGameApplication::Create<CNewGameProbe>();
            exitCode = Ostrel::RunApplication(*application, 0, nullptr);
            report = application->report;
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
    // colours, the script file and the mini map's markers.
    EXPECT_NE(report.find("running 1\nmoney 300 of 300\ntech 10 of 10\nhair 6\nscript 1\n"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("markers 0"), std::string::npos) << report;
    EXPECT_NE(report.find("unit sprites 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("villager 5001 woman 25 at 1500,1000\n"
                          "villager 5002 woman 32 at 1560,1020\n"
                          "villager 5003 man 28 at 1620,1000\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("arrival state 1 dialog 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("alive after quitting 0\nlevel gone yes\nleaks 0\n"), std::string::npos) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

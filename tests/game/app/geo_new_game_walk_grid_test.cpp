// The program's own new game on the demo data set, headless: the level builds its walk grid from
// the map's layer "Block", hands it to the path finder, and reads the two position sets it starts
// with; a point drawn from each set lies on walkable ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/EntryPoint.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/PositionSets.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Once the game screen runs, writes what its level built, then quits.
class CWalkGridProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        if (desktop != nullptr && game->IsActive() && game->GetLevel() != nullptr &&
            desktop->GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE}) {
            report = Describe(*game->GetLevel());
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

    static std::string Describe(CKXLevel& level)
    {
        std::string text;
        const CBitMask2D* block = level.GetBlockMask();
        const CBitMask2D* walk = level.GetWalkGrid();
        CAStarThread* requests = level.GetPathRequests();
        if (block == nullptr || walk == nullptr || requests == nullptr || level.GetRandomPosManager() == nullptr) {
            return "no walk grid";
        }
        const CBitMask2D& finder = requests->GetPathFinder()->GetGrid();
        text += "blocked " + std::to_string(block->CountBlocked()) + "\n";
        text += std::string("walk grid ") + (walk->CountBlocked() >= block->CountBlocked() ? "covers" : "lacks") +
                " the blocks\n";
        text += std::string("finder ") +
                (std::equal(finder.GetData().begin(), finder.GetData().end(), walk->GetData().begin()) ? "same"
                                                                                                          : "differs") +
                "\n";
        text += std::string("dirty ") + (level.IsWalkGridDirty() ? "yes" : "no") + "\n";
        for (const char* name : {"VazonDecorPlaces", "WormsAppear"}) {
            CRandomPosManager::SPositionSet* set = level.GetRandomPosManager()->FindSet(name);
            text += std::string(name) + " " + (set != nullptr ? std::to_string(set->entries.size()) : "none");
            if (set != nullptr && !set->entries.empty()) {
                const Ostrel::Geometry::CPoint point = level.GetRandomPosManager()->GetRandomPosition(*set, 16);
                text += requests->GetPathFinder()->IsCellBlocked(point.x / 16, point.y / 16) ? " blocked" : " walkable";
            }
            text += "\n";
        }
        return text;
    }

    std::string report = "never ran";
};

const PartFactoryTable& Factories()
{
    static const PartFactoryTable table = {
        &ScreenTest::MakeRecordingPart<0>,         &ScreenTest::MakeRecordingPart<1>,
        &ScreenTest::MakeRecordingPart<2>,         GetProgramPartFactories()[PART_SLOT_GAME],
        GetProgramPartFactories()[PART_SLOT_LOADING], &ScreenTest::MakeRecordingPart<5>,
        &ScreenTest::MakeRecordingPart<6>,         &ScreenTest::MakeRecordingPart<7>,
    };
    return table;
}

TEST(GeoNewGameWalkGridTest, ANewGameBuildsTheWalkGridFromTheMapsBlocksAndReadsItsPositionSets)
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
        const ScreenTest::CFactoryScope factories(Factories());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestState = SCREEN_STATE_NEW_GAME;
        const std::unique_ptr<CWalkGridProbe> application = CKXGameApplication::Create<CWalkGridProbe>();
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "walk_grid.txt", OstrelTest::Bytes(application->report));
        return result;
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string report =
        fs::exists(folder / "walk_grid.txt") ? OstrelTest::ReadText(folder / "walk_grid.txt") : "no report";
    const size_t blocked = report.rfind("blocked ", 0) == 0 ? std::stoul(report.substr(8)) : 0;
    EXPECT_GT(blocked, 500u) << report;
    EXPECT_NE(report.find("walk grid covers the blocks\nfinder same\ndirty no\n"), std::string::npos) << report;
    EXPECT_NE(report.find("VazonDecorPlaces 3 walkable\n"), std::string::npos) << report;
    EXPECT_NE(report.find("WormsAppear 3 walkable\n"), std::string::npos) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

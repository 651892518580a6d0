// The program's own game screen and loading screen on the demo data set, started straight from the
// main menu: with the whole set the game screen opens; without one file of the game's resource set
// (an effect, a sprite file, a layout, the mini map's sprite file that only its layout brings) the
// program ends at the load, naming the file, and the game screen never opens. The generator's own
// check of the data folder refuses what the game screen could not load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/EntryPoint.h"
#include "engine/foundation/File.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demo_data/DemoGameSet.h"

namespace {

namespace fs = std::filesystem;

// Notes the game screen once its desktop is in the game mode, then quits.
class CGameScreenProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (ScreenTest::RunningGameScreen(*this) != nullptr) {
            ScreenTest::CallLog().push_back("game screen");
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }
};

// The demo data folder, linked entry by entry, less one file.
void LinkDataFolder(const fs::path& data, const std::string& missing)
{
    const fs::path demo = ScreenTest::DemoFolder() / "data";
    ScreenTest::LinkEntries(demo, data, {"spr", "place", "particles"});
    for (const char* folder : {"spr", "place", "particles"}) {
        const fs::path file = fs::path(missing).parent_path() == folder ? fs::path(missing).filename() : fs::path();
        ScreenTest::LinkEntries(demo / folder, data / folder, {file.string()});
    }
}

struct SRun {
    int exitCode = -1;
    bool gameScreen = false;
    std::string log;
};

SRun RunNewGame(const std::string& missing)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    LinkDataFolder(folder / "data", missing);
    SRun run;
    run.exitCode = ScreenTest::RunNewGameInChild<CGameScreenProbe>(folder, [&](CGameScreenProbe&) {
        const auto& calls = ScreenTest::CallLog();
        const bool seen = std::find(calls.begin(), calls.end(), "game screen") != calls.end();
        OstrelTest::WriteBytes(folder / "game_screen.txt", OstrelTest::Bytes(seen ? "yes" : "no"));
    });
    run.gameScreen = fs::exists(folder / "game_screen.txt") && OstrelTest::ReadText(folder / "game_screen.txt") == "yes";
    run.log = ScreenTest::LogOf(folder);
    return run;
}

TEST(GameSetFilesTest, TheWholeSetOpensTheGameScreen)
{
    const SRun run = RunNewGame("");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(run.gameScreen) << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

class GameSetMissingFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GameSetMissingFileTest, AMissingFileEndsTheProgramAtTheLoadNamingIt)
{
    const std::string missing = GetParam();
    const SRun run = RunNewGame(missing);
    EXPECT_NE(run.exitCode, 0) << run.log;
    EXPECT_FALSE(run.gameScreen) << run.log;
    EXPECT_NE(run.log.find(missing), std::string::npos) << run.log;
}

INSTANTIATE_TEST_SUITE_P(GameSet, GameSetMissingFileTest,
                         ::testing::Values("particles/task_strike.pfx", "spr/terra.spr", "place/mole.place",
                                           "spr/mini_map.spr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& character : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

// The generator's check of the written data folder, as the game screen loads it: an effect file
// without the emitter the game starts by name, or no effect file at all, is refused by name.
TEST(GameSetFilesTest, TheGeneratorsCheckRefusesAnEffectTheGameCouldNotStart)
{
    // No pack is mounted in this program: the folder's files are the ones read.
    ASSERT_EQ(Ostrel::CFileSystem::GetInstance().GetPakCount(), 0);
    const OstrelTest::CScratchFolder folder;
    const fs::path data = folder / "data";
    fs::copy(ScreenTest::DemoFolder() / "data", data, fs::copy_options::recursive);
    const auto refusal = [&data] {
        try {
            DemoData::ValidateGameSet(data.string());
        } catch (const DemoData::CGenerationError& error) {
            return std::string(error.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(refusal(), "(accepted)");
    OstrelTest::WriteBytes(data / "particles/hints.pfx",
                           PfxGen::WriteEffect(DemoData::MakeGameEffect({"particles/hints.pfx", {"Hint"}})));
    EXPECT_EQ(refusal(), "particles/hints.pfx: Can't find Emitter 'HintSnake'");
    fs::remove(data / "particles/hints.pfx");
    EXPECT_EQ(refusal().rfind("particles/hints.pfx: ", 0), 0u) << refusal();
}

} // namespace

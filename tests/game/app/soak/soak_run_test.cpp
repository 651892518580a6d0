// The finished village left running for one game hour in the real program (a child process on
// the demo data set, SDL offscreen, dummy audio), on game speed 2 (the twenty-fold mode of the
// debug keys) with rain, customers and random trash allowed. Its memory must settle: the resident
// size, read every game minute, stays within 5 % of what it was after ten minutes of warm-up. The
// log must hold no error and no warning line.
//
// Out of the default test run (CTest label "soak"): `cd build/test && ctest -L soak`. ASan's
// quarantine of freed blocks is limited for it (see deps.cmake), or the quarantine's own growth
// would hide the game's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/ScreenSlot.h"
#include "game/menu/MenuState.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The game's own script is left out: the village is finished by the probe, whatever order the
// demo's chapters come in. The script shows the trash heaps and then waits.
constexpr const char* kScript =
    "<level><script>"
    "<block><object object=\"WELL_TRASH\" visible=\"1\"/><object object=\"FOUNTAIN_TRASH\" visible=\"1\"/>"
    "<object object=\"SCIENCE_HOUSE_TRASH\" visible=\"1\"/><object object=\"PALACE_TRASH\" visible=\"1\"/>"
    "</block></script></level>";

constexpr int kVillagers = 8;
constexpr int kWarmUpMinutes = 10;
constexpr int kMinutes = 60;
constexpr double kRssTolerance = 0.05;
// Program time; one game hour at twenty-fold speed is three minutes of it.
constexpr double kTimeOut = 1500.0;

long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Every building built, eight villagers on free ground, and the weather, the customers and the
// random trash allowed.
void FinishVillage(CKXLevel& level)
{
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (auto* building = dynamic_cast<KXObjects::CKXBuilding*>(object.get()); building != nullptr && !building->IsComplete()) {
            building->SetVisible(true);
            building->CompleteConstruction();
        }
    }
    std::mt19937 random(3u);
    const CBitMask2D* grid = level.GetWalkGrid();
    for (int32_t count = level.GetUnitCount(); count < kVillagers && grid != nullptr; ++count) {
        const Ostrel::ref_ptr<CKXUnit> unit = level.SpawnUnit(0, nullptr, nullptr, 25.0f, count % 2);
        for (int tried = 0; unit != nullptr && tried < 10000; ++tried) {
            const int column = 4 + static_cast<int>(random() % (CBitMask2D::kGridColumns - 8));
            const int row = 4 + static_cast<int>(random() % (CBitMask2D::kGridRows - 8));
            if (!grid->IsBlocked(column, row)) {
                unit->PlaceAt({(static_cast<float>(column) + 0.5f) * CBitMask2D::kCellSize,
                               (static_cast<float>(row) + 0.5f) * CBitMask2D::kCellSize});
                unit->UpdateBounds();
                unit->SetVisible(true);
                break;
            }
        }
    }
    for (const int32_t event : {ELevelEvent::ALLOW_RAIN, ELevelEvent::ALLOW_CUSTOMERS, ELevelEvent::ALLOW_RANDOM_TRASH}) {
        level.SetEventFlag(event, 1);
    }
}

// Runs the level from the new game on, closing whatever dialog comes up as a player would leave
// it, keeps game speed 2 set (some events put the clock back to normal), and writes the resident
// size at every game minute.
class CSoakProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (IsQuitRequested()) {
            return;
        }
        if (time > kTimeOut) {
            report << "timed out at game minute " << m_minute << "\n";
            RequestQuit();
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (desktop == nullptr || level == nullptr || !game->IsActive() || !level->IsStarted()) {
            return;
        }
        for (const int32_t state : desktop->GetMenuStates()) {
            if (state != SHOW_TERRA_MENUS && state != MENU_GAME_MODE && state != SHOW_WORMS_COUNTER_DLG &&
                state != SHOW_MOLE_COUNTER_DLG) {
                desktop->HideDialogById(state);
            }
        }
        if (!m_finished) {
            m_finished = true;
            FinishVillage(*level);
            m_start = level->GetGameTime();
        }
        level->SetSpeedMode(2);
        const int minute = static_cast<int>((level->GetGameTime() - m_start) / 60.0f);
        if (minute > m_minute) {
            m_minute = minute;
            report << "minute " << minute << " rss " << ResidentBytes() << " units " << level->GetUnitCount()
                   << "\n";
            if (minute >= kMinutes) {
                RequestQuit();
            }
        }
    }

    std::ostringstream report;

private:
    bool m_finished = false;
    float m_start = 0.0f;
    int m_minute = 0;
};

TEST(SoakRunTest, TheFinishedVillageRunsAGameHourWithSettledMemoryAndACleanLog)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));

    // The program's own screens from the new game on (the interior's and the help's among them),
    // so that the level finds every layout it would have.
    ScreenTest::SProbeRun run;
    run.code = ScreenTest::RunFromMenuInChild<CSoakProbe>(
        folder, SCREEN_STATE_NEW_GAME,
        [&](CSoakProbe& application) {
            OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report.str()));
        },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    std::cout << run.report;
    ASSERT_EQ(run.report.find("timed out"), std::string::npos) << run.report;

    std::vector<long> rss(kMinutes + 1, 0);
    std::istringstream lines(run.report);
    std::string word;
    int minute = 0;
    long bytes = 0;
    while (lines >> word >> minute >> word >> bytes) {
        if (minute >= 0 && minute <= kMinutes) {
            rss[minute] = bytes;
        }
        std::getline(lines, word);
    }
    const long settled = rss[kWarmUpMinutes];
    ASSERT_GT(settled, 0) << run.report;
    double widest = 0.0;
    for (minute = kWarmUpMinutes + 1; minute <= kMinutes; ++minute) {
        EXPECT_NEAR(static_cast<double>(rss[minute]), static_cast<double>(settled), kRssTolerance * settled)
            << "game minute " << minute;
        widest = std::max(widest, std::abs(static_cast<double>(rss[minute] - settled)) / static_cast<double>(settled));
    }
    std::cout << "resident after the warm-up: " << settled << " bytes; widest step from it: " << widest * 100.0
              << " %\n";

    std::istringstream log(run.log);
    for (std::string line; std::getline(log, line);) {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("EXCEPTION"), std::string::npos) << line;
        EXPECT_EQ(line.find("WARNING: "), std::string::npos) << line;
    }
}

} // namespace

// The program's own new game on the demo data set, headless (SDL's offscreen video): Space, sent as
// SDL key events, steps the selection through the villagers in id order and round again; the game
// is saved as the system's suspend notice saves it and the program quits. Started again and
// continued, the units registry holds its sort type, its list sort mode and its living count as
// they were, and hands out the next free id after the villagers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/EntryPoint.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kListSortMode = 6;

using OstrelTest::PushKey;

std::string Counters(CKXLevel& level)
{
    CKXUnitsList& units = *level.GetUnitsList();
    std::ostringstream text;
    text << "sort type " << units.GetSortType() << ", list sort mode " << units.GetListSortMode() << ", living "
         << units.GetLivingCount() << ", next free id " << units.NextFreeUnitId();
    return text.str();
}

// Lists the villagers, presses Space seven times (down and up four frames apart) noting the
// selection after each, saves, quits.
class CSpaceProbe final : public ScreenTest::CStepClockProbe {
private:
    void Step(CKXLevel& level) override
    {
        CKXUnitsList* units = level.GetUnitsList();
        if (m_frame == 0) {
            report << "villagers";
            for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units->GetFirst(); unit != nullptr; unit = units->GetNext()) {
                report << " " << unit->GetId();
            }
            report << "\n";
            // No villager under the mouse, none selected: the steps start at the first one.
            level.SetSelectedUnitInternal(nullptr);
        }
        constexpr int kPresses = 7;
        const int press = m_frame / 8;
        if (press < kPresses) {
            if (m_frame % 8 == 1) {
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
            } else if (m_frame % 8 == 5) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
            } else if (m_frame % 8 == 7) {
                const Ostrel::ref_ptr<KXObjects::IGameObject> selected = level.GetSelectedUnit();
                report << "space " << (selected != nullptr ? selected->GetId() : 0) << "\n";
            }
            return;
        }
        units->SetListSortMode(kListSortMode);
        report << "saved with " << Counters(level) << "\n";
        OnSuspend();
        m_done = true;
        RequestQuit();
    }
};

// Notes the registry's counters on the first running frame of the continued game and quits.
class CRegistryContinueProbe final : public ScreenTest::CStepClockProbe {
private:
    void Step(CKXLevel& level) override
    {
        report << "continued with " << Counters(level) << "\n";
        m_done = true;
        RequestQuit();
    }
};

// Runs the probe in a child process in the folder, from the start into the screen state the main
// menu asks for.
template <typename TProbe>
ScreenTest::SProbeRun RunInto(const OstrelTest::CScratchFolder& folder, int state)
{
    ScreenTest::SProbeRun run;
    run.code = ScreenTest::RunFromMenuInChild<TProbe>(folder, state, [&](TProbe& application) {
        OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report.str()));
    });
    run.log = ScreenTest::LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    fs::remove(folder / "probe.txt");
    return run;
}

TEST(UnitsRegistryGameTest, SpaceStepsThroughTheVillagersInIdOrderAndAContinuedGameKeepsTheCounters)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);

    const ScreenTest::SProbeRun played = RunInto<CSpaceProbe>(folder, SCREEN_STATE_NEW_GAME);
    EXPECT_EQ(played.code, 0) << played.log;
    // Space sorts by the latest skill, and villagers who have not worked yet go by id.
    EXPECT_EQ(played.report, "villagers 5001 5002 5003\n"
                             "space 5001\nspace 5002\nspace 5003\nspace 5001\nspace 5002\nspace 5003\nspace 5001\n"
                             "saved with sort type 1, list sort mode 6, living 3, next free id 5004\n")
        << played.log;
    EXPECT_EQ(played.log.find("EXCEPTION"), std::string::npos) << played.log;

    const ScreenTest::SProbeRun continued = RunInto<CRegistryContinueProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, "continued with sort type 1, list sort mode 6, living 3, next free id 5004\n")
        << continued.log;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace

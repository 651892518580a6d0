// The main menu left alone in the real program (a child process on the demo data set, SDL
// offscreen, the software rasteriser, dummy audio), with the splash skipped: how long the program
// takes from its start to the menu, and how much of a core the idle menu keeps busy, read from
// /proc/self/stat over 10 s (the whole process, the rasteriser's threads included) beside the main
// thread's own share (the engine's side) and the frames drawn in that time.
//
// Out of the default test run (CTest label "bench"): `cd build/test && ctest -L bench`. The figures
// go to the test's output and its properties; the test holds the frame cap and the engine's own
// share of a core to the idle menu's aim of a quarter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/app/EntryPoint.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/KXPart.h"
#include "game/app/ScreenSlot.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWindowSeconds = 10.0;
// The idle menu's aim: a quarter of a core.
constexpr double kAimCoreShare = 0.25;
// The frame loop draws at most 60 frames a second; a little over for the clock's rounding.
constexpr double kFrameCap = 61.0;

// User and system CPU seconds of the process, or of one of its threads, from its stat line.
double CpuSeconds(const char* statPath)
{
    std::ifstream file(statPath);
    std::string line;
    std::getline(file, line);
    // The command name may hold spaces: the fields after it start behind the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long ticks[2] = {0, 0};
    // Fields 3 .. 13 come before utime (14) and stime (15).
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks[index - 14] = std::stol(field);
        }
    }
    return static_cast<double>(ticks[0] + ticks[1]) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Skips the splash at its first update; once the menu is up and its fade done, measures 10 s.
class CIdleMenuProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        if (IsQuitRequested() || engine == nullptr) {
            return;
        }
        if (!m_requested) {
            m_requested = true;
            engine->RequestState(SCREEN_STATE_MAIN_MENU);
            return;
        }
        const CKXPart* menu = engine->GetPart(PART_SLOT_MAIN_MENU);
        const bool up = engine->GetState() == SCREEN_STATE_MAIN_MENU && !engine->IsFadeActive() && menu != nullptr &&
                        menu->IsActive();
        if (!up) {
            return;
        }
        if (m_frames < 0) {
            toMenu = std::chrono::duration<double>(Clock::now() - started).count();
            m_windowStart = Clock::now();
            m_process = CpuSeconds("/proc/self/stat");
            m_thread = CpuSeconds("/proc/thread-self/stat");
        }
        ++m_frames;
        const double window = std::chrono::duration<double>(Clock::now() - m_windowStart).count();
        if (window >= kWindowSeconds) {
            processShare = (CpuSeconds("/proc/self/stat") - m_process) / window;
            threadShare = (CpuSeconds("/proc/thread-self/stat") - m_thread) / window;
            framesPerSecond = m_frames / window;
            RequestQuit();
        }
    }

    Clock::time_point started = Clock::now();
    double toMenu = -1.0;
    double processShare = -1.0;
    double threadShare = -1.0;
    double framesPerSecond = 0.0;

private:
    bool m_requested = false;
    int m_frames = -1;
    Clock::time_point m_windowStart;
    double m_process = 0.0;
    double m_thread = 0.0;
};

TEST(IdleMenuRunTest, TheIdleMainMenuIsDrawnAtTheFrameCapWithTheEngineUnderAQuarterOfACore)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CIdleMenuProbe> application = CKXGameApplication::Create<CIdleMenuProbe>();
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream(folder / "figures.txt") << application->toMenu << " " << application->processShare << " "
                                              << application->threadShare << " " << application->framesPerSecond;
        return result;
    });
    ASSERT_EQ(code, 0);
    std::ifstream figures(folder / "figures.txt");
    double toMenu = -1.0;
    double processShare = -1.0;
    double threadShare = -1.0;
    double framesPerSecond = 0.0;
    figures >> toMenu >> processShare >> threadShare >> framesPerSecond;
    std::cout << "start to menu (splash skipped): " << toMenu << " s; idle menu: " << processShare
              << " of a core (main thread " << threadShare << "), " << framesPerSecond << " frames a second\n";
    RecordProperty("start_to_menu_s", std::to_string(toMenu));
    RecordProperty("idle_menu_core_share", std::to_string(processShare));
    RecordProperty("idle_menu_main_thread_share", std::to_string(threadShare));
    RecordProperty("idle_menu_frames_per_second", std::to_string(framesPerSecond));
    ASSERT_GT(toMenu, 0.0);
    ASSERT_GE(processShare, 0.0);
    // The frame loop's cap holds: an idle menu is not drawn faster than 60 times a second.
    EXPECT_LE(framesPerSecond, kFrameCap);
    // The engine's own side of an idle frame stays within the aim; the whole process's share is
    // the rasteriser's full redraw of every frame on top of it, reported beside the aim.
    EXPECT_LE(threadShare, kAimCoreShare);
    std::cout << "whole process against the aim of " << kAimCoreShare << " of a core: " << processShare / kAimCoreShare
              << "x\n";
}

} // namespace

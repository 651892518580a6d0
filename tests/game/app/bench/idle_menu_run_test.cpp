// The main menu left alone in the real program (a child process on the demo data set, SDL
// offscreen, the software rasteriser, dummy audio), with the splash skipped: how long the program
// takes from its start to the menu, and how much of a core the idle menu keeps busy, read from
// /proc/self/stat over 10 s (the whole process, the rasteriser's threads included) beside the main
// thread's own share (the engine's side) and the frames drawn in that time. The menu is measured with
// the OpenGL back end asked to keep its frames (redrawing what moved) and beside it the same menu
// drawn whole every frame.
//
// Out of the default test run (CTest label "bench"): `cd build/test && ctest -L bench`. The figures
// go to the test's output and its properties; the test holds the frame cap and the engine's own share
// of a core to the idle menu's aim of a quarter, and reports the whole process's share beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/app/EntryPoint.h"
#include "engine/app/FrameRenderer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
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

// The program's OpenGL back end, or null.
Ostrel::Graphics::CGraphics_OGL* OpenGLOf(const Ostrel::IFrameRenderer* renderer)
{
    Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
    return graphics != nullptr ? dynamic_cast<Ostrel::Graphics::CGraphics_OGL*>(&graphics->Device()) : nullptr;
}

// Skips the splash at its first update (and keeps the frames or draws them whole); once the menu is
// up and its fade done, measures 10 s.
class CIdleMenuProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        if (IsQuitRequested() || engine == nullptr) {
            return;
        }
        Ostrel::Graphics::CGraphics_OGL* openGL = OpenGLOf(GetRenderer());
        if (!m_requested) {
            m_requested = true;
            if (openGL != nullptr) {
                openGL->SetKeepFrames(!drawWhole);
            }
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
        // What the last frame's end redrew, as a share of the game.
        const Ostrel::Graphics::CKeptFrame_OGL* kept = openGL != nullptr ? openGL->GetKeptFrame() : nullptr;
        const Ostrel::CDisplayMode mode = GetRenderer()->GetDisplayMode();
        const double area = static_cast<double>(mode.gameWidth) * mode.gameHeight;
        m_redrawn += kept != nullptr && area > 0.0 ? static_cast<double>(kept->GetLastRedrawnPixels()) / area : 1.0;
        const double window = std::chrono::duration<double>(Clock::now() - m_windowStart).count();
        if (window >= kWindowSeconds) {
            processShare = (CpuSeconds("/proc/self/stat") - m_process) / window;
            threadShare = (CpuSeconds("/proc/thread-self/stat") - m_thread) / window;
            framesPerSecond = m_frames / window;
            redrawnShare = m_frames > 0 ? m_redrawn / m_frames : 1.0;
            keptFrames = kept != nullptr;
            RequestQuit();
        }
    }

    bool drawWhole = false;
    Clock::time_point started = Clock::now();
    double toMenu = -1.0;
    double processShare = -1.0;
    double threadShare = -1.0;
    double framesPerSecond = 0.0;
    double redrawnShare = 1.0;
    bool keptFrames = false;

private:
    bool m_requested = false;
    int m_frames = -1;
    Clock::time_point m_windowStart;
    double m_process = 0.0;
    double m_thread = 0.0;
    double m_redrawn = 0.0;
};

struct SIdleFigures {
    double toMenu = -1.0;
    double processShare = -1.0;
    double threadShare = -1.0;
    double framesPerSecond = 0.0;
    double redrawnShare = 1.0;
    int keptFrames = 0;
};

// One start of the program to its idle menu and 10 s of it.
SIdleFigures MeasureIdleMenu(bool drawWhole)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    // The demo settings name the OpenGL back end, whose frames are kept.
    EXPECT_NE(OstrelTest::ReadText(folder / "Settings.xml").find("driver=\"OpenGL\""), std::string::npos);
    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CIdleMenuProbe> application = CKXGameApplication::Create<CIdleMenuProbe>();
        application->drawWhole = drawWhole;
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream(folder / "figures.txt") << application->toMenu << " " << application->processShare << " "
                                              << application->threadShare << " " << application->framesPerSecond
                                              << " " << application->redrawnShare << " "
                                              << (application->keptFrames ? 1 : 0);
        return result;
    });
    EXPECT_EQ(code, 0);
    SIdleFigures figures;
    std::ifstream file(folder / "figures.txt");
    file >> figures.toMenu >> figures.processShare >> figures.threadShare >> figures.framesPerSecond >>
        figures.redrawnShare >> figures.keptFrames;
    std::cout << (drawWhole ? "drawn whole every frame" : "kept frames") << ": start to menu (splash skipped) "
              << figures.toMenu << " s; idle menu " << figures.processShare << " of a core (main thread "
              << figures.threadShare << "), " << figures.framesPerSecond << " frames a second, "
              << figures.redrawnShare << " of the game redrawn a frame\n";
    return figures;
}

TEST(IdleMenuRunTest, TheIdleMainMenuIsDrawnAtTheFrameCapWithTheEngineUnderAQuarterOfACore)
{
    const SIdleFigures kept = MeasureIdleMenu(false);
    const SIdleFigures whole = MeasureIdleMenu(true);
    RecordProperty("start_to_menu_s", std::to_string(kept.toMenu));
    RecordProperty("idle_menu_core_share", std::to_string(kept.processShare));
    RecordProperty("idle_menu_main_thread_share", std::to_string(kept.threadShare));
    RecordProperty("idle_menu_frames_per_second", std::to_string(kept.framesPerSecond));
    RecordProperty("idle_menu_redrawn_share", std::to_string(kept.redrawnShare));
    RecordProperty("idle_menu_drawn_whole_core_share", std::to_string(whole.processShare));
    RecordProperty("idle_menu_drawn_whole_main_thread_share", std::to_string(whole.threadShare));
    ASSERT_GT(kept.toMenu, 0.0);
    ASSERT_GE(kept.processShare, 0.0);
    ASSERT_GE(whole.processShare, 0.0);
    // The run beside draws every frame whole.
    EXPECT_EQ(whole.keptFrames, 0);
    // The frame loop's cap holds: an idle menu is not drawn faster than 60 times a second.
    EXPECT_LE(kept.framesPerSecond, kFrameCap);
    EXPECT_LE(whole.framesPerSecond, kFrameCap);
    // The program keeps its frames: an idle menu redraws its animation's cells, not the game (the
    // cloud strip and the flags are about a tenth of it; cells much larger than the flags made it 0.31).
    EXPECT_EQ(kept.keptFrames, 1);
    EXPECT_LT(kept.redrawnShare, 0.2);
    // The engine's own side within the aim. The whole process's share (the rasteriser's threads
    // included) is reported beside the menu drawn whole every frame; under the sanitizers and on a
    // loaded machine it is not held to the aim here.
    EXPECT_LE(kept.threadShare, kAimCoreShare);
    std::cout << "whole process against the aim of " << kAimCoreShare << " of a core: " << kept.processShare / kAimCoreShare
              << "x (drawn whole every frame: " << whole.processShare / kAimCoreShare << "x)\n";
}

} // namespace

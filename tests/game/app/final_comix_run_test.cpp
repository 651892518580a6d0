// The final comic in the program's own run on the demo data set with "Settings.keys.xml" (the pack,
// the keys on), headless, on the scripted clock: the events menu's 9 (E held) cuts from the new game
// into the comic; a click 1.5 s into its first wait leaves the wait running, one 2.5 s into it ends
// it; clicks then take the comic through its 42 steps to the continued game, which plays on from
// the save the game left with instead of going back into the comic.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/app/AppServices.h"
#include "engine/controls/ControlsManager.h"
#include "game/app/ComixPart.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;
using OstrelTest::PushMouse;

// Ten steps a second of game time: far more than the comic and the clicks need.
constexpr int kFrameLimit = 6000;
// A click every 2.2 s of comic time: each ends the wait it falls in, or finishes a balloon's text.
constexpr int kClickEveryFrames = 22;
// The continued game is watched this long for a way back into the comic.
constexpr int kContinuedFrames = 60;

class CFinalComicProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CFixedStepClock::Update(time, step);
        if (m_done) {
            return;
        }
        ReleaseWhenDue();
        if (++m_frames > kFrameLimit) {
            report << "timed out in phase " << m_phase << " at comic step " << m_lastStep << "\n";
            Finish();
            return;
        }
        CKXEngine* engine = GetEngine();
        const int state = engine != nullptr ? engine->GetState() : SCREEN_STATE_NONE;
        auto* comic =
            engine != nullptr ? dynamic_cast<CFinalComixPart*>(engine->GetPart(PART_SLOT_FINAL_COMIC)) : nullptr;
        CKXComixDesktop* desktop = comic != nullptr && comic->IsActive() ? comic->GetComixDesktop() : nullptr;
        switch (m_phase) {
        case 0: {
            // A running new game: E held, 9 pressed.
            CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
            CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
            if (level == nullptr || !level->IsRunning() || level->GetGameTime() <= 0.0f) {
                return;
            }
            ScreenTest::CloseScriptDialogs(*game->GetGameDesktop());
            if (m_phaseFrames == 0) {
                // The controls draw their marks with the common set's symbol font.
                Ostrel::IFrameControls* controls = GetControls();
                const Ostrel::Controls::CControlsManager* manager =
                    controls != nullptr ? controls->GetManager() : nullptr;
                report << "symbol font " << (manager != nullptr && manager->GetSymbolFont() != nullptr) << "\n";
            }
            if (++m_phaseFrames == 5) {
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
            } else if (m_phaseFrames == 7) {
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_9);
            } else if (m_phaseFrames == 9) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_9);
                PushKey(SDL_KEYUP, SDL_SCANCODE_E);
                Next();
            }
            return;
        }
        case 1:
            // The comic's first step shows page 1 with its first balloon; its first wait is 12.5 s.
            if (desktop == nullptr || desktop->GetStep() != 1) {
                return;
            }
            report << "comic reached in state " << state << " on page " << desktop->GetPageName().c_str() << "\n";
            m_firstStepStart = desktop->GetStepStart();
            Note(desktop->GetStep());
            Next();
            return;
        case 2: {
            Note(desktop != nullptr ? desktop->GetStep() : -1);
            if (desktop == nullptr) {
                return;
            }
            // Game seconds into the first wait.
            const float into = desktop->GetNow() - m_firstStepStart;
            if (m_clicks == 0 && into >= 0.5f) {
                // Ends the first balloon's printing, or asks for a skip too early.
                Click();
            } else if (m_clicks == 1 && into >= 1.5f) {
                Click();
            } else if (m_clicks == 2 && into >= 2.2f) {
                report << "after clicks at 0.5 s and 1.5 s the wait runs: " << (desktop->GetStep() == 1) << "\n";
                Click();
            } else if (m_clicks == 3 && desktop->GetStep() != 1) {
                report << "a click 2.5 s in ends it: step " << desktop->GetStep() << " after "
                       << (desktop->GetStepStart() - m_firstStepStart < 3.0f) << "\n";
                Next();
            } else if (m_clicks == 3 && into > 5.0f) {
                report << "a click 2.5 s in left the wait running\n";
                Finish();
            }
            return;
        }
        case 3:
            // Clicks through the rest of the comic.
            if (desktop != nullptr) {
                Note(desktop->GetStep());
                if (++m_phaseFrames % kClickEveryFrames == 0) {
                    Click();
                }
                return;
            }
            if (state == SCREEN_STATE_CONTINUE) {
                // Step 0 runs in the comic's first update; steps 1 to 41 each waited in turn, and the
                // last one's action asked for the continued game.
                const bool inOrder = !m_steps.empty() && *m_steps.begin() == 1 &&
                                     static_cast<int32_t>(m_steps.size()) == *m_steps.rbegin();
                report << "after the comic: state " << state << ", steps 0 to " << *m_steps.rbegin()
                       << " run, each in turn " << inOrder << "\n";
                Next();
            }
            return;
        default: {
            CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
            CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
            if (state == SCREEN_STATE_FINAL_COMIC || comic != nullptr) {
                report << "the continued game went back into the comic\n";
                Finish();
                return;
            }
            if (level == nullptr || !level->IsRunning()) {
                return;
            }
            if (++m_phaseFrames == kContinuedFrames) {
                report << "the village goes on: state " << state << "\n";
                Finish();
            }
            return;
        }
        }
    }

    std::ostringstream report;

private:
    void Next()
    {
        ++m_phase;
        m_phaseFrames = 0;
    }
    void Note(int32_t step)
    {
        if (step >= 0) {
            m_steps.insert(step);
            m_lastStep = step;
        }
    }
    // A press over the page's middle as a player's mouse makes it; its release follows a frame
    // later, so that the comic sees the button down in one poll and up in the next.
    void Click()
    {
        PointAtPage();
        PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        m_releaseAt = m_frames + 1;
        ++m_clicks;
    }
    void ReleaseWhenDue()
    {
        if (m_releaseAt > 0 && m_frames >= m_releaseAt) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            m_releaseAt = 0;
        }
    }
    void PointAtPage()
    {
        ScreenTest::GameToClient(GetRenderer(), SDL_GL_GetCurrentWindow(), 512, 300, m_x, m_y);
        PushMouse(SDL_MOUSEMOTION, m_x, m_y);
    }
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

private:
    int m_frames = 0;
    int m_phase = 0;
    int m_phaseFrames = 0;
    int m_clicks = 0;
    int m_releaseAt = 0;
    int m_x = 0;
    int m_y = 0;
    float m_firstStepStart = 0.0f;
    int32_t m_lastStep = -1;
    std::set<int32_t> m_steps;
    bool m_done = false;
};

TEST(FinalComixRunTest, TheEventsKeyCutsIntoTheComicWhoseClicksEndWaitsAfterTwoSecondsAndWhichEndsInTheGame)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const int code = ScreenTest::RunNewGameInChild<CFinalComicProbe>(
        folder,
        [&](CFinalComicProbe& application) {
            OstrelTest::WriteBytes(folder / "comic.txt", OstrelTest::Bytes(application.report.str()));
        },
        ScreenTest::ProgramScreensFromNewGame());
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string report = fs::exists(folder / "comic.txt") ? OstrelTest::ReadText(folder / "comic.txt") : "none";
    EXPECT_EQ(report, "symbol font 1\n"
                      "comic reached in state 6 on page page_1\n"
                      "after clicks at 0.5 s and 1.5 s the wait runs: 1\n"
                      "a click 2.5 s in ends it: step 2 after 1\n"
                      "after the comic: state 3, steps 0 to 41 run, each in turn 1\n"
                      "the village goes on: state 3\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

} // namespace

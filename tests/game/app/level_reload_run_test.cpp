// Reloading the level as a player does, on the program's own run on the demo data set with
// "Settings.keys.xml": Ctrl+S saves once, then Ctrl+L brings the saved game back ten times; or the
// game is left ten times through the pause menu and continued through the main menu. Every reload
// leaves the shared file managers, the textures, the level's effects, its queued telegrams and its
// timers as the first reload left them; what a reload kept of the level before would show here as
// a count that grows. The runs also print the resident memory and the heap in use per reload.
#include <gtest/gtest.h>

#include <SDL.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/foundation/Clock.h"
#include "engine/graphics/Graphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sprite/SprFileManager.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/app/PartFactories.h"
#include "game/menu/GamePauseDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;

// The process's resident memory in kB, from the kernel's status of the process; 0 when unknown.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// The bytes the allocator has handed out and not had back; 0 under the sanitizers, whose allocator
// does not answer this.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

uint64_t& ProbeMilliseconds()
{
    static uint64_t milliseconds = 1'000'000;
    return milliseconds;
}

uint64_t ReadProbeMilliseconds()
{
    return ProbeMilliseconds();
}

uint32_t ProbeSeed()
{
    return 4242;
}

constexpr int kReloads = 10;
// A value slot that the save does not hold: a level that carries it is the one before the reload.
constexpr int32_t kMarkSlot = 11;
constexpr int32_t kMark = 9157;

// How the level goes and comes back, and how many frames are played in between.
enum class EWay { Keys, Menus };
struct SPlan {
    EWay way = EWay::Keys;
    int playFrames = 0;
};
SPlan& Plan()
{
    static SPlan plan;
    return plan;
}

using ScreenTest::HasVisibleStyle;

// A click whose press and release fall in one frame, in the middle of the control.
bool PushClick(Ostrel::Controls::CBaseControl* control)
{
    if (!HasVisibleStyle(control)) {
        return false;
    }
    const Ostrel::Controls::CRect rect = control->GetScreenRect();
    const int x = rect.left + rect.Width() / 2;
    const int y = rect.top + rect.Height() / 2;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const uint32_t windowId = window != nullptr ? SDL_GetWindowID(window) : 0;
    for (const uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
        event.button.windowID = windowId;
        SDL_PushEvent(&event);
    }
    return true;
}

// The first main menu asks for a new game at once; every later one is the program's own.
Ostrel::ref_ptr<CKXPart> MakeMainMenu(CKXEngine* engine)
{
    static int made = 0;
    return made++ == 0 ? ScreenTest::MakeRecordingPart<PART_SLOT_MAIN_MENU>(engine)
                       : GetProgramPartFactories()[PART_SLOT_MAIN_MENU](engine);
}

const PartFactoryTable& ProgramScreensFromNewGameThenMenu()
{
    static const PartFactoryTable table = [] {
        PartFactoryTable rows = ScreenTest::ProgramScreensFromNewGame();
        rows[PART_SLOT_MAIN_MENU] = &MakeMainMenu;
        return rows;
    }();
    return table;
}

// Saves once and reloads that save by Ctrl+L, or leaves through the pause menu and continues
// through the main menu, kReloads times; on the first running frame of every level that came back
// it writes one line of counts into `counts` and the resident memory into `memory`.
class CReloadProbe final : public CKXGameApplication {
public:
    CReloadProbe()
    {
        // One 100-ms update step per frame and fixed seeds: every reload plays the same frames.
        SetClock(m_clock);
        CKXLevel::SetSeedSource(&ProbeSeed);
    }

    void MainLoop() override
    {
        while (!IsQuitRequested() && !ProcessMessages(!IsRunInBackground())) {
            ProbeMilliseconds() += 100;
            Tick();
        }
    }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 900.0 + kReloads * Plan().playFrames * 0.1) {
            counts << "timed out after " << m_reloads << " reloads\n";
            RequestQuit();
        }
        ++m_tick;
        if (m_leaving) {
            Leave();
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || !level->IsRunning() || level->GetGameTime() <= 0.0f) {
            return;
        }
        const Ostrel::ref_ptr<KXObjects::CUserData> mark = level->GetUserData(kMarkSlot);
        const bool marked = mark != nullptr && mark->GetInt() == kMark;
        if (m_frame < 0) {
            if (marked) {
                return;
            }
            // The first running frame of a level that came back (or of the new game).
            if (m_saved) {
                ++m_reloads;
                Count(*level);
                if (m_reloads == kReloads) {
                    RequestQuit();
                    return;
                }
            }
            m_frame = 0;
        }
        if (m_frame < Plan().playFrames) {
            Play(*level);
        } else if (Plan().way == EWay::Keys) {
            Keys(*level);
        } else {
            m_saved = true;
            m_leaving = true;
            m_frame = -1;
            return;
        }
        ++m_frame;
    }

    std::ostringstream counts;
    std::ostringstream memory;

private:
    // Starts an effect on the map now and then; the villagers walk as the level sends them.
    void Play(CKXLevel& level)
    {
        if (m_frame % 50 == 10) {
            const Ostrel::Geometry::CPoint point = level.ScreenToMap(300 + m_frame % 400, 400);
            level.GetGlintManager().CreateEffect("particles/water_circles.pfx", "water_circles",
                                                 CGameObjectTarget(static_cast<float>(point.x),
                                                                   static_cast<float>(point.y)),
                                                 true, 0.0f);
        }
    }

    void Keys(CKXLevel& level)
    {
        // Ctrl+S on the new game once; every level then leaves by Ctrl+L.
        const SDL_Scancode key = m_saved ? SDL_SCANCODE_L : SDL_SCANCODE_S;
        const int at = m_frame - Plan().playFrames;
        if (at == 2) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, key);
            if (m_saved) {
                level.SetUserDataValue(kMarkSlot, kMark);
            }
        } else if (at == 4) {
            PushKey(SDL_KEYUP, key);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            if (!m_saved) {
                m_saved = true;
                m_frame = 0;
            } else {
                m_frame = -2;
            }
        }
    }

    // Pause, Leave, Yes; in the main menu Play, then Yes to continue. One click every few frames,
    // as a dialog that still grows takes no click.
    void Leave()
    {
        CKXEngine* engine = GetEngine();
        if (engine == nullptr || engine->IsFadeActive() || m_tick - m_lastClick < 8) {
            return;
        }
        bool clicked = false;
        if (engine->GetState() == SCREEN_STATE_MAIN_MENU) {
            auto* menu = dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU));
            CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
            if (desktop == nullptr || !menu->IsActive() || menu->GetFrameCounter() < 10) {
                return;
            }
            const std::vector<int32_t> states = desktop->GetMenuStates();
            const int32_t top = states.empty() ? -1 : states.back();
            if (top == CKXMainMenuDesktop::STATE_MAIN_MENU && desktop->GetMainMenuDialog() != nullptr) {
                clicked = PushClick(desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_PLAY));
            } else if (top == CKXMainMenuDesktop::STATE_CONTINUE_QUESTION) {
                Ostrel::Controls::CBaseControl* question =
                    desktop->FindChildByID(CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
                if (question != nullptr &&
                    PushClick(question->FindChildByID(CKXMainMenuDesktop::COMMAND_YES))) {
                    clicked = true;
                    m_leaving = false;
                }
            }
        } else if (auto* game = dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME));
                   game != nullptr && game->IsActive() && game->GetGameDesktop() != nullptr) {
            CKXGameDesktop& desktop = *game->GetGameDesktop();
            const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> pause = desktop.GetPauseDlg();
            Ostrel::Controls::CBaseControl* question =
                pause != nullptr ? pause->FindChildByID(KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID) : nullptr;
            if (HasVisibleStyle(question)) {
                clicked = PushClick(question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES));
            } else if (HasVisibleStyle(pause.get())) {
                clicked = PushClick(pause->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_LEAVE));
            } else if (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> top = desktop.GetTopPanel()) {
                clicked = PushClick(top->FindChildByID(CKXGameDesktop::CMD_PAUSE));
            }
        }
        if (clicked) {
            m_lastClick = m_tick;
        }
    }

    void Count(CKXLevel& level)
    {
        Ostrel::Graphics::CGraphics& graphics = *level.GetGraphics();
        const auto places = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(graphics);
        size_t emitters = 0;
        int particleFiles = 0;
        if (Ostrel::Particles::CGlintFileManager* particles = places->GetParticleFiles()) {
            particleFiles = particles->GetCount();
            for (int index = 0; index < particleFiles; ++index) {
                emitters += particles->GetObjectAt(index)->GetEmitters().size();
            }
        }
        int timers = 0;
        for (CTimedStates* states : {&level.GetTimers(), &level.GetTimers2()}) {
            for (int32_t index = 0; index < states->GetCount(); ++index) {
                timers += states->IsRunning(index) ? 1 : 0;
            }
        }
        counts << "sprite files " << Ostrel::Graphics::GetSprFileManager(graphics)->GetCount() << ", textures "
               << graphics.GetTextureManager()->GetEntryCount() << ", device objects " << graphics.GetDeviceObjectCount()
               << ", place files "
               << places->GetCount() << ", particle files " << particleFiles << ", emitters " << emitters
               << ", effects " << level.GetGlintManager().GetEffectCount() << ", telegrams "
               << level.GetTelegramDispatcher().GetQueuedCount() << ", timers " << timers << ", objects "
               << level.GetObjectCount() << "\n";
        memory << "reload " << m_reloads << ": VmRSS " << ResidentKilobytes() << " kB, heap in use " << HeapInUse()
               << " bytes\n";
    }

    Ostrel::CSystemClock m_clock{&ReadProbeMilliseconds};
    // Frames of the current level since its first running frame; negative while the reload runs.
    int m_frame = -1;
    int m_reloads = 0;
    bool m_saved = false;
    // On the way out through the pause menu and back in through the main menu.
    bool m_leaving = false;
    int m_tick = 0;
    int m_lastClick = -100;
};

struct SReloads {
    int code = -1;
    std::vector<std::string> counts;
    std::string log;
};

SReloads RunReloads(const SPlan& plan)
{
    Plan() = plan;
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    if (plan.way == EWay::Menus) {
        // A player who has played before: the main menu's Play asks whether to continue.
        const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
        fs::create_directories(store.parent_path());
        fs::copy_file(ScreenTest::DemoFolder() / "profiles.named.cfg", store);
    }
    SReloads run;
    run.code = ScreenTest::RunNewGameInChild<CReloadProbe>(folder, [&](CReloadProbe& application) {
        OstrelTest::WriteBytes(folder / "counts.txt", OstrelTest::Bytes(application.counts.str()));
        OstrelTest::WriteBytes(folder / "memory.txt", OstrelTest::Bytes(application.memory.str()));
    }, ProgramScreensFromNewGameThenMenu());
    run.log = ScreenTest::LogOf(folder);
    const std::string counts = fs::exists(folder / "counts.txt") ? OstrelTest::ReadText(folder / "counts.txt") : "";
    // Resident memory is the machine's business (the sanitizers' above all): shown, not checked.
    if (fs::exists(folder / "memory.txt")) {
        std::cout << OstrelTest::ReadText(folder / "memory.txt") << counts;
    }
    std::istringstream text(counts);
    for (std::string line; std::getline(text, line);) {
        run.counts.push_back(line);
    }
    return run;
}

TEST(LevelReloadRunTest, TenReloadsByKeysLeaveTheLevelsCountsAsTheFirstReloadLeftThem)
{
    const SReloads run = RunReloads({EWay::Keys, 0});
    EXPECT_EQ(run.code, 0) << run.log;
    ASSERT_EQ(run.counts.size(), static_cast<size_t>(kReloads)) << run.log;
    for (const std::string& line : run.counts) {
        EXPECT_EQ(line, run.counts.front());
    }
    // Every Ctrl+L brought the saved game back, not a new one.
    EXPECT_EQ(ScreenTest::CountOf(run.log, "Load Saved Game"), static_cast<size_t>(kReloads)) << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// Leaving through the pause menu and continuing through the main menu, with a few seconds of play
// and an effect started each time: every leave saves the game as it then is, so the level's own
// counts may change, but the files, textures and emitters it holds come back as they were.
TEST(LevelReloadRunTest, TenLeavesAndContinuesThroughTheMenusLeaveTheSharedCountsAsTheFirstLeft)
{
    const SReloads run = RunReloads({EWay::Menus, 50});
    EXPECT_EQ(run.code, 0) << run.log;
    ASSERT_EQ(run.counts.size(), static_cast<size_t>(kReloads)) << run.log;
    const auto shared = [](const std::string& line) { return line.substr(0, line.find(", effects ")); };
    for (const std::string& line : run.counts) {
        EXPECT_EQ(shared(line), shared(run.counts.front())) << line;
    }
    EXPECT_EQ(ScreenTest::CountOf(run.log, "Load Saved Game"), static_cast<size_t>(kReloads)) << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace

// The options, the start-up display and a continued game's money as a player meets them: the
// program's own start on the demo data set under SDL's offscreen video and dummy audio, with SDL
// events for the mouse. Cancel in the options puts back the volumes the sliders moved, and the
// music playing follows them back; the settings file's display choice stands over the profile
// store's, in both directions; a continued game shows its saved money on the counter at once.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/Profile.h"
#include "engine/sound/BufferDSound.h"
#include "engine/sound/Sample.h"
#include "engine/sound/SampleImpl.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXConfig.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;

constexpr const char* kStore = "home/Tolvenna/Brindlemoor 2/profiles.cfg";
// The top bar's money counter.
constexpr int32_t kMoneyCounter = 3011;
constexpr int32_t kSavedMoney = 12345;

SDL_Window* GameWindow()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window != nullptr ? window : SDL_GetWindowFromID(1);
}

using ScreenTest::IsControlVisibleInTree;

// The program with a player who pushes SDL events, one batch a frame, and follows a script of
// steps: each waits until its condition holds, then acts. The run ends after the script, or after
// two minutes of program time with a note where it stuck.
class CPlayer : public CKXGameApplication {
public:
    struct SOptionsStep {
        std::string name;
        std::function<bool(CPlayer&)> ready;
        std::function<void(CPlayer&)> act;
    };

    static std::vector<SOptionsStep>& Script()
    {
        static std::vector<SOptionsStep> script;
        return script;
    }

    void Note(const std::string& line) { notes += line + "\n"; }

    CKXMainMenuDesktop* Menu() const
    {
        CKXEngine* engine = GetEngine();
        auto* part = engine != nullptr ? dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU)) : nullptr;
        return part != nullptr && part->IsActive() && part->GetFrameCounter() > 10 && !engine->IsFadeActive()
                   ? part->GetMenuDesktop()
                   : nullptr;
    }
    // The menu at rest with nothing queued.
    bool Idle() const { return Menu() != nullptr && m_events.empty(); }

    // --- Input as SDL events ---------------------------------------------------------------------------

    void GameToClient(int gameX, int gameY, int& clientX, int& clientY) const
    {
        ScreenTest::GameToClient(GetRenderer(), GameWindow(), gameX, gameY, clientX, clientY);
    }
    void Mouse(uint32_t type, int gameX, int gameY)
    {
        int x = 0;
        int y = 0;
        GameToClient(gameX, gameY, x, y);
        m_events.push_back(OstrelTest::MakeMouseEvent(type, x, y));
    }
    // Over the control's middle, pressed in one frame and released in the next.
    void Click(const CBaseControl* control)
    {
        if (!IsControlVisibleInTree(control)) {
            Note("no control to click");
            return;
        }
        const Ostrel::Controls::CRect rect = control->GetScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        Mouse(SDL_MOUSEMOTION, x, y);
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // Pressed at the start, moved there in steps, released at the end.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Mouse(SDL_MOUSEMOTION, x0, y0);
        Mouse(SDL_MOUSEBUTTONDOWN, x0, y0);
        for (int step = 1; step <= 5; ++step) {
            Mouse(SDL_MOUSEMOTION, x0 + (x1 - x0) * step / 5, y0 + (y1 - y0) * step / 5);
        }
        Mouse(SDL_MOUSEBUTTONUP, x1, y1);
    }

    void Update(double time, double step) override
    {
        if (!m_events.empty()) {
            SDL_Event event = m_events.front();
            m_events.pop_front();
            SDL_Window* window = GameWindow();
            // Motion and button events keep the window's id at the same place.
            event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
            SDL_PushEvent(&event);
        }
        CKXGameApplication::Update(time, step);
        if (time > 120.0) {
            Note("timed out at " + (m_next < Script().size() ? Script()[m_next].name : std::string("the end")));
            RequestQuit();
            return;
        }
        if (m_next < Script().size()) {
            if (m_events.empty() && Script()[m_next].ready(*this)) {
                Script()[m_next++].act(*this);
            }
        } else if (m_events.empty()) {
            RequestQuit();
        }
    }

    std::string notes;

private:
    std::deque<SDL_Event> m_events;
    size_t m_next = 0;
};

using SOptionsStep = CPlayer::SOptionsStep;

// The program's own screens, but for a splash that asks for the main menu at once.
const PartFactoryTable& MenuFirst()
{
    static const PartFactoryTable table = [] {
        PartFactoryTable rows = GetProgramPartFactories();
        rows[PART_SLOT_BRAND_SPLASH] = &ScreenTest::MakeRecordingPart<PART_SLOT_BRAND_SPLASH>;
        return rows;
    }();
    return table;
}

// The demo data set's settings (or `settings` in their place), packs and folders; with `store`,
// the profile store as the per-user folder's.
void PrepareFolder(const OstrelTest::CScratchFolder& folder, const std::string& settings, const fs::path& store)
{
    const fs::path demo = ScreenTest::DemoFolder();
    if (settings.empty()) {
        fs::copy_file(demo / "Settings.xml", folder / "Settings.xml");
    } else {
        OstrelTest::WriteBytes(folder / "Settings.xml", OstrelTest::Bytes(settings));
    }
    fs::create_symlink(demo / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(demo / "data", folder / "data");
    fs::create_symlink(demo / "data.en.dat", folder / "data.en.dat");
    if (!store.empty()) {
        fs::create_directories((folder / kStore).parent_path());
        fs::copy_file(store, folder / kStore);
    }
}

struct SOptionsRun {
    int exitCode = -1;
    std::string notes;
    std::string log;
};

// Starts the program in the folder with the script; the notes and the log come back.
SOptionsRun RunOptionsScript(const OstrelTest::CScratchFolder& folder, std::vector<SOptionsStep> script)
{
    SOptionsRun run;
    run.exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(MenuFirst());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        CPlayer::Script() = std::move(script);
        const std::unique_ptr<CPlayer> application = CKXGameApplication::Create<CPlayer>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "notes.txt", OstrelTest::Bytes(application->notes));
        return code;
    });
    run.notes = fs::exists(folder / "notes.txt") ? OstrelTest::ReadText(folder / "notes.txt") : "none";
    run.log = ScreenTest::LogOf(folder);
    return run;
}

// --- The options' cancel ---------------------------------------------------------------------------

// The device volume (hundredths of a decibel) of the first playing buffer of the category; "none"
// while none plays.
std::string PlayingVolume(int category)
{
    const Ostrel::ref_ptr<Ostrel::Sound::CSampleManager> manager =
        Ostrel::Sound::CSoundManager::GetInstance().GetSampleManager();
    if (manager == nullptr) {
        return "none";
    }
    // The order the sound manager takes them in.
    Ostrel::Sound::LockSoundDriver();
    manager->GetLock().Lock();
    std::string volume = "none";
    for (int index = 0; index < manager->GetSampleCount() && volume == "none"; ++index) {
        Ostrel::Sound::CSampleImpl& sample = *manager->GetSampleAt(index)->GetImpl();
        for (int buffer = 0; buffer < sample.GetBufferCount() && sample.GetCategory() == category; ++buffer) {
            auto* played = dynamic_cast<Ostrel::Sound::SoundDriver_DSound::CBuffer_DSound*>(sample.GetBuffer(buffer));
            if (played != nullptr && played->IsStopped() == 0 && played->GetDeviceBuffer() != nullptr &&
                played->IsFadeDone()) {
                volume = std::to_string(played->GetDeviceBuffer()->GetVolume());
                break;
            }
        }
    }
    manager->GetLock().Unlock();
    Ostrel::Sound::UnlockSoundDriver();
    return volume;
}

// The music volume as the profile, the sound manager and the playing music have it.
std::string Volumes(CPlayer& player)
{
    const Ostrel::CStdGamePlayerProfile* profile =
        player.GetProfiles() != nullptr ? player.GetProfiles()->GetCurrentProfile() : nullptr;
    return "profile " + (profile != nullptr ? std::to_string(profile->GetFirstVolume()) : std::string("none")) +
           ", category " + std::to_string(Ostrel::Sound::CSoundManager::GetInstance().GetCategoryVolume(1)) +
           ", playing " + PlayingVolume(1);
}

CBaseControl* OptionsChild(CPlayer& player, int32_t id)
{
    CKXOptionsDlg* options = player.Menu() != nullptr ? player.Menu()->GetOptionsDialog() : nullptr;
    return options != nullptr ? options->FindChildByID(id) : nullptr;
}

TEST(OptionsStartRunTest, CancelPutsBackTheVolumesTheSliderMovedAndTheMusicFollows)
{
    const OstrelTest::CScratchFolder folder;
    PrepareFolder(folder, "", ScreenTest::DemoFolder() / "profiles.named.cfg");
    auto found = std::make_shared<std::string>();
    const std::vector<SOptionsStep> script = {
        {"the menu with its music",
         [](CPlayer& player) {
             return player.Idle() &&
                    player.Menu()->GetMenuStates() == std::vector<int32_t>{CKXMainMenuDesktop::STATE_MAIN_MENU} &&
                    PlayingVolume(1) != "none";
         },
         [found](CPlayer& player) {
             *found = Volumes(player);
             player.Click(player.Menu()->GetMainMenuDialog()->FindChildByID(CKXMainMenuDesktop::COMMAND_OPTIONS));
         }},
        {"the options",
         [](CPlayer& player) {
             const auto* options = player.Menu() != nullptr ? player.Menu()->GetOptionsDialog() : nullptr;
             return player.Idle() && IsControlVisibleInTree(options) && !options->HasLiveShowCurve();
         },
         [](CPlayer& player) {
             // The music slider's thumb is dragged past the track's left end.
             auto* slider =
                 dynamic_cast<Ostrel::Controls::CSlider*>(OptionsChild(player, CKXOptionsDlg::FIRST_VOLUME_SLIDER));
             if (!IsControlVisibleInTree(slider)) {
                 player.Note("no music slider");
                 return;
             }
             const Ostrel::Controls::CRect rect = slider->GetScreenRect();
             const int thumbX = rect.left + rect.Height() + slider->GetThumbOffset() + 4;
             const int y = (rect.top + rect.bottom) / 2;
             player.Drag(thumbX, y, rect.left - 40, y);
         }},
        {"the slider moved", [](CPlayer& player) { return player.Idle(); },
         [found](CPlayer& player) {
             const std::string moved = Volumes(player);
             player.Note(moved == *found ? "the drag changed nothing" : "moved: " + moved);
             player.Click(OptionsChild(player, CKXOptionsDlg::CANCEL_BUTTON));
         }},
        {"cancelled",
         [](CPlayer& player) {
             return player.Idle() &&
                    player.Menu()->GetMenuStates() == std::vector<int32_t>{CKXMainMenuDesktop::STATE_MAIN_MENU};
         },
         [found](CPlayer& player) {
             const std::string back = Volumes(player);
             player.Note(back == *found ? "back as found" : "found " + *found + ", now " + back);
         }},
    };
    const SOptionsRun run = RunOptionsScript(folder, script);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.notes, "moved: profile 0.000000, category 0.000000, playing -10000\nback as found\n") << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// --- The start-up display --------------------------------------------------------------------------

// The display the program runs in, once the menu is up: the renderer's mode, the window and the
// store's flag.
std::string Display(CPlayer& player)
{
    const Ostrel::CDisplayMode mode = player.GetRenderer()->GetDisplayMode();
    SDL_Window* window = GameWindow();
    int width = 0;
    int height = 0;
    uint32_t flags = 0;
    if (window != nullptr) {
        SDL_GetWindowSize(window, &width, &height);
        flags = SDL_GetWindowFlags(window);
    }
    const Ostrel::CStdGameConfigFile* config = player.GetConfig();
    return std::string(mode.fullscreen ? "full screen" : "windowed") + " " + std::to_string(mode.gameWidth) + "x" +
           std::to_string(mode.gameHeight) + ", window " + std::to_string(width) + "x" + std::to_string(height) +
           ((flags & SDL_WINDOW_FULLSCREEN) != 0 ? " full screen" : "") + ", store " +
           (config == nullptr ? "none" : config->IsFullScreen() ? "full screen" : "windowed");
}

// A store of one player whose display is full screen or not.
fs::path WriteStore(const OstrelTest::CScratchFolder& folder, bool fullScreen)
{
    ScreenTest::CStoredProfiles profiles;
    const Ostrel::ref_ptr<CKXConfigFile> config(new CKXConfigFile());
    config->AttachProfiles(&profiles);
    profiles.AddProfile("Ada");
    config->SetFullScreen(fullScreen);
    const fs::path path = folder / "seed.cfg";
    const bool saved = config->Save(path.c_str());
    config->AttachProfiles(nullptr);
    EXPECT_TRUE(saved);
    return path;
}

// The demo settings with their `fullscreen` replaced (an empty value drops it).
std::string DemoSettingsWith(const std::string& fullscreen)
{
    std::string settings = OstrelTest::ReadText(ScreenTest::DemoFolder() / "Settings.xml");
    const std::string given = "fullscreen=\"0\"";
    const size_t at = settings.find(given);
    EXPECT_NE(at, std::string::npos) << settings;
    if (at != std::string::npos) {
        settings.replace(at, given.size(), fullscreen.empty() ? "" : "fullscreen=\"" + fullscreen + "\"");
    }
    return settings;
}

TEST(OptionsStartRunTest, TheSettingsFilesDisplayStandsOverTheProfileStoresEitherWay)
{
    const struct {
        const char* name;
        // Empty: the demo's own.
        std::string settings;
        // -1: no store (a fresh one); else its full-screen flag.
        int store;
        const char* display;
    } cases[] = {
        {"a fresh store with the demo settings", "", -1, "windowed 1024x768, window 1024x768, store windowed"},
        {"a windowed store under settings for full screen", DemoSettingsWith("1"), 0,
         "full screen 1024x768, window 1024x768 full screen, store full screen"},
        {"settings silent: the store's full screen", DemoSettingsWith(""), 1,
         "full screen 1024x768, window 1024x768 full screen, store full screen"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const OstrelTest::CScratchFolder folder;
        PrepareFolder(folder, test.settings, test.store < 0 ? fs::path() : WriteStore(folder, test.store != 0));
        const SOptionsRun run =
            RunOptionsScript(folder, {{"the menu", [](CPlayer& player) { return player.Idle(); },
                                       [](CPlayer& player) { player.Note(Display(player)); }}});
        EXPECT_EQ(run.exitCode, 0) << run.log;
        EXPECT_EQ(run.notes, std::string(test.display) + "\n") << run.log;
    }
}

// --- A continued game's money -----------------------------------------------------------------------

// Once the new game runs, its money becomes the test's amount and the game is saved; the program
// quits.
class CSaveProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (CKXGamePart* game = ScreenTest::RunningGameScreen(*this); game != nullptr && !m_saved) {
            m_saved = true;
            game->GetLevel()->SetMoney(kSavedMoney);
            report = game->GetLevel()->SaveGame() ? "saved" : "not saved";
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

    std::string report = "never ran";

private:
    bool m_saved = false;
};

// From the first frame that draws the continued game's money counter: what it shows, then whether a
// gain still rolls up.
class COptionsContinueProbe final : public CKXGameApplication {
public:
    void Render() override
    {
        CKXGameApplication::Render();
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        const Ostrel::ref_ptr<CBaseControl> top = desktop != nullptr ? desktop->GetTopPanel() : nullptr;
        CBaseControl* counter = top != nullptr ? top->GetChildByID(kMoneyCounter) : nullptr;
        // A number label formats its value as it draws, so the first frame may leave it blank.
        if (m_shown || counter == nullptr || !game->IsActive() || !IsControlVisibleInTree(counter) || counter->GetText().IsEmpty()) {
            return;
        }
        m_shown = true;
        report += "first drawn " + std::string(counter->GetText().c_str()) + "\n";
    }
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr && m_shown) {
            if (m_gainAt < 0.0) {
                m_gainAt = time;
                level->AddMoney(1000, false);
            } else if (time - m_gainAt > 0.25 && !m_rolled) {
                m_rolled = true;
                const float shown = level->GetDisplayedMoney();
                report += std::string("a gain rolls ") +
                          (shown > kSavedMoney && shown < kSavedMoney + 1000 ? "yes" : std::to_string(shown)) + "\n";
                RequestQuit();
            }
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

    std::string report;

private:
    bool m_shown = false;
    bool m_rolled = false;
    double m_gainAt = -1.0;
};

// Runs the program in the folder with the main menu asking for `state` at once.
template <typename TProbe>
std::string RunFromMenu(const OstrelTest::CScratchFolder& folder, int state, int& exitCode)
{
    exitCode = ScreenTest::RunFromMenuInChild<TProbe>(folder, state, [&](TProbe& application) {
        OstrelTest::WriteBytes(folder / "report.txt", OstrelTest::Bytes(application.report));
    });
    const std::string report = fs::exists(folder / "report.txt") ? OstrelTest::ReadText(folder / "report.txt") : "none";
    fs::remove(folder / "report.txt");
    return report;
}

TEST(OptionsStartRunTest, AContinuedGameShowsItsSavedMoneyAtOnceAndAGainStillRolls)
{
    const OstrelTest::CScratchFolder folder;
    PrepareFolder(folder, "", ScreenTest::DemoFolder() / "profiles.named.cfg");
    int code = -1;
    ASSERT_EQ(RunFromMenu<CSaveProbe>(folder, SCREEN_STATE_NEW_GAME, code), "saved") << ScreenTest::LogOf(folder);
    ASSERT_EQ(code, 0);
    const std::string report = RunFromMenu<COptionsContinueProbe>(folder, SCREEN_STATE_CONTINUE, code);
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "first drawn " + std::to_string(kSavedMoney) + "\na gain rolls yes\n") << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace

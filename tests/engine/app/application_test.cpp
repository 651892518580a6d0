#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "engine/app/StdApplication.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sound/SoundDriver.h"
#include "engine/sound/SoundManager.h"

// The application's folders, names and shutdown order.
namespace {

using OstrelTest::CRecordingRenderer;
using OstrelTest::CScratchFolder;

// The using declarations open the setters and Shutdown to the tests, so services can be put in
// without a start.
class CTestApplication final : public Ostrel::CStdApplication {
public:
    using CStdApplication::SetControls;
    using CStdApplication::SetRenderer;
    using CStdApplication::SetSoundDriver;
    using CStdApplication::Shutdown;

    // The list outlives the application, whose services write into it as they go.
    explicit CTestApplication(std::vector<std::string>& calls) : m_calls(calls) {}

    // Marks the game's release in the list, which makes its place among the services visible.
    void OnGameShutdown() override { m_calls.push_back("game release"); }

private:
    std::vector<std::string>& m_calls;
};

// One row: the inputs of the folder search and the folder expected from them.
struct SFolderCase {
    const char* name;
    // When false, files stay in the current folder whatever the other inputs say.
    bool perMachine;
    // XDG_DATA_HOME, under the scratch folder; null leaves it unset, "relative" sets a relative path.
    const char* dataHome;
    // An empty maker leaves its level out of the path.
    const char* maker;
    // Becomes the last folder of the path, with a colon written as " -".
    const char* applicationName;
    // The expected folder under the scratch folder; null for the current folder.
    const char* folder;
};

void PrintTo(const SFolderCase& folderCase, std::ostream* stream)
{
    *stream << folderCase.name;
}

class DataFolderTest : public ::testing::TestWithParam<SFolderCase> {
protected:
    CScratchFolder m_folder;
};

TEST_P(DataFolderTest, ResolvesThePerUserFolder)
{
    const SFolderCase& folderCase = GetParam();
    // The fallback when XDG_DATA_HOME cannot be used, pointed into the scratch folder so the
    // user's own home is not touched.
    setenv("HOME", (m_folder / "home").c_str(), 1);
    if (folderCase.dataHome == nullptr) {
        // The environment belongs to the whole test process. A value set by an earlier row would
        // still be there, so it has to be removed and not just left alone.
        unsetenv("XDG_DATA_HOME");
    } else if (std::string(folderCase.dataHome) == "relative") {
        // The XDG rules accept absolute paths alone, so this value must be passed over in favour
        // of the folder under HOME.
        setenv("XDG_DATA_HOME", "relative/share", 1);
    } else {
        setenv("XDG_DATA_HOME", (m_folder / folderCase.dataHome).c_str(), 1);
    }
    std::vector<std::string> calls;
    CTestApplication application(calls);
    application.SetUsePerMachineFolder(folderCase.perMachine);
    application.SetMakerName(folderCase.maker);
    application.SetApplicationName(folderCase.applicationName);
    // Builds the path from the values set above, so it has to come after them.
    application.ResolveDataFolder();

    // No folder is resolved in this case: the log's path is the bare file name, relative to the
    // current folder, and there is nothing to inspect on disk.
    if (folderCase.folder == nullptr) {
        EXPECT_EQ(std::string(application.GetPerMachineFolder()), "");
        EXPECT_EQ(std::string(application.GetLogPath()), "test_engine_app.log");
        return;
    }
    // The folder is kept with its closing slash, so a file name can be appended directly.
    const std::string expected = (m_folder / folderCase.folder).string() + "/";
    EXPECT_EQ(std::string(application.GetPerMachineFolder()), expected);
    EXPECT_EQ(std::string(application.GetLogPath()), expected + "test_engine_app.log");
    struct stat status {};
    // Shows that the folder was created, not just named. A failure ends the test, because the
    // status read below would mean nothing.
    ASSERT_EQ(stat(expected.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folder is the user's alone";
}

// ColonInTheProductName, traced: "share" under the scratch folder, then the maker, then
// "Brindlemoor: Gold" turned into "Brindlemoor - Gold". The last two rows reach the same folder,
// one with XDG_DATA_HOME unset and the other with a relative value.
INSTANTIATE_TEST_SUITE_P(
    Table, DataFolderTest,
    ::testing::Values(
        SFolderCase{"CurrentFolderWhenOff", false, "share", "Tolvenna", "Brindlemoor 2", nullptr},
        SFolderCase{"DataHome", true, "share", "Tolvenna", "Brindlemoor 2", "share/Tolvenna/Brindlemoor 2"},
        SFolderCase{"ColonInTheProductName", true, "share", "Tolvenna", "Brindlemoor: Gold",
                    "share/Tolvenna/Brindlemoor - Gold"},
        SFolderCase{"NoMaker", true, "share", "", "Brindlemoor 2", "share/Brindlemoor 2"},
        SFolderCase{"DefaultUnderHome", true, nullptr, "Tolvenna", "Brindlemoor 2",
                    "home/.local/share/Tolvenna/Brindlemoor 2"},
        SFolderCase{"RelativeDataHomeIsIgnored", true, "relative", "Tolvenna", "Brindlemoor 2",
                    "home/.local/share/Tolvenna/Brindlemoor 2"}),
    [](const ::testing::TestParamInfo<SFolderCase>& info) { return std::string(info.param.name); });

TEST(ApplicationNamesTest, NamesComeFromTheProgramFile)
{
    std::vector<std::string> calls;
    CTestApplication application(calls);
    // The test program's own file name without a folder. Renaming the program changes this and the
    // names built from it.
    EXPECT_EQ(std::string(application.GetAppFileName()), "test_engine_app");
    EXPECT_EQ(std::string(application.GetProfileFileName()), "test_engine_app.cfg");
    EXPECT_EQ(std::string(application.GetPackFileName()), "test_engine_app.pak");
    EXPECT_EQ(std::string(application.GetSettingsFileName()), "settings.xml");
    // The default title, which holds until SetWindowTitle replaces it.
    EXPECT_EQ(std::string(application.GetWindowTitle()), "Ostrel Game Engine");
    application.SetWindowTitle("Title");
    EXPECT_EQ(std::string(application.GetWindowTitle()), "Title");
    // All bits set until the system report has read it.
    EXPECT_EQ(application.GetAvailablePhysicalMemory(), UINT64_MAX);
}

// The back end asks while it is being made: the search reads its desktop and modes.
TEST(ApplicationDisplayTest, FullScreenSizeSearchUsesTheBackEndsDesktop)
{
    std::vector<std::string> calls;
    CTestApplication application(calls);
    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Graphics::CVideoMode desktop;
    desktop.width = 1920;
    desktop.height = 1080;
    desktop.bitsPerPixel = 32;
    // Copied from the desktop to keep its colour depth; just the size is changed. The shape stays
    // the same too, as 1360 * 9 / 16 = 765.
    Ostrel::Graphics::CVideoMode hardware = desktop;
    hardware.width = 1360;
    hardware.height = 765;
    graphics.SetDesktopMode(desktop);
    graphics.SetSystemModes({desktop, hardware});
    // Collects the modes from the desktop and the list set above, so it must come after both.
    graphics.FindVideoModes();
    application.AddDisplayMode(1024, 768);
    // With the maximum below, these limits let 1360x765 in, since 1024 <= 1360 <= 1366 and 765 <=
    // 765 <= 800. The desktop's 1920x1080 lies outside. The height sits exactly on the lower
    // limit, so the limit has to be inclusive.
    application.SetMinimumCanvas(1024, 765);
    application.SetMaximumCanvas(1366, 800);
    application.SetKeepAspect(false);
    Ostrel::CDisplayMode mode;
    mode.fullscreen = true;
    mode.gameWidth = 1024;
    mode.gameHeight = 768;
    // The mode goes in as the wish for 1024x768 in full screen and comes back with the size that
    // was found.
    application.AdjustFloatVideoModes(mode, graphics);
    EXPECT_EQ(mode.gameWidth, 1360);
    EXPECT_EQ(mode.gameHeight, 765);
    EXPECT_EQ(mode.displayWidth, 1360);
    EXPECT_FALSE(mode.widescreen);
}

// Writes its calls into the application's list; its service thread would read the samples.
class CRecordingSoundDriver final : public Ostrel::Sound::CSoundDriver {
public:
    explicit CRecordingSoundDriver(std::vector<std::string>& calls)
        : CSoundDriver(&Ostrel::Sound::CSoundManager::GetInstance()), m_calls(calls)
    {
    }
    // Noted apart from Shutdown, so the list shows that the driver is stopped first and deleted
    // after that.
    ~CRecordingSoundDriver() override { m_calls.push_back("sound driver deleted"); }

    bool Init(Ostrel::Sound::CDriverParams* /*params*/, int /*frequency*/, int /*flags*/) override { return true; }
    void Shutdown() override
    {
        // Looked up at the moment of the call: it tells whether the samples still exist while the
        // driver is being stopped.
        const bool samplesAlive = Ostrel::Sound::CSoundManager::GetInstance().GetSampleManager() != nullptr;
        m_calls.push_back(samplesAlive ? "sound thread stopped, samples alive" : "sound thread stopped, samples gone");
    }
    std::unique_ptr<Ostrel::Sound::CSampleImpl> CreateSample() override { return nullptr; }
    void PauseAll() override { m_calls.push_back("sounds paused"); }
    void ResumeAll() override { m_calls.push_back("sounds resumed"); }

private:
    std::vector<std::string>& m_calls;
};

// Separates the destruction of the root desktop from the deletion of the controls, two steps whose
// order the shutdown test fixes.
class CRecordingShutdownControls final : public Ostrel::IFrameControls {
public:
    explicit CRecordingShutdownControls(std::vector<std::string>& calls) : m_calls(calls) {}
    ~CRecordingShutdownControls() override { m_calls.push_back("controls deleted"); }

    void PollInput() override {}
    void Update(float /*time*/, float /*step*/) override {}
    void CancelCapture() override {}
    void DestroyRootDesktop() override { m_calls.push_back("root desktop destroyed"); }
    Ostrel::Controls::CControlsManager* GetManager() override { return nullptr; }

private:
    std::vector<std::string>& m_calls;
};

// Notes its shutdown alone; the other methods do the least their signatures allow.
class CRecordingKeyboard final : public Ostrel::Input::CKeyboardDriver {
public:
    explicit CRecordingKeyboard(std::vector<std::string>& calls) : m_calls(calls) {}

    bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
    void Shutdown() override { m_calls.push_back("keyboard shut down"); }
    void Acquire() override {}
    void Unacquire() override {}
    bool Poll(uint8_t (&/*keys*/)[256]) override { return true; }
    void OnKeyDown(int32_t /*code*/) override {}
    void OnKeyUp(int32_t /*code*/) override {}

private:
    std::vector<std::string>& m_calls;
};

TEST(ApplicationShutdownTest, ReleasesInOrderAndStopsTheSoundThreadFirst)
{
    std::vector<std::string> calls;
    CTestApplication application(calls);
    Ostrel::Sound::CSoundManager& soundManager = Ostrel::Sound::CSoundManager::GetInstance();
    // Makes the sample manager that the driver looks for when it is stopped. The sound manager is
    // shared by the whole process, so a failure here ends the test.
    ASSERT_TRUE(soundManager.Init());
    auto driver = std::make_unique<CRecordingSoundDriver>(calls);
    // The manager gets a plain pointer while the application takes the ownership in the next line.
    // The order matters, because after the move this local pointer is null.
    soundManager.SetDriver(driver.get());
    application.SetSoundDriver(std::move(driver));
    application.SetControls(std::make_unique<CRecordingShutdownControls>(calls));
    application.SetRenderer(std::make_unique<CRecordingRenderer>(calls));
    application.GetInput().GetKeyboard().SetDriver(std::make_unique<CRecordingKeyboard>(calls));

    // True asks for the game's release, which has to come first, while the services it may use are
    // still there.
    application.Shutdown(true);
    // The input drivers go after the sound driver, just before the renderer.
    const std::vector<std::string> expected = {
        "game release", "root desktop destroyed", "controls deleted", "release-batches",
        "sound thread stopped, samples alive", "sound driver deleted", "keyboard shut down", "renderer-shutdown"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(soundManager.GetSampleManager(), nullptr);
    // The driver has been deleted, so the shared manager must not keep a pointer to it.
    EXPECT_EQ(soundManager.GetDriver(), nullptr);
    EXPECT_EQ(application.GetRenderer(), nullptr);

    calls.clear();
    // Run on an application that has given everything up, with the game's release not asked for.
    application.Shutdown(false);
    EXPECT_TRUE(calls.empty()) << "a second shutdown finds nothing left";
}

TEST(ApplicationPauseTest, SoundsPauseAtTheNextPumpInAWindowAndResumeAtOnce)
{
    std::vector<std::string> calls;
    CTestApplication application(calls);
    application.SetSoundDriver(std::make_unique<CRecordingSoundDriver>(calls));
    application.SetRenderer(std::make_unique<CRecordingRenderer>(calls));
    application.Pause(false);
    // Resuming does not wait for a message pump.
    EXPECT_EQ(calls, std::vector<std::string>{"sounds resumed"});
    application.Pause(true);
    // Still the one entry from the resume: in a window the pause is just noted here.
    EXPECT_EQ(calls.size(), 1u);
    // The pump carries out the noted pause. The second one below must not repeat it, so the count
    // stays at two.
    application.BeginMessagePump();
    EXPECT_EQ(calls.back(), "sounds paused");
    application.BeginMessagePump();
    EXPECT_EQ(calls.size(), 2u);
}

TEST(ApplicationPauseTest, SoundsPauseAtOnceInFullScreen)
{
    std::vector<std::string> calls;
    CTestApplication application(calls);
    application.SetSoundDriver(std::make_unique<CRecordingSoundDriver>(calls));
    auto renderer = std::make_unique<CRecordingRenderer>(calls);
    // Set before the renderer is handed over, since the local pointer is empty after the move.
    renderer->mode.fullscreen = true;
    application.SetRenderer(std::move(renderer));
    application.Pause(false);
    application.Pause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"sounds resumed", "sounds paused"}));
    // The pause was carried out at once, so nothing may be left for the next pump to do.
    EXPECT_FALSE(application.HasPauseEnteredEdge());
}

} // namespace

// The game's application object apart from the window: the factory's settings, the game's
// settings element, the screen size and canvas offsets, the display-mode rules, the language
// pack's name, the profile's options and the frame-rate counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFile.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/SceneGeneratedClass.h"
#include "engine/sound/SoundManager.h"
#include "game/app/KXGameApplication.h"
#include "tests/engine/app/app_test_support.h"

namespace {

using Ostrel::CDisplayMode;

// Opens two parts of the application to the tests: LoadProfiles, which the using line makes
// callable from outside, and SetRenderer, through which a test's recording renderer takes the
// place of a real one. UseRenderer gives up ownership, so a test that still needs the renderer has
// to keep a raw pointer taken beforehand.
class CTestApplication final : public CKXGameApplication {
public:
    using CKXGameApplication::LoadProfiles;
    void UseRenderer(std::unique_ptr<Ostrel::IFrameRenderer> renderer) { SetRenderer(std::move(renderer)); }
};

// The element and attribute part of a settings file.
std::unique_ptr<Ostrel::CXMLFile> ParseSettings(const std::string& text)
{
    auto document = std::make_unique<Ostrel::CXMLFile>();
    Ostrel::CMemoryFile file(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    document->Parse(file);
    return document;
}

TEST(KXGameApplicationTest, CreateGivesTheGamesNamesModesCanvasRateAndFlags)
{
    // The log is one object for the whole process and Create leaves its level at 0, as checked
    // below, so the level found here is put back at the end for later tests.
    Ostrel::CLog* log = Ostrel::CLog::GetInstance();
    const int level = log->GetLevel();
    // Switched off first, so that finding the generated classes on further down proves that Create
    // turned them on and not an earlier test.
    Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(false);
    {
        // The inner scope destroys the application before the last check, which expects its end to
        // clear g_Application.
        const std::unique_ptr<CKXGameApplication> application = CKXGameApplication::Create();
        EXPECT_EQ(g_Application, application.get());
        EXPECT_EQ(std::string(application->GetApplicationName().c_str()), "Brindlemoor 2");
        std::vector<std::pair<int, int>> modes;
        for (const Ostrel::CVideoModeSize& size : application->GetSupportedModes()) {
            modes.emplace_back(size.width, size.height);
        }
        // Vectors compare element by element, so the order of the modes is checked as well as
        // their sizes.
        EXPECT_EQ(modes, (std::vector<std::pair<int, int>>{{1024, 768}, {1360, 768}, {1366, 800}, {1280, 800}, {1280, 768}}));
        EXPECT_EQ(application->GetWindowWidth(), 1024);
        EXPECT_EQ(application->GetWindowHeight(), 768);
        EXPECT_EQ(application->GetUpdateRate(), 10);
        EXPECT_TRUE(application->IsUsePerMachineFolder());
        EXPECT_TRUE(application->IsPackFile());
        EXPECT_FALSE(application->IsDebug());
        EXPECT_FALSE(application->IsKeepAspect());
        EXPECT_TRUE(Ostrel::Graphics::PlaceFile::AreGeneratedClassesEnabled());
        EXPECT_EQ(log->GetLevel(), 0);
        EXPECT_EQ(std::string(application->GetProfileFileName().c_str()), "profiles.cfg");
        EXPECT_EQ(std::string(application->GetPackFileName().c_str()), "data.dat");
    }
    EXPECT_EQ(g_Application, nullptr);
    log->SetLevel(level);
}

TEST(KXGameApplicationTest, TheGameElementSetsItsFlagsAndAnythingElseLeavesThemOff)
{
    // The values "1", "true" and "yes" switch a flag on; "maybe" and "2" leave it off, as does a
    // missing attribute. The row with another element name carries good values and still sets
    // nothing, and the empty row stands for settings without a game element.
    const struct {
        const char* element;
        bool keys;
        bool fps;
    } cases[] = {
        {"<game keys=\"1\" fps=\"true\"/>", true, true},
        {"<game keys=\"yes\"/>", true, false},
        {"<game keys=\"maybe\" fps=\"2\"/>", false, false},
        {"<game/>", false, false},
        {"<other keys=\"1\" fps=\"1\"/>", false, false},
        {"", false, false},
    };
    for (const auto& entry : cases) {
        CTestApplication application;
        const auto document = ParseSettings(std::string("<app_settings>") + entry.element +
                                            "<render window_size=\"1280,800\"/></app_settings>");
        Ostrel::CSettingsRecord record;
        // Must exist before ReadSettings runs, or a warning written there would not be in the
        // captured text.
        OstrelTest::CLogCapture capture;
        application.ReadSettings(record, *document->GetRoot());
        EXPECT_EQ(application.IsKeysOn(), entry.keys) << entry.element;
        EXPECT_EQ(application.IsFpsOn(), entry.fps) << entry.element;
        // The engine's part still runs, and a bad game element is not worth a line in the log.
        EXPECT_EQ(application.GetWindowWidth(), 1280) << entry.element;
        EXPECT_EQ(capture.Text().find("WARNING"), std::string::npos) << entry.element;
    }
}

TEST(KXGameApplicationTest, TheScreenSizeGivesTheCanvasOffsetsTruncatedTowardZero)
{
    // The offsets are half of what the screen has beyond 1024 x 765. For 1366 x 800 that is 342 /
    // 2 = 171 and 35 / 2 = 17. The smaller screens tell truncation from rounding down: -1 / 2
    // gives 0 and not -1, and -65 / 2 gives -32 and not -33.
    const struct {
        int width;
        int height;
        int offsetX;
        int offsetY;
    } cases[] = {{1024, 768, 0, 1}, {1023, 765, 0, 0}, {1366, 800, 171, 17}, {1000, 700, -12, -32}};
    CTestApplication application;
    for (const auto& entry : cases) {
        application.OnScreenSizeChanged(entry.width, entry.height);
        EXPECT_EQ(ScreenWidth, entry.width);
        EXPECT_EQ(ScreenHeight, entry.height);
        EXPECT_EQ(CanvasOffsetX, entry.offsetX) << entry.width << " x " << entry.height;
        EXPECT_EQ(CanvasOffsetY, entry.offsetY) << entry.width << " x " << entry.height;
        EXPECT_EQ(application.GetInput().GetMouse().GetWidth(), entry.width);
        EXPECT_EQ(application.GetInput().GetMouse().GetHeight(), entry.height);
    }
    // The screen size and offsets are globals that outlive this application; 1024 x 765 brings
    // both offsets back to 0 for the tests that follow.
    application.OnScreenSizeChanged(1024, 765);
}

TEST(KXGameApplicationTest, DisplayModesFollowTheDesktopWithStrictComparisons)
{
    // The current state matters as well as the requested one. The last row goes from a window to
    // full screen on a desktop only 1024 wide and is accepted, while the second row, already in
    // full screen on a desktop of that width, is refused.
    const struct {
        bool currentFullscreen;
        int desktopWidth;
        int desktopHeight;
        bool requestFullscreen;
        int width;
        int height;
        bool valid;
        int resultWidth;
        int resultHeight;
    } cases[] = {
        // Full screen needs a desktop strictly larger than the canvas minimum both ways.
        {true, 1920, 1080, true, 1366, 800, true, 1366, 800},
        {true, 1024, 1080, true, 1366, 800, false, 1366, 800},
        {true, 1920, 765, true, 1366, 800, false, 1366, 800},
        {true, 1025, 766, true, 1024, 768, true, 1024, 768},
        // A window as large as the desktop, either way, shrinks to the canvas minimum.
        {false, 1280, 800, false, 1280, 768, true, 1024, 765},
        {false, 1280, 800, false, 1024, 800, true, 1024, 765},
        {false, 1280, 800, false, 1279, 799, true, 1279, 799},
        {false, 1024, 768, true, 1024, 768, true, 1024, 768},
    };
    for (const auto& entry : cases) {
        // CheckDisplayMode gets the request and writes its correction into the same object, so
        // each row needs a fresh one. In the refused rows the expected size equals the requested
        // one: a refusal must not alter it.
        CDisplayMode mode;
        mode.fullscreen = entry.requestFullscreen;
        mode.gameWidth = entry.width;
        mode.gameHeight = entry.height;
        EXPECT_EQ(CKXGameApplication::CheckDisplayMode(entry.currentFullscreen, entry.desktopWidth,
                                                       entry.desktopHeight, mode),
                  entry.valid)
            << entry.desktopWidth << " x " << entry.desktopHeight << " for " << entry.width << " x " << entry.height;
        EXPECT_EQ(mode.gameWidth, entry.resultWidth);
        EXPECT_EQ(mode.gameHeight, entry.resultHeight);
    }
}

TEST(KXGameApplicationTest, OnlyAPlainLanguageCodeNamesAPack)
{
    // A null pack means that only the validity is checked. The two rows of repeated letters put
    // the length limit somewhere from 16, still accepted, to below 40.
    const struct {
        std::string language;
        bool valid;
        const char* pack;
    } cases[] = {
        {"EN", true, "data.en.dat"},
        {"pt_BR", true, "data.pt_br.dat"},
        {"zh-Hans", true, "data.zh-hans.dat"},
        {"../x", false, nullptr},
        {"", false, nullptr},
        {std::string(40, 'a'), false, nullptr},
        {std::string(16, 'a'), true, nullptr},
        {"E N", false, nullptr},
        {"EN/", false, nullptr},
    };
    for (const auto& entry : cases) {
        const Ostrel::CString language(entry.language.c_str());
        EXPECT_EQ(CKXGameApplication::IsValidLanguageCode(language), entry.valid) << entry.language;
        if (entry.pack != nullptr) {
            EXPECT_EQ(std::string(CKXGameApplication::MakeLanguagePackName("data.dat", language).c_str()), entry.pack);
        }
    }
    // The lower-case code goes in before every ".dat" in the name, not just the last, so a name
    // holding it twice gets the code twice.
    EXPECT_EQ(std::string(CKXGameApplication::MakeLanguagePackName("a.dat.dat", "EN").c_str()), "a.en.dat.en.dat");
}

// Gives each test an application with a recording renderer, in a 1024 x 768 window on a 1920 x
// 1080 desktop, and loaded profiles. The renderer writes its calls into the fixture's list, which
// the tests compare.
class ProfileOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto renderer = std::make_unique<OstrelTest::CRecordingRenderer>(calls);
        renderer->mode.fullscreen = false;
        renderer->mode.colourBits = 24;
        renderer->mode.gameWidth = 1024;
        renderer->mode.gameHeight = 768;
        renderer->mode.displayWidth = 1920;
        renderer->mode.displayHeight = 1080;
        // Taken before the move below empties the unique_ptr. The application owns the renderer
        // from then on, so this pointer is good only while the application keeps it.
        m_renderer = renderer.get();
        application.UseRenderer(std::move(renderer));
        application.LoadProfiles();
        // The sound manager is shared by the whole process; TearDown puts these two volumes back
        // so that a test's settings do not reach the next one.
        m_volumes[0] = sound.GetCategoryVolume(0);
        m_volumes[1] = sound.GetCategoryVolume(1);
    }
    void TearDown() override
    {
        sound.SetCategoryVolume(0, m_volumes[0]);
        sound.SetCategoryVolume(1, m_volumes[1]);
    }

    // Declared before the application, so it is destroyed after it: the renderer that the
    // application owns writes into this list.
    std::vector<std::string> calls;
    CTestApplication application;
    OstrelTest::CRecordingRenderer* m_renderer = nullptr;
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    float m_volumes[2] = {};
};

TEST_F(ProfileOptionsTest, VolumesGoToCategoriesOneAndZero)
{
    // The numbering is crossed: the first volume goes to category 1 and the second to category 0.
    // Two different values make a swap show, and both are exact in binary, so plain equality
    // holds.
    CKXPlayerProfile profile;
    profile.SetFirstVolume(0.25f);
    profile.SetSecondVolume(0.75f);
    application.ApplyProfileOptions(&profile);
    EXPECT_EQ(sound.GetCategoryVolume(1), 0.25f);
    EXPECT_EQ(sound.GetCategoryVolume(0), 0.75f);
}

TEST_F(ProfileOptionsTest, TheStoreKeepsTheNewDisplayFlagsOnlyOnceTheRendererChanged)
{
    CKXConfigFile& config = *application.GetConfigFile();
    config.SetFullScreen(true);
    config.SetColour32(false);
    // The recording renderer notes the attempt even when it refuses, so the call list shows that
    // the change was asked for.
    m_renderer->changeSucceeds = false;
    application.ApplyProfileOptions(application.GetCurrentProfile());
    EXPECT_EQ(calls, std::vector<std::string>{"change-mode-fullscreen"});
    // The fresh store wanted 32-bit colour; the refused change leaves that alone.
    EXPECT_FALSE(config.IsColour32());

    calls.clear();
    m_renderer->changeSucceeds = true;
    // Only the colour flag is set again. The call expected next is still the one for full screen,
    // so the full-screen wish set at the start has to outlive the refusal.
    config.SetColour32(true);
    application.ApplyProfileOptions(application.GetCurrentProfile());
    EXPECT_EQ(calls, std::vector<std::string>{"change-mode-fullscreen"});
    EXPECT_TRUE(config.IsFullScreen());
    EXPECT_TRUE(config.IsColour32());
    EXPECT_TRUE(m_renderer->mode.fullscreen);

    // Nothing to change: the renderer is not asked.
    calls.clear();
    application.ApplyProfileOptions(application.GetCurrentProfile());
    EXPECT_TRUE(calls.empty());
}

TEST(FrameRateCounterTest, ShowsTheFramesOfThePreviousWholeSecondAndCatchesUpAfterAPause)
{
    // One counter takes all the rows in order, and each result depends on the frames before it.
    // The three frames from 5.3 to 5.9 are shown as 3 from 6.2 on, and the two at 6.2 and 6.5 as 2
    // at 7.1. After the pause the mark goes from 8 to 9, 10 and 11 with the frames at 10.0, 10.1
    // and 10.2; the last two frames lie before 11 and leave the number alone.
    CFrameRateCounter counter;
    const struct {
        double seconds;
        int shown;
    } frames[] = {
        // The first frame starts the count; the mark moves to 6.
        {5.3, 0}, {5.5, 0}, {5.9, 0}, {6.2, 3}, {6.5, 3}, {7.1, 2},
        // A pause: the mark follows one second a frame.
        {10.0, 1}, {10.1, 1}, {10.2, 1}, {10.3, 1}, {10.4, 1},
    };
    for (const auto& frame : frames) {
        EXPECT_EQ(counter.CountFrame(frame.seconds), frame.shown) << frame.seconds;
    }
}

} // namespace

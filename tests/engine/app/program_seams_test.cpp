// The standard application started for real on the OpenGL back end (SDL off screen, Mesa, SDL's
// dummy audio): the seams between the subsystems as the program meets them, driven through real
// SDL events and the program's own loading loop and reports.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "engine/app/ApplicationWindowBridge.h"
#include "engine/app/StdApplication.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprWriter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Graphics;
using OstrelTest::CScratchFolder;

// Must equal the window size in the settings that SetUp writes, because the whole window is read
// back and compared at this size.
constexpr int kSize = 64;
// 0xAABBGGRR, as glReadPixels returns RGBA bytes.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

// A sheet of one 8 x 8 red square beside one blue, each a sprite.
SprTool::SDocument MakeTwoSquareSheet()
{
    // 16 x 8 pixels of four bytes each, 512 bytes in all.
    std::vector<uint8_t> pixels(16 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t colour = x < 8 ? kRed : kBlue;
            // Rows follow each other without padding: the first blue pixel of row 1 is at (1 * 16
            // + 8) * 4 = byte 96.
            std::memcpy(&pixels[static_cast<size_t>((y * 16 + x) * 4)], &colour, 4);
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(16, 8, pixels.data());
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    // Builds a sprite with one frame made of one 8 x 8 piece of the sheet. The right and bottom
    // edges are exclusive: red takes columns 0 to 7 and blue 8 to 15, so neither includes a column
    // of its neighbour.
    auto square = [](const char* name, int left) {
        SprTool::SPiece piece;
        piece.left = left;
        piece.top = 0;
        piece.right = left + 8;
        piece.bottom = 8;
        piece.alphaKind = 2;
        SprTool::SFrame frame;
        frame.width = 8;
        frame.height = 8;
        frame.pieces = {piece};
        SprTool::SSprite sprite;
        sprite.name = name;
        sprite.frames = {frame};
        return sprite;
    };
    document.sprites = {square("red", 0), square("blue", 8)};
    return document;
}

// The standard application with test settings. Its using declarations sit in the public section so
// that the tests can pump messages and switch the system cursor directly.
class CSeamsApplication final : public Ostrel::CStdApplication {
public:
    CSeamsApplication()
    {
        SetPackFile(false);
        // Fifty updates a second make a step of 0.02 seconds, the step the button test passes to
        // the controls.
        SetUpdateRate(50);
    }

    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }

    using CStdApplication::ProcessMessages;
    using CStdApplication::SetSystemCursorShown;
};

// Starts a complete application in a scratch folder for each test and takes it down again. Tests
// reach the program through m_application and draw through m_gl.
class ProgramSeamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder belongs to the whole process, so it is remembered here and put back
        // in TearDown; otherwise later tests would start in this test's scratch folder.
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        // The settings and the sheet must be on disk before Create, which reads the settings by
        // the relative name the application returns.
        OstrelTest::WriteText(m_folder / "Settings.xml",
                              "<app_settings><render window_size=\"64,64\" fullscreen=\"0\" driver=\"OpenGL\"/>"
                              "<settings packfile=\"0\" loglevel=\"2\"/></app_settings>");
        std::filesystem::create_directories(m_folder / "data");
        ASSERT_TRUE(SprTool::WriteBytesToFile((m_folder / "data" / "sheet.spr").string(),
                                              SprTool::WriteSprFile(MakeTwoSquareSheet())));
        // The capture is in place before Create and released after Destroy, so it spans the
        // application's whole life.
        m_log = std::make_unique<OstrelTest::CLogCapture>(m_folder);
        m_application.Create();
        ASSERT_NE(m_application.GetRenderer(), nullptr);
        m_gl = m_application.GetRenderer()->GetGraphics();
        ASSERT_NE(m_gl, nullptr);
        // Creating some renderer is not enough: the pixel checks read from OpenGL, and a later
        // test casts the device to this type without checking.
        ASSERT_NE(dynamic_cast<CGraphics_OGL*>(&m_gl->Device()), nullptr) << "the settings ask for the OpenGL back end";
    }

    void TearDown() override
    {
        // The order matters: the file goes before the manager that loaded it, and both go before
        // Destroy, because the manager was built on the application's graphics object.
        m_file.reset();
        m_local.reset();
        m_application.Destroy();
        m_log.reset();
        std::filesystem::current_path(m_oldFolder);
    }

    // Sends an SDL window event to the game window and lets the application's pump take it.
    void SendWindowEvent(uint8_t windowEvent)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        // The target is the window of the current OpenGL context, so that context must be current
        // on this thread when an event is sent.
        event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        // SDL returns 1 when the event was queued and 0 when a filter dropped it. A failed
        // assertion here leaves this helper but does not stop the calling test.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // Pumping at once means that the event's effects can be checked as soon as the helper
        // returns.
        m_application.ProcessMessages(false);
    }

    Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound& SoundDriver()
    {
        auto* driver =
            dynamic_cast<Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound*>(m_application.GetSoundDriver());
        EXPECT_NE(driver, nullptr) << "SDL's dummy audio opens an output";
        return *driver;
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CScratchFolder m_folder;
    std::filesystem::path m_oldFolder;
    std::unique_ptr<OstrelTest::CLogCapture> m_log;
    CSeamsApplication m_application;
    // Borrowed from the renderer and not owned, so it must not be used after the application is
    // destroyed.
    CGraphics* m_gl = nullptr;
    // Tests that load sprites fill these two, and TearDown empties them; in the other tests they
    // stay null.
    Ostrel::ref_ptr<CSprFileLocalManager> m_local;
    Ostrel::ref_ptr<SprFile::CSprFile> m_file;
};

TEST_F(ProgramSeamsTest, ASpriteFileLoadedDelayedHasItsTexturesAfterTheLoadingLoopAndDraws)
{
    m_local = new CSprFileLocalManager(*m_gl);
    m_file = m_local->LoadSprFileDelayed("sheet.spr");
    ASSERT_EQ(m_file->GetBitmapEntryCount(), 1);
    // Delayed loading already knows the file's bitmap entries but leaves their textures for the
    // loading loop. Without this check, a file loaded at once would pass the test too.
    EXPECT_FALSE(m_file->GetBitmapEntry(0).HasLiveTexture());

    // Runs the program's own loop, which has to find the entry waiting and give it a live texture.
    m_application.RunDelayedLoading(false);
    ASSERT_TRUE(m_file->GetBitmapEntry(0).HasLiveTexture());

    Ostrel::IFrameRenderer& renderer = *m_application.GetRenderer();
    ASSERT_TRUE(renderer.BeginFrame());
    renderer.SetupRenderStates2D();
    m_gl->SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clears to opaque black, so every pixel outside the two squares has a known value in the
    // comparison.
    m_gl->gClear(ClearColor);
    {
        // The inner scope destroys the batch before gEndScene, so the batch is finished before the
        // scene ends and the screen is read back.
        CSpriteBatch batch(*m_gl, true);
        batch.AddSprite(m_file->GetSprite("red", true), 0.0f, 0.0f, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
        // Placed at x = 8, right beside the red square and at its original size, so the result
        // repeats the sheet: red in columns 0 to 7 and blue in 8 to 15.
        batch.AddSprite(m_file->GetSprite("blue", true), 8.0f, 0.0f, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
    }
    m_gl->gEndScene();
    OstrelTest::TScreenImage<kSize> expected;
    expected.Fill(0, 0, 8, 8, kRed);
    expected.Fill(8, 0, 16, 8, kBlue);
    // Compares the whole 64 x 64 window, so a stray pixel outside the squares fails as well as a
    // wrong colour inside them.
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kSize>(), expected);
    m_gl->SetSceneBegun(false);
}

TEST_F(ProgramSeamsTest, TheResourceReportHasASectionForEveryManager)
{
    m_local = new CSprFileLocalManager(*m_gl);
    // The loaded file is kept in the fixture so that it is still in use when the report is
    // written.
    m_file = m_local->LoadSprFileNow("sheet.spr");
    m_application.ReportUsedResources();
    const std::string log = m_log->Text();
    for (const char* section : {"[Report used resources]", "[SampleFileManager]", "[SprFileManager]",
                                "[GlintFileManager]", "[Video Memory]", "Device Objects : "}) {
        EXPECT_NE(log.find(section), std::string::npos) << section << "\n" << log;
    }
    // The search for the file name starts at this heading, so a mention earlier in the log does
    // not count. If the heading is missing the position is npos, and the second search fails too.
    const size_t sprSection = log.find("[SprFileManager]");
    EXPECT_NE(log.find("sheet.spr", sprSection), std::string::npos) << log;
}

TEST_F(ProgramSeamsTest, TheSoundBankIsMadeOnceFromTheDataFolderAndStoppedAtTheEnd)
{
    // A failed attempt must leave no bank behind, and the later call must still be able to make
    // one once the file exists.
    EXPECT_THROW(m_application.CreateSoundBank(), Ostrel::CException) << "no xml/sounds.xml yet";
    EXPECT_EQ(m_application.GetSoundBank(), nullptr);
    OstrelTest::WriteText(m_folder / "data" / "xml" / "sounds.xml",
                          "<sounds><parts><part name=\"game\"/></parts></sounds>");
    // True means that this call made the bank. The repeated call below returns false because a
    // bank already exists, which is not an error.
    ASSERT_TRUE(m_application.CreateSoundBank());
    ASSERT_NE(m_application.GetSoundBank(), nullptr);
    EXPECT_NE(m_application.GetSoundBank()->GetPart("game"), nullptr);
    EXPECT_FALSE(m_application.CreateSoundBank()) << "the application has one bank";
    // Called directly to see that it drops the bank. TearDown still calls Destroy afterwards, so
    // the shutdown also has to work with the bank already gone.
    m_application.OnDestroy();
    EXPECT_EQ(m_application.GetSoundBank(), nullptr);
}

TEST_F(ProgramSeamsTest, TheWindowTellsTheSoundDriverWhetherItIsInFront)
{
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(SoundDriver().IsWindowInFront());
    // No focus event comes with this one: minimising alone has to tell the driver that the window
    // is no longer in front.
    SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(SoundDriver().IsWindowInFront());
    SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // A restored window is expected in front once focus has come back as well, so both events are
    // sent before the check.
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(SoundDriver().IsWindowInFront());
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(SoundDriver().IsWindowInFront());
}

// A minimised or hidden window draws nothing: the application goes inactive, so its ticks return
// at once and its message pump waits instead of polling.
TEST_F(ProgramSeamsTest, AMinimisedOrHiddenWindowLetsTheApplicationWait)
{
    // The bridge is the window's view of the application; here it answers whether the message pump
    // may block until a message comes.
    const Ostrel::CApplicationWindowBridge bridge(m_application);
    for (const uint8_t away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        // Each round starts active and not allowed to wait, so the checks after the event show a
        // real change and not a state left by the previous round.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(m_application.IsActive());
        EXPECT_FALSE(bridge.MayWaitForMessages());
        SendWindowEvent(away);
        // The cast to int prints the event as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_FALSE(m_application.IsActive()) << int{away};
        EXPECT_TRUE(bridge.MayWaitForMessages()) << int{away};
        EXPECT_FALSE(SoundDriver().IsWindowInFront()) << int{away};
        // Brings the window back so that the hidden case does not start from a minimised window.
        SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    }
}

TEST_F(ProgramSeamsTest, TheWindowShowsTheSystemCursorWhileTheApplicationAsksForIt)
{
    // Without a cursor of its own the application asks for the system's; the window's own cursor
    // updates must follow that, not hide it over the window.
    const Ostrel::CApplicationWindowBridge bridge(m_application);
    // The application's wish and the bridge's answer are checked together, since the window acts
    // on what the bridge says.
    EXPECT_TRUE(m_application.IsSystemCursorShown());
    EXPECT_TRUE(bridge.WantsSystemCursor());
    m_application.SetSystemCursorShown(false);
    EXPECT_FALSE(bridge.WantsSystemCursor());
}

TEST_F(ProgramSeamsTest, AHiddenCursorComesBackWhenTheWindowGoesInactive)
{
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The cursor is hidden while the window has focus, so the arrow expected below can only come
    // from losing it.
    m_gl->SetCursorKind(CursorHidden);
    // SetUp has already checked that the device is this type, so the cast needs no check here.
    CWindowProcedure& procedure = static_cast<CGraphics_OGL&>(m_gl->Device()).GetWindowProcedure();
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(procedure.IsCursorShown());
    EXPECT_EQ(procedure.GetAppliedCursorKind(), CursorArrow);
}

TEST_F(ProgramSeamsTest, APressAndReleaseBetweenTwoPollsClickAButton)
{
    using namespace Ostrel::Controls;
    Ostrel::IFrameControls& controls = *m_application.GetControls();
    CControlsManager& manager = *controls.GetManager();
    // A check box shows its click in its checked state.
    const Ostrel::ref_ptr<CButton> button(new CButton);
    // The point (20, 20) used for all the mouse events lies inside this button.
    button->Create(&manager, manager.GetRootDesktop(), 8, 8, 32, 32, Ostrel::CString(),
                   StyleVisible | StyleChild | CButton::ButtonCheck, 7);
    const uint32_t window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // Takes the event by value and fills in the window through the motion member, so it is meant
    // for motion events; the clicks below set their own window field.
    const auto push = [window](SDL_Event event) {
        event.motion.windowID = window;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    // One frame: the window's messages, the polls, an update step that delivers the messages.
    float time = 0.0f;
    // The order carries the input along: messages reach the input devices, the application's poll
    // turns them into states and events, the controls' poll picks those up, and the update
    // delivers them to the button.
    const auto frame = [&] {
        m_application.ProcessMessages(false);
        m_application.PollInput();
        controls.PollInput();
        time += 0.02f;
        controls.Update(time, 0.02f);
    };
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 20;
    move.motion.y = 20;
    push(move);
    frame();
    frame();
    // The click can reach the button only if the pointer is already over it, so this is settled
    // before anything is pressed.
    ASSERT_EQ(manager.ControlFromPoint(20, 20), button.get()) << "the pointer is over the button";

    // Press and release within one frame, as a quick click does: the button state never shows it.
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.windowID = window;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.clicks = 1;
        click.button.x = 20;
        click.button.y = 20;
        ASSERT_EQ(SDL_PushEvent(&click), 1);
    }
    frame();
    // By the time of the poll the button is up again, so controls that looked at the held state
    // alone would miss the click.
    EXPECT_FALSE(m_application.GetInput().GetMouse().IsButtonDown(0));
    // One click turns an unchecked box into a checked one. A click delivered twice would clear it
    // again and fail here.
    EXPECT_TRUE(button->HasStyle(StyleChecked)) << "the click reached the button";
    EXPECT_EQ(manager.GetCapture(), nullptr) << "the release ended the press";
    // The button is destroyed while its manager still exists; TearDown takes the application down
    // afterwards.
    button->Destroy();
}

} // namespace

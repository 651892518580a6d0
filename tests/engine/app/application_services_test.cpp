/*
 * Checks which services CStdApplication makes for a mask of service bits, that it reports just
 * what was made, and how input, controls, sound and the clipboard then behave.
 * CServicesApplication replaces the factory methods with versions that obey switches, so a test
 * can take away controls or sound before it calls OnCreate. The tests that create services compare
 * the returned mask, look at the objects and finish with Shutdown(false). SDL's offscreen and
 * dummy drivers stand in for real devices.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app_test_support.h"
#include "engine/app/DirectXLoader.h"
#include "engine/app/StdApplication.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/sound/SoundDriverDSound.h"
#include "platform/SdlAudioDevice.h"
#include "platform/SdlClipboard.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

// Does nothing and has no manager. Being non-null is enough for the application to count the
// controls as made.
class CFakeControls final : public Ostrel::IFrameControls {
public:
    void PollInput() override {}
    void Update(float /*time*/, float /*step*/) override {}
    void CancelCapture() override {}
    void DestroyRootDesktop() override {}
    Ostrel::Controls::CControlsManager* GetManager() override { return nullptr; }
};

class CFakeControlsBuilder final : public Ostrel::IControlsBuilder {};

// The using declarations open OnCreate and Shutdown to the tests. The overrides read the switches
// at the end of the class, so a test has to set them before OnCreate.
class CServicesApplication final : public Ostrel::CStdApplication {
public:
    using CStdApplication::OnCreate;
    using CStdApplication::Shutdown;

    bool CanCompleteCreate() override { return m_canComplete; }
    bool OffersControls() const override { return m_offersControls; }
    bool OffersControlsBuilder() const override { return m_offersControls; }
    std::unique_ptr<Ostrel::IFrameControls> CreateControlsManager() override
    {
        // Real controls take precedence over m_offersControls, and the base class builds them.
        if (m_realControls) {
            return CStdApplication::CreateControlsManager();
        }
        return m_offersControls ? std::make_unique<CFakeControls>() : nullptr;
    }
    std::unique_ptr<Ostrel::IControlsBuilder> CreateControlsBuilder(Ostrel::IFrameControls& /*controls*/) override
    {
        return m_offersControls ? std::make_unique<CFakeControlsBuilder>() : nullptr;
    }
    std::unique_ptr<Ostrel::Sound::CSoundDriver> StartSoundDriver(Ostrel::Sound::CSoundManager& manager) override
    {
        // Null means that no driver started at all. That differs from a refused audio output,
        // where a driver exists but stays silent.
        return m_soundStarts ? CStdApplication::StartSoundDriver(manager) : nullptr;
    }

    bool m_canComplete = true;
    bool m_offersControls = true;
    bool m_realControls = false;
    bool m_soundStarts = true;
};

using Ostrel::DirectXDrivers::ELibrary;
using Ostrel::DirectXDrivers::GetUseCount;

class ApplicationServicesTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. SDL reads these variables when a subsystem is
    // initialised, so setting them later would have no effect on it.
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(ApplicationServicesTest, RequestOfTheGameIsMadeWhole)
{
    OstrelTest::CScratchFolder folder;
    // Installed before the application starts its services, so the "[Initializing ...]" lines
    // checked at the end are caught.
    OstrelTest::CLogCapture log(folder);
    CServicesApplication application;
    EXPECT_EQ(application.OnCreate(0x76B), 0x76Bu);
    EXPECT_EQ(application.GetCreatedServices(), 0x76Bu);
    EXPECT_NE(application.GetInput().GetKeyboard().GetDriver(), nullptr);
    ASSERT_NE(application.GetInput().GetMouse().GetDriver(), nullptr);
    EXPECT_TRUE(application.GetInput().GetMouse().IsClamped());
    EXPECT_NE(application.GetControls(), nullptr);
    // The audio output is DirectSound's, held through the loader while the driver runs.
    ASSERT_NE(dynamic_cast<Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound*>(application.GetSoundDriver()),
              nullptr);
    EXPECT_EQ(GetUseCount(ELibrary::DirectSound), 1);

    // The window's keys reach the key states through the application's slots.
    application.OnKeyDown(0x1E);
    application.PollInput();
    EXPECT_TRUE(application.GetInput().GetKeyboard().IsKeyDown(0x1E));
    application.Shutdown(false);
    EXPECT_EQ(application.GetInput().GetKeyboard().GetDriver(), nullptr);
    // The loader counts users of the library: one while the driver ran, none after the shutdown.
    EXPECT_EQ(GetUseCount(ELibrary::DirectSound), 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[Initializing Keyboard]"), std::string::npos);
    EXPECT_NE(text.find("[Initializing Sound]"), std::string::npos);
}

TEST_F(ApplicationServicesTest, ControlsTakeTheWindowsKeysAndLoseTheCaptureWhenTheMouseLeaves)
{
    using namespace Ostrel::Controls;
    CServicesApplication application;
    application.m_realControls = true;
    ASSERT_EQ(application.OnCreate(0x1 | 0x2 | 0x20 | 0x200 | 0x400), 0x1u | 0x2 | 0x20 | 0x200 | 0x400);
    ASSERT_NE(application.GetControls(), nullptr);
    CControlsManager* manager = application.GetControls()->GetManager();
    ASSERT_NE(manager->GetRootDesktop(), nullptr);
    // Declared before the control that writes into it, so that it is destroyed after it.
    std::vector<std::string> log;
    Ostrel::ref_ptr<ControlsTest::CLoggingControl> field(new ControlsTest::CLoggingControl(log, "field"));
    field->Create(manager, manager->GetRootDesktop(), 100, 100, 10, 10, "", StyleVisible, 0);
    field->handles = {MsgKeyDown, MsgChar, MsgCaptureCancelled};
    // Key messages go to the control with the focus; without this the field would log none of
    // them.
    ASSERT_TRUE(manager->SetFocus(field.get()));

    // The frame's order: the application's poll, the controls' poll, then the step's update.
    const auto frame = [&application](float time) {
        application.PollInput();
        application.GetControls()->PollInput();
        application.GetControls()->Update(time, 0.1f);
    };
    // A first frame with the log cleared after it keeps messages from creation and focus out of
    // the comparison.
    frame(0.1f);
    log.clear();
    application.OnKeyDown(0x1E);
    application.OnChar(u'a');
    frame(0.2f);
    // Each message appears twice, as its number and as the handler's call. The key 0x1E is 30 in
    // decimal and the letter 'a' is 97; the key comes before the character, as they were sent.
    EXPECT_EQ(log, (std::vector<std::string>{"field 35", "field.OnKeyDown(30,0)", "field 37", "field.OnChar(97,0)"}));
    // The controls have taken the keys out of the queue, so the next frame does not deliver them
    // again.
    EXPECT_TRUE(application.GetInput().GetKeyQueue().empty());

    manager->SetCaptureControl(field.get());
    log.clear();
    // No frame follows: the cancellation must reach the field within this call and leave the
    // manager without a capture.
    application.OnMouseLeave();
    EXPECT_EQ(log, (std::vector<std::string>{"field 40", "field.OnCaptureCancelled()"}));
    EXPECT_EQ(manager->GetCapture(), nullptr);

    application.Shutdown(false);
    EXPECT_EQ(application.GetControls(), nullptr);
    // The reference held here keeps the object alive past the shutdown, so its cleared style can
    // still be read. It shows that the control was destroyed together with the root desktop.
    EXPECT_EQ(field->GetStyle(), 0u);
}

// Only what was made is reported, so that start-up sees what is missing.
TEST_F(ApplicationServicesTest, ServicesThatCannotBeMadeStayClear)
{
    struct SCase {
        const char* name;
        bool offersControls;
        bool soundStarts;
        bool audioOutput;
        uint32_t made;
    };
    // The masks follow from 0x76B. Without controls both the manager and the builder are missing:
    // 0x76B - 0x60 = 0x70B. Without a sound driver one bit goes: 0x76B - 0x8 = 0x763. A refused
    // audio output takes nothing away, as a driver was still made.
    const SCase cases[] = {
        {"no controls library", false, true, true, 0x70Bu},
        {"no audio output: the silent driver stands in", true, true, false, 0x76Bu},
        {"no sound driver starts", true, false, true, 0x763u},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CServicesApplication application;
        application.m_offersControls = test.offersControls;
        application.m_soundStarts = test.soundStarts;
        Ostrel::Platform::SetAudioOutputRefused(!test.audioOutput);
        EXPECT_EQ(application.OnCreate(0x76B), test.made);
        // The refusal is a setting outside the application, so it is withdrawn at once and does
        // not reach the next row.
        Ostrel::Platform::SetAudioOutputRefused(false);
        EXPECT_EQ(application.GetCreatedServices(), test.made);
        EXPECT_EQ(application.GetControls() != nullptr, test.offersControls);
        EXPECT_EQ(application.GetSoundDriver() != nullptr, test.soundStarts);
        application.Shutdown(false);
        // Must hold in the rows without a running DirectSound driver too: a start that failed or
        // fell back may not keep the library in use.
        EXPECT_EQ(GetUseCount(ELibrary::DirectSound), 0);
    }
}

TEST_F(ApplicationServicesTest, OtherServiceBits)
{
    CServicesApplication application;
    // The DirectInput devices do not exist: the window-message drivers stand in.
    EXPECT_EQ(application.OnCreate(0x1 | 0x2 | 0x80 | 0x800 | 0x4000 | 0x8000 | 0x10000),
              0x1u | 0x2 | 0x80 | 0x800 | 0x4000 | 0x8000 | 0x10000);
    // The mouse was clamped for 0x76B; none of the bits given here asks for that.
    EXPECT_FALSE(application.GetInput().GetMouse().IsClamped());
    EXPECT_NE(application.GetInput().GetTouchScreen().GetDriver(), nullptr);
    EXPECT_NE(application.GetInput().GetAccelerometer().GetDriver(), nullptr);
    application.Shutdown(false);
}

TEST_F(ApplicationServicesTest, RefusedCompletionThrows)
{
    CServicesApplication application;
    application.m_canComplete = false;
    try {
        application.OnCreate(0x2);
        // Reached when OnCreate returns normally, and ends the test as failed.
        FAIL();
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.What(), "Application::OnCreate() : FAILED");
    }
    // The refusal comes out of OnCreate as an exception, so the shutdown has to cope with an
    // application whose creation did not finish.
    application.Shutdown(false);
}

TEST_F(ApplicationServicesTest, ClipboardRoundTrip)
{
    // The clipboard needs SDL's video subsystem. OnCreate is not called here, so the test starts
    // the subsystem itself and stops it further down.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    CServicesApplication application;
    // The literal is split before "e" because a hexadecimal escape takes in as many hex digits as
    // follow, and "e" is one. The same holds for the "b" below.
    const Ostrel::CStringBaseW text = Ostrel::Utf8ToWide("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    application.SetClipboardText(text);
    EXPECT_TRUE(application.GetClipboardText() == text);
    // Beyond U+FFFF: a surrogate pair in the engine, one four-byte sequence on the clipboard.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, u'b', 0};
    application.SetClipboardText(Ostrel::CStringBaseW(pair));
    EXPECT_EQ(Ostrel::Platform::GetClipboardUtf8(), "a\xF0\x9F\x98\x80" "b");
    EXPECT_TRUE(application.GetClipboardText() == Ostrel::CStringBaseW(pair));
    // The other direction: the bytes are put on the clipboard directly, and the engine has to
    // build the pair.
    ASSERT_TRUE(Ostrel::Platform::SetClipboardUtf8("\xF0\x90\x8D\x88"));
    // The pair gives 0x10000 + 0 * 0x400 + 0x348 = U+10348, the code point that the four bytes
    // above encode.
    const char16_t gothic[] = {0xD800, 0xDF48, 0};
    EXPECT_TRUE(application.GetClipboardText() == Ostrel::CStringBaseW(gothic));
    // A surrogate without its partner cannot be written as UTF-8.
    const char16_t lone[] = {u'x', 0xDC00, 0};
    application.SetClipboardText(Ostrel::CStringBaseW(lone));
    // The three bytes after "x" are U+FFFD, the replacement character, so the text keeps its
    // length in characters.
    EXPECT_EQ(Ostrel::Platform::GetClipboardUtf8(), "x\xEF\xBF\xBD");
    application.SetClipboardText(Ostrel::CStringBaseW());
    EXPECT_TRUE(application.GetClipboardText().IsEmpty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without the video system the clipboard cannot be reached: nothing happens.
    application.SetClipboardText(text);
    EXPECT_TRUE(application.GetClipboardText().IsEmpty());
}

} // namespace

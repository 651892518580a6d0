#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app_test_support.h"
#include "engine/app/StdApplication.h"
#include "engine/foundation/Exception.h"

namespace {

class CServicesApplication final : public Ostrel::CStdApplication {
public:
    using CStdApplication::OnCreate;
    using CStdApplication::Shutdown;

    bool CanCompleteCreate() override { return m_canComplete; }

    bool m_canComplete = true;
};

class ApplicationServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(ApplicationServicesTest, RequestOfTheGameIsMadeWhole)
{
    OstrelTest::CScratchFolder folder;
    OstrelTest::CLogCapture log(folder);
    CServicesApplication application;
    EXPECT_EQ(application.OnCreate(0x76B), 0x76Bu);
    EXPECT_EQ(application.GetCreatedServices(), 0x76Bu);
    EXPECT_NE(application.GetInput().GetKeyboard().GetDriver(), nullptr);
    ASSERT_NE(application.GetInput().GetMouse().GetDriver(), nullptr);
    EXPECT_TRUE(application.GetInput().GetMouse().IsClamped());
    EXPECT_NE(application.GetSoundDriver(), nullptr);

    // The window's keys reach the key states through the application's slots.
    application.OnKeyDown(0x1E);
    application.PollInput();
    EXPECT_TRUE(application.GetInput().GetKeyboard().IsKeyDown(0x1E));
    application.Shutdown(false);
    EXPECT_EQ(application.GetInput().GetKeyboard().GetDriver(), nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[Initializing Keyboard]"), std::string::npos);
    EXPECT_NE(text.find("[Initializing Sound]"), std::string::npos);
}

TEST_F(ApplicationServicesTest, OtherServiceBits)
{
    CServicesApplication application;
    // The DirectInput devices do not exist: the window-message drivers stand in.
    EXPECT_EQ(application.OnCreate(0x1 | 0x2 | 0x80 | 0x800 | 0x4000 | 0x8000 | 0x10000),
              0x1u | 0x2 | 0x80 | 0x800 | 0x4000 | 0x8000 | 0x10000);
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
        FAIL();
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.What(), "Application::OnCreate() : FAILED");
    }
    application.Shutdown(false);
}

TEST_F(ApplicationServicesTest, ClipboardRoundTrip)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    CServicesApplication application;
    const Ostrel::CStringBaseW text = Ostrel::Utf8ToWide("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    application.SetClipboardText(text);
    EXPECT_TRUE(application.GetClipboardText() == text);
    application.SetClipboardText(Ostrel::CStringBaseW());
    EXPECT_TRUE(application.GetClipboardText().IsEmpty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without the video system the clipboard cannot be reached: nothing happens.
    application.SetClipboardText(text);
    EXPECT_TRUE(application.GetClipboardText().IsEmpty());
}

} // namespace

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/WindowProcedure.h"

namespace Ostrel::Graphics {
namespace {

using Platform::EWindowMessage;
using Platform::SWindowMessage;

class CFakeHost final : public Platform::IWindowHost {
public:
    bool NextMessage(bool wait, SWindowMessage& message) override
    {
        waited = waited || wait;
        if (queue.empty()) {
            return false;
        }
        message = queue.front();
        queue.pop_front();
        return true;
    }
    bool IsActiveWindow() const override { return active; }
    bool GetCursorClientPosition(int32_t& x, int32_t& y) const override
    {
        x = cursorX;
        y = cursorY;
        return locates;
    }
    void GetClientSize(int32_t& width, int32_t& height) const override
    {
        width = 100;
        height = 50;
    }
    void SetMouseCapture(bool on) override { captured = on; }
    bool HasMouseCapture() const override { return captured; }
    void ConfineCursor(bool on, int32_t, int32_t, int32_t, int32_t) override { confined = on; }
    void SetCursor(int32_t, bool) override {}

    std::deque<SWindowMessage> queue;
    bool active = true;
    bool captured = false;
    bool confined = false;
    bool waited = false;
    int32_t cursorX = 10;
    int32_t cursorY = 10;
    // False: the system does not know where the pointer is (no window has its focus).
    bool locates = true;
};

class CFakeApplication final : public IWindowApplication {
public:
    bool IsActive() const override { return active; }
    void OnActivate(bool on) override
    {
        active = on;
        calls.push_back(on ? "activate" : "deactivate");
    }
    void Pause(bool entering) override { calls.push_back(entering ? "pause" : "resume"); }
    void OnKeyDown(int key) override { calls.push_back("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { calls.push_back("up " + std::to_string(key)); }
    void OnChar(char16_t character) override { calls.push_back("char " + std::to_string(character)); }
    void OnMouseMove(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void OnMouseWheel(int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
    void OnMouseButtonDown(int button) override { calls.push_back("button down " + std::to_string(button)); }
    void OnMouseLeave() override { calls.push_back("leave"); }
    void OnMouseEnter() override { calls.push_back("enter"); }
    void RequestToggleFullscreen() override { calls.push_back("toggle"); }

    bool active = true;
    std::vector<std::string> calls;
};

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_graphics.EditDisplayMode().gameWidth = 100;
        m_graphics.EditDisplayMode().gameHeight = 50;
        m_procedure.Attach(&m_host, &m_application);
    }

    void Send(EWindowMessage type, int32_t first = 0, int32_t second = 0)
    {
        m_procedure.HandleMessage(SWindowMessage{type, first, second});
    }

    CRecordingGraphics m_graphics;
    CFakeHost m_host;
    CFakeApplication m_application;
    CWindowProcedure m_procedure{m_graphics};
};

constexpr int kEnterCode = 0x1C;
constexpr int kAltCode = 0x38;

TEST_F(WindowProcedure, AltEnterTogglesOnceAndSwallowsTheKeyUps)
{
    Send(EWindowMessage::AltEnter);
    Send(EWindowMessage::KeyUp, Platform::kVirtualKeyEnter, kEnterCode);
    Send(EWindowMessage::KeyUp, Platform::kVirtualKeyAlt, kAltCode);
    Send(EWindowMessage::KeyDown, Platform::kVirtualKeyEnter, kEnterCode);
    Send(EWindowMessage::KeyUp, Platform::kVirtualKeyEnter, kEnterCode);
    EXPECT_EQ(m_application.calls, (std::vector<std::string>{"toggle", "down 28", "up 28"}));
}

TEST_F(WindowProcedure, ActivationChangeClearsSuppressedKeys)
{
    Send(EWindowMessage::AltEnter);
    Send(EWindowMessage::Activate, 0, 0);
    Send(EWindowMessage::Activate, 1, 0);
    m_application.calls.clear();
    Send(EWindowMessage::KeyDown, Platform::kVirtualKeyEnter, kEnterCode);
    Send(EWindowMessage::KeyUp, Platform::kVirtualKeyEnter, kEnterCode);
    EXPECT_EQ(m_application.calls, (std::vector<std::string>{"down 28", "up 28"}));
}

TEST_F(WindowProcedure, ActivationCallsOnlyOnChangeAndMinimisedIsInactive)
{
    Send(EWindowMessage::Activate, 1, 0);
    EXPECT_TRUE(m_application.calls.empty());
    Send(EWindowMessage::Activate, 1, 1);
    Send(EWindowMessage::Activate, 1, 0);
    EXPECT_EQ(m_application.calls, (std::vector<std::string>{"deactivate", "pause", "activate", "resume"}));
}

TEST_F(WindowProcedure, MouseMovesAreClampedToTheGame)
{
    Send(EWindowMessage::MouseMove, -5, 10);
    Send(EWindowMessage::MouseMove, 100, 60);
    EXPECT_EQ(m_application.calls, (std::vector<std::string>{"move 0 10", "move 99 49"}));
    EXPECT_FALSE(m_host.confined);
}

TEST_F(WindowProcedure, ButtonsCaptureAndLeaveReportsOnlyWithoutCapture)
{
    Send(EWindowMessage::ButtonDown, 1);
    EXPECT_TRUE(m_host.captured);
    Send(EWindowMessage::MouseLeave);
    Send(EWindowMessage::ButtonUp, 1);
    EXPECT_FALSE(m_host.captured);
    Send(EWindowMessage::MouseMove, 3, 4);
    Send(EWindowMessage::MouseLeave);
    EXPECT_EQ(m_application.calls,
              (std::vector<std::string>{"button down 1", "enter", "move 3 4", "leave"}));
}

TEST_F(WindowProcedure, CloseEndsThePumpEvenWithMessagesQueued)
{
    m_host.queue = {{EWindowMessage::Close, 0, 0}, {EWindowMessage::MouseWheel, 120, 0}};
    EXPECT_TRUE(m_procedure.ProcessMessages(false));
    EXPECT_TRUE(m_procedure.ProcessMessages(false));
    EXPECT_EQ(m_host.queue.size(), 1u);
}

TEST_F(WindowProcedure, PumpSleepsOnlyWhileInactive)
{
    m_host.queue = {{EWindowMessage::MouseWheel, -120, 0}, {EWindowMessage::Character, 0x44, 0}};
    EXPECT_FALSE(m_procedure.ProcessMessages(true));
    EXPECT_FALSE(m_host.waited);
    EXPECT_EQ(m_application.calls, (std::vector<std::string>{"wheel -120", "char 68"}));
    m_application.active = false;
    EXPECT_FALSE(m_procedure.ProcessMessages(true));
    EXPECT_TRUE(m_host.waited);
}

TEST_F(WindowProcedure, HiddenCursorKindHidesOnlyInsideTheActiveWindow)
{
    m_procedure.SetCursorKind(CursorHidden);
    EXPECT_FALSE(m_procedure.IsCursorShown());
    EXPECT_EQ(m_procedure.GetAppliedCursorKind(), CursorHidden);
    m_host.cursorX = 150;
    m_procedure.UpdateCursor();
    EXPECT_TRUE(m_procedure.IsCursorShown());
    EXPECT_EQ(m_procedure.GetAppliedCursorKind(), CursorArrow);
    m_host.cursorX = 10;
    m_host.active = false;
    m_procedure.UpdateCursor();
    EXPECT_TRUE(m_procedure.IsCursorShown());
    EXPECT_EQ(m_procedure.GetAppliedCursorKind(), CursorArrow);
}

TEST_F(WindowProcedure, WhereTheSystemLostThePointerTheLastMoveOverTheWindowPlacesIt)
{
    // The game draws its own cursor; the system's shows only outside the window.
    m_host.locates = false;
    m_procedure.SetCursorKind(CursorArrow);
    EXPECT_TRUE(m_procedure.IsCursorShown());
    const struct {
        EWindowMessage type;
        int32_t x;
        bool shown;
    } steps[] = {
        {EWindowMessage::MouseMove, 10, false},
        {EWindowMessage::MouseMove, 150, true},
        {EWindowMessage::MouseMove, 20, false},
        {EWindowMessage::MouseLeave, 0, true},
    };
    for (const auto& step : steps) {
        Send(step.type, step.x, 10);
        EXPECT_EQ(m_procedure.IsCursorShown(), step.shown) << step.x;
    }
    // The system's own answer wins where it has one.
    m_host.locates = true;
    m_host.cursorX = 150;
    Send(EWindowMessage::MouseMove, 10, 10);
    EXPECT_TRUE(m_procedure.IsCursorShown());
}

} // namespace
} // namespace Ostrel::Graphics

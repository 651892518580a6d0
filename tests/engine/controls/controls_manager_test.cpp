#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using Ostrel::ref_ptr;

const std::set<int32_t> kEverything = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24,
                                       25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 44};

// A dialog (100, 50)-(500, 350) with buttons a at (10, 10)-(110, 60) and b at (200, 10)-(300, 60)
// in it; both handle every message themselves.
class ControlsManagerTest : public ::testing::Test, public CControlsFixture {
protected:
    void SetUp() override
    {
        dialog = Make("dialog", {100, 50, 500, 350});
        a = Make("a", {10, 10, 110, 60}, StyleChild, dialog.get());
        b = Make("b", {200, 10, 300, 60}, StyleChild, dialog.get());
        a->handles = kEverything;
        b->handles = kEverything;
        // The first poll only takes the snapshot.
        input.MoveTo(0, 0);
        Frame();
        log.clear();
    }

    // "type@target(x,y)" for every queued message.
    std::vector<std::string> Queue() const
    {
        std::vector<std::string> queue;
        for (const CControlMessage& message : manager.GetQueuedMessages()) {
            const auto* target = dynamic_cast<const CLoggingControl*>(message.target.get());
            queue.push_back(std::to_string(message.type) + "@" + (target != nullptr ? target->Name() : "?") + "(" +
                            std::to_string(message.x) + "," + std::to_string(message.y) + ")");
        }
        return queue;
    }

    ref_ptr<CLoggingControl> dialog;
    ref_ptr<CLoggingControl> a;
    ref_ptr<CLoggingControl> b;
};

TEST_F(ControlsManagerTest, AScriptedFrameQueuesKeysReleasesPressesAndTheMoveAndTheNextUpdateDeliversThem)
{
    ASSERT_TRUE(manager.SetFocus(a.get()));
    input.MoveTo(150, 80);
    input.SetButton(1, true);
    Frame();
    log.clear();

    input.SetKey(42, true);
    manager.AppendKeyEvent({0, 30, 0});
    manager.AppendKeyEvent({2, 0, u'A'});
    manager.AppendKeyEvent({1, 30, 0});
    input.SetButton(1, false);
    input.SetButton(0, true);
    input.MoveTo(160, 85);
    manager.PollInput();

    // Set-cursor goes out at once; the rest waits in the queue.
    EXPECT_EQ(log, (std::vector<std::string>{"a 44", "a.OnSetCursor()"}));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"35@a(0,0)", "37@a(0,0)", "36@a(0,0)", "25@a(50,25)", "22@a(50,25)",
                                                 "18@a(50,25)"}));
    EXPECT_TRUE(manager.GetKeyEvents().empty());

    log.clear();
    manager.Update(1.0f, 0.1f);
    // The buttons in the order they went: nothing was held yet when the right one came up.
    const std::vector<std::string> expected = {
        "a 35", "a.OnKeyDown(30,1)", "a 37", "a.OnChar(65,1)", "a 36", "a.OnKeyUp(30,1)",
        "a 25", "a.OnRButtonUp(50,25,0,1)", "a 22", "a.OnLButtonDown(50,25,8,1)", "a 18", "a.OnMouseMove(50,25,8,1)"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(manager.GetQueuedMessages().empty());
}

TEST_F(ControlsManagerTest, HoverGoesOutAtOnceAndBeforeThePressItCameWith)
{
    input.MoveTo(150, 80);
    input.SetButton(0, true);
    manager.PollInput();
    EXPECT_EQ(log, (std::vector<std::string>{"a 20", "a.OnMouseEnter()", "a 44", "a.OnSetCursor()"}));
    EXPECT_EQ(manager.GetHover(), a.get());
    input.NextFrame();
    log.clear();
    input.MoveTo(350, 80);
    manager.PollInput();
    EXPECT_EQ(log, (std::vector<std::string>{"a 21", "a.OnMouseLeave()", "b 20", "b.OnMouseEnter()", "b 44",
                                             "b.OnSetCursor()"}));
}

TEST_F(ControlsManagerTest, TheCaptureHolderGetsEveryButtonMessageAsAClientMessage)
{
    manager.SetCaptureControl(b.get());
    input.MoveTo(700, 500);
    input.SetButton(0, true);
    manager.PollInput();
    EXPECT_EQ(manager.GetHover(), nullptr);
    // Relative to b's client area at (300, 60).
    EXPECT_EQ(Queue(), (std::vector<std::string>{"22@b(400,440)", "18@b(400,440)"}));
    input.NextFrame();
    input.SetButton(0, false);
    input.MoveTo(150, 80);
    manager.PollInput();
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(Queue().back(), "18@b(-150,20)");

    log.clear();
    manager.SetCapture(nullptr, true);
    EXPECT_EQ(log, (std::vector<std::string>{"b 40", "b.OnCaptureCancelled()"}));

    // A holder that lets go again while it hears of the release does not start the release over.
    manager.SetCaptureControl(a.get());
    a->onMessage = [this](CLoggingControl&, CControlMessage& message) {
        if (message.type == MsgCaptureReleased) {
            manager.ReleaseCapture();
            manager.SetCaptureControl(b.get());
        }
    };
    log.clear();
    manager.SetCaptureControl(b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a 38", "b 39", "b.OnCaptureSet(b)", "a.OnCaptureReleased()"}));
    EXPECT_EQ(manager.GetCapture(), b.get());
}

TEST_F(ControlsManagerTest, APressOutsideTheActiveWindowGoesToItAsANonClientPress)
{
    ref_ptr<CLoggingControl> popup = Make("popup", {600, 400, 700, 500});
    manager.SetActiveWindow(popup.get());
    input.MoveTo(150, 80);
    input.SetButton(0, true);
    manager.PollInput();
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"28@popup(-450,-320)", "19@popup(-450,-320)"}));
    // The focus cannot leave the active window.
    EXPECT_FALSE(manager.SetFocus(a.get()));
    EXPECT_TRUE(manager.SetFocus(popup.get()));
}

TEST_F(ControlsManagerTest, KeysWithoutATargetWaitAndTheListKeepsItsNewestEvents)
{
    ASSERT_TRUE(manager.SetFocus(nullptr));
    manager.AppendKeyEvent({0, 57, 0});
    Frame();
    EXPECT_EQ(manager.GetKeyEvents().size(), 1u);
    ASSERT_TRUE(manager.SetFocus(b.get()));
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b 35", "b.OnKeyDown(57,0)"}));

    for (int32_t key = 0; key < 40; ++key) {
        manager.AppendKeyEvent({0, key, 0});
    }
    ASSERT_EQ(manager.GetKeyEvents().size(), CControlsManager::KEY_EVENT_CAPACITY);
    EXPECT_EQ(manager.GetKeyEvents().front().keyCode, 8);
    EXPECT_EQ(manager.GetKeyEvents().back().keyCode, 39);
}

TEST_F(ControlsManagerTest, QueuedMessagesOfAControlThatDiedAreDropped)
{
    input.MoveTo(150, 80);
    input.SetButton(0, true);
    manager.PollInput();
    a->Destroy();
    a.reset();
    log.clear();
    manager.Update(1.0f, 0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsManagerTest, TimersFireOnePeriodAfterTheUpdateThatFirstSeesThemAndSurviveChangesWhileWalked)
{
    ref_ptr<CTimer> first = manager.AddTimer(a.get(), 0.5f);
    ref_ptr<CTimer> second = manager.AddTimer(b.get(), 0.5f);
    ref_ptr<CTimer> added;
    a->onMessage = [&](CLoggingControl&, CControlMessage& message) {
        if (message.type == MsgTimer && added == nullptr) {
            // The auto-repeat way: a handler removes its own timer, and here the next one too.
            manager.RemoveTimer(first.get());
            manager.RemoveTimer(second.get());
            added = manager.AddTimer(a.get(), 0.25f);
        }
    };
    const struct {
        float time;
        std::vector<std::string> fired;
    } steps[] = {
        {0.0f, {}},
        {0.4f, {}},
        {0.5f, {"a.OnTimer()"}},
        {0.6f, {}},
        {0.8f, {}},
        {0.9f, {"a.OnTimer()"}},
        {1.1f, {}},
        {1.2f, {"a.OnTimer()"}},
    };
    for (const auto& step : steps) {
        log.clear();
        manager.Update(step.time, 0.1f);
        std::vector<std::string> fired;
        for (const std::string& line : log) {
            if (line.find(".OnTimer") != std::string::npos) {
                fired.push_back(line);
            }
        }
        EXPECT_EQ(fired, step.fired) << step.time;
    }
    EXPECT_EQ(manager.GetTimers().size(), 1u);
}

TEST_F(ControlsManagerTest, ToolTipTimerShowsTheTipAndMovingOnHidesItAndStartsTheNextTimer)
{
    ref_ptr<CLoggingControl> first = Make("first", {600, 0, 650, 50}, StyleToolTip);
    ref_ptr<CLoggingControl> second = Make("second", {700, 0, 750, 50}, StyleToolTip);
    first->SetToolTipPeriod(0.5f);
    input.MoveTo(610, 10);
    Frame();
    ASSERT_NE(manager.GetToolTipTimer(), nullptr);
    log.clear();
    for (int step = 0; step < 6; ++step) {
        Frame();
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "first.OnShowToolTip(first)"), log.end());
    EXPECT_EQ(manager.GetToolTipTimer(), nullptr);

    log.clear();
    input.MoveTo(710, 10);
    manager.PollInput();
    const std::vector<std::string> expected = {"first 21", "first.OnMouseLeave()", "first 11",
                                               "first.OnHideToolTip(first)", "second 20", "second.OnMouseEnter()",
                                               "second 44", "second.OnSetCursor()"};
    EXPECT_EQ(log, expected);
    ASSERT_NE(manager.GetToolTipTimer(), nullptr);
    EXPECT_EQ(manager.GetToolTipTimer()->GetOwner(), second.get());
    EXPECT_FLOAT_EQ(manager.GetToolTipTimer()->GetPeriod(), 1.0f);
    EXPECT_EQ(manager.GetTimers().size(), 1u);
}

// Answers every set-cursor message with false, without passing it on.
class CDeafControl final : public CBaseControl {
public:
    bool ProcessMessage(CControlMessage& message) override
    {
        return message.type == MsgSetCursor ? false : CBaseControl::ProcessMessage(message);
    }
};

TEST_F(ControlsManagerTest, TheSetCursorPassClimbsUntilAControlAnswersAndTheDesktopChoosesTheArrow)
{
    manager.SetCursorKind(12);
    ref_ptr<CDeafControl> deaf(new CDeafControl());
    deaf->Create(&manager, dialog.get(), 10, 100, 100, 150, "", StyleVisible | StyleChild, 0);
    log.clear();
    input.MoveTo(150, 200);
    manager.PollInput();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 20", "dialog.OnMouseEnter()", "dialog 44", "dialog.OnSetCursor()"}));
    EXPECT_EQ(manager.GetCursorKind(), 1);
}

TEST_F(ControlsManagerTest, TheHighlightPulseRunsBetweenItsBounds)
{
    ASSERT_TRUE(manager.SetFocus(a.get()));
    EXPECT_EQ(manager.GetKeyboardTarget(), a.get());
    manager.RestartPulse();
    const struct {
        float time;
        float pulse;
    } steps[] = {{10.0f, 0.2f}, {10.15f, 0.8f}, {10.3f, 1.4f}, {10.6f, 0.2f}};
    for (const auto& step : steps) {
        manager.Update(step.time, 0.0f);
        EXPECT_NEAR(manager.GetHighlightPulse(), step.pulse, 1e-4f) << step.time;
    }
}

TEST_F(ControlsManagerTest, UpdateRunsTheTreeAndKeepsVisibleTimes)
{
    manager.Update(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(a->GetVisibleTime(), 0.35f);
    dialog->Hide();
    manager.Update(1.25f, 0.25f);
    EXPECT_FLOAT_EQ(dialog->GetVisibleTime(), 0.0f);
    EXPECT_FLOAT_EQ(a->GetVisibleTime(), 0.35f);
}

TEST(ControlsManagerLifetime, OnCreateMakesTheRootOverTheScreenAndTheDestructorDestroysTheTree)
{
    std::vector<std::string> log;
    ControlsTest::CScriptedInput input(1024, 768);
    ref_ptr<CLoggingControl> dialog;
    {
        CControlsManager manager(&input);
        EXPECT_TRUE(manager.OnCreate(&input));
        CDesktop* root = manager.GetRootDesktop();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetWindowRect(), (CRect{0, 0, 1024, 768}));
        EXPECT_EQ(root->GetStyle(), uint32_t{StyleVisible});
        EXPECT_EQ(manager.GetFocus(), root);
        EXPECT_EQ(manager.GetColour(15), 0xFFC8D0D4u);
        EXPECT_EQ(manager.GetColour(27), 0xFFF0CAA6u);
        EXPECT_EQ(manager.GetCaptionHeight(), 18);
        dialog = new CLoggingControl(log, "dialog");
        dialog->Create(&manager, root, 0, 0, 10, 10, "", StyleVisible, 0);
        log.clear();
        // As the application's shutdown does, before the manager goes; the destructor finds nothing left.
        manager.DestroyRootDesktop();
        EXPECT_EQ(manager.GetRootDesktop(), nullptr);
        manager.Update(1.0f, 0.1f);
        manager.PollInput();
        manager.Render();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 13", "dialog.OnDestroy()"}));
    EXPECT_EQ(dialog->GetStyle(), 0u);
}

} // namespace

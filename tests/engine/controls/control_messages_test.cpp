#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using Ostrel::ref_ptr;

class ControlMessagesTest : public ::testing::Test, public CControlsFixture {
protected:
    bool Send(CBaseControl* control, int32_t type)
    {
        CControlMessage message;
        message.type = type;
        return SendControlMessage(control, message);
    }
    bool SendMouse(CBaseControl* control, int32_t type, int32_t x, int32_t y, int32_t hit)
    {
        CControlMessage message;
        message.type = type;
        message.x = x;
        message.y = y;
        message.hit = hit;
        message.flags = MouseFlagLeft;
        return SendControlMessage(control, message);
    }
};

TEST_F(ControlMessagesTest, UnhandledMessagesClimbToTheRootWhichSwallowsThem)
{
    ref_ptr<CLoggingControl> dialog = Make("dialog", {0, 0, 100, 100});
    ref_ptr<CLoggingControl> button = Make("button", {0, 0, 10, 10}, StyleChild, dialog.get());
    log.clear();
    EXPECT_TRUE(Send(button.get(), MsgKeyDown));
    EXPECT_EQ(log, (std::vector<std::string>{"button 35", "button.OnKeyDown(0,0)", "dialog 35", "dialog.OnKeyDown(0,0)"}));

    log.clear();
    button->handles = {MsgKeyDown};
    EXPECT_TRUE(Send(button.get(), MsgKeyDown));
    EXPECT_EQ(log.size(), 2u);

    // A notify that nobody takes reaches the desktop and counts as handled; so does one to a
    // control without a parent.
    log.clear();
    EXPECT_TRUE(SendNotifyMessage(button.get(), button.get(), 5));
    EXPECT_EQ(log, (std::vector<std::string>{"button 8", "button.OnNotify(5,button)", "dialog 8", "dialog.OnNotify(5,button)"}));
    ref_ptr<CLoggingControl> loose(new CLoggingControl(log, "loose"));
    loose->Create(&manager, nullptr, 0, 0, 1, 1, "", StyleVisible, 0);
    EXPECT_TRUE(SendNotifyMessage(loose.get(), button.get(), 5));

    // Commands name the sender's id for id -1.
    log.clear();
    button->SetID(77);
    SendCommandMessage(dialog.get(), button.get(), -1, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 7", "dialog.OnCommand(77,button)"}));

    // Dead and null controls take nothing.
    ref_ptr<CLoggingControl> gone(new CLoggingControl(log, "gone"));
    CLoggingControl* dead = gone.get();
    const Ostrel::weak_ref_ptr<CBaseControl> watcher(dead);
    gone.reset();
    EXPECT_FALSE(Send(dead, MsgKeyDown));
    EXPECT_FALSE(Send(nullptr, MsgKeyDown));
}

TEST_F(ControlMessagesTest, TheCaptureHolderSwallowsAllButTheToolTipMessages)
{
    ref_ptr<CLoggingControl> dialog = Make("dialog", {0, 0, 100, 100});
    ref_ptr<CLoggingControl> button = Make("button", {0, 0, 10, 10}, StyleChild, dialog.get());
    manager.SetCaptureControl(button.get());
    for (const int32_t type : {int32_t{MsgKeyDown}, int32_t{MsgLButtonDown}, int32_t{MsgCommand}, 17, 99}) {
        log.clear();
        EXPECT_TRUE(Send(button.get(), type));
        EXPECT_EQ(log.front(), "button " + std::to_string(type));
        EXPECT_EQ(log.back().rfind("button", 0), 0u) << type;
    }
    for (const int32_t type : {MsgShowToolTip, MsgHideToolTip}) {
        log.clear();
        Send(button.get(), type);
        EXPECT_EQ(log.back().rfind("dialog", 0), 0u) << type;
    }
}

TEST_F(ControlMessagesTest, CharactersOfTheClipboardKeysGoToTheirHandlers)
{
    ref_ptr<CLoggingControl> field = Make("field", {0, 0, 10, 10});
    field->handles = {MsgChar};
    const struct {
        char16_t character;
        const char* call;
    } cases[] = {{22, "field.OnPaste()"}, {3, "field.OnCopy()"}, {24, "field.OnCut()"},
                 {1, "field.OnSelectAll()"}, {u'a', "field.OnChar(97,4)"}};
    for (const auto& testCase : cases) {
        log.clear();
        CControlMessage message;
        message.type = MsgChar;
        message.character = testCase.character;
        message.flags = KeyFlagCtrl;
        EXPECT_TRUE(SendControlMessage(field.get(), message));
        EXPECT_EQ(log, (std::vector<std::string>{"field 37", testCase.call}));
    }
}

TEST_F(ControlMessagesTest, TheToolTipTimerTurnsIntoAShowMessageOnceThenIntoTimerMessages)
{
    ref_ptr<CLoggingControl> icon = Make("icon", {0, 0, 10, 10}, StyleToolTip);
    manager.SetHover(icon.get());
    Ostrel::ref_ptr<CTimer> timer(manager.GetToolTipTimer());
    ASSERT_NE(timer, nullptr);
    log.clear();
    CControlMessage message;
    message.type = MsgTimer;
    message.timer = timer.get();
    message.control = icon.get();
    SendControlMessage(icon.get(), message);
    EXPECT_EQ(log, (std::vector<std::string>{"icon 9", "icon.OnShowToolTip(icon)"}));
    EXPECT_NE(icon->GetState() & StateToolTipShown, 0u);
    EXPECT_EQ(manager.GetToolTipTimer(), nullptr);
    EXPECT_TRUE(manager.GetTimers().empty());

    log.clear();
    message.type = MsgTimer;
    SendControlMessage(icon.get(), message);
    EXPECT_EQ(log, (std::vector<std::string>{"icon 9", "icon.OnTimer()"}));

    // A non-client left press clears the shown bit.
    SendMouse(icon.get(), MsgNcLButtonDown, 0, 0, HitClient);
    EXPECT_EQ(icon->GetState() & StateToolTipShown, 0u);
}

class CSubscriber {
public:
    bool First(const ref_ptr<CBaseControl>& /*sender*/)
    {
        calls.push_back("first");
        if (event != nullptr && !added) {
            added = true;
            event->Subscribe(this, &CSubscriber::Second);
        }
        return false;
    }
    bool Second(const ref_ptr<CBaseControl>& sender)
    {
        calls.push_back("second " + std::to_string(sender->GetID()));
        return true;
    }

    std::vector<std::string> calls;
    CControlEventBase* event = nullptr;
    bool added = false;
};

TEST_F(ControlMessagesTest, EventsKeepOneHandlerPerPairAndCallEveryHandler)
{
    ref_ptr<CLoggingControl> button = Make("button", {0, 0, 10, 10}, 0, nullptr, 5);
    CSubscriber subscriber;
    subscriber.event = &button->m_onSetCursor;
    button->m_onSetCursor.Subscribe(&subscriber, &CSubscriber::First);
    button->m_onSetCursor.Subscribe(&subscriber, &CSubscriber::First);
    EXPECT_EQ(button->m_onSetCursor.GetHandlerCount(), 1u);

    // The handler added while firing runs in the same firing; one true makes the event handled.
    EXPECT_TRUE(button->OnSetCursor());
    EXPECT_EQ(subscriber.calls, (std::vector<std::string>{"first", "second 5"}));
    subscriber.calls.clear();
    EXPECT_TRUE(button->OnSetCursor());
    EXPECT_EQ(subscriber.calls, (std::vector<std::string>{"first", "second 5"}));

    // Mouse events fire from the base handlers; a move is handled whatever the handlers say.
    CSubscriber mover;
    button->m_onMouseMove.Subscribe(&mover, &CSubscriber::First);
    EXPECT_TRUE(button->CBaseControl::OnMouseMove(1, 2, 0, HitClient));
    EXPECT_EQ(mover.calls, (std::vector<std::string>{"first"}));
}

class CCloser {
public:
    bool Close(const ref_ptr<CBaseControl>& sender)
    {
        sender->GetParent()->Destroy();
        return true;
    }
};

TEST_F(ControlMessagesTest, AnEventHandlerMayDestroyTheDialogOfItsControl)
{
    ref_ptr<CLoggingControl> dialog = Make("dialog", {100, 100, 300, 200});
    ref_ptr<CLoggingControl> button = Make("button", {10, 10, 60, 30}, StyleChild, dialog.get());
    CCloser closer;
    button->m_onLButtonDown.Subscribe(&closer, &CCloser::Close);
    const Ostrel::weak_ref_ptr<CBaseControl> watcher(button.get());
    // Only the tree holds them now.
    dialog.reset();
    button.reset();
    input.MoveTo(120, 120);
    Frame();
    input.SetButton(0, true);
    log.clear();
    Frame();
    EXPECT_NE(std::find(log.begin(), log.end(), "button 13"), log.end());
    EXPECT_EQ(Root()->GetChildCount(), 0);
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(watcher.get(), nullptr) << "the button is gone once its press was delivered";
}

TEST_F(ControlMessagesTest, CaptionDragMovesTheControlWithThePointerThroughTheTrackingMessage)
{
    ref_ptr<CLoggingControl> window = Make("window", {100, 100, 300, 200}, StyleCaption);
    input.MoveTo(150, 105);
    Frame();
    input.SetButton(0, true);
    // A press on the caption of a control whose frame holds it arrives as a non-client press.
    SendMouse(window.get(), MsgNcLButtonDown, 50, 5, HitCaption);
    EXPECT_EQ(manager.GetCapture(), window.get());
    EXPECT_EQ(window->GetTrackingType(), MsgTracking);

    log.clear();
    input.MoveTo(170, 125);
    Frame();
    EXPECT_EQ(window->GetWindowRect(), (CRect{120, 120, 320, 220}));
    input.MoveTo(160, 130);
    Frame();
    EXPECT_EQ(window->GetWindowRect(), (CRect{110, 125, 310, 225}));
    input.SetButton(0, false);
    Frame();
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(window->GetTrackingType(), 0);
    // Every message arrived as the tracking message; the capture release among them, so no handler ran.
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("window 1/", 0), 0u) << line;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "window 1/38"), log.end());
}

TEST_F(ControlMessagesTest, DragsInTwoTreesTrackApart)
{
    // A second tree whose caption drag starts after this one's and at another point of its caption.
    CControlsFixture other;
    ref_ptr<CLoggingControl> window = Make("window", {100, 100, 300, 200}, StyleCaption);
    ref_ptr<CLoggingControl> otherWindow = other.Make("other", {0, 0, 200, 100}, StyleCaption);
    input.MoveTo(150, 105);
    Frame();
    other.input.MoveTo(10, 5);
    other.Frame();
    input.SetButton(0, true);
    SendMouse(window.get(), MsgNcLButtonDown, 50, 5, HitCaption);
    other.input.SetButton(0, true);
    SendMouse(otherWindow.get(), MsgNcLButtonDown, 10, 5, HitCaption);

    input.MoveTo(170, 125);
    Frame();
    EXPECT_EQ(window->GetWindowRect(), (CRect{120, 120, 320, 220})) << "moved by the pointer's own movement";
    other.input.MoveTo(15, 5);
    other.Frame();
    EXPECT_EQ(otherWindow->GetWindowRect(), (CRect{5, 0, 205, 100}));
}

TEST_F(ControlMessagesTest, BorderDragResizesDownToTheSixtyFourPixelMinimum)
{
    ref_ptr<CLoggingControl> window = Make("window", {100, 100, 300, 200}, StyleSizingBorder);
    input.MoveTo(299, 150);
    Frame();
    input.SetButton(0, true);
    SendMouse(window.get(), MsgNcLButtonDown, 199, 50, HitRight);
    const struct {
        int32_t pointerX;
        CRect expected;
    } steps[] = {
        {250, {100, 100, 251, 200}},
        {150, {100, 100, 164, 200}},
        {100, {100, 100, 164, 200}},
        {400, {100, 100, 401, 200}},
    };
    for (const auto& step : steps) {
        input.MoveTo(step.pointerX, 150);
        Frame();
        EXPECT_EQ(window->GetWindowRect(), step.expected) << step.pointerX;
    }
    input.SetButton(0, false);
    Frame();
    EXPECT_EQ(manager.GetCapture(), nullptr);

    // The left border moves the left edge; the limit holds the width.
    SendMouse(window.get(), MsgNcLButtonDown, 0, 50, HitLeft);
    input.SetButton(0, true);
    input.MoveTo(460, 150);
    Frame();
    EXPECT_EQ(window->GetWindowRect().Width(), 64);
}

TEST_F(ControlMessagesTest, ACaptionButtonLooksPressedOnlyWhileThePointerIsOverIt)
{
    ref_ptr<CLoggingControl> window = Make("window", {100, 100, 300, 200}, StyleCaptionButtons);
    input.MoveTo(290, 105);
    Frame();
    input.SetButton(0, true);
    // Without a drawing the buttons measure 16 x 13: button 3 spans x 182..197 and y 2..14.
    SendMouse(window.get(), MsgNcLButtonDown, 190, 5, HitCaptionButton3);
    EXPECT_EQ(window->GetState(), StateCaptionButton3);
    const struct {
        int32_t x;
        uint32_t state;
    } steps[] = {{250, 0}, {289, StateCaptionButton3}, {270, 0}, {291, StateCaptionButton3}};
    for (const auto& step : steps) {
        input.MoveTo(step.x, 105);
        Frame();
        EXPECT_EQ(window->GetState(), step.state) << step.x;
    }
    log.clear();
    input.SetButton(0, false);
    Frame();
    EXPECT_EQ(window->GetState(), 0u);
    EXPECT_EQ(std::find(log.begin(), log.end(), "window.OnCaptureReleased()"), log.end());
    EXPECT_EQ(manager.GetCapture(), nullptr);
}

} // namespace

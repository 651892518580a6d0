#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsDrawing.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CLoggingControl;
using Ostrel::ref_ptr;

// Counts the click events of the buttons it is subscribed to, with the time of each.
struct SClickCounter {
    std::vector<float> times;
    const float* clock = nullptr;

    bool OnClick(const ref_ptr<CButton>& /*sender*/)
    {
        times.push_back(clock != nullptr ? *clock : 0.0f);
        return true;
    }
};

class ButtonTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    ButtonTest()
    {
        dialog = Make("dialog", {0, 0, 400, 300});
        counter.clock = &time;
    }

    ref_ptr<CButton> MakeButton(CRect rect, uint32_t style = 0, CBaseControl* parent = nullptr, int32_t id = 0)
    {
        ref_ptr<CButton> button(new CButton());
        button->Create(&manager, parent != nullptr ? parent : dialog.get(), rect.left, rect.top, rect.Width(),
                       rect.Height(), "OK", StyleVisible | StyleChild | StyleTabStop | style, id);
        button->m_onClick.Subscribe(&counter, &SClickCounter::OnClick);
        return button;
    }

    // One poll and one update step of dt seconds.
    void Step(float dt)
    {
        manager.PollInput();
        time += dt;
        manager.Update(time, dt);
        input.NextFrame();
    }
    void StepFor(float seconds, float dt = 0.005f)
    {
        const float end = time + seconds;
        while (time < end - 1e-6f) {
            Step(dt);
        }
    }

    size_t Commands() const
    {
        size_t count = 0;
        for (const std::string& line : log) {
            count += line.rfind("dialog.OnCommand(", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    ref_ptr<CLoggingControl> dialog;
    SClickCounter counter;
};

TEST_F(ButtonTest, AHeldAutoRepeatButtonClicksAtOnceAfterTheDelayAndThenEveryInterval)
{
    auto button = MakeButton({10, 10, 110, 40}, CButton::ButtonAutoRepeat);
    input.MoveTo(20, 20);
    Step(0.005f);
    input.SetButton(0, true);
    Step(0.005f);
    const float pressed = time;
    ASSERT_EQ(counter.times.size(), 1u) << "a click at once";
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(manager.GetCapture(), button.get());

    StepFor(0.49f);
    EXPECT_EQ(counter.times.size(), 1u) << "nothing before the delay";
    StepFor(0.03f);
    ASSERT_EQ(counter.times.size(), 2u);
    EXPECT_NEAR(counter.times[1] - pressed, 0.5f, 0.011f);
    StepFor(0.2f);
    ASSERT_GE(counter.times.size(), 6u);
    for (size_t index = 2; index < counter.times.size(); ++index) {
        EXPECT_NEAR(counter.times[index] - counter.times[index - 1], 0.04f, 0.011f) << "click " << index;
    }

    const size_t beforeRelease = counter.times.size();
    input.SetButton(0, false);
    Step(0.005f);
    StepFor(0.2f);
    EXPECT_EQ(counter.times.size(), beforeRelease) << "releasing gives no extra click";
    EXPECT_EQ(button->GetRepeatTimer(), nullptr);
    EXPECT_TRUE(manager.GetTimers().empty());
    EXPECT_EQ(Commands(), beforeRelease) << "each click is a command to the parent";
}

TEST_F(ButtonTest, LeavingAHeldAutoRepeatButtonStopsTheRepeatAndComingBackResumesAtOnce)
{
    auto button = MakeButton({10, 10, 110, 40}, CButton::ButtonAutoRepeat);
    input.MoveTo(20, 20);
    Step(0.005f);
    input.SetButton(0, true);
    Step(0.005f);
    StepFor(0.6f);
    const size_t held = counter.times.size();
    ASSERT_GE(held, 3u);

    // Off the button the next expiry ends the repeat.
    input.MoveTo(200, 200);
    StepFor(0.1f);
    EXPECT_EQ(button->GetRepeatTimer(), nullptr);
    const size_t away = counter.times.size();
    EXPECT_LE(away, held + 1);
    StepFor(0.3f);
    EXPECT_EQ(counter.times.size(), away);

    // A fresh press that leaves and returns before the first expiry clicks on the return.
    input.SetButton(0, false);
    Step(0.005f);
    input.MoveTo(20, 20);
    Step(0.005f);
    input.SetButton(0, true);
    Step(0.005f);
    const size_t pressedAgain = counter.times.size();
    input.MoveTo(200, 200);
    StepFor(0.1f);
    input.MoveTo(20, 20);
    Step(0.005f);
    EXPECT_EQ(counter.times.size(), pressedAgain + 1) << "the return clicks at once";
    const float returned = time;
    StepFor(0.1f);
    ASSERT_GE(counter.times.size(), pressedAgain + 3);
    EXPECT_NEAR(counter.times[pressedAgain + 1] - returned, 0.04f, 0.011f) << "then every interval";
}

TEST_F(ButtonTest, APushButtonClicksWhenReleasedOverItselfOnly)
{
    struct SCase {
        const char* name;
        int32_t releaseX;
        size_t clicks;
    };
    const SCase cases[] = {{"released over it", 30, 1}, {"released elsewhere", 300, 0}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        counter.times.clear();
        log.clear();
        auto button = MakeButton({10, 10, 110, 40}, 0, nullptr, 77);
        input.MoveTo(20, 20);
        Step(0.1f);
        input.SetButton(0, true);
        Step(0.1f);
        EXPECT_TRUE(button->IsPressed());
        EXPECT_TRUE(counter.times.empty());
        input.MoveTo(test.releaseX, 20);
        input.SetButton(0, false);
        Step(0.1f);
        EXPECT_EQ(counter.times.size(), test.clicks);
        EXPECT_EQ(Commands(), test.clicks);
        if (test.clicks != 0) {
            EXPECT_NE(std::find(log.begin(), log.end(), "dialog.OnCommand(77,?)"), log.end());
        }
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(manager.GetCapture(), nullptr);
        button->Destroy();
    }
}

TEST_F(ButtonTest, APressAndReleaseWithinOneFrameClickOnceAndInOrder)
{
    auto button = MakeButton({10, 10, 110, 40}, 0, nullptr, 77);
    input.MoveTo(20, 20);
    Step(0.1f);
    log.clear();
    // Both between two polls: the held state before and after shows nothing.
    input.SetButton(0, true);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_EQ(counter.times.size(), 1u);
    EXPECT_EQ(Commands(), 1u);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(manager.GetCapture(), nullptr);
    // Two quick clicks in one frame are two clicks.
    input.SetButton(0, true);
    input.SetButton(0, false);
    input.SetButton(0, true);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_EQ(counter.times.size(), 3u);
    button->Destroy();
}

TEST_F(ButtonTest, CheckBoxesToggleAndARadioButtonClearsItsWholeGroup)
{
    auto check = MakeButton({0, 0, 10, 10}, CButton::ButtonCheck);
    check->Click();
    EXPECT_TRUE(check->IsChecked());
    check->Click();
    EXPECT_FALSE(check->IsChecked());

    // Group: [plain (group), radioA, label] [radioB (group)]; the label is no radio but is cleared.
    auto plain = MakeButton({0, 20, 10, 30}, StyleGroup | StyleChecked);
    auto radioA = MakeButton({0, 40, 10, 50}, CButton::ButtonRadio);
    auto label = Make("label", {0, 60, 10, 70}, StyleChild | StyleChecked, dialog.get());
    auto radioB = MakeButton({0, 80, 10, 90}, uint32_t{CButton::ButtonRadio} | StyleGroup | StyleChecked);
    radioA->Click();
    EXPECT_TRUE(radioA->IsChecked());
    EXPECT_FALSE(plain->IsChecked());
    EXPECT_FALSE(label->HasStyle(StyleChecked));
    EXPECT_TRUE(radioB->IsChecked()) << "the next group is left alone";
    EXPECT_EQ(counter.times.size(), 3u);
    EXPECT_EQ(Commands(), 3u);

    // Both bits: neither kind for clicking.
    auto both = MakeButton({0, 100, 10, 110}, CButton::ButtonCheck | CButton::ButtonRadio);
    both->Click();
    EXPECT_FALSE(both->IsChecked());
    EXPECT_EQ(both->GetDlgCode(), 0x240);

    // Without a parent: a check box still toggles, but no command and no event.
    counter.times.clear();
    log.clear();
    ref_ptr<CButton> orphanCheck(new CButton());
    orphanCheck->Create(&manager, nullptr, 0, 0, 10, 10, "", StyleVisible | uint32_t{CButton::ButtonCheck}, 0);
    orphanCheck->m_onClick.Subscribe(&counter, &SClickCounter::OnClick);
    orphanCheck->Click();
    EXPECT_TRUE(orphanCheck->IsChecked());
    ref_ptr<CButton> orphanRadio(new CButton());
    orphanRadio->Create(&manager, nullptr, 0, 0, 10, 10, "", StyleVisible | uint32_t{CButton::ButtonRadio}, 0);
    orphanRadio->Click();
    EXPECT_FALSE(orphanRadio->IsChecked());
    EXPECT_TRUE(counter.times.empty());
    EXPECT_EQ(Commands(), 0u);
}

TEST_F(ButtonTest, EnterAndSpaceClickAKeyboardClickButtonOnTheKeyUpOrAtTheCharacterWithAutoRepeat)
{
    struct SCase {
        const char* name;
        uint32_t style;
        char16_t character;
        int32_t key;
        size_t atCharacter;
        size_t atKeyUp;
    };
    const SCase cases[] = {
        {"Enter", CButton::ButtonKeyboardClick, u'\r', 28, 0, 1},
        {"Space", CButton::ButtonKeyboardClick, u' ', 57, 0, 1},
        {"Space with auto-repeat", CButton::ButtonKeyboardClick | CButton::ButtonAutoRepeat, u' ', 57, 1, 1},
        {"without keyboard click", 0, u'\r', 28, 0, 0},
        {"another character", CButton::ButtonKeyboardClick, u'a', 30, 0, 0},
        {"disabled", uint32_t{CButton::ButtonKeyboardClick} | StyleDisabled, u' ', 57, 0, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        counter.times.clear();
        auto button = MakeButton({10, 10, 110, 40}, test.style);
        CControlMessage character;
        character.type = MsgChar;
        character.character = test.character;
        SendControlMessage(button.get(), character);
        EXPECT_EQ(counter.times.size(), test.atCharacter);
        EXPECT_TRUE(button->GetRepeatTimer() == nullptr) << "a keyboard press has no repeat timer";
        CControlMessage keyUp;
        keyUp.type = MsgKeyUp;
        keyUp.key = test.key;
        SendControlMessage(button.get(), keyUp);
        EXPECT_EQ(counter.times.size(), test.atKeyUp);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(manager.GetCapture(), nullptr);
        button->Destroy();
    }
}

TEST_F(ButtonTest, DisabledAndInactiveButtonsIgnoreInputAndDisablingLetsGoOfFocusAndCapture)
{
    auto button = MakeButton({10, 10, 110, 40});
    input.MoveTo(20, 20);
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(manager.GetCursorKind(), 12);
    ASSERT_TRUE(manager.SetFocus(button.get()));
    input.SetButton(0, true);
    Step(0.1f);
    ASSERT_EQ(manager.GetCapture(), button.get());

    button->Enable(false);
    EXPECT_TRUE(button->HasStyle(StyleDisabled));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_EQ(manager.GetCursorKind(), 1);
    input.SetButton(0, true);
    Step(0.1f);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_TRUE(counter.times.empty()) << "a disabled button does not click";

    button->Enable(true);
    EXPECT_FALSE(button->HasStyle(StyleDisabled));
    // Inactive through the dialog: the look stays, the input goes nowhere.
    dialog->ModifyStyle(StyleInactive, StyleInactive);
    input.SetButton(0, true);
    Step(0.1f);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_TRUE(counter.times.empty());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, TheDialogCodeMarksMarksKeyboardButtonsAndDefaultButtons)
{
    const std::pair<uint32_t, int32_t> cases[] = {
        {0, 0x220},
        {CButton::ButtonKeyboardClick, 0x210},
        {CButton::ButtonDefault, 0x210},
        {CButton::ButtonCheck | CButton::ButtonKeyboardClick, 0x240},
        {CButton::ButtonRadio, 0x240},
    };
    for (const auto& [style, code] : cases) {
        auto button = MakeButton({0, 0, 10, 10}, style);
        EXPECT_EQ(button->GetDlgCode(), code) << std::hex << style;
    }
}

// --- Drawing on the recording back end ----------------------------------------------------------------------------

class ButtonDrawTest : public ButtonTest {
protected:
    ButtonDrawTest()
    {
        input.SetGraphics(&screen.graphics);
        font = ControlsTest::MakeSquareFont(screen.graphics, u"OKab");
        dialog->SetFont(font.get(), false);
    }

    std::vector<ControlsTest::SDrawnQuad> Draw()
    {
        screen.graphics.ClearRecord();
        manager.Render();
        return screen.Quads();
    }

    ControlsTest::CRecordingScreen screen{400, 300};
    ref_ptr<Ostrel::Graphics::CFont> font;
};

TEST_F(ButtonDrawTest, APushButtonDrawsItsFaceThenItsCaptionCentredInTheColourOfItsState)
{
    auto button = MakeButton({100, 50, 160, 74});
    button->SetTextColours(0xFF0000AAu, 0xFF00AA00u, 0xFF777777u);
    struct SCase {
        const char* name;
        bool hover;
        bool disabled;
        uint32_t colour;
    };
    const SCase cases[] = {
        {"normal", false, false, 0xFF0000AAu},
        {"under the mouse", true, false, 0xFF00AA00u},
        {"disabled wins", true, true, 0xFF777777u},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        input.MoveTo(test.hover ? 110 : 5, 60);
        Step(0.1f);
        button->ModifyStyle(StyleDisabled, test.disabled ? uint32_t{StyleDisabled} : 0u);
        const auto quads = Draw();
        ASSERT_GE(quads.size(), 3u);
        // "OK" is 14 x 12 in 60 x 24: it starts 23 in and 6 down.
        const ControlsTest::SDrawnQuad o{123, 56, 124, 57, test.colour};
        const ControlsTest::SDrawnQuad k{130, 56, 131, 57, test.colour};
        EXPECT_EQ(quads[quads.size() - 2], o);
        EXPECT_EQ(quads.back(), k);
        EXPECT_GT(quads.size(), 2u) << "the face comes first";
    }
}

TEST_F(ButtonDrawTest, ACheckBoxFillsTheFaceAndPutsItsBlackCaptionAfterTheMark)
{
    // The marks are glyphs of the symbol font: 'g' the box, 'b' the tick.
    const auto symbols = ControlsTest::MakeSquareFont(screen.graphics, u"gbn", 13, 13);
    manager.SetSymbolFont(symbols.get());
    auto check = MakeButton({100, 50, 200, 70}, CButton::ButtonCheck);
    CRect mark;
    manager.GetDrawing()->DrawFrameControl(nullptr, mark, CControlsDrawing::C_DFC_BUTTON,
                                           CControlsDrawing::C_DFCS_ADJUSTRECT);
    ASSERT_GT(mark.right, 0);
    const auto quads = Draw();
    ASSERT_GE(quads.size(), 3u);
    EXPECT_EQ(quads.front(), (ControlsTest::SDrawnQuad{100, 50, 200, 70, 0xFFC8D0D4u})) << "the face first";
    const float captionX = 100.0f + static_cast<float>(mark.right + mark.right / 2);
    bool found = false;
    for (const auto& quad : quads) {
        found = found || (quad.left == captionX && quad.top == 54.0f && quad.colour == 0xFF000000u);
    }
    EXPECT_TRUE(found) << "the caption's first glyph at w + w / 2, centred on the line, in black";
}

TEST_F(ButtonDrawTest, AFrameKindDrawsTheFrameControlPushedWhilePressedAndNoCaption)
{
    auto arrow = MakeButton({100, 50, 116, 66});
    arrow->SetFrame(CControlsDrawing::C_DFC_SCROLL, 0);
    const auto released = Draw();
    input.MoveTo(105, 55);
    Step(0.1f);
    input.SetButton(0, true);
    Step(0.1f);
    const auto pressed = Draw();
    EXPECT_FALSE(released.empty());
    EXPECT_NE(released, pressed) << "the pushed state changes the frame";
    for (const auto& quad : pressed) {
        EXPECT_FALSE(quad.right - quad.left == 1.0f && quad.bottom - quad.top == 1.0f) << "no caption glyph";
    }
}

} // namespace

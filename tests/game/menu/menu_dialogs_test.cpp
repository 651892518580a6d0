// The menus' small dialogs: the pause menu and its leave question, the yes/no question's
// animation and its answer, the message box's layout and its end, and the two black veils.
#include <gtest/gtest.h>

#include <typeinfo>

#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "game/menu/MenuButton.h"
#include "game/menu/GamePauseDlg.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuStateStack.h"
#include "game/menu/MenuWidgets.h"
#include "tests/support/WidgetFixture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleVisible;

// A desktop as the dialogs see it: it records the commands that reach it and the states pushed on
// its stack, and keeps the stack as a desktop does.
class CStackParent : public CBaseControl, public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t state, bool apply) override
    {
        if (!stack.empty() && stack.back() == state) {
            return false;
        }
        std::erase(stack, state);
        stack.push_back(state);
        if (apply) {
            applied.push_back(state);
        }
        return true;
    }
    bool OnCommand(int32_t id, CBaseControl* /*sender*/) override
    {
        commands.push_back(id);
        return true;
    }

    bool OnHidden(const ref_ptr<CBaseControl>& control)
    {
        hidden.push_back(control.get());
        return true;
    }

    std::vector<const CBaseControl*> hidden;
    std::vector<int32_t> stack;
    std::vector<int32_t> applied;
    std::vector<int32_t> commands;
};

class MenuDialogsTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    MenuDialogsTest() : OstrelTest::CWidgetFixture(1024, 768)
    {
        parent = new CStackParent();
        parent->Create(&manager, Root(), 0, 0, 1024, 765, Ostrel::CString(), StyleVisible, 0);
    }
    ~MenuDialogsTest() override { parent->Destroy(); }

    template <typename T>
    ref_ptr<T> MakeDialog(CBaseControl* under, int32_t id, uint32_t style = Ostrel::Controls::StyleChild)
    {
        ref_ptr<T> dialog(new T());
        dialog->Create(&manager, under, 100, 100, 400, 300, Ostrel::CString(), style, id);
        return dialog;
    }

    ref_ptr<Ostrel::Controls::CButton> MakeButton(CBaseControl* under, int32_t id)
    {
        ref_ptr<Ostrel::Controls::CButton> button(new Ostrel::Controls::CButton());
        button->Create(&manager, under, 10, 10, 100, 40, Ostrel::CString("b"),
                       StyleVisible | Ostrel::Controls::StyleChild, id);
        return button;
    }

    static void Command(CBaseControl* dialog, CBaseControl* sender, int32_t id)
    {
        Ostrel::Controls::SendCommandMessage(dialog, sender, id, 0);
    }

    ref_ptr<CStackParent> parent;
};

// --- Pause ----------------------------------------------------------------------------------------

TEST_F(MenuDialogsTest, ThePauseMenuAnswersEachCommandAndPushesOnlyWhenTheTopChanges)
{
    const ref_ptr<KXMenu::CGamePauseDlg> pause = MakeDialog<KXMenu::CGamePauseDlg>(parent.get(), 0);
    const ref_ptr<KXMenu::CYesNoDlg> question =
        MakeDialog<KXMenu::CYesNoDlg>(pause.get(), KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID);
    const ref_ptr<Ostrel::Controls::CButton> yes = MakeButton(question.get(), 201);
    const ref_ptr<Ostrel::Controls::CButton> other = MakeButton(question.get(), 777);
    pause->Popup(6);

    // Options twice: the second push finds the state on top. The dialog stays open under it.
    Command(pause.get(), nullptr, 1002);
    Command(pause.get(), nullptr, 1002);
    EXPECT_EQ(parent->applied, (std::vector<int32_t>{7}));
    EXPECT_TRUE(pause->HasStyle(StyleVisible));

    // Leave opens the question; an answer other than yes only closes it after its animation.
    Command(pause.get(), nullptr, 1003);
    EXPECT_TRUE(question->HasStyle(StyleVisible));
    for (int i = 0; i < 7; ++i) {
        Step(0.1f);
    }
    other->Click();
    for (int i = 0; i < 7; ++i) {
        Step(0.1f);
    }
    EXPECT_FALSE(question->HasStyle(StyleVisible));
    EXPECT_EQ(parent->applied, (std::vector<int32_t>{7}));

    // Yes passes 201 up, which asks for the main menu; no command reaches the desktop.
    Command(pause.get(), nullptr, 1003);
    for (int i = 0; i < 7; ++i) {
        Step(0.1f);
    }
    yes->Click();
    EXPECT_EQ(parent->applied, (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(parent->commands.empty());

    // Help hides the dialog first; resume only hides.
    Command(pause.get(), nullptr, 1004);
    EXPECT_FALSE(pause->HasStyle(StyleVisible));
    EXPECT_EQ(parent->applied, (std::vector<int32_t>{7, 8, 23}));
    pause->Popup(6);
    Command(pause.get(), nullptr, 1001);
    EXPECT_FALSE(pause->HasStyle(StyleVisible));
    Command(pause.get(), nullptr, 4242);
    EXPECT_EQ(parent->applied, (std::vector<int32_t>{7, 8, 23}));
    EXPECT_TRUE(parent->commands.empty());
}

TEST_F(MenuDialogsTest, HidingThePauseMenuHidesItsQuestionAndAMenuWithoutQuestionStillHides)
{
    const ref_ptr<KXMenu::CGamePauseDlg> pause = MakeDialog<KXMenu::CGamePauseDlg>(parent.get(), 0);
    const ref_ptr<KXMenu::CYesNoDlg> question =
        MakeDialog<KXMenu::CYesNoDlg>(pause.get(), KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID);
    pause->Popup(6);
    Command(pause.get(), nullptr, 1003);
    pause->m_onHide.Subscribe(parent.get(), &CStackParent::OnHidden);
    pause->Hide();
    EXPECT_EQ(parent->hidden, (std::vector<const CBaseControl*>{pause.get()}));
    EXPECT_FALSE(question->IsVisibleInTree());

    const ref_ptr<KXMenu::CGamePauseDlg> bare = MakeDialog<KXMenu::CGamePauseDlg>(parent.get(), 0);
    bare->Popup(6);
    Command(bare.get(), nullptr, 1003);
    bare->Hide();
    EXPECT_FALSE(bare->HasStyle(StyleVisible));
}

// --- Yes/no ---------------------------------------------------------------------------------------

TEST_F(MenuDialogsTest, TheQuestionSwallowsCommandsWhileItGrowsOrShrinksAndPassesTheFirstAnswerOn)
{
    const ref_ptr<KXMenu::CYesNoDlg> question = MakeDialog<KXMenu::CYesNoDlg>(parent.get(), 303);
    const ref_ptr<Ostrel::Controls::CButton> yes = MakeButton(question.get(), 201);
    question->Popup(0);
    EXPECT_TRUE(question->HasLiveShowCurve());
    yes->Click();
    EXPECT_TRUE(parent->commands.empty());
    EXPECT_TRUE(question->HasStyle(StyleVisible));

    // 0.5 s and the steps of the curve's lag.
    for (int i = 0; i < 7; ++i) {
        Step(0.1f);
    }
    EXPECT_FALSE(question->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(question->GetAnimationValue(), 1.0f);
    yes->Click();
    EXPECT_EQ(parent->commands, (std::vector<int32_t>{201}));
    EXPECT_TRUE(question->HasLiveHideCurve());
    EXPECT_TRUE(question->HasStyle(StyleVisible));

    // A second yes while it shrinks must not answer again (it would delete a second profile).
    yes->Click();
    EXPECT_EQ(parent->commands, (std::vector<int32_t>{201}));
    for (int i = 0; i < 7; ++i) {
        Step(0.1f);
    }
    EXPECT_FALSE(question->HasStyle(StyleVisible));

    // Shown again, it grows again from the start.
    question->Popup(0);
    EXPECT_TRUE(question->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(question->GetAnimationValue(), 0.0f);
}

// --- Help ----------------------------------------------------------------------------------------

TEST_F(MenuDialogsTest, TheHelpTurnsItsPagesWithinTheEndsAndCloseHidesItsDesktop)
{
    const ref_ptr<KXMenu::CKXHelpLogDlg> help =
        MakeDialog<KXMenu::CKXHelpLogDlg>(parent.get(), 100, StyleVisible | Ostrel::Controls::StyleChild);
    std::vector<ref_ptr<Ostrel::Controls::CButton>> children;
    for (const int32_t id : {2001, 2002, 2003, 2006, 2007, 2008, 2009, 2010, 2011}) {
        children.push_back(MakeButton(help.get(), id));
    }
    const auto shownPages = [&] {
        std::vector<int32_t> shown;
        for (int32_t id = 2006; id <= 2011; ++id) {
            if (help->GetChildByID(id)->HasStyle(StyleVisible)) {
                shown.push_back(id);
            }
        }
        return shown;
    };
    const auto disabled = [&](int32_t id) { return help->GetChildByID(id)->HasStyle(Ostrel::Controls::StyleDisabled); };
    help->ShowPage(2006);
    help->OnPreDraw();
    EXPECT_TRUE(disabled(2003));
    EXPECT_FALSE(disabled(2002));
    Command(help.get(), nullptr, 2003);
    EXPECT_EQ(shownPages(), (std::vector<int32_t>{2006}));

    for (const int32_t id : {2002, 2002, 2003}) {
        Command(help.get(), nullptr, id);
    }
    EXPECT_EQ(shownPages(), (std::vector<int32_t>{2007}));
    for (int i = 0; i < 8; ++i) {
        Command(help.get(), nullptr, 2002);
    }
    EXPECT_EQ(help->GetPage(), 2011);
    EXPECT_EQ(shownPages(), (std::vector<int32_t>{2011}));
    help->OnPreDraw();
    EXPECT_TRUE(disabled(2002));
    EXPECT_FALSE(disabled(2003));

    // Other commands are answered and change nothing; close hides the parent and keeps the page.
    Command(help.get(), nullptr, 4242);
    EXPECT_EQ(help->GetPage(), 2011);
    EXPECT_TRUE(parent->commands.empty());
    Command(help.get(), nullptr, 2001);
    EXPECT_FALSE(parent->HasStyle(StyleVisible));
    EXPECT_EQ(help->GetPage(), 2011);
}

// --- Message box ----------------------------------------------------------------------------------

class MessageBoxTest : public MenuDialogsTest {
protected:
    CStyleMessageBox DesktopStyle() const
    {
        CStyleMessageBox style;
        style.manager = const_cast<Ostrel::Controls::CControlsManager*>(&manager);
        style.width = 200;
        style.height = 150;
        style.paddings = {30, 30, 30, 15};
        style.kind = CStyleMessageBox::KIND_SCALED_IMAGE;
        style.textStyle = new CStyleStatic();
        style.textStyle->margins[3] = 30;
        style.buttonStyle = new CStyleButton();
        style.buttonStyle->manager = style.manager;
        style.buttonStyle->width = 200;
        style.buttonStyle->height = 61;
        style.buttonStyle->buttonKind = CStyleButton::KIND_SCALED;
        style.buttonStyle->text = "OK";
        return style;
    }
};

TEST_F(MessageBoxTest, AShortTextGivesTheMinimumBoxAboutItsPointAndTheSameTextLaysNothingOut)
{
    const ref_ptr<CKXMessageBox> box(new CKXMessageBox());
    box->CreateFromStyle(DesktopStyle(), parent.get(), "Hi", 5001);
    EXPECT_EQ(box->GetID(), 5001);
    // 200 wide as the style asks at least, widened to hold the 200-wide button within its paddings.
    EXPECT_EQ(box->GetBoxRect(), (CRect{382, 307, 642, 457}));
    EXPECT_EQ(box->GetWindowRect(), box->GetBoxRect());
    ASSERT_NE(box->GetButton(), nullptr);
    EXPECT_EQ(box->GetButton()->GetText(), Ostrel::CString("OK"));
    EXPECT_EQ(box->GetTextControl()->GetText(), Ostrel::CString("Hi"));
    EXPECT_EQ(box->GetTextControl()->GetStyle(), CKXMessageBox::TEXT_STYLE);
    // The button is centred under the text, 30 below it, but never outside the box's paddings.
    const CRect text = box->GetTextRect();
    const CRect button = box->GetButtonRect();
    EXPECT_EQ(button.top, text.bottom + 30);
    EXPECT_EQ(button.Width(), 200);
    EXPECT_EQ(button.left, 30);
    EXPECT_EQ(button.right, box->GetBoxRect().Width() - 30);

    const int32_t layouts = box->GetLayoutCount();
    box->SetText("Hi");
    EXPECT_EQ(box->GetLayoutCount(), layouts);
    box->SetText("Something else");
    EXPECT_EQ(box->GetLayoutCount(), layouts + 1);
    box->Destroy();
}

TEST_F(MessageBoxTest, TheButtonKindPicksTheGameButtonClass)
{
    const struct {
        int32_t kind;
        const char* className;
    } cases[] = {
        {CStyleButton::KIND_PLAIN, "CMenuButton"},
        {CStyleButton::KIND_TILED, "CMenuTiledButton"},
        {CStyleButton::KIND_SCALED, "CMenuScaledButton"},
    };
    for (const auto& entry : cases) {
        CStyleMessageBox style = DesktopStyle();
        style.buttonStyle->buttonKind = entry.kind;
        const ref_ptr<CKXMessageBox> box(new CKXMessageBox());
        box->CreateFromStyle(style, parent.get(), "Hi", 5001);
        Ostrel::Controls::CButton* button = box->GetButton().get();
        ASSERT_NE(button, nullptr) << entry.className;
        const bool exact = entry.kind == CStyleButton::KIND_TILED    ? dynamic_cast<CMenuTiledButton*>(button) != nullptr
                           : entry.kind == CStyleButton::KIND_SCALED ? dynamic_cast<CMenuScaledButton*>(button) != nullptr
                                                                     : typeid(*button) == typeid(CMenuButton);
        EXPECT_TRUE(exact) << entry.className;
        box->Destroy();
    }
}

TEST_F(MessageBoxTest, AnOddSizeIsCentredByAnArithmeticShiftAndAnUnknownButtonKindMakesNoButton)
{
    CStyleMessageBox style = DesktopStyle();
    style.width = 201;
    style.height = 151;
    style.x = -3;
    style.y = 0;
    style.buttonStyle->buttonKind = 7;
    const ref_ptr<CKXMessageBox> box(new CKXMessageBox());
    box->CreateFromStyle(style, parent.get(), "x", 5001);
    EXPECT_EQ(box->GetButton(), nullptr);
    // 201 >> 1 is 100 and -3 - 100 is -103.
    EXPECT_EQ(box->GetBoxRect(), (CRect{-103, -75, 98, 76}));
    box->Destroy();
}

// The box goes while its button's click is still being delivered; under ASan a use after free
// shows here.
TEST_F(MessageBoxTest, TheButtonHidesTheBoxRaisesItsEventAndTheBoxLeavesItsParent)
{
    ref_ptr<CKXMessageBox> box(new CKXMessageBox());
    box->CreateFromStyle(DesktopStyle(), parent.get(), "Done", 5001);
    box->Popup(0);
    box->m_onHide.Subscribe(parent.get(), &CStackParent::OnHidden);
    ASSERT_NE(box->GetButton(), nullptr);
    CKXMessageBox* raw = box.get();
    box.reset();
    // Only the tree holds the box now.
    raw->GetButton()->Click();
    EXPECT_EQ(parent->hidden, (std::vector<const CBaseControl*>{raw}));
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(parent->commands.empty());
}

// --- Veils ----------------------------------------------------------------------------------------

TEST_F(MenuDialogsTest, AVeilShownThenUpdatedByNothingStaysAndAShowWhileClearingDoesNotDarkenAgain)
{
    const ref_ptr<KXMenu::CFadeControl> veil(new KXMenu::CFadeControl());
    veil->CreateFullScreen(&manager, parent.get(), 0);
    veil->Show();
    veil->Update(0.0f);
    EXPECT_TRUE(veil->HasStyle(StyleVisible));
    veil->Update(0.25f);
    EXPECT_DOUBLE_EQ(veil->GetFadeAmount(), 0.5);
    veil->Hide();
    veil->Update(0.1f);
    EXPECT_NEAR(veil->GetFadeAmount(), 0.3, 1e-6);
    veil->Show();
    veil->Update(0.1f);
    EXPECT_NEAR(veil->GetFadeAmount(), 0.1, 1e-6);
    veil->Update(0.1f);
    EXPECT_FALSE(veil->HasStyle(StyleVisible));

    // Shown and hidden before its first update: gone at once.
    veil->Show();
    veil->Hide();
    EXPECT_FALSE(veil->HasStyle(StyleVisible));
    veil->Destroy();
}

TEST_F(MenuDialogsTest, TheDayOffVeilDarkensHoldsClearsAndHidesOnTheScriptedClock)
{
    const ref_ptr<KXMenu::CDayOffFadeCtrl> dayOff(new KXMenu::CDayOffFadeCtrl());
    dayOff->Create(&manager, parent.get(), 0, 0, 1024, 765, Ostrel::CString("FadeControl"),
                   Ostrel::Controls::StyleChild, 11015);
    KXMenu::CFadeControl* fade = dayOff->GetFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->GetFadeDuration(), 1.0f);
    dayOff->SetRect({0, 0, 1280, 800});
    EXPECT_EQ(fade->GetWindowRect(), (CRect{0, 0, 1280, 800}));

    // While hidden neither moves.
    Step(1.0f);
    EXPECT_DOUBLE_EQ(fade->GetFadeAmount(), 0.0);

    dayOff->Show();
    const struct {
        float until;
        bool panel;
        bool veil;
        double amount;
    } timeline[] = {
        {1.0f, true, true, 0.9},  // the veil lags the panel by its first step
        {1.5f, true, true, 1.0},  // black
        {2.5f, true, true, 1.0},  // still black at 2.5 s
        {3.0f, true, true, 0.5},  // clearing since 2.6 s
        {3.4f, true, true, 0.1},
        {3.7f, false, false, 0.0}, // the veil goes when clear, the panel at the next update
    };
    float now = 0.0f;
    for (const auto& point : timeline) {
        SCOPED_TRACE(point.until);
        while (now + 0.05f < point.until) {
            Step(0.1f);
            now += 0.1f;
        }
        EXPECT_EQ(dayOff->HasStyle(StyleVisible), point.panel);
        EXPECT_EQ(fade->HasStyle(StyleVisible), point.veil);
        EXPECT_NEAR(fade->GetFadeAmount(), point.amount, 0.11);
    }

    // Hidden by its owner while dark: gone at once, and shown again it is black at once.
    dayOff->Show();
    for (int i = 0; i < 15; ++i) {
        Step(0.1f);
    }
    dayOff->Hide();
    EXPECT_FALSE(dayOff->HasStyle(StyleVisible));
    Step(0.1f);
    EXPECT_DOUBLE_EQ(fade->GetFadeAmount(), 1.0);
    dayOff->Show();
    EXPECT_DOUBLE_EQ(dayOff->GetTimeShown(), 0.0);
    Step(0.1f);
    EXPECT_LT(fade->GetFadeAmount(), 1.0);
    dayOff->Destroy();
}

} // namespace

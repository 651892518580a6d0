// The hint dialog with its balloon: the text and its counter, the modes, the close button during
// and after the show animation, the close button's flash, the hint texts it shows, and layouts
// that lack a child. Clicks go through the controls manager as the player's do.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/HintDialogs.h"
#include "game/world/level/HintManager.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using GameScreensTest::kShown;
using KXMenu::CHintMenuDlg;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using OstrelTest::Thrown;

constexpr const char* kMissingChild = "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'";

std::string Missing(int32_t id)
{
    char text[128];
    std::snprintf(text, sizeof(text), kMissingChild, id);
    return text;
}

class HintDialogTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void TearDown() override
    {
        m_hint = nullptr;
        if (m_dialog != nullptr) {
            m_dialog->Destroy();
        }
    }

    template <typename T>
    ref_ptr<T> Add(CBaseControl* parent, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        const ref_ptr<T> control(new T());
        control->Create(&manager, parent, x, y, width, height, "", kShown, id);
        return control;
    }

    // The dialog at (100, 100), hidden, with the holder and the balloon's text and close button,
    // less the child given (100 the holder, 0 the balloon itself).
    void Build(int32_t missingId = -1)
    {
        m_dialog = new CHintMenuDlg();
        m_dialog->CreateDialog(&manager, Root(), 100, 100, 400, 200, 0);
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        if (missingId == CHintMenuDlg::ID_HOLDER) {
            return;
        }
        const ref_ptr<CBaseControl> holder = Add<CMenuPanel>(m_dialog.get(), CHintMenuDlg::ID_HOLDER, 10, 10, 380, 180);
        if (missingId == 0) {
            return;
        }
        const ref_ptr<KXMenu::CHintSubDlg> balloon = Add<KXMenu::CHintSubDlg>(holder.get(), 0, 0, 0, 380, 180);
        if (missingId != KXMenu::CBaseBalloonDlg::ID_TEXT) {
            Add<CMenuStatic>(balloon.get(), KXMenu::CBaseBalloonDlg::ID_TEXT, 20, 20, 340, 60);
        }
        if (missingId != CHintMenuDlg::ID_CLOSE) {
            Add<CMenuButton>(balloon.get(), CHintMenuDlg::ID_CLOSE, 240, 120, 100, 40);
        }
    }

    // As the hint command and the game desktop do it: the text is shown, then its state applied.
    void ShowHint(const char* text, int32_t untilTrigger = 0)
    {
        desktop.dialogs[CHintText::kDialogControlId] = m_dialog;
        m_hint = new CHintText(nullptr, &desktop);
        m_hint->SetText(text);
        m_hint->SetUntilTrigger(untilTrigger);
        m_hint->Show();
        m_dialog->Popup(m_hint->GetMenuState());
    }

    void Steps(int count)
    {
        for (int step = 0; step < count; ++step) {
            Step(0.1f);
        }
    }
    // A left click at the screen point: the mouse moves there, presses, releases (three steps).
    void ClickAt(int32_t x, int32_t y)
    {
        input.MoveTo(x, y);
        Step(0.1f);
        input.SetButton(0, true);
        Step(0.1f);
        input.SetButton(0, false);
        Step(0.1f);
    }
    // The close button's middle.
    void ClickClose()
    {
        const Ostrel::Controls::CRect rect = m_dialog->GetCloseButton()->GetScreenRect();
        ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void ClickInside() { ClickAt(140, 140); }

    bool Shown() const { return m_dialog->HasStyle(Ostrel::Controls::StyleVisible); }
    bool CloseFlashes() const
    {
        const ref_ptr<CMenuControlFlicker> blink = m_dialog->GetCloseButton()->GetFlicker();
        return blink != nullptr && blink->IsActive();
    }
    std::string BalloonText() const
    {
        return m_dialog->GetBalloon()->GetChildByID(KXMenu::CBaseBalloonDlg::ID_TEXT)->GetText().c_str();
    }

    ScriptTest::CRecordingScriptDesktop desktop;
    ref_ptr<CHintMenuDlg> m_dialog;
    ref_ptr<CHintText> m_hint;
};

TEST_F(HintDialogTest, ANewTextIsCountedAndFitsTheDialogToItsBalloonAndAnEqualOneChangesNothing)
{
    Build();
    m_dialog->SetText("Look: 100%s %d");
    EXPECT_EQ(m_dialog->GetTextChangeCount(), 1);
    // Shown as it is: never a format.
    EXPECT_EQ(BalloonText(), "Look: 100%s %d");
    // The dialog is the holder's rectangle, which is the balloon's.
    const CBaseControl* holder = m_dialog->GetHolder();
    const CBaseControl* balloon = m_dialog->GetBalloon();
    EXPECT_EQ(holder->GetWindowRect().Width(), balloon->GetWindowRect().Width());
    EXPECT_EQ(m_dialog->GetWindowRect().Width(), holder->GetWindowRect().Width());
    EXPECT_EQ(m_dialog->GetWindowRect().Height(), holder->GetWindowRect().Height());
    // The balloon grows about its top-left corner.
    EXPECT_EQ(balloon->GetWindowRect().left, 0);
    EXPECT_EQ(balloon->GetWindowRect().top, 0);

    // The same text again: no count and no new layout (a moved balloon stays where it is).
    m_dialog->GetBalloon()->SetRect({5, 5, 100, 100});
    m_dialog->SetText("Look: 100%s %d");
    EXPECT_EQ(m_dialog->GetTextChangeCount(), 1);
    EXPECT_EQ(m_dialog->GetBalloon()->GetWindowRect(), (Ostrel::Controls::CRect{5, 5, 100, 100}));
    m_dialog->SetText("Another");
    EXPECT_EQ(m_dialog->GetTextChangeCount(), 2);
}

TEST_F(HintDialogTest, AModalHintShowsItsCloseButtonAndAnEventHintLetsTheMouseThrough)
{
    Build();
    ShowHint("Read me");
    EXPECT_EQ(desktop.states, (std::vector<int32_t>{SHOW_HINT_DLG}));
    EXPECT_TRUE(m_dialog->GetCloseButton()->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(m_dialog->HasStyle(Ostrel::Controls::StyleTransparent));
    EXPECT_FALSE(m_dialog->HasTriggerHint());
    EXPECT_EQ(m_dialog->GetShownHintId(), 0);
    EXPECT_EQ(m_dialog->GetCurrentHint(), m_hint.get());

    ShowHint("Wait for it", 17);
    EXPECT_FALSE(m_dialog->GetCloseButton()->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(m_dialog->HasStyle(Ostrel::Controls::StyleTransparent));
    EXPECT_TRUE(m_dialog->HasTriggerHint());
    EXPECT_EQ(m_dialog->GetShownHintId(), 17);
}

TEST_F(HintDialogTest, TheCloseButtonDoesNothingWhileTheDialogAppearsAndThenHidesIt)
{
    Build();
    ShowHint("Read me");
    ClickClose();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(m_hint->IsShown());
    Steps(3);
    ClickClose();
    // The hide animation, then the dialog is gone and the hint no longer shown.
    Steps(6);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(m_hint->IsShown());
    // With its state still up (the desktop drops it on the hidden event), the hint is not done.
    EXPECT_FALSE(m_hint->IsDone());
    desktop.states.clear();
    EXPECT_TRUE(m_hint->IsDone());
}

TEST_F(HintDialogTest, ALateClickInsideFlashesTheCloseButtonAndShowingAgainStopsIt)
{
    Build();
    ShowHint("Read me");
    ClickInside();
    EXPECT_FALSE(CloseFlashes());
    Steps(8);
    ClickInside();
    ASSERT_TRUE(CloseFlashes());
    // A tenth of a second a phase, for three seconds.
    Steps(29);
    EXPECT_TRUE(CloseFlashes());
    Steps(2);
    EXPECT_FALSE(CloseFlashes());

    ClickInside();
    ASSERT_TRUE(CloseFlashes());
    m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    m_dialog->Popup(SHOW_HINT_DLG);
    EXPECT_FALSE(CloseFlashes());
}

TEST_F(HintDialogTest, AReplacedHintIsDoneAtOnceAndATextThatGoesLeavesTheDialog)
{
    Build();
    ShowHint("First");
    const ref_ptr<CHintText> first = m_hint;
    EXPECT_FALSE(first->IsDone());
    ShowHint("Second");
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(m_hint->IsDone());
    // An unchanged text keeps the counter: the hint shown again counts as its own.
    ref_ptr<CHintText> again(new CHintText(nullptr, &desktop));
    again->SetText("Second");
    again->Show();
    EXPECT_FALSE(again->IsDone());
    EXPECT_FALSE(m_hint->IsDone());

    // The command lets the current text go while the dialog is up: the text takes itself out, and
    // the dialog's hide is then safe.
    again = nullptr;
    EXPECT_EQ(m_dialog->GetCurrentHint(), nullptr);
    EXPECT_FALSE(m_dialog->HasTriggerHint());
    Steps(5);
    m_dialog->Hide();
    Steps(8);
    EXPECT_FALSE(Shown());
}

TEST_F(HintDialogTest, ALayoutWithoutTheHolderTheBalloonOrItsChildrenFailsWithTheChildLookUp)
{
    const struct {
        int32_t missing;
        std::string setText;
        std::string setModal;
    } rows[] = {
        {CHintMenuDlg::ID_HOLDER, Missing(100), Missing(100)},
        {0, Missing(2), Missing(2)},
        {KXMenu::CBaseBalloonDlg::ID_TEXT, Missing(1), "(none)"},
        {CHintMenuDlg::ID_CLOSE, "(none)", Missing(2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.missing);
        Build(row.missing);
        EXPECT_EQ(Thrown([&] { m_dialog->SetText("Hello"); }), row.setText);
        EXPECT_EQ(Thrown([&] { m_dialog->SetModal(true); }), row.setModal);
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

} // namespace

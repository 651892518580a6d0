// The talk dialog: OK and clicks while the text types and once it has, the OK button's blink, the
// fades, the speaker's name, and layouts that lack a child. Clicks go through the controls
// manager as the player's do.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/MenuWidgets.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using GameScreensTest::kShown;
using KXMenu::CPersonTalkDlg;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

constexpr const char* kText = "Welcome to the village, friend.";

class PersonTalkDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void TearDown() override
    {
        if (m_dialog != nullptr) {
            m_dialog->Destroy();
        }
    }

    template <typename T>
    void Add(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        const ref_ptr<T> control(new T());
        control->Create(&manager, m_dialog.get(), x, y, width, height, "", kShown, id);
    }

    // The dialog at (100, 100), 400 x 300, hidden, with every child but the one given.
    void Build(int32_t missingId = 0)
    {
        m_dialog = new CPersonTalkDlg();
        m_dialog->CreateDialog(&manager, Root(), 100, 100, 400, 300, 0);
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        if (missingId != CPersonTalkDlg::ID_PORTRAIT) {
            Add<CMenuImage>(CPersonTalkDlg::ID_PORTRAIT, 20, 20, 96, 96);
        }
        if (missingId != CPersonTalkDlg::ID_OK) {
            Add<CMenuButton>(CPersonTalkDlg::ID_OK, 150, 240, 100, 40);
        }
        if (missingId != CPersonTalkDlg::ID_TEXT) {
            Add<CMenuPrintedStatic>(CPersonTalkDlg::ID_TEXT, 130, 20, 250, 150);
        }
        if (missingId != CPersonTalkDlg::ID_NAME) {
            Add<CMenuStatic>(CPersonTalkDlg::ID_NAME, 20, 180, 100, 30);
        }
    }

    // As the talk command and the desktop do it: text and person, then the pop-up.
    void Talk(int32_t person = EPerson::PERS_MIRA)
    {
        m_dialog->SetPerson(person);
        m_dialog->SetText(kText);
        m_dialog->Popup(9);
    }

    void Steps(int count)
    {
        for (int step = 0; step < count; ++step) {
            Step(0.1f);
        }
    }

    // A left click at the screen point: the mouse moves there, presses, releases.
    void ClickAt(int32_t x, int32_t y)
    {
        input.MoveTo(x, y);
        Step(0.1f);
        input.SetButton(0, true);
        Step(0.1f);
        input.SetButton(0, false);
        Step(0.1f);
    }
    // Three steps.
    void ClickOk() { ClickAt(300, 360); }
    // On the dialog itself, beside the portrait and below the text.
    void ClickInside() { ClickAt(150, 350); }

    bool Shown() const { return m_dialog->HasStyle(Ostrel::Controls::StyleVisible); }
    CMenuPrintedStatic& Text() const { return *m_dialog->GetTextLabel(); }
    bool OkBlinks() const
    {
        const ref_ptr<CMenuControlFlicker> blink = m_dialog->GetOkButton()->GetFlicker();
        return blink != nullptr && blink->IsActive();
    }

    ref_ptr<CPersonTalkDlg> m_dialog;
};

TEST_F(PersonTalkDlgTest, OkFirstShowsTheWholeTextThenClosesTheDialogAfterItsFade)
{
    Build();
    Talk();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Text().IsFinished());
    EXPECT_EQ(std::string(Text().GetText().View()), kText);

    ClickOk();
    EXPECT_TRUE(Text().IsFinished());
    EXPECT_TRUE(Shown());

    // The second OK starts the fade: the dialog stays up for its quarter second, then hides.
    ClickOk();
    EXPECT_TRUE(m_dialog->HasLiveHideCurve());
    EXPECT_TRUE(Shown());
    Steps(3);
    EXPECT_FALSE(Shown());

    // The next talk types its text afresh.
    Talk();
    EXPECT_FALSE(Text().IsFinished());
    EXPECT_EQ(Text().GetPrintTime(), 0.0f);
}

// The text types out while the dialog is drawn; it counts as typed once its last glyph is whole, the
// spaces each taking their turn, and only then does OK close the dialog at once.
TEST_F(PersonTalkDlgTest, OkOnTextThatHasTypedItselfOutClosesAtOnce)
{
    Build();
    const ref_ptr<Ostrel::Graphics::CFont> font =
        ControlsTest::MakeSquareFont(screen.graphics, u"Welcomthviag,frnd. ");
    Text().SetFont(font.get(), false);
    Talk();
    const std::string text = kText;
    const float whole = static_cast<float>(text.size() - 1) * CMenuPrintedStatic::LETTER_DELAY +
                        CMenuPrintedStatic::LETTER_FADE;
    float typed = 0.0f;
    for (int step = 0; step < 40 && !Text().IsFinished(); ++step) {
        Step(0.1f);
        Render();
        typed += 0.1f;
    }
    ASSERT_TRUE(Text().IsFinished());
    EXPECT_GT(typed, whole);
    EXPECT_FLOAT_EQ(Text().GetPrintDuration(), whole);
    ClickOk();
    Steps(3);
    EXPECT_FALSE(Shown());
}

// A click inside the dialog completes the text; one on the frame never does. Either makes OK blink
// for 3 s, but only once the dialog has been up for 2 s.
TEST_F(PersonTalkDlgTest, ClicksInsideCompleteTheTextAndLateClicksMakeOkBlink)
{
    struct SCase {
        const char* what;
        bool frame;
        int stepsBefore;
        bool completes;
        bool blinks;
    };
    const SCase cases[] = {
        {"inside, early", false, 0, true, false},
        {"inside, after 2 s", false, 21, true, true},
        {"frame, early", true, 0, false, false},
        {"frame, after 2 s", true, 21, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        // A long text, still typing when the late click comes.
        m_dialog->SetText(std::string(200, 'a').c_str());
        m_dialog->Popup(9);
        Steps(c.stepsBefore);
        if (c.frame) {
            EXPECT_TRUE(m_dialog->OnNcLButtonUp(0, 0, 0, 0));
            Step(0.1f);
        } else {
            ClickInside();
        }
        EXPECT_EQ(Text().IsFinished(), c.completes);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(OkBlinks(), c.blinks);
        if (c.blinks) {
            EXPECT_FLOAT_EQ(m_dialog->GetOkButton()->GetFlicker()->GetPeriod(), CPersonTalkDlg::BLINK_PERIOD);
            Steps(28);
            EXPECT_TRUE(OkBlinks());
            Steps(3);
            EXPECT_FALSE(OkBlinks());
        }
        m_dialog->Destroy();
    }
    m_dialog.reset();
}

TEST_F(PersonTalkDlgTest, OkNeverBlinksRightAfterTheDialogShows)
{
    Build();
    Talk();
    Steps(21);
    ClickInside();
    ASSERT_TRUE(OkBlinks());
    ClickOk();
    Steps(3);
    ASSERT_FALSE(Shown());
    ASSERT_TRUE(OkBlinks());

    Talk();
    EXPECT_FALSE(OkBlinks());
}

TEST_F(PersonTalkDlgTest, ShowingNamesThePersonByTheLocaleTextOfItsEnumName)
{
    // No locale is open here: the text is the key the dialog asked for.
    const struct {
        int32_t person;
        const char* name;
    } cases[] = {
        {EPerson::PERS_MIRA, "PERS_MIRA"},
        {EPerson::PERS_DESIGNER, "PERS_DESIGNER"},
        {EPerson::COUNT, ""},
        {EPerson::NONE, ""},
    };
    Build();
    for (const auto& c : cases) {
        Talk(c.person);
        EXPECT_EQ(std::string(m_dialog->GetChildByID(CPersonTalkDlg::ID_NAME)->GetText().View()), c.name) << c.person;
        EXPECT_EQ(m_dialog->GetPerson(), c.person);
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

TEST_F(PersonTalkDlgTest, TheDialogFadesInAndOutInAQuarterSecond)
{
    Build();
    Talk();
    EXPECT_TRUE(m_dialog->HasLiveShowCurve());
    Steps(2);
    const float early = m_dialog->GetAnimationValue();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    Steps(2);
    EXPECT_FALSE(m_dialog->HasLiveShowCurve());
    EXPECT_EQ(m_dialog->GetAnimationValue(), 1.0f);
}

TEST_F(PersonTalkDlgTest, ALayoutWithoutAChildFailsWhenTheDialogIsUsed)
{
    for (const int32_t missing : {CPersonTalkDlg::ID_PORTRAIT, CPersonTalkDlg::ID_OK, CPersonTalkDlg::ID_TEXT,
                                  CPersonTalkDlg::ID_NAME}) {
        Build(missing);
        const std::string expected =
            "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '" + std::to_string(missing) + "'";
        const std::string thrown = Thrown([&] {
            m_dialog->SetText(kText);
            m_dialog->Show();
            m_dialog->OnCommand(CPersonTalkDlg::ID_OK, nullptr);
        });
        EXPECT_EQ(thrown, expected);
        m_dialog->Destroy();
    }
    m_dialog.reset();
}

} // namespace

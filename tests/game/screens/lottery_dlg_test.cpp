// The lottery dialog: where it stands, what it shows of a ticket and without one, and the commands
// that count only after a second and answer a ticket once.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/MenuLotteryDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXLevel.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/units/KXUnit.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using KXMenu::CMenuLotteryDlg;
using Ostrel::ref_ptr;

// The x values equal 512 less half the width, with the half rounded down: 819 gives 512 - 409 =
// 103 and 501 gives 512 - 250 = 262. The odd sizes are there to pin that rounding. The y value
// also depends on the screen height, so the third row changes it to 768.
TEST(LotteryDlgRulesTest, TheDialogStandsInTheMiddleOfThePlayArea)
{
    const struct {
        int32_t width;
        int32_t height;
        int32_t screenHeight;
        int32_t x;
        int32_t y;
    } rows[] = {{500, 300, 765, 262, 193}, {819, 612, 765, 103, 37}, {501, 301, 768, 262, 194}};
    for (const auto& row : rows) {
        const Ostrel::Geometry::CPoint at = CMenuLotteryDlg::PlaceFor(row.width, row.height, row.screenHeight);
        EXPECT_EQ(at.x, row.x) << row.width;
        EXPECT_EQ(at.y, row.y) << row.width;
    }
}

class LotteryDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    // The height of 765 is the one the placement check below passes to PlaceFor; the two must stay
    // equal.
    LotteryDlgTest() : OstrelTest::CWidgetFixture(1024, 765) {}
    void SetUp() override
    {
        // The whole layout has to stand before a test calls Popup, which looks its children up by
        // id and throws when one is missing. The dialog starts hidden, so that a visible dialog
        // proves that Popup showed it.
        dialog = new CMenuLotteryDlg();
        dialog->CreateDialog(&manager, Root(), 100, 100, 500, 300, 0);
        dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        for (const int32_t id : {CMenuLotteryDlg::ID_YES, CMenuLotteryDlg::ID_NO, CMenuLotteryDlg::ID_TAKE}) {
            Add(new CMenuButton(), id);
        }
        Add(new KXMenu::CUnitImage(), CMenuLotteryDlg::ID_UNIT);
        Add(new CMenuImage(), CMenuLotteryDlg::ID_PICTURE);
        Add(new CMenuStatic(), CMenuLotteryDlg::ID_TEXT);
        dialog->SetLevel(&level);
        // A known sum, so that a test can tell whether closing the dialog paid or charged
        // anything.
        level.SetMoney(100);
    }
    void TearDown() override { dialog->Destroy(); }

    // All children share one rectangle, because the tests send commands straight to OnCommand and
    // never click at a position.
    void Add(Ostrel::Controls::CBaseControl* control, int32_t id)
    {
        control->Create(&manager, dialog.get(), 10, 10, 100, 40, "",
                        Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild, id);
    }
    bool Visible(int32_t id) const { return dialog->GetChildByID(id)->HasStyle(Ostrel::Controls::StyleVisible); }
    bool Shown() const { return dialog->HasStyle(Ostrel::Controls::StyleVisible); }
    // Steps until the dialog is hidden; false when it stays.
    bool StepUntilHidden()
    {
        // At most 100 steps of 0.05, five seconds in all, so a dialog that never hides fails the
        // test instead of hanging it.
        for (int step = 0; step < 100 && Shown(); ++step) {
            Step(0.05f);
        }
        return !Shown();
    }

    CKXLevel level{nullptr, nullptr};
    ref_ptr<CMenuLotteryDlg> dialog;
};

TEST_F(LotteryDlgTest, ATicketIsAnsweredOnceAndOnlyAfterASecond)
{
    // The state is set by hand to the one in which the ticket waits for its answer.
    ref_ptr<CLotteryTicket> ticket(new CLotteryTicket(&level));
    ticket->SetState(CLotteryTicket::STATE_SHOWN);
    dialog->SetContext(ref_ptr<Ostrel::CReferenced>(ticket.get()));
    dialog->Popup(11);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Visible(CMenuLotteryDlg::ID_TAKE));
    EXPECT_FALSE(Visible(CMenuLotteryDlg::ID_YES));
    EXPECT_FALSE(Visible(CMenuLotteryDlg::ID_NO));
    EXPECT_GE(dialog->GetChildByID(CMenuLotteryDlg::ID_TEXT)->GetMinSizeX(), CMenuLotteryDlg::TEXT_MIN_WIDTH);

    // Half a second after Popup the command is still taken as handled, but it neither answers the
    // ticket nor starts the hide animation.
    Step(0.5f);
    EXPECT_TRUE(dialog->OnCommand(CMenuLotteryDlg::ID_TAKE, nullptr));
    EXPECT_EQ(ticket->GetState(), CLotteryTicket::STATE_SHOWN);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(dialog->HasLiveHideCurve());

    // 0.5 + 0.6 = 1.1 seconds since Popup, just past the one second limit.
    Step(0.6f);
    EXPECT_TRUE(dialog->OnCommand(CMenuLotteryDlg::ID_TAKE, nullptr));
    EXPECT_EQ(ticket->GetState(), CLotteryTicket::STATE_ANSWERED);
    EXPECT_EQ(ticket->GetAnswer(), CLotteryTicket::ANSWER_DEFAULT);
    // A second click while it fades out answers nothing again.
    ticket->SetState(CLotteryTicket::STATE_SHOWN);
    // The ticket was put back to the shown state, so a second answer would be visible as a change
    // to STATE_ANSWERED.
    Step(0.1f);
    EXPECT_TRUE(dialog->OnCommand(CMenuLotteryDlg::ID_TAKE, nullptr));
    EXPECT_EQ(ticket->GetState(), CLotteryTicket::STATE_SHOWN);
    ASSERT_TRUE(StepUntilHidden());
    // The dialog lets go of its ticket once it is hidden.
    EXPECT_EQ(dialog->GetContext(), nullptr);
}

TEST_F(LotteryDlgTest, WithoutATicketTheDialogOffersTheTakeButtonAndOnlyCloses)
{
    // Text from an earlier use must not survive a Popup without a ticket, so some is planted
    // first.
    dialog->SetText("left over");
    dialog->Popup(11);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Visible(CMenuLotteryDlg::ID_TAKE));
    EXPECT_FALSE(Visible(CMenuLotteryDlg::ID_YES));
    EXPECT_EQ(std::string(dialog->GetChildByID(CMenuLotteryDlg::ID_TEXT)->GetText().View()), "");
    const Ostrel::Controls::CRect& rect = dialog->GetWindowRect();
    EXPECT_LE(rect.Width(), CMenuLotteryDlg::MAX_WIDTH);
    EXPECT_LE(rect.Height(), CMenuLotteryDlg::MAX_HEIGHT);
    // The expected place is computed from the size the dialog has after Popup, not from the 500 by
    // 300 it was created with.
    const Ostrel::Geometry::CPoint at = CMenuLotteryDlg::PlaceFor(rect.Width(), rect.Height(), 765);
    EXPECT_EQ(rect.left, at.x);
    EXPECT_EQ(rect.top, at.y);
    Step(1.1f);
    // The yes button is hidden here, yet its command still closes the dialog; without a ticket the
    // money stays at 100.
    EXPECT_TRUE(dialog->OnCommand(CMenuLotteryDlg::ID_YES, nullptr));
    EXPECT_TRUE(StepUntilHidden());
    EXPECT_EQ(level.GetMoney(), 100);
}

// The text child is already gone when Popup fails, yet the error names 103 and not 110: Popup asks
// for the take button before it asks for the text.
TEST_F(LotteryDlgTest, SetTextAndShowingNeedTheirChildren)
{
    dialog->GetChildByID(CMenuLotteryDlg::ID_TEXT)->Destroy();
    EXPECT_EQ(OstrelTest::Thrown([&] { dialog->SetText("x"); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '110'");
    dialog->GetChildByID(CMenuLotteryDlg::ID_TAKE)->Destroy();
    EXPECT_EQ(OstrelTest::Thrown([&] { dialog->Popup(11); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '103'");
}

} // namespace

// The top bar draws the level's screen signs where they stand: they rise from their anchor into the
// bar, wherever its counters are.
#include <gtest/gtest.h>

#include "game/screens/KXGameDialogs.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"
#include "tests/support/WidgetFixture.h"

namespace {

class TopDialogSignsTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    TopDialogSignsTest() : OstrelTest::CWidgetFixture(1024, 768) {}
};

TEST_F(TopDialogSignsTest, TheScreenSignsKeepTheirAnchorWhereverTheCountersAre)
{
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    const Ostrel::ref_ptr<CKXGameTopDlg> dialog(new CKXGameTopDlg());
    dialog->CreateDialog(&manager, Root(), 0, 0, 1024, 66, 0);
    Make("techpoints", {12, 32, 122, 60}, Ostrel::Controls::StyleChild, dialog.get(), CKXGameTopDlg::ID_TECHPOINTS_COUNTER);
    Make("money", {134, 30, 244, 58}, Ostrel::Controls::StyleChild, dialog.get(), CKXGameTopDlg::ID_MONEY_COUNTER);
    dialog->SetLevel(&level);
    level.AddMoney(40, true);
    level.AddTechPoints(3.0f, true);
    Render();
    for (const CKXLevel::ESignList list : {CKXLevel::SIGNS_MONEY_COUNTER, CKXLevel::SIGNS_TECH_COUNTER}) {
        const CKXShowTrafficBase& show = *level.GetSignList(list);
        EXPECT_EQ(show.GetAnchorX(), 100);
        EXPECT_EQ(show.GetAnchorY(), 100);
        ASSERT_EQ(show.GetItems().size(), 1u);
        // Drawn once: its text is formatted.
        EXPECT_FALSE(show.GetItems()[0].text.IsEmpty());
    }
    dialog->Destroy();
}

} // namespace

// The top bar aims the level's counter signs at its money and tech-point counters when it draws.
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

TEST_F(TopDialogSignsTest, TheCounterSignsFlyToTheMiddleOfTheCountersBottomEdges)
{
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    const Ostrel::ref_ptr<CKXGameTopDlg> dialog(new CKXGameTopDlg());
    dialog->CreateDialog(&manager, Root(), 0, 0, 1024, 66, 0);
    Make("techpoints", {12, 32, 122, 60}, Ostrel::Controls::StyleChild, dialog.get(), CKXGameTopDlg::ID_TECHPOINTS_COUNTER);
    Make("money", {134, 30, 244, 58}, Ostrel::Controls::StyleChild, dialog.get(), CKXGameTopDlg::ID_MONEY_COUNTER);
    Render();
    // Without the level the targets stay where load step 0 put them.
    EXPECT_FLOAT_EQ(level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetX(), 100.0f);

    dialog->SetLevel(&level);
    level.AddMoney(40, true);
    Render();
    const CKXShowTrafficBase& money = *level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER);
    const CKXShowTrafficBase& tech = *level.GetSignList(CKXLevel::SIGNS_TECH_COUNTER);
    EXPECT_FLOAT_EQ(money.GetX(), static_cast<float>(dialog->GetFrameMarginLeft() + 189));
    EXPECT_FLOAT_EQ(money.GetY(), static_cast<float>(dialog->GetFrameMarginTop() + 58));
    EXPECT_FLOAT_EQ(tech.GetX(), static_cast<float>(dialog->GetFrameMarginLeft() + 67));
    EXPECT_FLOAT_EQ(tech.GetY(), static_cast<float>(dialog->GetFrameMarginTop() + 60));
    dialog->Destroy();
}

} // namespace

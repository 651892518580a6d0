// The game's dialog base as far as the screens rely on it: built by its registered name with its
// default style, hidden at once without a hide curve and only when a live one has ended, and
// popped up on top with the focus.
#include <gtest/gtest.h>

#include "engine/controls/DrawContext.h"
#include "engine/reflection/Matrix.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Reflection.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuDialog.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/menu/MenuTypes.h"

namespace {

using MenuTypesTest::RegisterMenuTypes;
using Ostrel::ref_ptr;
using Ostrel::Controls::StyleVisible;

// A dialog that installs the standard half-second hide curve, and counts its hidden messages.
class CFadingDialog final : public CMenuDialog {
public:
    void StartHideAnimation() override { m_hideCurve = MakeCurve(1.0f, 0.0f, 0.5f); }
    void ReplaceHideCurve(float seconds) { m_hideCurve = MakeCurve(1.0f, 0.0f, seconds); }
    bool OnHide() override
    {
        ++hidden;
        return CMenuDialog::OnHide();
    }
    int hidden = 0;
};

// A dialog with the standard half-second show and hide animations.
class CAnimatedDialog final : public CMenuDialog {
public:
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }
    void Draw(Ostrel::Controls::CDrawContext& context) override { DrawAnimated(context); }
    bool OnHide() override
    {
        ++hidden;
        return CMenuDialog::OnHide();
    }
    int hidden = 0;
};

class MenuDialogTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    template <typename T>
    ref_ptr<T> MakeDialog(Ostrel::Controls::CBaseControl* parent)
    {
        ref_ptr<T> dialog(new T());
        dialog->CreateDialog(&manager, parent, 10, 10, 100, 80, 0);
        return dialog;
    }
};

TEST_F(MenuDialogTest, RegisteredByItsPlainNameOverTheEngineDialogWithItsStyle)
{
    RegisterMenuTypes();
    const Ostrel::Reflection::CTypeInfo* type = Ostrel::Reflection::CReflection::Instance()->FindType("CMenuDialog");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsDerivedFrom(Ostrel::Reflection::CReflection::GetTypeInfo(typeid(Ostrel::Controls::CDialog))));
    const Ostrel::Controls::CDefaultStyleAttribute* style = Ostrel::Controls::FindDefaultStyle(*type);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetStyle(), 0x30000000u);
    const ref_ptr<Ostrel::Controls::CBaseControl> made = Ostrel::Controls::CreateControlInstance(*type);
    EXPECT_NE(dynamic_cast<CMenuDialog*>(made.get()), nullptr);
}

TEST_F(MenuDialogTest, CreateDialogIsAChildOnlyUnderALiveParent)
{
    const ref_ptr<CMenuDialog> child = MakeDialog<CMenuDialog>(Root());
    EXPECT_EQ(child->GetStyle() & 0x30000000u, 0x30000000u);
    const ref_ptr<CMenuDialog> alone = MakeDialog<CMenuDialog>(nullptr);
    EXPECT_EQ(alone->GetStyle() & 0x30000000u, StyleVisible);
}

TEST_F(MenuDialogTest, WithoutAHideCurveHideIsImmediate)
{
    const ref_ptr<CMenuDialog> dialog = MakeDialog<CMenuDialog>(Root());
    dialog->Hide();
    EXPECT_FALSE(dialog->HasStyle(StyleVisible));
}

TEST_F(MenuDialogTest, ALiveHideCurveKeepsTheDialogVisibleUntilItsTimeHasPassed)
{
    const ref_ptr<CFadingDialog> dialog = MakeDialog<CFadingDialog>(Root());
    dialog->Hide();
    EXPECT_TRUE(dialog->HasStyle(StyleVisible));
    EXPECT_TRUE(dialog->HasLiveHideCurve());
    // A second Hide while hiding changes nothing.
    dialog->Hide();
    // The curve's time lags one step behind the sum of the steps: 0.2 after three steps of 0.2.
    for (int step = 0; step < 3; ++step) {
        dialog->Update(0.2f);
    }
    EXPECT_TRUE(dialog->HasStyle(StyleVisible));
    EXPECT_EQ(dialog->hidden, 0);
    dialog->Update(0.2f);
    dialog->Update(0.2f);
    EXPECT_FALSE(dialog->HasStyle(StyleVisible));
    EXPECT_FALSE(dialog->HasLiveHideCurve());
    EXPECT_EQ(dialog->hidden, 1);
}

TEST_F(MenuDialogTest, TheStandardHideEndsOnTheUpdateWhoseLaggingTimePassesHalfASecond)
{
    const ref_ptr<CAnimatedDialog> dialog = MakeDialog<CAnimatedDialog>(Root());
    // Created visible: no shown message, so no show curve.
    EXPECT_FALSE(dialog->HasLiveShowCurve());
    dialog->Hide();
    ASSERT_TRUE(dialog->HasLiveHideCurve());
    // Steps of 1/8 s: after n updates the curve's time is (n - 1) / 8, past 0.5 at the sixth.
    int updates = 0;
    while (dialog->HasStyle(StyleVisible) && updates < 20) {
        dialog->Update(0.125f);
        ++updates;
    }
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(dialog->hidden, 1);
}

TEST_F(MenuDialogTest, ShowingStartsTheShowCurveAndAShowWhileHidingStillHides)
{
    const ref_ptr<CAnimatedDialog> dialog = MakeDialog<CAnimatedDialog>(Root());
    dialog->ModifyStyle(StyleVisible, 0);
    dialog->Popup(3);
    ASSERT_TRUE(dialog->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(dialog->GetAnimationValue(), 0.0f);
    dialog->Update(0.25f);
    dialog->Update(0.25f);
    EXPECT_FLOAT_EQ(dialog->GetAnimationValue(), 0.5f);

    // Hiding halfway: the hide curve's value wins over the show curve's.
    dialog->Hide();
    EXPECT_FLOAT_EQ(dialog->GetAnimationValue(), 1.0f);
    // A Show finds the visible bit set: no new show curve, and the hide still ends hidden.
    dialog->Show();
    for (int step = 0; step < 7; ++step) {
        dialog->Update(0.1f);
    }
    EXPECT_FALSE(dialog->HasStyle(StyleVisible));
    EXPECT_FALSE(dialog->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(dialog->GetAnimationValue(), 1.0f);
}

TEST_F(MenuDialogTest, ACurveOfNoDurationEndsAtTheSecondUpdate)
{
    const ref_ptr<CFadingDialog> dialog = MakeDialog<CFadingDialog>(Root());
    dialog->Hide();
    // A zero-length hide: the fading dialog's curve is replaced by one of no length.
    dialog->ReplaceHideCurve(0.0f);
    dialog->Update(0.1f);
    EXPECT_TRUE(dialog->HasStyle(StyleVisible));
    dialog->Update(0.1f);
    EXPECT_FALSE(dialog->HasStyle(StyleVisible));
}

TEST_F(MenuDialogTest, DrawAnimatedScalesAboutTheCentreAtAlphaVSquaredAndRestoresTheRenderer)
{
    ControlsTest::CRecordingScreen screen(800, 600);
    const ref_ptr<CAnimatedDialog> dialog = MakeDialog<CAnimatedDialog>(Root());
    dialog->ModifyStyle(StyleVisible, 0);
    dialog->Show();
    dialog->Update(0.25f);
    dialog->Update(0.25f);
    struct SSeen {
        Ostrel::CMatrix23 transform;
        float alpha;
    };
    std::vector<SSeen> seen;
    const ref_ptr<ControlsTest::CLoggingControl> inner =
        Make("inner", {0, 0, 10, 10}, Ostrel::Controls::StyleChild, dialog.get());
    inner->onDraw = [&](ControlsTest::CLoggingControl&, Ostrel::Controls::CDrawContext& context) {
        seen.push_back({context.GetGraphics().GetTransform(), context.GetGraphics().GetGlobalAlpha()});
    };
    const Ostrel::CMatrix23 before = screen.graphics.GetTransform();
    {
        Ostrel::Controls::CDrawContext context(screen.graphics);
        dialog->DrawAnimated(context);
        dialog->DrawFaded(context);
    }
    ASSERT_EQ(seen.size(), 2u);
    // v = 0.5: alpha 0.25, scale 0.8125 about the centre (60, 50) of the rectangle 10..110 x 10..90.
    EXPECT_FLOAT_EQ(seen[0].alpha, 0.25f);
    EXPECT_FLOAT_EQ(seen[0].transform.m[0][0], 0.8125f);
    EXPECT_FLOAT_EQ(seen[0].transform.m[1][1], 0.8125f);
    EXPECT_FLOAT_EQ(seen[0].transform.m[0][2], 60.0f * 0.1875f);
    EXPECT_FLOAT_EQ(seen[0].transform.m[1][2], 50.0f * 0.1875f);
    // Faded: the alpha alone.
    EXPECT_FLOAT_EQ(seen[1].alpha, 0.25f);
    EXPECT_FLOAT_EQ(seen[1].transform.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(seen[1].transform.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(screen.graphics.GetGlobalAlpha(), 1.0f);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(screen.graphics.GetTransform().m[row][column], before.m[row][column]);
        }
    }
}

TEST_F(MenuDialogTest, PopupTagsRaisesActivatesAndFocusesUnlessTheFocusIsInside)
{
    const ref_ptr<CMenuDialog> dialog = MakeDialog<CMenuDialog>(Root());
    const ref_ptr<CMenuDialog> other = MakeDialog<CMenuDialog>(Root());
    const ref_ptr<ControlsTest::CLoggingControl> inner = Make("inner", {0, 0, 10, 10}, 0, dialog.get());
    dialog->ModifyStyle(StyleVisible, 0);

    dialog->Popup(7);
    EXPECT_EQ(dialog->GetMenuStateTag(), 7);
    EXPECT_EQ(Root()->GetChildren().back(), dialog.get());
    EXPECT_NE(Root()->GetChildren().back(), other.get());
    EXPECT_EQ(manager.GetActiveWindow(), dialog.get());
    // A dialog never takes the keyboard focus itself, so nothing holds it yet.
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_TRUE(dialog->HasStyle(StyleVisible));

    ASSERT_TRUE(inner->SetFocus());
    dialog->Popup(9);
    EXPECT_EQ(manager.GetFocus(), inner.get());
}

TEST_F(MenuDialogTest, ATopLevelDialogSwallowsCommandsAndANestedOnePassesThemUp)
{
    const ref_ptr<CMenuDialog> top = MakeDialog<CMenuDialog>(nullptr);
    const ref_ptr<CMenuDialog> nested = MakeDialog<CMenuDialog>(Root());
    EXPECT_TRUE(top->OnCommand(1, nullptr));
    EXPECT_FALSE(nested->OnCommand(1, nullptr));
}

TEST_F(MenuDialogTest, DestroyForgetsTheSetAndTheBlink)
{
    const ref_ptr<CMenuDialog> dialog = MakeDialog<CMenuDialog>(Root());
    int marker = 0;
    dialog->SetData(reinterpret_cast<KXData::CKXData*>(&marker));
    StartControlFlicker(*dialog, 1.0f);
    dialog->Destroy();
    EXPECT_EQ(dialog->GetData(), nullptr);
    EXPECT_EQ(dialog->GetFlicker(), nullptr);
    EXPECT_EQ(Root()->GetChildCount(), 0);
    // A second tear-down finds nothing left to drop.
    dialog->Destroy();
    EXPECT_EQ(dialog->GetFlicker(), nullptr);
}

} // namespace

// The game's dialog base as far as the screens rely on it: built by its registered name with its
// default style, hidden at once without a hide curve and only when a live one has ended, and
// popped up on top with the focus; and the blink of the game's controls.
#include <gtest/gtest.h>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Reflection.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::StyleVisible;

void RegisterMenuTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        return true;
    }();
    (void)registered;
}

// A dialog that installs the standard half-second hide curve, and counts its hidden messages.
class CFadingDialog final : public CMenuDialog {
public:
    void StartHideAnimation() override { m_hideCurve = MakeCurve(1.0f, 0.0f, 0.5f); }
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

TEST(FlickerTest, PhaseFollowsWholePeriodsAndAPositiveDurationEndsIt)
{
    CFlicker flicker;
    flicker.Start(0.5f, 1.2f);
    const struct {
        float dt;
        bool onPhase;
        bool active;
    } steps[] = {{0.3f, false, true}, {0.3f, true, true}, {0.5f, false, true}, {0.2f, false, false}};
    for (const auto& step : steps) {
        flicker.Advance(step.dt);
        EXPECT_EQ(flicker.IsActive(), step.active) << flicker.GetElapsed();
        if (step.active) {
            EXPECT_EQ(flicker.IsOnPhase(), step.onPhase) << flicker.GetElapsed();
        }
    }
}

TEST_F(MenuDialogTest, DestroyForgetsTheSetAndTheBlink)
{
    const ref_ptr<CMenuDialog> dialog = MakeDialog<CMenuDialog>(Root());
    int marker = 0;
    dialog->SetData(reinterpret_cast<KXData::CKXData*>(&marker));
    dialog->GetOrCreateFlicker().Start(1.0f, 0.0f);
    dialog->Destroy();
    EXPECT_EQ(dialog->GetData(), nullptr);
    EXPECT_EQ(dialog->GetFlicker(), nullptr);
    EXPECT_EQ(Root()->GetChildCount(), 0);
}

} // namespace

// The registrations of the widget set's dialogs and containers, one row per registered name, and
// the in-game dialog bases that hold the mouse from press to release.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Edit.h"
#include "engine/controls/List.h"
#include "engine/controls/StaticControls.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuWidgets.h"
#include "game/screens/KXCheatWnd.h"
#include "game/screens/KXGameDialogs.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/WidgetFixture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CReflection;
using Ostrel::Reflection::CTypeInfo;

void RegisterWidgetTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
        return true;
    }();
    (void)registered;
}

TEST(WidgetRegistrationTest, EachNameHasItsBasesInOrderAndTheStyleTheBuilderFinds)
{
    RegisterWidgetTypes();
    using Ostrel::Controls::CBaseControl;
    using Ostrel::Controls::CDialog;
    using Ostrel::Controls::CList;
    using Ostrel::Controls::CPanel;
    const struct {
        const char* name;
        std::vector<const std::type_info*> bases;
        uint32_t style;
    } rows[] = {
        {"CMenuDialog", {&typeid(CDialog)}, 0x30000000u},
        {"CMenuTiledDialog", {&typeid(CMenuDialog), &typeid(CDialog)}, 0x30000000u},
        {"CMenuScaledDialog", {&typeid(CMenuDialog), &typeid(CDialog)}, 0x30000000u},
        {"CKXGameBaseDlg", {&typeid(CMenuDialog)}, 0x30000000u},
        {"CKXGameLevelDlg", {&typeid(CKXGameBaseDlg)}, 0x30000000u},
        {"CKXGameTopDlg", {&typeid(CKXGameBaseDlg)}, 0x30000000u},
        {"CMenuPanel", {&typeid(CPanel)}, 0x30000000u},
        {"CMenuPanelLayer", {&typeid(CPanel)}, 0x30000000u},
        {"CMenuGroupBuilder", {&typeid(CPanel)}, 0x30000000u},
        {"CMenuPlaceLayerDlg", {&typeid(CBaseControl)}, 0u},
        {"CMenuList", {&typeid(CList)}, 0x32000000u},
        {"CKXOptionsDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CPlayerNameDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CKXProfileDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CKXHelpLogDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CYesNoDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CGamePauseDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CKXCheatWnd", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CTelephoneDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CPersonTalkDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CNewShopItemDlg", {&typeid(CMenuDialog)}, 0x30000000u},
        {"KXMenu::CNewReceiptDlg", {&typeid(CMenuDialog)}, 0x30000000u},
        {"KXMenu::CNewInterierItemDlg", {&typeid(CMenuDialog)}, 0x30000000u},
        {"KXMenu::CCloackRoomDlg", {&typeid(CMenuDialog)}, 0x30000000u},
        {"KXMenu::CMenuLotteryDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CHintMenuDlg", {&typeid(CDialog)}, 0x10000000u},
        {"KXMenu::CHintSubDlg", {&typeid(CDialog)}, 0x30000000u},
        {"KXMenu::CHintTwistMenuControl", {&typeid(CBaseControl)}, 0x38000000u},
        {"KXMenu::CKXTaskListCtrl", {&typeid(CBaseControl)}, 0x30000000u},
        {"KXMenu::CTaskListPageBtn", {&typeid(Ostrel::Controls::CButton)}, 0x32000008u},
        {"KXMenu::CTaskControlBase", {&typeid(CDialog)}, 0x30000000u},
        {"KXMenu::CTaskStaticBoxCtrl", {&typeid(CDialog)}, 0x30000000u},
        {"KXMenu::CKXProfileDlg::CEdit", {&typeid(Ostrel::Controls::CEdit)}, 0x32000000u},
        {"CMiniMapCtrl", {&typeid(Ostrel::Controls::CImage), &typeid(CBaseControl)}, 0x30000000u},
        {"CMenuTrafficWrapper", {&typeid(CBaseControl)}, 0x38000000u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CTypeInfo* type = CReflection::Instance()->FindType(row.name);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->bases.size(), row.bases.size());
        for (size_t index = 0; index < row.bases.size(); ++index) {
            EXPECT_EQ(type->bases[index], CReflection::GetTypeInfo(*row.bases[index])) << index;
        }
        const Ostrel::Controls::CDefaultStyleAttribute* style = Ostrel::Controls::FindDefaultStyle(*type);
        EXPECT_EQ(style != nullptr ? style->GetStyle() : 0u, row.style);
        EXPECT_NE(Ostrel::Controls::CreateControlInstance(*type), nullptr);
    }
}

// Values holding the registered classes convert along the registered bases, down only to what the
// object is, never from const to non-const.
TEST(WidgetRegistrationTest, PointerValuesConvertAlongTheRegisteredBases)
{
    RegisterWidgetTypes();
    const ref_ptr<CMenuTiledDialog> tiled(new CMenuTiledDialog());
    const ref_ptr<CMenuDialog> plain(new CMenuDialog());
    using Ostrel::Reflection::MakeValue;
    EXPECT_EQ(MakeValue<CMenuDialog*>(tiled.get()).Get<CMenuTiledDialog*>(), tiled.get());
    EXPECT_EQ(MakeValue<CMenuDialog*>(plain.get()).Get<CMenuTiledDialog*>(), nullptr);
    EXPECT_EQ(MakeValue<CMenuTiledDialog*>(tiled.get()).Get<const Ostrel::Controls::CDialog*>(), tiled.get());
    const CMenuTiledDialog* constant = tiled.get();
    EXPECT_THROW(MakeValue<const CMenuTiledDialog*>(constant).Get<CMenuTiledDialog*>(),
                 Ostrel::Reflection::CTypeConversionException);
    EXPECT_THROW(Ostrel::Reflection::CValue().Get<CMenuTiledDialog*>(), Ostrel::Reflection::CEmptyValueException);
}

// The code makes the message box, its style records and the fade with their constructors, and no
// layout names them: they have no registration.
TEST(WidgetRegistrationTest, WhatNothingCreatesByNameIsNotRegistered)
{
    RegisterWidgetTypes();
    for (const char* name : {"CKXMessageBox", "CStyleBaseControl", "CStyleStatic", "CStyleButton", "CStyleMessageBox",
                             "KXMenu::CFadeControl"}) {
        EXPECT_EQ(CReflection::Instance()->FindType(name), nullptr) << name;
    }
}

class GameDialogsTest : public ::testing::Test, public OstrelTest::CWidgetFixture {};

TEST_F(GameDialogsTest, APressTakesTheMouseUntilTheReleaseOfEitherButton)
{
    const ref_ptr<CKXGameLevelDlg> dialog(new CKXGameLevelDlg());
    dialog->CreateDialog(&manager, Root(), 100, 100, 200, 100, 0);
    const ref_ptr<ControlsTest::CLoggingControl> other = Make("other", {400, 100, 500, 200});

    // A press on the empty area, the mouse moved off, the release still reaches the dialog.
    input.MoveTo(150, 150);
    Step(0.1f);
    input.SetButton(0, true);
    Step(0.1f);
    EXPECT_EQ(manager.GetCapture(), dialog.get());
    input.MoveTo(450, 150);
    input.SetButton(1, true);
    Step(0.1f);
    input.SetButton(1, false);
    Step(0.1f);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    input.SetButton(0, false);
    Step(0.1f);

    // A release at a dialog that holds nothing changes nothing and is handled.
    other->SetCapture();
    EXPECT_TRUE(dialog->OnLButtonUp(0, 0, 0, 0));
    EXPECT_EQ(manager.GetCapture(), other.get());
    EXPECT_TRUE(dialog->OnRButtonDown(0, 0, 0, 0));
    EXPECT_EQ(manager.GetCapture(), dialog.get());
    EXPECT_TRUE(dialog->OnRButtonUp(0, 0, 0, 0));
    EXPECT_EQ(manager.GetCapture(), nullptr);
    dialog->Destroy();
}

TEST_F(GameDialogsTest, ATopDialogWithoutALevelDrawsOnlyItself)
{
    const ref_ptr<CKXGameTopDlg> dialog(new CKXGameTopDlg());
    dialog->CreateDialog(&manager, Root(), 0, 0, 1024, 66, 0);
    int childDraws = 0;
    const ref_ptr<ControlsTest::CLoggingControl> child =
        Make("child", {0, 0, 10, 10}, Ostrel::Controls::StyleChild, dialog.get());
    child->onDraw = [&](ControlsTest::CLoggingControl&, Ostrel::Controls::CDrawContext&) { ++childDraws; };
    EXPECT_EQ(dialog->GetLevel(), nullptr);
    // The game desktop hands levels out through the level holders it finds.
    EXPECT_NE(dynamic_cast<KXMenu::CLevelReference*>(static_cast<Ostrel::Controls::CBaseControl*>(dialog.get())),
              nullptr);
    Render();
    EXPECT_EQ(childDraws, 1);
    dialog->Destroy();
}

// The cheat window swallows every command; holding the button on 5500 runs the level fast and
// letting go returns to normal speed, also from the double speed chosen before.
TEST_F(GameDialogsTest, TheCheatWindowSwallowsCommandsAndHoldingItsControlRunsTheLevelFast)
{
    const ref_ptr<CKXGameLevelDlg> parentDialog(new CKXGameLevelDlg());
    parentDialog->CreateDialog(&manager, Root(), 0, 0, 800, 600, 0);
    const ref_ptr<KXMenu::CKXCheatWnd> cheats(new KXMenu::CKXCheatWnd());
    cheats->CreateDialog(&manager, parentDialog.get(), 100, 100, 300, 200, 0);
    const ref_ptr<ControlsTest::CLoggingControl> fast =
        Make("fast", {10, 10, 110, 60}, Ostrel::Controls::StyleChild, cheats.get(), KXMenu::CKXCheatWnd::FAST_FORWARD_ID);
    cheats->PostBuild();

    // Without a level nothing happens, and nothing fails.
    EXPECT_TRUE(cheats->OnFastForwardDown(fast));
    for (const int32_t id : {5500, 5501, 5505, 5506, 1}) {
        EXPECT_TRUE(cheats->OnCommand(id, nullptr)) << id;
    }
    EXPECT_EQ(KXMenu::CKXCheatWnd::CheatCode(5501), 1);
    EXPECT_EQ(KXMenu::CKXCheatWnd::CheatCode(5505), 5);
    EXPECT_EQ(KXMenu::CKXCheatWnd::CheatCode(5500), 0);
    EXPECT_EQ(KXMenu::CKXCheatWnd::CheatCode(5506), 0);

    CKXLevel level(nullptr, nullptr);
    level.SetSpeedMode(1);
    input.MoveTo(150, 130);
    Step(0.1f);
    input.SetButton(0, true);
    Step(0.1f);
    EXPECT_EQ(level.GetSpeedMode(), 2);
    input.SetButton(0, false);
    Step(0.1f);
    EXPECT_EQ(level.GetSpeedMode(), 0);
    parentDialog->Destroy();
}

// A layout without control 5500 stops the build with the engine's exception.
TEST_F(GameDialogsTest, ACheatWindowWithoutItsFastForwardControlThrows)
{
    const ref_ptr<KXMenu::CKXCheatWnd> cheats(new KXMenu::CKXCheatWnd());
    cheats->CreateDialog(&manager, Root(), 100, 100, 300, 200, 0);
    EXPECT_ANY_THROW(cheats->PostBuild());
    cheats->Destroy();
}

} // namespace

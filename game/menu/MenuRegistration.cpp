#include "game/menu/MenuRegistration.h"

#include <memory>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/GamePauseDlg.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/SmallGameControls.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<CMenuDialog>()
{
    CTypeInfo** type = InitClass<CMenuDialog>("CMenuDialog");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(CMenuDialog::DIALOG_STYLE));
    RegisterBase<CMenuDialog, Controls::CDialog>();
    AddDefaultConstructor<CMenuDialog>();
    return type;
}

namespace {

// A game class with its registered bases in order and a default constructor; its initial style is
// the first its bases carry.
template <typename T, typename... B>
CTypeInfo** RegisterPlainClass(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    (RegisterBase<T, B>(), ...);
    AddDefaultConstructor<T>();
    return type;
}

} // namespace

// The menus' dialogs register the engine dialog, so layouts build them hidden.
template <>
CTypeInfo** RegisterClass<CKXOptionsDlg>()
{
    return RegisterPlainClass<CKXOptionsDlg, Controls::CDialog>("CKXOptionsDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CPlayerNameDlg>()
{
    return RegisterPlainClass<KXMenu::CPlayerNameDlg, Controls::CDialog>("KXMenu::CPlayerNameDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXProfileDlg>()
{
    return RegisterPlainClass<KXMenu::CKXProfileDlg, Controls::CDialog>("KXMenu::CKXProfileDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXProfileDlg::CEdit>()
{
    return RegisterPlainClass<KXMenu::CKXProfileDlg::CEdit, Controls::CEdit>("KXMenu::CKXProfileDlg::CEdit");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CYesNoDlg>()
{
    return RegisterPlainClass<KXMenu::CYesNoDlg, Controls::CDialog>("KXMenu::CYesNoDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXHelpLogDlg>()
{
    return RegisterPlainClass<KXMenu::CKXHelpLogDlg, Controls::CDialog>("KXMenu::CKXHelpLogDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CGamePauseDlg>()
{
    return RegisterPlainClass<KXMenu::CGamePauseDlg, Controls::CDialog>("KXMenu::CGamePauseDlg");
}

// The dialog variants register the engine dialog after the game's; the layer dialog registers only
// the engine's base control, so a layout builds it with style 0.
template <>
CTypeInfo** RegisterClass<CMenuTiledDialog>()
{
    return RegisterPlainClass<CMenuTiledDialog, CMenuDialog, Controls::CDialog>("CMenuTiledDialog");
}

template <>
CTypeInfo** RegisterClass<CMenuScaledDialog>()
{
    return RegisterPlainClass<CMenuScaledDialog, CMenuDialog, Controls::CDialog>("CMenuScaledDialog");
}

template <>
CTypeInfo** RegisterClass<CMenuPlaceLayerDlg>()
{
    return RegisterPlainClass<CMenuPlaceLayerDlg, Controls::CBaseControl>("CMenuPlaceLayerDlg");
}

// The containers register the engine panel, the list the engine list.
template <>
CTypeInfo** RegisterClass<CMenuPanel>()
{
    return RegisterPlainClass<CMenuPanel, Controls::CPanel>("CMenuPanel");
}

template <>
CTypeInfo** RegisterClass<CMenuPanelLayer>()
{
    return RegisterPlainClass<CMenuPanelLayer, Controls::CPanel>("CMenuPanelLayer");
}

template <>
CTypeInfo** RegisterClass<CMenuGroupBuilder>()
{
    return RegisterPlainClass<CMenuGroupBuilder, Controls::CPanel>("CMenuGroupBuilder");
}

template <>
CTypeInfo** RegisterClass<CMenuList>()
{
    return RegisterPlainClass<CMenuList, Controls::CList>("CMenuList");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CDayOffFadeCtrl>()
{
    CTypeInfo** type = InitClass<KXMenu::CDayOffFadeCtrl>("KXMenu::CDayOffFadeCtrl");
    RegisterBase<KXMenu::CDayOffFadeCtrl, Controls::CPanel>();
    AddDefaultConstructor<KXMenu::CDayOffFadeCtrl>();
    return type;
}

// The small game controls register the engine class they stand on.
template <>
CTypeInfo** RegisterClass<KXMenu::CWormsCounterDlg>()
{
    return RegisterPlainClass<KXMenu::CWormsCounterDlg, Controls::CDialog>("KXMenu::CWormsCounterDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CUnitSkillCheck>()
{
    return RegisterPlainClass<KXMenu::CUnitSkillCheck, Controls::CButton>("KXMenu::CUnitSkillCheck");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CPageButtonCtrl>()
{
    return RegisterPlainClass<KXMenu::CPageButtonCtrl, Controls::CButton>("KXMenu::CPageButtonCtrl");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CUnitNeedIcon>()
{
    return RegisterPlainClass<KXMenu::CUnitNeedIcon, Controls::CImage>("KXMenu::CUnitNeedIcon");
}

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations()
{
    static const std::vector<Ostrel::Reflection::SStartupRegistration> kAll = [] {
        std::vector<Ostrel::Reflection::SStartupRegistration> all(GetWidgetTypeRegistrations().begin(),
                                                                   GetWidgetTypeRegistrations().end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> dialogs = GetDialogTypeRegistrations();
        all.insert(all.end(), dialogs.begin(), dialogs.end());
        return all;
    }();
    return kAll;
}

std::span<const Ostrel::Reflection::SStartupRegistration> GetDialogTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuDialog>},
        {"CMenuTiledDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuTiledDialog>},
        {"CMenuScaledDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuScaledDialog>},
        {"CMenuPlaceLayerDlg", &Ostrel::Reflection::RegisterClassRoutine<CMenuPlaceLayerDlg>},
        {"CMenuPanel", &Ostrel::Reflection::RegisterClassRoutine<CMenuPanel>},
        {"CMenuPanelLayer", &Ostrel::Reflection::RegisterClassRoutine<CMenuPanelLayer>},
        {"CMenuGroupBuilder", &Ostrel::Reflection::RegisterClassRoutine<CMenuGroupBuilder>},
        {"CMenuList", &Ostrel::Reflection::RegisterClassRoutine<CMenuList>},
        {"CKXOptionsDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXOptionsDlg>},
        {"KXMenu::CPlayerNameDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CPlayerNameDlg>},
        {"KXMenu::CKXProfileDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXProfileDlg>},
        {"KXMenu::CKXProfileDlg::CEdit", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXProfileDlg::CEdit>},
        {"KXMenu::CYesNoDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CYesNoDlg>},
        {"KXMenu::CKXHelpLogDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXHelpLogDlg>},
        {"KXMenu::CGamePauseDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CGamePauseDlg>},
        {"KXMenu::CDayOffFadeCtrl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CDayOffFadeCtrl>},
        // The small game controls.
        {"KXMenu::CWormsCounterDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CWormsCounterDlg>},
        {"KXMenu::CUnitSkillCheck", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CUnitSkillCheck>},
        {"KXMenu::CPageButtonCtrl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CPageButtonCtrl>},
        {"KXMenu::CUnitNeedIcon", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CUnitNeedIcon>},
    };
    return kRegistrations;
}

} // namespace KXMenu

#include "game/menu/MenuRegistration.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"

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

template <>
CTypeInfo** RegisterClass<CTerraMenuDesktop>()
{
    CTypeInfo** type = InitClass<CTerraMenuDesktop>("CTerraMenuDesktop");
    RegisterBase<CTerraMenuDesktop, Controls::CBaseControl>();
    AddDefaultConstructor<CTerraMenuDesktop>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CDayOffFadeCtrl>()
{
    CTypeInfo** type = InitClass<KXMenu::CDayOffFadeCtrl>("KXMenu::CDayOffFadeCtrl");
    RegisterBase<KXMenu::CDayOffFadeCtrl, Controls::CPanel>();
    AddDefaultConstructor<KXMenu::CDayOffFadeCtrl>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CHintTwistMenuControl>()
{
    CTypeInfo** type = InitClass<KXMenu::CHintTwistMenuControl>("KXMenu::CHintTwistMenuControl");
    (*type)->AddAttribute(
        std::make_unique<Controls::CDefaultStyleAttribute>(KXMenu::CHintTwistMenuControl::DEFAULT_STYLE));
    RegisterBase<KXMenu::CHintTwistMenuControl, Controls::CBaseControl>();
    AddDefaultConstructor<KXMenu::CHintTwistMenuControl>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXTaskListCtrl>()
{
    CTypeInfo** type = InitClass<KXMenu::CKXTaskListCtrl>("KXMenu::CKXTaskListCtrl");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(KXMenu::CKXTaskListCtrl::DEFAULT_STYLE));
    RegisterBase<KXMenu::CKXTaskListCtrl, Controls::CBaseControl>();
    AddDefaultConstructor<KXMenu::CKXTaskListCtrl>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CHintMenuDlg>()
{
    CTypeInfo** type = InitClass<KXMenu::CHintMenuDlg>("KXMenu::CHintMenuDlg");
    RegisterBase<KXMenu::CHintMenuDlg, Controls::CDialog>();
    AddDefaultConstructor<KXMenu::CHintMenuDlg>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CNewUnitDlg>()
{
    CTypeInfo** type = InitClass<CNewUnitDlg>("CNewUnitDlg");
    RegisterBase<CNewUnitDlg, CMenuDialog>();
    AddDefaultConstructor<CNewUnitDlg>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuDialog>},
        {"CTerraMenuDesktop", &Ostrel::Reflection::RegisterClassRoutine<CTerraMenuDesktop>},
        {"KXMenu::CDayOffFadeCtrl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CDayOffFadeCtrl>},
        {"KXMenu::CHintTwistMenuControl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CHintTwistMenuControl>},
        {"KXMenu::CKXTaskListCtrl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXTaskListCtrl>},
        {"KXMenu::CHintMenuDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CHintMenuDlg>},
        {"CNewUnitDlg", &Ostrel::Reflection::RegisterClassRoutine<CNewUnitDlg>},
    };
    return kRegistrations;
}

} // namespace KXMenu

#include "game/menu/MenuRegistration.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuWidgets.h"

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

// The widgets below are created by name from layouts; they take their bases' styles.
template <>
CTypeInfo** RegisterClass<CMenuPlaceLayerDlg>()
{
    CTypeInfo** type = InitClass<CMenuPlaceLayerDlg>("CMenuPlaceLayerDlg");
    RegisterBase<CMenuPlaceLayerDlg, CMenuDialog>();
    AddDefaultConstructor<CMenuPlaceLayerDlg>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CMenuScaledDialog>()
{
    CTypeInfo** type = InitClass<CMenuScaledDialog>("CMenuScaledDialog");
    RegisterBase<CMenuScaledDialog, CMenuDialog>();
    AddDefaultConstructor<CMenuScaledDialog>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CMenuPrintedStatic>()
{
    CTypeInfo** type = InitClass<CMenuPrintedStatic>("CMenuPrintedStatic");
    RegisterBase<CMenuPrintedStatic, Controls::CStatic>();
    AddDefaultConstructor<CMenuPrintedStatic>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CFadeControl>()
{
    CTypeInfo** type = InitClass<KXMenu::CFadeControl>("KXMenu::CFadeControl");
    RegisterBase<KXMenu::CFadeControl, Controls::CScreenFadeControl>();
    AddDefaultConstructor<KXMenu::CFadeControl>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuDialog>},
        {"CMenuPlaceLayerDlg", &Ostrel::Reflection::RegisterClassRoutine<CMenuPlaceLayerDlg>},
        {"CMenuScaledDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuScaledDialog>},
        {"CMenuPrintedStatic", &Ostrel::Reflection::RegisterClassRoutine<CMenuPrintedStatic>},
        {"KXMenu::CFadeControl", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CFadeControl>},
    };
    return kRegistrations;
}

} // namespace KXMenu

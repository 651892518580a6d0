#include "game/menu/MenuRegistration.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/StyleRecords.h"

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
CTypeInfo** RegisterClass<CKXMessageBox>()
{
    CTypeInfo** type = InitClass<CKXMessageBox>("CKXMessageBox");
    RegisterBase<CKXMessageBox, CMenuDialog>();
    AddDefaultConstructor<CKXMessageBox>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CMenuProgressBar>()
{
    CTypeInfo** type = InitClass<CMenuProgressBar>("CMenuProgressBar");
    RegisterBase<CMenuProgressBar, Controls::CProgressBar>();
    AddDefaultConstructor<CMenuProgressBar>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CStyleBaseControl>()
{
    CTypeInfo** type = InitClass<CStyleBaseControl>("CStyleBaseControl");
    RegisterBase<CStyleBaseControl, CReferenced>();
    AddDefaultConstructor<CStyleBaseControl>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CStyleStatic>()
{
    CTypeInfo** type = InitClass<CStyleStatic>("CStyleStatic");
    RegisterBase<CStyleStatic, CStyleBaseControl>();
    AddDefaultConstructor<CStyleStatic>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CStyleButton>()
{
    CTypeInfo** type = InitClass<CStyleButton>("CStyleButton");
    RegisterBase<CStyleButton, CStyleBaseControl>();
    AddDefaultConstructor<CStyleButton>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CStyleMessageBox>()
{
    CTypeInfo** type = InitClass<CStyleMessageBox>("CStyleMessageBox");
    RegisterBase<CStyleMessageBox, CStyleBaseControl>();
    AddDefaultConstructor<CStyleMessageBox>();
    return type;
}

// The comic screens' widgets, created by name from layouts; they take their bases' styles.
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
        {"CKXMessageBox", &Ostrel::Reflection::RegisterClassRoutine<CKXMessageBox>},
        {"CMenuProgressBar", &Ostrel::Reflection::RegisterClassRoutine<CMenuProgressBar>},
        {"CStyleBaseControl", &Ostrel::Reflection::RegisterClassRoutine<CStyleBaseControl>},
        {"CStyleStatic", &Ostrel::Reflection::RegisterClassRoutine<CStyleStatic>},
        {"CStyleButton", &Ostrel::Reflection::RegisterClassRoutine<CStyleButton>},
        {"CStyleMessageBox", &Ostrel::Reflection::RegisterClassRoutine<CStyleMessageBox>},
    };
    return kRegistrations;
}

} // namespace KXMenu

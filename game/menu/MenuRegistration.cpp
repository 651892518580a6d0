#include "game/menu/MenuRegistration.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuButton.h"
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

namespace {

// A game class with its one base and a default constructor; its initial style is its base's.
template <typename T, typename B>
CTypeInfo** RegisterPlainClass(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    RegisterBase<T, B>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace

template <>
CTypeInfo** RegisterClass<CMenuButton>()
{
    return RegisterPlainClass<CMenuButton, Controls::CButton>("CMenuButton");
}

template <>
CTypeInfo** RegisterClass<CKXOptionsDlg>()
{
    return RegisterPlainClass<CKXOptionsDlg, CMenuDialog>("CKXOptionsDlg");
}

template <>
CTypeInfo** RegisterClass<CPlayerNameDlg>()
{
    return RegisterPlainClass<CPlayerNameDlg, CMenuDialog>("CPlayerNameDlg");
}

template <>
CTypeInfo** RegisterClass<CKXProfileDlg>()
{
    return RegisterPlainClass<CKXProfileDlg, CMenuDialog>("CKXProfileDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXHelpLogDlg>()
{
    return RegisterPlainClass<KXMenu::CKXHelpLogDlg, CMenuDialog>("KXMenu::CKXHelpLogDlg");
}

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuDialog>},
        {"CMenuButton", &Ostrel::Reflection::RegisterClassRoutine<CMenuButton>},
        {"CKXOptionsDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXOptionsDlg>},
        {"CPlayerNameDlg", &Ostrel::Reflection::RegisterClassRoutine<CPlayerNameDlg>},
        {"CKXProfileDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXProfileDlg>},
        {"KXMenu::CKXHelpLogDlg", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXHelpLogDlg>},
    };
    return kRegistrations;
}

} // namespace KXMenu

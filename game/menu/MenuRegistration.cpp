#include "game/menu/MenuRegistration.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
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

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuDialog", &Ostrel::Reflection::RegisterClassRoutine<CMenuDialog>},
    };
    return kRegistrations;
}

} // namespace KXMenu

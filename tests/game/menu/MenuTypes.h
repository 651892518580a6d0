#pragma once

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuRegistration.h"

namespace MenuTypesTest {

// The engine's controls and the game menu's types, registered once for the test program.
inline void RegisterMenuTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        return true;
    }();
    (void)registered;
}

} // namespace MenuTypesTest

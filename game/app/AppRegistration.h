#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXApp {

// The game application's own classes and name tables: the names of the menu states, the desktop
// base and the interior screen's desktop.
std::span<const Ostrel::Reflection::SStartupRegistration> GetAppTypeRegistrations();

} // namespace KXApp

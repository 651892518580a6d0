#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXApp {

// The game application's own classes and name tables: the desktop base and the names of the
// menu states.
std::span<const Ostrel::Reflection::SStartupRegistration> GetAppTypeRegistrations();

} // namespace KXApp

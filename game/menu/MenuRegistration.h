#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXMenu {

// The game's widget classes that layouts create by name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations();

} // namespace KXMenu

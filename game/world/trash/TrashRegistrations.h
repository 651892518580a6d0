#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXObjects {

// The trash classes the level makes by name: ground items from layouts, the trash managers, the
// heaps and the trash can.
std::span<const Ostrel::Reflection::SStartupRegistration> GetTrashTypeRegistrations();

} // namespace KXObjects

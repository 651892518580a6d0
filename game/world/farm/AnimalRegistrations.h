#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXObjects {

// The registration rows of the chickens, the eggs and their manager, the hen house, the cow house
// and the sheep fold, and of the crops.
std::span<const Ostrel::Reflection::SStartupRegistration> GetAnimalTypeRegistrations();

} // namespace KXObjects

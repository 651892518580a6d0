#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Reflection::Detail {

// The parts of the value-type list, each in its own order.
std::span<const SStartupRegistration> GetGeometryTypeRegistrations();
std::span<const SStartupRegistration> GetBuiltinTypeRegistrations();
std::span<const SStartupRegistration> GetBuiltinConversionRegistrations();

} // namespace Ostrel::Reflection::Detail

#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Graphics::PlaceFile {

// The animated wrappers of place objects in their registration order, each installing the maker
// through which its place-object class creates it. The scene's types must be registered first.
std::span<const Reflection::SStartupRegistration> GetAnimatedPlaceTypeRegistrations();

// Runs GetAnimatedPlaceTypeRegistrations; once per process, like every registration list.
void RegisterAnimatedPlaceTypes();

} // namespace Ostrel::Graphics::PlaceFile

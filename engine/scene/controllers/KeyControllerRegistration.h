#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Scene {

// The key-frame controller classes in their registration order. The scene's own types
// (GetSceneTypeRegistrations) must have run first.
std::span<const Reflection::SStartupRegistration> GetKeyControllerRegistrations();

// Runs GetKeyControllerRegistrations; once per process, like every registration list.
void RegisterKeyControllerTypes();

} // namespace Ostrel::Scene

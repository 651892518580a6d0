#pragma once

// The scene library's start-up registrations: the reference target, the animatable and controller
// bases, and the sub-scene classes with their constructors and properties. They rely on the value
// types being registered first.

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Scene {

std::span<const Reflection::SStartupRegistration> GetSceneTypeRegistrations();

// Runs GetSceneTypeRegistrations; once per process, like every registration list.
void RegisterSceneTypes();

} // namespace Ostrel::Scene

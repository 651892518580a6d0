#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Scene {

// The key-frame controller classes in their registration order. The scene's own types
// (GetSceneTypeRegistrations) must have run first.
std::span<const Reflection::SStartupRegistration> GetKeyControllerRegistrations();

// Runs GetKeyControllerRegistrations; once per process, like every registration list.
void RegisterKeyControllerTypes();

// The value types, the scene's types and the controllers', once per process: what a reader of
// stored scenes needs when it runs without the program's start-up (tools, fuzz targets, tests).
void EnsureSceneReadingTypes();

} // namespace Ostrel::Scene

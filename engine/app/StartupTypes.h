#pragma once

#include <span>
#include <vector>

#include "engine/reflection/StartupRegistration.h"

// The one place where the program's start-up registrations are gathered. Every library that
// registers classes contributes one list of its own; the application runs them all, in order, at
// the beginning of its guarded start.
namespace Ostrel {

using StartupRegistrationList = std::span<const Reflection::SStartupRegistration>;

// The engine libraries' lists in start-up order: the value types first, then the classes.
std::span<const StartupRegistrationList> GetEngineRegistrationLists();

// Runs the lists in order. A routine that throws (a name taken by another type) is named in the
// log and its exception passed on; the routines before it stay registered.
void RunRegistrationLists(std::span<const StartupRegistrationList> lists);

} // namespace Ostrel

#pragma once

// Types are registered from explicit start-up lists that the application runs, in order, inside
// its guarded start, rather than from static initialisers: a clash of names then reaches the
// guard and the log instead of ending the program before main, and no registration depends on
// the order in which the linker lays out initialisers.

#include <span>

namespace Ostrel::Reflection {

struct SStartupRegistration {
    // What the routine registers, for the log when it fails.
    const char* name;
    void (*routine)();
};

// Runs the routines in order. The registry is created first, so that its destroyer is queued at
// exit before anything a routine queues and therefore runs after all of it. A routine that throws
// is named in the log and its exception passed on.
void RunStartupRegistrations(std::span<const SStartupRegistration> registrations);

// The engine's value types, in their fixed order: the five geometry types, the eighteen built-in
// types, then the eleven implicit conversions between built-in types.
std::span<const SStartupRegistration> GetValueTypeRegistrations();

// The foundation's classes: the counted base "Ostrel::CReferenced", linked with its ref_ptr record.
std::span<const SStartupRegistration> GetFoundationClassRegistrations();

// Runs GetValueTypeRegistrations.
void RegisterValueTypes();

} // namespace Ostrel::Reflection

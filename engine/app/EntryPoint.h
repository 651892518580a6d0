#pragma once

#include "engine/app/Application.h"

namespace Ostrel {

// What main() does with the application that the game's factory made: the first-run hook, the
// command line, the single-instance check (another instance: exit code 0 at once) and the run.
// Returns the process's exit code; a fatal error ends the process inside with exit code 1.
int RunApplication(CApplication& application, int argc, const char* const* argv);

} // namespace Ostrel

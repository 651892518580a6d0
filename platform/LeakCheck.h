#pragma once

namespace Ostrel::Platform {

// Runs the leak checker now, in a build that has one, instead of from the exit handlers. By then
// the graphics driver's helper threads are tearing themselves down, and the checker, which reads
// every thread's stack and thread storage, now and then crashes on one that is half gone. Here
// they are all parked, so the check is sound. A leak ends the process with the checker's report;
// the check at exit is then skipped. Does nothing in a build without the checker.
void CheckLeaksBeforeExit();

// Keeps every library loaded so far in memory for the rest of the process, in a build with the
// leak checker; does nothing otherwise. The graphics driver is loaded with the first context and
// unloaded with the video system, and the checker then misreads the dynamic thread storage that
// the unloaded driver left behind (it crashes on a stale range). Called once a context exists.
void KeepLoadedLibrariesForLeakCheck();

} // namespace Ostrel::Platform

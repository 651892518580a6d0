#pragma once

namespace Ostrel::Platform {

// Runs the leak checker now, in a build that has one, instead of from the exit handlers. By then
// the graphics driver's helper threads are tearing themselves down, and the checker, which reads
// every thread's stack and thread storage, now and then crashes on one that is half gone. Here
// they are all parked, so the check is sound. A leak ends the process with the checker's report;
// the check at exit is then skipped. Does nothing in a build without the checker.
void CheckLeaksBeforeExit();

} // namespace Ostrel::Platform

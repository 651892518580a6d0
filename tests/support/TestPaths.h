#pragma once

namespace OstrelTest {

// The absolute form of a path that the build gives relative to the folder of the test programs
// (the definitions OSTREL_SOURCE_DIR, OSTREL_DEMO_DIR and the like): the compiles then hold no
// path of the checkout, and a clone elsewhere reuses what the compiler cache holds. Resolved
// once per path; the text lives as long as the program.
const char* TestPath(const char* relativeToTestPrograms);

} // namespace OstrelTest

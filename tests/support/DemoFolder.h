#pragma once

#include <filesystem>

#include "tests/support/TestPaths.h"

// The demo data set the build made, for the test programs whose definitions name it (OSTREL_DEMO_DIR).
namespace OstrelTest {

inline const std::filesystem::path kDemoFolder = OSTREL_DEMO_DIR;
// Its unpacked files, the root of the game's file system in folder mode.
inline const std::filesystem::path kDemoData = kDemoFolder / "data";

} // namespace OstrelTest

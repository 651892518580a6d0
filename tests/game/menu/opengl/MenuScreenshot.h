#pragma once

// The screen of the menu's screenshot tests, and its comparison with their reference pictures in
// the test data's menu folder.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/engine/graphics/opengl/ReferenceImage.h"

namespace MenuScreenshotTest {

inline constexpr int kSize = 256;
inline constexpr int kChannelTolerance = 8;

// Writes the reference when asked to (and says so), else compares with it.
inline void CompareWithReference(const std::vector<uint32_t>& pixels, const char* name)
{
    OstrelTest::ExpectMatchesReferenceImage(pixels, kSize, std::filesystem::path(OSTREL_TEST_DATA_DIR) / "menu" / name,
                                            kChannelTolerance);
}

} // namespace MenuScreenshotTest

/*
 * Checks which entry of a list of display settings ChooseDisplaySetting picks for a wanted size,
 * depth and refresh rate. It returns the entry's index, or -1 when none has that size and depth.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/SdlWindowShared.h"

namespace {

using Ostrel::Platform::ChooseDisplaySetting;
using Ostrel::Platform::SDisplayModeInfo;

TEST(DisplaySettingChoice, SizeAndDepthMustMatchAndTheRateIsTheHighestNotAboveTheRequest)
{
    const std::vector<SDisplayModeInfo> settings = {
        {1024, 768, 32, 60}, {1024, 768, 16, 100}, {1024, 768, 32, 75}, {1024, 768, 32, 85}, {800, 600, 32, 120},
    };
    const std::vector<SDisplayModeInfo> only85 = {{1024, 768, 32, 85}};
    struct SCase {
        const char* name;
        const std::vector<SDisplayModeInfo>& settings;
        int bitsPerPixel;
        int refreshRate;
        int chosen;
    };
    // Asking for 80 Hz picks 75, index 2, as 85 is too fast. At 50 no rate is low enough and the
    // first match stays. A rate of 0 sets no limit.
    const SCase cases[] = {
        {"75 Hz asked", settings, 32, 75, 2},
        {"any rate", settings, 32, 0, 3},
        {"between rates", settings, 32, 80, 2},
        {"below every rate keeps the first", settings, 32, 50, 0},
        {"only a faster one", only85, 32, 75, 0},
        {"other depth", settings, 16, 0, 1},
        {"no such depth", settings, 24, 0, -1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ChooseDisplaySetting(test.settings, 1024, 768, test.bitsPerPixel, test.refreshRate), test.chosen);
    }
    EXPECT_EQ(ChooseDisplaySetting(settings, 640, 480, 32, 0), -1);
}

} // namespace

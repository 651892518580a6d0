// Replays the seed corpus of the sprite library fuzz target (written by `fuzzseeds`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/sprlib_entry.h"
#include "tools/placetool/PlaceLayout.h"

TEST(SpriteLibraryFuzzCorpus, EverySeedRunsThroughTheEntryPoint)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "sprlib";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunSpriteLibraryFuzzInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 3);
}

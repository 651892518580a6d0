// Replays the seed corpus of the place document fuzz target (written by `fuzzseeds`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/place_entry.h"

TEST(PlaceFuzzCorpus, EverySeedRunsThroughTheEntryPoint)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "place";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunPlaceFuzzInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

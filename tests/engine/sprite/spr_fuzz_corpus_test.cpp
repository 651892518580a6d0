// Replays the seed corpora of the `.spr` fuzz targets (written by `fuzzseeds`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/spr_delayed_entry.h"
#include "fuzz/spr_entry.h"

TEST(SprFuzzCorpus, EverySeedRunsThroughTheEntryPoint)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "spr";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunSprFuzzInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

TEST(SprFuzzCorpus, EverySeedLoadsThroughTheDelayedLoader)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "spr_delayed";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunSprDelayedInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

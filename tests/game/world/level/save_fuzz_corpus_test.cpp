// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the save game reader, the
// played game's save cut short at every byte, and its numbers made huge or negative.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/PackTables.h"
#include "fuzz/save_game_entry.h"

namespace {

std::vector<uint8_t> ReadSeed(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SaveGameFuzzCorpus, EverySeedLoadsOrFailsCleanly)
{
    const std::filesystem::path corpus = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::vector<uint8_t> bytes = ReadSeed(entry.path());
        EXPECT_EQ(OstrelFuzz::RunSaveGameInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 3);
}

TEST(SaveGameFuzzCorpus, ASaveCutShortAnywhereFailsCleanly)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/played.sav");
    ASSERT_GT(bytes.size(), 1000u);
    for (size_t size = 0; size < bytes.size(); ++size) {
        ASSERT_EQ(OstrelFuzz::RunSaveGameInput(bytes.data(), size), 0) << size;
    }
}

// Sizes, counts and lengths of -1 and 2^31 wherever they may stand.
TEST(SaveGameFuzzCorpus, HugeAndNegativeNumbersAnywhereFailCleanly)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/played.sav");
    for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 5) {
        for (const uint32_t value : {0xFFFFFFFFu, 0x80000000u}) {
            std::vector<uint8_t> damaged = bytes;
            for (size_t index = 0; index < 4; ++index) {
                damaged[offset + index] =
                    Ostrel::PackTables::SUBSTITUTE[static_cast<uint8_t>(value >> (8 * index))];
            }
            ASSERT_EQ(OstrelFuzz::RunSaveGameInput(damaged.data(), damaged.size()), 0) << offset;
        }
    }
}

} // namespace

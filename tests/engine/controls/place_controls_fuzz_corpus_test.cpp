// Replays the seed corpora of the place document and place-file fuzz targets through the stage of
// the place-file target that builds every layer into controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/place_controls_entry.h"

TEST(PlaceControlsFuzzCorpus, EverySeedIsBuiltIntoControls)
{
    const std::filesystem::path corpora = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus";
    int seeds = 0;
    for (const char* corpus : {"place", "place_file"}) {
        for (const auto& item : std::filesystem::directory_iterator(corpora / corpus)) {
            std::ifstream stream(item.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                             std::istreambuf_iterator<char>());
            EXPECT_EQ(OstrelFuzz::RunPlaceControlsFuzzInput(bytes.data(), bytes.size()), 0) << item.path();
            ++seeds;
        }
    }
    EXPECT_GE(seeds, 10);
}

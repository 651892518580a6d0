// Replay of the seed corpus (written by fuzzseeds) of the fuzz target of BBCode strings and locale font records over a sprite file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/locale_fonts_entry.h"

namespace {

const std::filesystem::path kCorpusFolder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "locale_fonts";

TEST(LocaleFontsFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpusFolder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunLocaleFontsInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 4);
}

} // namespace

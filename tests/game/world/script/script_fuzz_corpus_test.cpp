// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the level script's reader and
// its save record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/File.h"
#include "fuzz/script_entry.h"

TEST(ScriptFuzzCorpus, EverySeedLoadsOrIsRefusedAndItsRecordsReadBack)
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    const bool folderMode = fileSystem.IsFolderMode();
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/script")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunScriptInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 10);
    EXPECT_EQ(fileSystem.IsFolderMode(), folderMode);
}

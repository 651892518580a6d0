// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the define file and the
// saved defines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/File.h"
#include "fuzz/define_file_entry.h"

TEST(DefineFileFuzzCorpus, EverySeedLeavesTheTablesWhole)
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    const bool folderMode = fileSystem.IsFolderMode();
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/define_file")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunDefineFileInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 12);
    // The demo file among the seeds loads: both customer types are in force.
    EXPECT_EQ(KXObjects::GetCustomerTypes().size(), 2u);
    EXPECT_EQ(fileSystem.IsFolderMode(), folderMode);
}

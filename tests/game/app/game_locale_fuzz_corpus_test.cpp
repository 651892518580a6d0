// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the game's locale wrapper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/File.h"
#include "fuzz/game_locale_entry.h"

TEST(GameLocaleFuzzCorpus, EverySeedIsOpenedWithItsNameListsSplit)
{
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    const bool folderMode = fileSystem.IsFolderMode();
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/game_locale")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunGameLocaleInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
    // The entry leaves the wrapper closed and the file system as it found it.
    EXPECT_EQ(CKXLocaleManager::GetInstance().GetLocaleManager(), nullptr);
    EXPECT_EQ(fileSystem.IsFolderMode(), folderMode);
}

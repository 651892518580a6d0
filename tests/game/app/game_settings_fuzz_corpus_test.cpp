// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the game's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/Log.h"
#include "fuzz/game_settings_entry.h"

TEST(GameSettingsFuzzCorpus, EverySeedIsReadAsTheGameReadsIt)
{
    const int level = Ostrel::CLog::GetInstance()->GetLevel();
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/game_settings")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunGameSettingsInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
    EXPECT_EQ(Ostrel::CLog::GetInstance()->GetLevel(), level);
    EXPECT_EQ(g_Application, nullptr);
}

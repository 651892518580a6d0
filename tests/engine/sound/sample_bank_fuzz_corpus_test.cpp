/*
 * Replays the stored fuzz inputs for sound banks through the fuzz entry point, which must return 0
 * for each.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/SoundManager.h"
#include "engine/sound/testing/SoundTestFiles.h"
#include "fuzz/sound_bank_entry.h"

namespace {

using Ostrel::Sound::Testing::Bytes;

const std::filesystem::path CORPUS = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/sound_bank";

TEST(SampleBankFuzzCorpusTest, CorpusReplays)
{
    // A driver left behind by another test would change the conditions of the replay.
    ASSERT_EQ(Ostrel::Sound::CSoundManager::GetInstance().GetDriver(), nullptr);
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS)) {
        SCOPED_TRACE(entry.path().string());
        const Bytes bytes = Ostrel::Sound::Testing::ReadFile(entry.path());
        EXPECT_EQ(OstrelFuzz::RunSoundBankInput(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    // Without this, an empty folder would pass.
    EXPECT_GT(inputs, 0);
}

} // namespace

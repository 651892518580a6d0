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

const std::filesystem::path CORPUS = OSTREL_SOURCE_DIR "/fuzz/corpus/sound_bank";

TEST(SampleBankFuzzCorpusTest, CorpusReplays)
{
    ASSERT_EQ(Ostrel::Sound::CSoundManager::GetInstance().GetDriver(), nullptr);
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS)) {
        SCOPED_TRACE(entry.path().string());
        const Bytes bytes = Ostrel::Sound::Testing::ReadFile(entry.path());
        EXPECT_EQ(OstrelFuzz::RunSoundBankInput(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

// Writes the seed corpus. Run by hand when the seeds should change:
//   test_engine_sound --gtest_also_run_disabled_tests --gtest_filter='*WriteSoundBankSeeds'
TEST(SampleBankFuzzCorpusTest, DISABLED_WriteSoundBankSeeds)
{
    std::filesystem::create_directories(CORPUS);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"full.xml",
         "<sounds music_fade_duration=\"2\" music_cross_fade=\"on\">\n<parts>\n"
         "<part name=\"game\">\n"
         "<sample id=\"click\" file=\"sfx/click\" volume=\"40/60, 80\" pan=\"-50/50\" channels=\"3\" "
         "delay=\"0.1\" post_delay=\"0, 0.5\" loop=\"no\"/>\n"
         "<sample id=\"bell\" file=\"sfx/bell.wav\" music_fade_volume=\"30\" music_fade_duration=\"4\" "
         "music_fade_out_duration=\"0.5\" music_fade_in_duration=\"1\"/>\n"
         "<music id=\"theme\" file=\"music/theme.ogg\" volume=\"80\" preload=\"true\"/>\n"
         "<music id=\"click\" file=\"music/other\" loop=\"false\"/>\n"
         "</part>\n<part name=\"menu\">\n<music id=\"theme\" file=\"music/menu.ogg\"/>\n</part>\n"
         "</parts>\n</sounds>\n"},
        {"empty.xml", "<sounds/>"},
        {"duplicate_part.xml", "<s><parts><part name=\"a\"/><part name=\"a\"/></parts></s>"},
        {"unknown_child.xml", "<s><parts><part name=\"a\"><sample id=\"x\" file=\"x\"/><other/></part></parts></s>"},
        {"bad_values.xml",
         "<s music_cross_fade=\"maybe\"><parts><part name=\"a\">"
         "<sample id=\"x\" file=\"x\" volume=\"1 2\" channels=\"100000\"/></part></parts></s>"},
    };
    for (const auto& [name, text] : seeds) {
        Ostrel::Sound::Testing::WriteFile(CORPUS / name, Bytes(text.begin(), text.end()));
    }
}

} // namespace

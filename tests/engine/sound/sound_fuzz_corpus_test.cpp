// Replays the seed corpora of the sound decoders' fuzz targets (written by fuzzseeds).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/sound_decoder_entry.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel::Sound;
using Testing::Bytes;

const std::filesystem::path CORPUS_ROOT = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus";

// Passes each entry directly inside the folder to the fuzz entry point, which must return 0. A
// missing folder makes the iterator throw, and the final count check stops an empty one from
// passing unnoticed.
void ReplayCorpus(const char* folder)
{
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS_ROOT / folder)) {
        // Names the input file in failure messages.
        SCOPED_TRACE(entry.path().string());
        const Bytes bytes = Testing::ReadFile(entry.path());
        EXPECT_EQ(OstrelFuzz::RunSoundDecoderInput(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(SoundFuzzCorpusTest, WaveCorpusReplays)
{
    ReplayCorpus("sound_wav");
}

TEST(SoundFuzzCorpusTest, OggCorpusReplays)
{
    ReplayCorpus("sound_ogg");
}

} // namespace

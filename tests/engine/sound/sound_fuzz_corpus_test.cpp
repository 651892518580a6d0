#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/sound_decoder_entry.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel::Sound;
using Testing::Bytes;
using Testing::CWaveWriter;
using Testing::SWaveFormat;

const std::filesystem::path CORPUS_ROOT = OSTREL_SOURCE_DIR "/fuzz/corpus";

void ReplayCorpus(const char* folder)
{
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS_ROOT / folder)) {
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

// Writes the seed corpora. Run by hand when the formats' seeds should change:
//   test_engine_sound --gtest_also_run_disabled_tests --gtest_filter='*WriteSeedCorpora'
TEST(SoundFuzzCorpusTest, DISABLED_WriteSeedCorpora)
{
    const std::filesystem::path wave = CORPUS_ROOT / "sound_wav";
    const std::filesystem::path ogg = CORPUS_ROOT / "sound_ogg";
    std::filesystem::create_directories(wave);
    std::filesystem::create_directories(ogg);

    const std::vector<int16_t> mono = Testing::MakeSine(1, 8000, 600, 440.0);
    const std::vector<int16_t> stereo = Testing::MakeSine(2, 11025, 400, 440.0);
    Bytes eightBit(300);
    for (size_t i = 0; i < eightBit.size(); ++i) {
        eightBit[i] = static_cast<uint8_t>(128 + mono[i] / 256);
    }
    Testing::WriteFile(wave / "pcm_mono8.wav", Testing::MakePcmWave(1, 8, 8000, eightBit));
    Testing::WriteFile(wave / "pcm_stereo8.wav", Testing::MakePcmWave(2, 8, 22050, eightBit));
    Testing::WriteFile(wave / "pcm_mono16.wav", Testing::MakePcmWave(1, 16, 8000, Testing::PackSamples16(mono)));
    Testing::WriteFile(wave / "pcm_stereo16.wav", Testing::MakePcmWave(2, 16, 11025, Testing::PackSamples16(stereo)));
    Testing::WriteFile(wave / "adpcm_mono.wav", Testing::MakeImaAdpcmWave(mono, 1, 8000, 256));
    Testing::WriteFile(wave / "adpcm_stereo.wav", Testing::MakeImaAdpcmWave(stereo, 2, 11025, 256));
    SWaveFormat format;
    format.extra = {0x00};
    Testing::WriteFile(wave / "odd_chunks.wav", CWaveWriter()
                                                    .AddFormat(format)
                                                    .AddChunk("LIST", {'I', 'N', 'F'})
                                                    .AddChunk("data", Testing::PackSamples16(mono))
                                                    .Build());
    const Bytes whole = Testing::MakePcmWave(1, 16, 8000, Testing::PackSamples16(mono));
    Testing::WriteFile(wave / "truncated.wav", Bytes(whole.begin(), whole.begin() + 30));

    Testing::WriteFile(ogg / "mono.ogg",
                       Testing::EncodeOggVorbis(Testing::MakeSine(1, 8000, 2000, 440.0), 1, 8000, 0.0f));
    Testing::WriteFile(ogg / "stereo.ogg",
                       Testing::EncodeOggVorbis(Testing::MakeSine(2, 11025, 1500, 440.0), 2, 11025, 0.0f));
}

} // namespace

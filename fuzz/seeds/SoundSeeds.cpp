// Seeds of the sound decoders: WAVE files in each layout the decoder reads, and Ogg Vorbis.
#include <cstdint>
#include <vector>

#include "engine/sound/testing/SoundTestFiles.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

namespace Testing = Ostrel::Sound::Testing;

bool WriteSoundWavSeeds(const CFolder& folder)
{
    const std::vector<int16_t> mono = Testing::MakeSine(1, 8000, 600, 440.0);
    const std::vector<int16_t> stereo = Testing::MakeSine(2, 11025, 400, 440.0);
    CBytes eightBit(300);
    for (size_t i = 0; i < eightBit.size(); ++i) {
        eightBit[i] = static_cast<uint8_t>(128 + mono[i] / 256);
    }
    Testing::SWaveFormat format;
    format.extra = {0x00};
    const CBytes oddChunks = Testing::CWaveWriter()
                                 .AddFormat(format)
                                 .AddChunk("LIST", {'I', 'N', 'F'})
                                 .AddChunk("data", Testing::PackSamples16(mono))
                                 .Build();
    const CBytes whole = Testing::MakePcmWave(1, 16, 8000, Testing::PackSamples16(mono));
    return SaveSeed(folder, "pcm_mono8.wav", Testing::MakePcmWave(1, 8, 8000, eightBit)) &&
           SaveSeed(folder, "pcm_stereo8.wav", Testing::MakePcmWave(2, 8, 22050, eightBit)) &&
           SaveSeed(folder, "pcm_mono16.wav", whole) &&
           SaveSeed(folder, "pcm_stereo16.wav", Testing::MakePcmWave(2, 16, 11025, Testing::PackSamples16(stereo))) &&
           SaveSeed(folder, "adpcm_mono.wav", Testing::MakeImaAdpcmWave(mono, 1, 8000, 256)) &&
           SaveSeed(folder, "adpcm_stereo.wav", Testing::MakeImaAdpcmWave(stereo, 2, 11025, 256)) &&
           SaveSeed(folder, "odd_chunks.wav", oddChunks) &&
           SaveSeed(folder, "truncated.wav", CBytes(whole.begin(), whole.begin() + 30));
}

bool WriteSoundOggSeeds(const CFolder& folder)
{
    return SaveSeed(folder, "mono.ogg", Testing::EncodeOggVorbis(Testing::MakeSine(1, 8000, 2000, 440.0), 1, 8000, 0.0f)) &&
           SaveSeed(folder, "stereo.ogg",
                    Testing::EncodeOggVorbis(Testing::MakeSine(2, 11025, 1500, 440.0), 2, 11025, 0.0f));
}

} // namespace FuzzSeeds

#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SampleRateConverter.h"
#include "fuzz/file_system_root.h"

// Decodes the bytes as a sample file the way a driver does: the decoder chain with delays and a
// minimum duration, the whole decode at the output rate, then looping stream refills from memory.
// Shared by the libFuzzer targets (WAVE and Ogg Vorbis) and the test that replays their corpora.
namespace OstrelFuzz {

inline constexpr unsigned SOUND_FUZZ_OUTPUT_RATE = 44100;
// The harness decodes whole only chains whose decode stays within this size.
inline constexpr uint64_t SOUND_FUZZ_DECODE_BUDGET = 16u << 20;
inline constexpr int SOUND_FUZZ_REFILLS = 4;
inline constexpr int SOUND_FUZZ_REFILL_FRAMES = 1500;

inline void DecodeSoundChain(Ostrel::Sound::CSampleDecoder& chain)
{
    using namespace Ostrel::Sound;
    CSampleRateConverter converter;
    converter.SetRates(chain.GetDecoder(0)->GetFrequency(), SOUND_FUZZ_OUTPUT_RATE);
    const uint64_t bytesPerFrame = static_cast<uint64_t>(chain.GetBytesPerFrame());
    const uint64_t total = chain.GetTotalLength();
    if (total * bytesPerFrame <= SOUND_FUZZ_DECODE_BUDGET &&
        converter.ToOutputFrames(static_cast<unsigned>(total)) * bytesPerFrame <= SOUND_FUZZ_DECODE_BUDGET) {
        std::vector<char> whole;
        chain.DecodeAll(converter, whole);
    }
    chain.CopyFileToMemory();
    // An odd start leaves a fraction to carry; the later refills loop.
    converter.Seek(chain, 3);
    std::vector<char> refill(static_cast<size_t>(SOUND_FUZZ_REFILL_FRAMES) * 4);
    for (int i = 0; i < SOUND_FUZZ_REFILLS; ++i) {
        int bytes = static_cast<int>(refill.size());
        if (!chain.ReadConverted(converter, refill.data(), bytes, i > 0)) {
            break;
        }
    }
    chain.SetPosition(static_cast<unsigned>(total / 2));
    int bytes = static_cast<int>(refill.size());
    chain.ReadRaw(refill.data(), bytes, false);
}

// The decoder opens its file by name through the file system: the bytes stay in memory behind
// one, and the format is told from the bytes as the sample manager tells it from an opened file.
inline int RunSoundDecoderInput(const uint8_t* data, size_t size)
{
    using namespace Ostrel::Sound;
    if (size > INT_MAX) {
        return 0;
    }
    const CMemoryPath bytes(data, size);
    const CFuzzFileSystemRoot root(bytes);
    if (!root.IsReady()) {
        return 0;
    }
    try {
        CSampleDecoder chain;
        chain.AddDelay(0.01);
        Ostrel::CMemoryFile probe(data, static_cast<int>(size));
        std::unique_ptr<CSampleDecoderBase> decoder = CSampleManager::ProbeSampleFormat(probe);
        decoder->SetFileName(root.GetName().c_str());
        chain.AddDecoder(std::move(decoder));
        chain.AddDelay(0.02);
        chain.AddMinDuration(0.25);
        if (chain.Prepare()) {
            DecodeSoundChain(chain);
        }
    } catch (const Ostrel::CException&) {
        // Broken headers are reported this way; the game treats them as a failed load.
    }
    return 0;
}

} // namespace OstrelFuzz

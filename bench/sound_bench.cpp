// Sample decoding speed, each beside its baseline on the same file:
//   Ogg Vorbis through the decoder chain (stream reads of 16 KB, and the whole decode of a static
//   sample) against a bare ov_read loop over the same bytes in memory;
//   IMA ADPCM through the WAVE decoder against libsndfile (when it was found at build time).
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#if defined(OSTREL_HAVE_SNDFILE)
#include <sndfile.h>
#endif

#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SampleRateConverter.h"
#include "bench/VorbisMemory.h"
#include "engine/sound/testing/SoundTestFiles.h"

namespace {

using OstrelBench::MemoryRead;
using OstrelBench::MemorySeek;
using OstrelBench::SMemorySource;

using namespace Ostrel::Sound;
using Testing::Bytes;

constexpr unsigned RATE = 44100;
constexpr unsigned SECONDS = 20;
constexpr int CHANNELS = 2;
constexpr unsigned ADPCM_BLOCK = 2048;
constexpr int READ_BYTES = CSampleDecoder::BLOCK_BYTES;

// Music-like test material: two tones and a little noise, so that the encoders have work to do.
std::vector<int16_t> MakeMaterial()
{
    std::vector<int16_t> low = Testing::MakeSine(CHANNELS, RATE, RATE * SECONDS, 220.0, 6000.0);
    const std::vector<int16_t> high = Testing::MakeSine(CHANNELS, RATE, RATE * SECONDS, 1760.0, 3000.0);
    uint32_t noise = 12345;
    for (size_t i = 0; i < low.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        low[i] = static_cast<int16_t>(low[i] + high[i] + static_cast<int>(noise >> 24) - 128);
    }
    return low;
}

// The benchmark files, written once into a data folder that the engine's file system reads.
struct SBenchFiles {
    SBenchFiles()
    {
        const std::vector<int16_t> material = MakeMaterial();
        ogg = Testing::EncodeOggVorbis(material, CHANNELS, RATE, 0.4f);
        adpcm = Testing::MakeImaAdpcmWave(material, CHANNELS, RATE, ADPCM_BLOCK);
        folder.Write("music.ogg", ogg);
        folder.Write("voice.wav", adpcm);
    }

    Testing::CTempDataFolder folder{"ostrel_sound_bench"};
    Bytes ogg;
    Bytes adpcm;
};

SBenchFiles& Files()
{
    static SBenchFiles files;
    return files;
}

// A chain over the named file, prepared and moved into memory as a streamed sample's is.
std::unique_ptr<CSampleDecoder> OpenChain(const char* name)
{
    auto chain = std::make_unique<CSampleDecoder>();
    CSampleManager::CreateSampleDecoder(*chain, name);
    if (!chain->Prepare()) {
        return nullptr;
    }
    chain->CopyFileToMemory();
    return chain;
}

void ReadChainToEnd(CSampleDecoder& chain, std::vector<char>& block, benchmark::State& state)
{
    chain.SetPosition(0);
    int64_t total = 0;
    while (true) {
        int bytes = READ_BYTES;
        if (!chain.ReadRaw(block.data(), bytes, false) || bytes == 0) {
            break;
        }
        total += bytes;
        if (bytes < READ_BYTES) {
            break;
        }
    }
    benchmark::DoNotOptimize(block.data());
    state.SetBytesProcessed(state.bytes_processed() + total);
}

void BM_OggBareOvRead(benchmark::State& state)
{
    SMemorySource source{&Files().ogg};
    OggVorbis_File stream;
    const ov_callbacks callbacks = OstrelBench::kMemoryCallbacks;
    if (ov_open_callbacks(&source, &stream, nullptr, 0, callbacks) < 0) {
        state.SkipWithError("ov_open_callbacks failed");
        return;
    }
    std::vector<char> block(READ_BYTES);
    for (auto _ : state) {
        ov_pcm_seek(&stream, 0);
        int64_t total = 0;
        int section = 0;
        for (long read = 1; read > 0;) {
            read = ov_read(&stream, block.data(), READ_BYTES, 0, 2, 1, &section);
            total += std::max(read, 0L);
        }
        benchmark::DoNotOptimize(block.data());
        state.SetBytesProcessed(state.bytes_processed() + total);
    }
    ov_clear(&stream);
}
BENCHMARK(BM_OggBareOvRead)->Unit(benchmark::kMillisecond);

// Streams a file through the decoder chain in the driver's block size.
void BM_DecoderChain(benchmark::State& state, const char* fileName)
{
    Files();
    auto chain = OpenChain(fileName);
    if (chain == nullptr) {
        state.SkipWithError("the chain did not prepare");
        return;
    }
    std::vector<char> block(READ_BYTES);
    for (auto _ : state) {
        ReadChainToEnd(*chain, block, state);
    }
}
BENCHMARK_CAPTURE(BM_DecoderChain, Ogg, "music.ogg")->Unit(benchmark::kMillisecond);

// The whole decode of a static sample: the output grows by doubling and shrinks at the end.
void BM_OggDecoderChainDecodeAll(benchmark::State& state)
{
    Files();
    auto chain = OpenChain("music.ogg");
    if (chain == nullptr) {
        state.SkipWithError("the chain did not prepare");
        return;
    }
    CSampleRateConverter converter;
    converter.SetRates(RATE, RATE);
    for (auto _ : state) {
        chain->SetPosition(0);
        std::vector<char> data;
        chain->DecodeAll(converter, data);
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(data.size()));
    }
}
BENCHMARK(BM_OggDecoderChainDecodeAll)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_DecoderChain, Adpcm, "voice.wav")->Unit(benchmark::kMillisecond);

#if defined(OSTREL_HAVE_SNDFILE)

sf_count_t VirtualLength(void* source)
{
    return static_cast<sf_count_t>(static_cast<SMemorySource*>(source)->bytes->size());
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* source)
{
    MemorySeek(source, offset, whence);
    return static_cast<sf_count_t>(static_cast<SMemorySource*>(source)->position);
}

sf_count_t VirtualRead(void* buffer, sf_count_t count, void* source)
{
    return static_cast<sf_count_t>(MemoryRead(buffer, 1, static_cast<size_t>(count), source));
}

sf_count_t VirtualWrite(const void* /*buffer*/, sf_count_t /*count*/, void* /*source*/)
{
    return 0;
}

sf_count_t VirtualTell(void* source)
{
    return static_cast<sf_count_t>(static_cast<SMemorySource*>(source)->position);
}

void BM_AdpcmLibsndfile(benchmark::State& state)
{
    SMemorySource source{&Files().adpcm};
    SF_VIRTUAL_IO io = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};
    SF_INFO info = {};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (file == nullptr) {
        state.SkipWithError(sf_strerror(nullptr));
        return;
    }
    const sf_count_t frames = READ_BYTES / (2 * info.channels);
    std::vector<short> block(static_cast<size_t>(frames * info.channels));
    for (auto _ : state) {
        sf_seek(file, 0, SEEK_SET);
        int64_t total = 0;
        for (sf_count_t read = frames; read == frames;) {
            read = sf_readf_short(file, block.data(), frames);
            total += read * 2 * info.channels;
        }
        benchmark::DoNotOptimize(block.data());
        state.SetBytesProcessed(state.bytes_processed() + total);
    }
    sf_close(file);
}
BENCHMARK(BM_AdpcmLibsndfile)->Unit(benchmark::kMillisecond);

#endif

} // namespace

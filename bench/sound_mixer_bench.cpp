// The audio mixer's cost per second of sound: 32 effect voices (mono 16-bit, each at its own
// volume and pan, looping) plus one stereo music stream (the four-quarter ring of a streamed
// buffer), mixed into 16-bit stereo at 44100 Hz in pieces of 1024 frames as the audio callback
// does. The stream's refills from its decoder are not part of the figure.
//
// Beside it, when SDL2_mixer was found at build time, SDL2_mixer mixes the same voices (loaded as
// chunks, with Mix_Volume and Mix_SetPanning) on SDL's `disk` output writing to /dev/null without
// delay. Its figure is the CPU time of SDL's audio thread per second of sound; its run with no
// voice playing measures what SDL's output costs without mixing, so the difference of the two is
// SDL2_mixer's own mixing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#if defined(OSTREL_HAVE_SDL2_MIXER)
#include <time.h>

#include <SDL.h>
#include <SDL_mixer.h>
#endif

#include "engine/sound/testing/SoundTestFiles.h"
#include "platform/SdlAudioMixer.h"

namespace {

using namespace Ostrel::Platform;
namespace Testing = Ostrel::Sound::Testing;

constexpr uint32_t RATE = 44100;
constexpr int EFFECT_VOICES = 32;
constexpr uint32_t PIECE_FRAMES = 1024;
constexpr uint32_t STREAM_FRAMES = 4 * 17640;

// The effect voices differ in length, pitch, volume and pan.
uint32_t EffectFrames(int voice)
{
    return RATE / 2 + static_cast<uint32_t>(voice) * 997;
}
int EffectVolume(int voice)
{
    return -100 * voice;
}
int EffectPan(int voice)
{
    return (voice % 5 - 2) * 1000;
}
std::vector<int16_t> EffectSamples(int voice)
{
    return Testing::MakeSine(1, RATE, EffectFrames(voice), 220.0 + 40.0 * voice, 8000.0);
}
std::vector<int16_t> StreamSamples()
{
    return Testing::MakeSine(2, RATE, STREAM_FRAMES, 110.0, 6000.0);
}

void Fill(CAudioBuffer& buffer, const std::vector<int16_t>& samples)
{
    void* region = nullptr;
    uint32_t bytes = 0;
    buffer.Lock(0, buffer.GetSize(), region, bytes);
    const Testing::Bytes packed = Testing::PackSamples16(samples);
    std::copy(packed.begin(), packed.begin() + bytes, static_cast<uint8_t*>(region));
    buffer.Unlock();
}

void BM_PlatformMixer(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    std::shared_ptr<CAudioMixer> mixer = CAudioMixer::Create(RATE);
    std::vector<std::unique_ptr<CAudioBuffer>> buffers;
    SAudioBufferFormat mono;
    mono.channels = 1;
    for (int voice = 0; voice < voices; ++voice) {
        buffers.push_back(mixer->CreateBuffer(mono, EffectFrames(voice) * 2));
        Fill(*buffers.back(), EffectSamples(voice));
        buffers.back()->SetVolume(EffectVolume(voice));
        buffers.back()->SetPan(EffectPan(voice));
        buffers.back()->Play(true);
    }
    SAudioBufferFormat stereo;
    buffers.push_back(mixer->CreateBuffer(stereo, STREAM_FRAMES * 4));
    Fill(*buffers.back(), StreamSamples());
    buffers.back()->Play(true);

    std::vector<int16_t> output(2 * PIECE_FRAMES);
    for (auto _ : state) {
        for (uint32_t done = 0; done < RATE; done += PIECE_FRAMES) {
            mixer->Mix(output.data(), std::min(PIECE_FRAMES, RATE - done));
            benchmark::DoNotOptimize(output.data());
        }
    }
    state.SetLabel("one second of sound per iteration");
}
BENCHMARK(BM_PlatformMixer)->Arg(EFFECT_VOICES)->Unit(benchmark::kMicrosecond);

#if defined(OSTREL_HAVE_SDL2_MIXER)

// Frames that SDL2_mixer has mixed and the audio thread's CPU time, noted after each piece in
// the audio thread.
std::atomic<uint64_t> g_sdlMixedFrames{0};
std::atomic<int64_t> g_audioThreadNanoseconds{0};

void SDLCALL CountMixedFrames(void* /*userData*/, Uint8* /*stream*/, int length)
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    g_audioThreadNanoseconds.store(static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
    g_sdlMixedFrames.fetch_add(static_cast<uint64_t>(length) / 4);
}

Mix_Chunk* LoadChunk(int channels, const std::vector<int16_t>& samples)
{
    const Testing::Bytes wave = Testing::MakePcmWave(channels, 16, RATE, Testing::PackSamples16(samples));
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
}

void BM_SdlMixer(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(static_cast<int>(RATE), AUDIO_S16SYS, 2, static_cast<int>(PIECE_FRAMES)) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Mix_AllocateChannels(EFFECT_VOICES + 1);
    std::vector<Mix_Chunk*> chunks;
    for (int voice = 0; voice < voices; ++voice) {
        chunks.push_back(LoadChunk(1, EffectSamples(voice)));
        Mix_Volume(voice, static_cast<int>(std::lrint(MIX_MAX_VOLUME * std::pow(10.0, EffectVolume(voice) / 2000.0))));
        const int pan = EffectPan(voice);
        const double attenuation = std::pow(10.0, -std::abs(pan) / 2000.0);
        const auto side = static_cast<Uint8>(std::lrint(255 * attenuation));
        Mix_SetPanning(voice, pan > 0 ? side : 255, pan < 0 ? side : 255);
        Mix_PlayChannel(voice, chunks.back(), -1);
    }
    if (voices > 0) {
        chunks.push_back(LoadChunk(2, StreamSamples()));
        Mix_PlayChannel(EFFECT_VOICES, chunks.back(), -1);
    }
    g_sdlMixedFrames.store(0);
    Mix_SetPostMix(&CountMixedFrames, nullptr);
    // Times are read in the audio thread of this opening only.
    while (g_sdlMixedFrames.load() < 4 * PIECE_FRAMES) {
        std::this_thread::yield();
    }
    for (auto _ : state) {
        const uint64_t startFrames = g_sdlMixedFrames.load();
        const int64_t startTime = g_audioThreadNanoseconds.load();
        while (g_sdlMixedFrames.load() < startFrames + RATE) {
            std::this_thread::yield();
        }
        const uint64_t frames = g_sdlMixedFrames.load() - startFrames;
        const double seconds = static_cast<double>(g_audioThreadNanoseconds.load() - startTime) * 1e-9;
        state.SetIterationTime(seconds * RATE / static_cast<double>(frames));
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.SetLabel(voices > 0 ? "one second of sound per iteration" : "SDL output alone, nothing playing");
}
BENCHMARK(BM_SdlMixer)->Arg(0)->Arg(EFFECT_VOICES)->Unit(benchmark::kMicrosecond)->UseManualTime();

#endif

} // namespace

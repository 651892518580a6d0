#include "platform/SdlAudioDevice.h"

#include <SDL.h>

#include <atomic>

namespace Ostrel::Platform {

namespace {

// 1024 frames: about 23 ms of sound per callback.
constexpr Uint16 CALLBACK_FRAMES = 1024;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int BYTES_PER_OUTPUT_FRAME = OUTPUT_CHANNELS * 2;

std::atomic<bool> g_outputRefused{false};

void SDLCALL MixCallback(void* userData, Uint8* stream, int length)
{
    auto* mixer = static_cast<CAudioMixer*>(userData);
    mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length / BYTES_PER_OUTPUT_FRAME));
}

} // namespace

CAudioDevice::CAudioDevice(std::shared_ptr<CAudioMixer> mixer) : m_mixer(std::move(mixer)) {}

CAudioDevice::~CAudioDevice()
{
    if (m_sdlDevice != 0) {
        // Returns once the callback has finished its last run.
        SDL_CloseAudioDevice(m_sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<CAudioDevice> CAudioDevice::OpenOutput(std::string& error)
{
    if (g_outputRefused.load()) {
        error = "the audio output is switched off for this run";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto device = std::make_unique<CAudioDevice>(CAudioMixer::Create(OUTPUT_FREQUENCY));
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(OUTPUT_FREQUENCY);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OUTPUT_CHANNELS;
    wanted.samples = CALLBACK_FRAMES;
    wanted.callback = &MixCallback;
    wanted.userdata = device->m_mixer.get();
    // No changes allowed: SDL converts to the hardware's format behind the callback.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->m_sdlDevice = id;
    SDL_PauseAudioDevice(id, 0);
    return device;
}

void SetAudioOutputRefused(bool refused) noexcept
{
    g_outputRefused.store(refused);
}

} // namespace Ostrel::Platform

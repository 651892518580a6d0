#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SdlAudioMixer.h"

// The sound output: what the sound driver plays through. It owns the mixer and, when opened on
// SDL, the audio device whose callback runs the mixer. Its buffers may outlive it: they keep the
// mixer, which then no longer plays.
namespace Ostrel::Platform {

class CAudioDevice {
public:
    // The frame rate of the SDL output.
    static constexpr uint32_t OUTPUT_FREQUENCY = 44100;

    // A device without an output: its owner runs the mixer itself (tests, benchmarks).
    explicit CAudioDevice(std::shared_ptr<CAudioMixer> mixer);
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    // Opens SDL's default audio output at OUTPUT_FREQUENCY, 16-bit stereo (SDL converts when the
    // hardware differs), with the mixer running in SDL's audio callback. Null, with the reason in
    // `error`, when SDL's audio does not start or no output opens.
    static std::unique_ptr<CAudioDevice> OpenOutput(std::string& error);

    std::unique_ptr<CAudioBuffer> CreateBuffer(const SAudioBufferFormat& format, uint32_t bytes)
    {
        return m_mixer->CreateBuffer(format, bytes);
    }
    std::unique_ptr<CAudioBuffer> DuplicateBuffer(const CAudioBuffer& original)
    {
        return m_mixer->DuplicateBuffer(original);
    }
    CAudioMixer& GetMixer() const noexcept { return *m_mixer; }

private:
    std::shared_ptr<CAudioMixer> m_mixer;
    uint32_t m_sdlDevice = 0;
};

// While set, OpenOutput fails as though no audio device were there, so that tests can take the
// path of a machine without sound.
void SetAudioOutputRefused(bool refused) noexcept;

} // namespace Ostrel::Platform

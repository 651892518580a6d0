#pragma once

#include <cstdint>

namespace Ostrel::Sound {

// How one sound is played: the record a sample's play takes and a buffer keeps.
struct CSamplePlayParams {
    // Playback rate factor.
    float pitch = 1.0f;
    // 0..1.
    float volume = 1.0f;
    // -1 (left) .. 1 (right).
    float pan = 0.0f;
    bool loop = false;
    // The output frame a streamed buffer starts at.
    int32_t startSample = 0;
    float fadeLevel = 1.0f;
    float duckLevel = 1.0f;
    float musicLevel = 1.0f;

    void Init() { *this = CSamplePlayParams(); }
};

} // namespace Ostrel::Sound

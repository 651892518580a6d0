#pragma once

#include <memory>
#include <span>

#include "engine/sound/SoundDriver.h"
#include "engine/sound/SoundDriverDSound.h"

// How the application starts its sound driver.
namespace Ostrel::Sound {

class CSoundManager;

// The frequency the application mixes at.
inline constexpr int APPLICATION_MIXING_FREQUENCY = 44100;

// A sound driver the application can start: its name and how it is made, bound to the manager.
struct SSoundDriverRow {
    const char* name;
    std::unique_ptr<CSoundDriver> (*create)(CSoundManager& manager);
};

// The drivers in the order they are tried: the DirectSound driver on the platform's audio output,
// then the silent one.
std::span<const SSoundDriverRow> GetSoundDriverRows() noexcept;

// The first driver of `rows` that initialises with `params` at `frequency`; null when none does.
// When the first row does not start, a warning goes to the log (the driver has logged the reason
// before it), and another when the fallback fails too. Tests pass rows of their own. The caller
// stores the driver in the manager.
std::unique_ptr<CSoundDriver> StartSoundDriver(CSoundManager& manager,
                                               SoundDriver_DSound::CSoundDriver_DSound::CParams& params,
                                               int frequency = APPLICATION_MIXING_FREQUENCY,
                                               std::span<const SSoundDriverRow> rows = GetSoundDriverRows());

} // namespace Ostrel::Sound

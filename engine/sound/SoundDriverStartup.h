#pragma once

#include <memory>

#include "engine/sound/SoundDriver.h"
#include "engine/sound/SoundDriverDSound.h"

// How the application starts its sound driver.
namespace Ostrel::Sound {

class CSoundManager;

// The frequency the application mixes at.
inline constexpr int APPLICATION_MIXING_FREQUENCY = 44100;

// The DirectSound driver bound to the manager, initialised with `params` at `frequency`; when it
// does not start, the silent driver, initialised the same way, and a warning in the log (the
// driver has logged the reason before it); null when neither starts. The caller stores the driver
// in the manager.
std::unique_ptr<CSoundDriver> StartSoundDriver(CSoundManager& manager,
                                               SoundDriver_DSound::CSoundDriver_DSound::CParams& params,
                                               int frequency = APPLICATION_MIXING_FREQUENCY);

} // namespace Ostrel::Sound

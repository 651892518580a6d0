#include "engine/sound/SoundDriverStartup.h"

#include "engine/foundation/Log.h"
#include "engine/sound/SoundDriverNoSound.h"

namespace Ostrel::Sound {

std::unique_ptr<CSoundDriver> StartSoundDriver(CSoundManager& manager,
                                               SoundDriver_DSound::CSoundDriver_DSound::CParams& params,
                                               int frequency)
{
    std::unique_ptr<CSoundDriver> driver = std::make_unique<SoundDriver_DSound::CSoundDriver_DSound>(&manager);
    if (driver->Init(&params, frequency, 0)) {
        return driver;
    }
    driver.reset();
    LogError("WARNING: Sound: the audio output did not start; the game runs without sound");
    driver = std::make_unique<SoundDriver_NoSound::CSoundDriver_NoSound>(&manager);
    if (!driver->Init(&params, frequency, 0)) {
        LogError("WARNING: Sound: the silent driver did not start either");
        return nullptr;
    }
    return driver;
}

} // namespace Ostrel::Sound

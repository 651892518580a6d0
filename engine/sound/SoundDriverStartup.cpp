/*
 * Starts the first driver in a table that comes up. Rows are tried in order with the same
 * parameters and frequency; a driver that fails is destroyed before the next is made, and null is
 * returned when none starts.
 */
#include "engine/sound/SoundDriverStartup.h"

#include "engine/foundation/Log.h"
#include "engine/sound/SoundDriverNoSound.h"

namespace Ostrel::Sound {

namespace {

template <typename Driver>
std::unique_ptr<CSoundDriver> Create(CSoundManager& manager)
{
    return std::make_unique<Driver>(&manager);
}

// The order is the order of preference, and the warnings in StartSoundDriver count on the real
// driver being first.
constexpr SSoundDriverRow kSoundDrivers[] = {
    {"DirectSound", &Create<SoundDriver_DSound::CSoundDriver_DSound>},
    {"NoSound", &Create<SoundDriver_NoSound::CSoundDriver_NoSound>},
};

} // namespace

std::span<const SSoundDriverRow> GetSoundDriverRows() noexcept
{
    return kSoundDrivers;
}

std::unique_ptr<CSoundDriver> StartSoundDriver(CSoundManager& manager,
                                               SoundDriver_DSound::CSoundDriver_DSound::CParams& params,
                                               int frequency, std::span<const SSoundDriverRow> rows)
{
    for (size_t index = 0; index < rows.size(); ++index) {
        std::unique_ptr<CSoundDriver> driver = rows[index].create(manager);
        if (driver->Init(&params, frequency, 0)) {
            return driver;
        }
        driver.reset();
        if (index == 0) {
            LogError("WARNING: Sound: the audio output did not start; the game runs without sound");
        }
    }
    // Reached when no row started; a table of one row had no fallback to report.
    if (rows.size() > 1) {
        LogError("WARNING: Sound: the silent driver did not start either");
    }
    return nullptr;
}

} // namespace Ostrel::Sound

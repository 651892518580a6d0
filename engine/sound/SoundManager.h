#pragma once

#include <array>

#include "engine/foundation/RefCounted.h"
#include "engine/sound/SampleImpl.h"
#include "engine/sound/SampleManager.h"

// The one place where the program finds sound: the driver the application made, the volumes of
// the two categories the player sets, and the sample manager.
namespace Ostrel::Sound {

class CSoundDriver;

class CSoundManager final : public CReferenced {
public:
    // Built on first use, with no driver, both volumes 1.0 and no sample manager; it lasts until
    // the process ends.
    static CSoundManager& GetInstance();

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Creates the sample manager; the application calls it once its driver has started.
    bool Init();
    // A new reference to the sample manager (null before Init and after the release).
    ref_ptr<CSampleManager> GetSampleManager() const { return m_sampleManager; }
    // The application's shutdown lets the registry go before the driver.
    void ReleaseSampleManager() { m_sampleManager.reset(); }

    // The application owns the driver and deletes it at shutdown.
    CSoundDriver* GetDriver() const noexcept { return m_driver; }
    void SetDriver(CSoundDriver* driver) noexcept { m_driver = driver; }

    // Volume of a category (0 effects, 1 music), 0..1; 1.0 for a category that does not exist.
    float GetCategoryVolume(int category) const noexcept;
    void SetCategoryVolume(int category, float volume) noexcept;
    // Applies the category's volume again to every buffer of its samples, each at the volume it
    // was last played with.
    void RefreshVolume(int category);

private:
    CSoundManager();
    ~CSoundManager() override;

    CSoundDriver* m_driver = nullptr;
    std::array<float, SOUND_CATEGORY_COUNT> m_categoryVolumes;
    ref_ptr<CSampleManager> m_sampleManager;
};

// Take and release the driver's lock around a sequence of buffer calls; nothing without a driver.
void LockSoundDriver();
void UnlockSoundDriver();

} // namespace Ostrel::Sound

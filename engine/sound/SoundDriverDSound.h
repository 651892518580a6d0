#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/foundation/Lock.h"
#include "engine/foundation/Thread.h"
#include "engine/sound/FadingSoundDriver.h"
#include "platform/SdlAudioDevice.h"

// The real sound driver: plays through the platform's audio output, which stands in for the
// DirectSound device. Effects are decoded whole into device buffers; music is streamed through
// a ring that the service thread refills. The same thread advances the fades and runs the sample
// bank's tick while the game window is in front.
namespace Ostrel::Sound::SoundDriver_DSound {

class CSoundDriver_DSound final : public CFadingSoundDriver {
public:
    // The service thread wakes at least this often to refill the streams.
    static constexpr uint32_t SERVICE_WAIT_MILLISECONDS = 50;
    // Fades and the bank's tick advance at most this often.
    static constexpr uint64_t FADE_INTERVAL_MILLISECONDS = 100;

    // How the driver gets its device: the DirectX loader's entry where there is one, else the
    // platform's SDL output.
    using DeviceFactory = std::unique_ptr<Platform::CAudioDevice> (*)(std::string& error);

    class CParams : public CDriverParams {
    public:
        DeviceFactory deviceFactory = &Platform::CAudioDevice::OpenOutput;
        // Called once the device the factory made is closed; gives back what the factory took.
        void (*deviceClosed)() = nullptr;
    };

    explicit CSoundDriver_DSound(CSoundManager* soundManager);
    // Shuts the driver down when it still runs.
    ~CSoundDriver_DSound() override;

    // Opens the device, starts the service thread and takes `frequency` as the mixing frequency.
    // False, with the reason in the log, when the device does not open or the thread does not
    // start. The flags chose the primary buffer's format, which the platform's output fixes.
    bool Init(CDriverParams* params, int frequency, int flags) override;
    // Stops and joins the service thread, empties the live list and closes the device.
    void Shutdown() override;
    std::unique_ptr<CSampleImpl> CreateSample() override;

    // The game window's state, set by the main thread when it changes: fades and the bank's tick
    // stand still while the window is gone, minimised or not in front. In front until told.
    void SetWindowState(bool exists, bool minimised, bool foreground) noexcept;
    // Moves the fades and the bank's tick on by the time passed, unless the window is not in front
    // (that time is dropped). The service thread calls it every interval with the driver lock held.
    void AdvanceFades(uint64_t elapsedMilliseconds);

    bool IsWindowInFront() const noexcept;
    bool IsInitialised() const noexcept { return m_initialised; }
    Platform::CAudioDevice* GetDevice() const noexcept { return m_device.get(); }

private:
    static void ServiceThread(void* driver);
    void RunService();
    // One pass of the service thread, with the driver lock held.
    void Service(uint64_t& lastFadeTime);
    void CloseDevice();

    bool m_initialised = false;
    CEvent m_wakeEvent;
    Thread::CThread m_serviceThread;
    std::atomic<int> m_stopFlag{0};
    std::unique_ptr<Platform::CAudioDevice> m_device;
    void (*m_deviceClosed)() = nullptr;
    std::atomic<bool> m_windowExists{true};
    std::atomic<bool> m_windowMinimised{false};
    std::atomic<bool> m_windowForeground{true};
};

} // namespace Ostrel::Sound::SoundDriver_DSound

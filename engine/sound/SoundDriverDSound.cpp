/*
 * Runs the device together with a service thread that holds the driver lock except while it waits.
 * On each wake the thread moves the fades on when they are due and refills the streamed buffers.
 * Init opens the device before it starts the thread; Shutdown stops and joins the thread before it
 * clears the live buffers and closes the device. The window state comes in through atomics, so
 * setting it needs no lock.
 */
#include "engine/sound/SoundDriverDSound.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleDSound.h"
#include "platform/Threading.h"
#include "platform/Time.h"

#include <utility>

namespace Ostrel::Sound::SoundDriver_DSound {

CSoundDriver_DSound::CSoundDriver_DSound(CSoundManager* soundManager) : CFadingSoundDriver(soundManager) {}

CSoundDriver_DSound::~CSoundDriver_DSound()
{
    Shutdown();
}

bool CSoundDriver_DSound::Init(CDriverParams* params, int frequency, int /*flags*/)
{
    if (m_initialised) {
        return true;
    }
    const CParams defaults;
    // The cast gives null both for a null pointer and for another driver's record; the defaults
    // serve in either case.
    const auto* driverParams = dynamic_cast<const CParams*>(params);
    const CParams& chosen = driverParams != nullptr ? *driverParams : defaults;
    std::string error;
    m_device = chosen.deviceFactory(error);
    if (m_device == nullptr) {
        LogError("DirectSoundCreate: %s", error.c_str());
        return false;
    }
    // Kept only once the device is open, so a failed open never calls it.
    m_deviceClosed = chosen.deviceClosed;
    LogError("DirectSoundCreate: %s", "DS_OK");
    SetFrequency(frequency);
    // Cleared before the thread starts, or a driver started again after a shutdown would stop at
    // once.
    m_stopFlag.store(0);
    try {
        m_serviceThread.Create(&CSoundDriver_DSound::ServiceThread, this);
    } catch (const CException& exception) {
        LogError("%s", exception.What());
        // Shutdown returns early while m_initialised is false, so the device has to be closed
        // here.
        CloseDevice();
        return false;
    }
    m_initialised = true;
    return true;
}

void CSoundDriver_DSound::Shutdown()
{
    if (!m_initialised) {
        return;
    }
    {
        // The thread tests the flag with this lock held, so the flag changes only while the thread
        // waits or has yet to take the lock.
        CLockScope scope(*this);
        m_stopFlag.store(1);
    }
    m_wakeEvent.Set();
    // Never joined under the driver lock: the thread takes the lock to see the stop flag.
    m_serviceThread.Join();
    ClearLiveBuffers();
    CloseDevice();
    m_initialised = false;
}

void CSoundDriver_DSound::CloseDevice()
{
    m_device.reset();
    if (m_deviceClosed != nullptr) {
        // The pointer is emptied before the call, so the callback runs once per opened device, and
        // only after the device is gone.
        std::exchange(m_deviceClosed, nullptr)();
    }
}

std::unique_ptr<CSampleImpl> CSoundDriver_DSound::CreateSample()
{
    return std::make_unique<CSample_DSound>(this);
}

void CSoundDriver_DSound::SetWindowState(bool exists, bool minimised, bool foreground) noexcept
{
    m_windowExists.store(exists);
    m_windowMinimised.store(minimised);
    m_windowForeground.store(foreground);
}

bool CSoundDriver_DSound::IsWindowInFront() const noexcept
{
    return m_windowExists.load() && !m_windowMinimised.load() && m_windowForeground.load();
}

void CSoundDriver_DSound::ServiceThread(void* driver)
{
    static_cast<CSoundDriver_DSound*>(driver)->RunService();
}

void CSoundDriver_DSound::RunService()
{
    const Platform::ThreadPriority previousPriority = Platform::RaiseThreadPriority();
    uint64_t lastFadeTime = Platform::GetMilliseconds();
    CLock& lock = GetDriverLock();
    lock.Lock();
    while (true) {
        // The lock is given up during the wait and held again on return; other threads get their
        // turn at the driver here.
        lock.WaitEvent(m_wakeEvent, SERVICE_WAIT_MILLISECONDS);
        if (m_stopFlag.load() == 1) {
            break;
        }
        try {
            Service(lastFadeTime);
        } catch (const CException& exception) {
            // The thread must live on: the game would lose its music and fades for good.
            LogError("ERROR: Sound service: %s", exception.What());
        }
    }
    lock.Unlock();
    Platform::RestoreThreadPriority(previousPriority);
}

void CSoundDriver_DSound::AdvanceFades(uint64_t elapsedMilliseconds)
{
    // Time in the background is dropped: fades and the bank's tick stand still there.
    if (IsWindowInFront()) {
        UpdateFades(static_cast<float>(elapsedMilliseconds) * 0.001f);
    }
}

void CSoundDriver_DSound::Service(uint64_t& lastFadeTime)
{
    const uint64_t now = Platform::GetMilliseconds();
    // The time really passed is handed on, not the nominal interval: a pass that comes after 130
    // ms moves the fades by 0.13 s. The mark moves even when the window is not in front, so no
    // jump follows on return.
    if (now - lastFadeTime >= FADE_INTERVAL_MILLISECONDS) {
        AdvanceFades(now - lastFadeTime);
        lastFadeTime = now;
    }
    // Streams are refilled on every pass, whatever the fade interval or the window state, so music
    // goes on in the background.
    const std::vector<CFadingBuffer*>& buffers = GetLiveBuffers();
    for (size_t i = 0; i < buffers.size(); ++i) {
        auto* buffer = static_cast<CBuffer_DSound*>(buffers[i]);
        if (buffer->IsStreamed()) {
            buffer->UpdateStream();
        }
    }
}

} // namespace Ostrel::Sound::SoundDriver_DSound

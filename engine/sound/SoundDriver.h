#pragma once

#include <memory>

#include "engine/sound/SampleImpl.h"

// The sound device as the rest of the program sees it. The application makes exactly one driver
// at start-up; when no real device starts it makes the silent one.
namespace Ostrel::Sound {

class CSoundManager;

// The base of each driver's record of start-up parameters.
class CDriverParams {
public:
    virtual ~CDriverParams() = default;
};

class CSoundDriver {
public:
    // Called about every 100 ms by a real driver's service thread with the elapsed seconds.
    using TickCallback = void (*)(void* context, float seconds);

    explicit CSoundDriver(CSoundManager* soundManager) noexcept : m_soundManager(soundManager) {}
    CSoundDriver(const CSoundDriver&) = delete;
    CSoundDriver& operator=(const CSoundDriver&) = delete;
    virtual ~CSoundDriver() = default;

    virtual void Lock() {}
    virtual void Unlock() {}
    virtual void PauseAll() {}
    virtual void ResumeAll() {}
    virtual bool Init(CDriverParams* params, int frequency, int flags) = 0;
    virtual void Shutdown() = 0;
    virtual std::unique_ptr<CSampleImpl> CreateSample() = 0;

    // Registers the tick (both null to clear it); callers hold the driver lock.
    void SetTickCallback(TickCallback callback, void* context) noexcept
    {
        m_tickCallback = callback;
        m_tickContext = context;
    }
    TickCallback GetTickCallback() const noexcept { return m_tickCallback; }
    void* GetTickContext() const noexcept { return m_tickContext; }

    // Output frames per second; 0 until a real driver has started.
    int GetFrequency() const noexcept { return m_frequency; }
    CSoundManager* GetSoundManager() const noexcept { return m_soundManager; }

protected:
    void SetFrequency(int frequency) noexcept { m_frequency = frequency; }

private:
    void* m_tickContext = nullptr;
    TickCallback m_tickCallback = nullptr;
    int m_frequency = 0;
    CSoundManager* m_soundManager;
};

} // namespace Ostrel::Sound

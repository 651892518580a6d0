#pragma once

#include <vector>

#include "engine/foundation/Lock.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDriver.h"

// The shared middle layer of real drivers: the driver lock with the list of live buffers, and each
// buffer's fade, duck and music levels.
namespace Ostrel::Sound {

class CFadingBuffer;

class CFadingSoundDriver : public CSoundDriver {
public:
    using CSoundDriver::CSoundDriver;

    // The driver lock is recursive: a sample released under it takes it again as it goes.
    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }
    void PauseAll() override;
    void ResumeAll() override;

    // Buffers enter the list once their device buffer exists and leave it before they go.
    void AddLiveBuffer(CFadingBuffer* buffer);
    // Removes the first occurrence.
    void RemoveLiveBuffer(CFadingBuffer* buffer);
    void ClearLiveBuffers();
    const std::vector<CFadingBuffer*>& GetLiveBuffers() const noexcept { return m_liveBuffers; }

    // The service thread's step, with the driver lock held: runs the tick, advances every fade by
    // `seconds` and applies the levels that changed.
    void UpdateFades(float seconds);

protected:
    CLock& GetDriverLock() noexcept { return m_lock; }

private:
    CLock m_lock;
    std::vector<CFadingBuffer*> m_liveBuffers;
};

class CFadingBuffer : public CBuffer {
public:
    CFadingBuffer() = default;

    void Lock() override;
    void Unlock() override;

    void SetFadeCurve(FadeCurve curve) override { m_fadeCurve = curve; }
    // The level is not changed; the fade step lowers it by 1 ÷ seconds per second.
    void FadeOut(float seconds, bool stopAtEnd) override;
    void FadeIn(float seconds) override;
    // Clamped to [0, 1].
    void SetFadeLevel(float level) override;
    float GetMusicLevel() override { return m_musicLevel; }
    // Changes (and marks the buffer changed) only when the level moves by more than 0.001.
    void SetDuckLevel(float level) override;
    void SetMusicLevel(float level) override;
    bool IsFadeDone() override { return m_fadeDone; }
    virtual float GetDuckLevel() { return m_duckLevel; }

    // One fade step of `seconds`; true when the fade level moved.
    bool StepFade(float seconds);

    CFadingSoundDriver* GetDriver() const noexcept { return m_driver; }
    void SetDriver(CFadingSoundDriver* driver) noexcept { m_driver = driver; }
    CSampleImpl* GetSample() const noexcept { return m_sample; }
    void SetSample(CSampleImpl* sample) noexcept { m_sample = sample; }
    bool IsChanged() const noexcept { return m_changed; }
    void SetChanged(bool changed) noexcept { m_changed = changed; }
    bool IsCreated() const noexcept { return m_created; }
    float GetFadeLevel() const noexcept { return m_fadeLevel; }
    float GetFadeSpeed() const noexcept { return m_fadeSpeed; }
    bool IsStopAtFadeEnd() const noexcept { return m_stopAtFadeEnd; }
    FadeCurve GetFadeCurve() const noexcept { return m_fadeCurve; }

protected:
    void SetCreated(bool created) noexcept { m_created = created; }
    // The decoded data before upload (static buffers) or the staging block (streamed ones).
    std::vector<char>& GetDataBlock() noexcept { return m_dataBlock; }
    unsigned GetBlockSize() const noexcept { return m_blockSize; }
    void SetBlockSize(unsigned size) noexcept { m_blockSize = size; }
    bool IsEndReached() const noexcept { return m_endReached; }
    void SetEndReached(bool endReached) noexcept { m_endReached = endReached; }

private:
    CFadingSoundDriver* m_driver = nullptr;
    CSampleImpl* m_sample = nullptr;
    bool m_changed = false;
    std::vector<char> m_dataBlock;
    unsigned m_blockSize = 0;
    bool m_endReached = false;
    bool m_created = false;
    float m_fadeLevel = 1.0f;
    float m_fadeSpeed = 0.0f;
    bool m_fadeDone = true;
    bool m_stopAtFadeEnd = false;
    float m_duckLevel = 1.0f;
    float m_musicLevel = 1.0f;
    FadeCurve m_fadeCurve = nullptr;
};

} // namespace Ostrel::Sound

#pragma once

#include "engine/sound/SamplePlayParams.h"

// One playing buffer of a sample, as the driver makes it.
namespace Ostrel::Sound {

class CBuffer {
public:
    using FadeCurve = float (*)(float level);

    CBuffer() = default;
    CBuffer(const CBuffer&) = default;
    CBuffer& operator=(const CBuffer&) = default;
    virtual ~CBuffer() = default;

    // Take and release the owning driver's lock around single buffer calls.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // Restarts the buffer with the record.
    virtual bool Play(CSamplePlayParams params) = 0;
    virtual bool Stop() = 0;
    // 1 when not playing.
    virtual int IsStopped() = 0;
    // The current output frame.
    virtual unsigned GetPosition() = 0;
    // Restarts from the position the last pause saved.
    virtual bool Resume() = 0;
    // Saves the position and stops.
    virtual bool Pause() = 0;
    // Prepares a streamed buffer's data at that output frame.
    virtual void SetPosition(int /*sample*/) {}
    virtual bool SetVolume(float volume) = 0;
    virtual bool SetPan(float pan) = 0;
    virtual bool SetPitch(float factor) = 0;
    virtual void SetStartPosition(int /*sample*/) {}
    // The service thread's refill of a streamed buffer.
    virtual void UpdateStream() = 0;
    // Frees the device buffer and the buffer's memory before the buffer is destroyed.
    virtual void Release() = 0;

    virtual void SetFadeCurve(FadeCurve curve) = 0;
    virtual void FadeOut(float seconds, bool stopAtEnd) = 0;
    virtual void FadeIn(float seconds) = 0;
    virtual void SetFadeLevel(float level) = 0;
    virtual float GetMusicLevel() = 0;
    virtual void SetDuckLevel(float level) = 0;
    virtual void SetMusicLevel(float level) = 0;
    virtual bool IsFadeDone() = 0;

    // The record of the last play; its volume is what volume refreshes apply again.
    const CSamplePlayParams& GetPlayParams() const noexcept { return m_playParams; }

protected:
    void SetPlayParams(const CSamplePlayParams& params) noexcept { m_playParams = params; }

private:
    CSamplePlayParams m_playParams;
};

} // namespace Ostrel::Sound

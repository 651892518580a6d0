#pragma once

#include <memory>
#include <vector>

#include "engine/sound/SampleImpl.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDriver.h"

// The silent driver: accepts every call and plays nothing, so that the program runs without an
// audio device. It has no lock, no live buffers and no thread: no fades run and no tick comes.
namespace Ostrel::Sound::SoundDriver_NoSound {

class CBuffer_NoSound final : public CBuffer {
public:
    void Lock() override {}
    void Unlock() override {}
    bool Play(CSamplePlayParams params) override;
    bool Stop() override { return true; }
    int IsStopped() override { return 1; }
    unsigned GetPosition() override { return 0; }
    bool Resume() override { return true; }
    bool Pause() override { return true; }
    bool SetVolume(float /*volume*/) override { return true; }
    bool SetPan(float /*pan*/) override { return true; }
    bool SetPitch(float /*factor*/) override { return true; }
    void UpdateStream() override {}
    void Release() override {}
    void SetFadeCurve(FadeCurve /*curve*/) override {}
    void FadeOut(float /*seconds*/, bool /*stopAtEnd*/) override {}
    void FadeIn(float /*seconds*/) override {}
    void SetFadeLevel(float /*level*/) override {}
    float GetMusicLevel() override { return 0.0f; }
    void SetDuckLevel(float /*level*/) override {}
    void SetMusicLevel(float /*level*/) override {}
    bool IsFadeDone() override { return true; }
};

class CSample_NoSound final : public CSampleImpl {
public:
    using CSampleImpl::CSampleImpl;

    void Open(const char* /*fileName*/) override {}
    void AddDelay(double /*seconds*/) override {}
    void AddMinDuration(double /*seconds*/) override {}
    void CreateBuffers() override {}
    // Makes max(count, 1) silent buffers; the category is not kept.
    bool SetBufferCount(int count, int category) override;
    bool Play(const CSamplePlayParams* /*params*/) override { return true; }
    unsigned GetLength() override { return 0; }
    int GetFrequency() override { return 0; }
    CBuffer* GetBuffer(int index) override { return &m_buffers[index]; }
    int GetBufferCount() override { return static_cast<int>(m_buffers.size()); }

private:
    std::vector<CBuffer_NoSound> m_buffers;
};

class CSoundDriver_NoSound final : public CSoundDriver {
public:
    using CSoundDriver::CSoundDriver;

    // Succeeds whatever it is given; the frequency stays 0.
    bool Init(CDriverParams* params, int frequency, int flags) override;
    void Shutdown() override {}
    std::unique_ptr<CSampleImpl> CreateSample() override;
};

} // namespace Ostrel::Sound::SoundDriver_NoSound

#pragma once

#include <vector>

#include "engine/sound/BufferDSound.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleImpl.h"
#include "engine/sound/SampleRateConverter.h"

// A sample of the DirectSound driver: its decoder chain, the rate converter to the mixing rate,
// and its device buffers (one streamed ring, or one buffer per simultaneous play of an effect).
namespace Ostrel::Sound::SoundDriver_DSound {

class CSoundDriver_DSound;

class CSample_DSound final : public CSampleImpl {
public:
    explicit CSample_DSound(CSoundDriver_DSound* driver);
    // Takes the buffers out of the driver's live list and releases them under the driver lock.
    ~CSample_DSound() override;

    void Open(const char* fileName) override;
    void AddDelay(double seconds) override;
    void AddMinDuration(double seconds) override;
    void CreateBuffers() override;
    bool SetBufferCount(int count, int category) override;
    // Plays on the first stopped buffer, else restarts the one furthest into its play.
    bool Play(const CSamplePlayParams* params) override;
    unsigned GetLength() override;
    int GetFrequency() override;
    CBuffer* GetBuffer(int index) override { return &m_buffers[index]; }
    int GetBufferCount() override { return static_cast<int>(m_buffers.size()); }

    // A requested count of 0 makes the sample a stream.
    bool IsStreamed() const noexcept { return m_requestedCount == 0; }
    CSoundDriver_DSound& GetDSoundDriver() const noexcept { return m_driver; }
    CSampleDecoder& GetChain() noexcept { return m_chain; }
    CSampleRateConverter& GetConverter() noexcept { return m_converter; }

private:
    CSoundDriver_DSound& m_driver;
    CSampleRateConverter m_converter;
    std::vector<CBuffer_DSound> m_buffers;
    int m_requestedCount = 0;
    CSampleDecoder m_chain;
};

} // namespace Ostrel::Sound::SoundDriver_DSound

#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/sound/FadingSoundDriver.h"
#include "platform/SdlAudioMixer.h"

// One device buffer of a DirectSound sample. An effect's buffer holds the whole decoded sound
// (its duplicates share it); a music buffer is a ring of four quarters that the service thread
// refills from the sample's decoder chain, one quarter behind the play cursor.
namespace Ostrel::Sound::SoundDriver_DSound {

class CSample_DSound;

class CBuffer_DSound final : public CFadingBuffer {
public:
    // Frames in one quarter of a streamed buffer's ring (0.4 s at 44100 Hz).
    static constexpr unsigned QUARTER_FRAMES = 17640;
    static constexpr int QUARTER_COUNT = 4;

    // Makes the first buffer of a sample: prepares the decoder chain, decodes an effect whole or
    // readies a stream, and creates the device buffer. False, leaving the buffer silent, when the
    // chain does not prepare or no device buffer can be made.
    bool Create(CSample_DSound& sample);
    // Makes a further buffer of an effect over the first buffer's data.
    bool CreateDuplicate(CSample_DSound& sample, const CBuffer_DSound& original);

    bool Play(CSamplePlayParams params) override;
    bool Stop() override;
    int IsStopped() override;
    unsigned GetPosition() override;
    bool Resume() override;
    bool Pause() override;
    // Fills a stream's whole ring from that output frame, so that a play from there starts at once.
    void SetPosition(int sample) override;
    bool SetVolume(float volume) override;
    bool SetPan(float pan) override;
    bool SetPitch(float factor) override;
    void UpdateStream() override;
    void Release() override;

    bool IsStreamed() const;
    bool HasEnded() const noexcept { return IsEndReached(); }
    Platform::CAudioBuffer* GetDeviceBuffer() const noexcept { return m_deviceBuffer.get(); }

private:
    CSample_DSound& GetOwnerSample() const;
    int GetBytesPerFrame() const;
    uint8_t GetSilence() const;
    bool CreateDeviceBuffer(uint32_t bytes);
    // Fills the whole device buffer, or the staging block, with silence.
    void ClearRing();
    void ClearStaging();
    // Decodes the next quarter into the staging block; the rest of the block after a short read is
    // silence. Returns the bytes decoded.
    int DecodeIntoStaging();
    // Copies the staging block into a quarter of the ring; returns the bytes the device gave.
    uint32_t CopyStagingToQuarter(int quarter);

    std::unique_ptr<Platform::CAudioBuffer> m_deviceBuffer;
    int m_lastRefilledQuarter = -1;
    // The output frame at which the staging block's data begins.
    unsigned m_nextSample = 0;
    // The output frame at which each quarter's data begins; -1 when not set.
    std::array<int, QUARTER_COUNT> m_quarterStarts{-1, -1, -1, -1};
    // The play cursor (bytes) saved by a pause of a playing buffer; -1 when there is nothing to resume.
    int m_pausedCursor = -1;
    // The output frame the ring was last filled from; -1 when none.
    int m_preparedPosition = -1;
};

} // namespace Ostrel::Sound::SoundDriver_DSound

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The software mixer behind the audio output: sound buffers of PCM data, each with a play cursor
// that the mixer moves as it mixes, its volume and pan in hundredths of a decibel and its own
// frequency. The output is interleaved signed 16-bit stereo at the mixer's frequency.
//
// The mixer's own mutex guards every buffer's play state and data, so that the audio thread can
// mix while other threads play, stop and fill buffers. Nothing else is locked while mixing.
namespace Ostrel::Platform {

// Hundredths of a decibel: 0 is full volume, -10000 silence.
inline constexpr int AUDIO_VOLUME_FULL = 0;
inline constexpr int AUDIO_VOLUME_SILENT = -10000;
// Negative values attenuate the right channel, positive ones the left.
inline constexpr int AUDIO_PAN_LEFT = -10000;
inline constexpr int AUDIO_PAN_CENTER = 0;
inline constexpr int AUDIO_PAN_RIGHT = 10000;
// The frame rates a buffer may play at.
inline constexpr uint32_t AUDIO_FREQUENCY_MIN = 100;
inline constexpr uint32_t AUDIO_FREQUENCY_MAX = 200000;

// PCM layout of a buffer: 8-bit unsigned or 16-bit signed little-endian, mono or stereo.
struct SAudioBufferFormat {
    int channels = 2;
    int bitsPerSample = 16;
    uint32_t samplesPerSecond = 44100;

    int GetBlockAlignment() const noexcept { return channels * bitsPerSample / 8; }
    bool IsValid() const noexcept;
};

class CAudioMixer;

// One sound buffer. Made zeroed (or sharing a buffer's data, as a duplicate), stopped, with the
// cursor at 0, full volume, centred and at its format's frequency.
class CAudioBuffer {
public:
    ~CAudioBuffer();
    CAudioBuffer(const CAudioBuffer&) = delete;
    CAudioBuffer& operator=(const CAudioBuffer&) = delete;

    // Opens one contiguous region from `offset`, at most `bytes` long and never past the end of
    // the buffer; `regionBytes` tells its length. The region holds the buffer's bytes and is
    // written back by Unlock. False when the offset is not inside the buffer or a region is open.
    bool Lock(uint32_t offset, uint32_t bytes, void*& region, uint32_t& regionBytes);
    // Writes the open region back into the data; false when none is open.
    bool Unlock();

    // Starts mixing from the cursor. A buffer that does not loop stops at its end with the cursor
    // back at 0; a looping one goes on from its start.
    void Play(bool looping);
    // Stops where it is: the cursor stays.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;

    // The play cursor in bytes, at a frame boundary.
    uint32_t GetCurrentPosition() const;
    // False for a position past the data's end; the cursor moves to the frame that holds it.
    bool SetCurrentPosition(uint32_t bytes);

    // False outside AUDIO_VOLUME_SILENT .. AUDIO_VOLUME_FULL.
    bool SetVolume(int hundredthsOfDecibel);
    int GetVolume() const;
    // False outside AUDIO_PAN_LEFT .. AUDIO_PAN_RIGHT.
    bool SetPan(int hundredthsOfDecibel);
    int GetPan() const;
    // The frame rate the data is played at; false outside the supported range.
    bool SetFrequency(uint32_t samplesPerSecond);
    uint32_t GetFrequency() const;

    uint32_t GetSize() const noexcept { return m_size; }
    const SAudioBufferFormat& GetFormat() const noexcept { return m_format; }

private:
    friend class CAudioMixer;

    CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, std::shared_ptr<std::vector<uint8_t>> data,
                 const SAudioBufferFormat& format);

    // With the mixer's mutex held.
    void UpdateGains();
    void UpdateStep();
    // Adds this buffer's next frames to the mix; a buffer that reaches its end without looping
    // stops there.
    void MixInto(float* mix, uint32_t frames);
    template <typename SampleReaderT>
    void MixFrames(float* mix, uint32_t frames);

    std::shared_ptr<CAudioMixer> m_mixer;
    // Shared with the buffer's duplicates.
    std::shared_ptr<std::vector<uint8_t>> m_data;
    SAudioBufferFormat m_format;
    uint32_t m_size;
    uint32_t m_frameCount;

    // Guarded by the mixer's mutex.
    bool m_playing = false;
    bool m_looping = false;
    // Frames in 32.32 fixed point.
    uint64_t m_position = 0;
    uint64_t m_step = 0;
    uint32_t m_frequency;
    int m_volume = AUDIO_VOLUME_FULL;
    int m_pan = AUDIO_PAN_CENTER;
    float m_leftGain = 1.0f;
    float m_rightGain = 1.0f;

    // The open region: used only by the thread that fills the buffer.
    std::vector<uint8_t> m_region;
    uint32_t m_regionOffset = 0;
    bool m_locked = false;
};

class CAudioMixer : public std::enable_shared_from_this<CAudioMixer> {
public:
    static std::shared_ptr<CAudioMixer> Create(uint32_t outputFrequency);

    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    // A zeroed buffer of `bytes` bytes (whole frames); null for an unsupported format or a size
    // that is 0, not whole frames or larger than MAX_BUFFER_BYTES.
    std::unique_ptr<CAudioBuffer> CreateBuffer(const SAudioBufferFormat& format, uint32_t bytes);
    // A new buffer over the same data, with its own cursor and settings.
    std::unique_ptr<CAudioBuffer> DuplicateBuffer(const CAudioBuffer& original);

    // Mixes the next `frames` frames of every playing buffer into `output` (interleaved 16-bit
    // stereo, clipped) and moves their cursors on.
    void Mix(int16_t* output, uint32_t frames);

    uint32_t GetOutputFrequency() const noexcept { return m_outputFrequency; }

    static constexpr uint32_t MAX_BUFFER_BYTES = 256u << 20;

private:
    friend class CAudioBuffer;

    explicit CAudioMixer(uint32_t outputFrequency) : m_outputFrequency(outputFrequency) {}

    // With the mutex held.
    void AddPlaying(CAudioBuffer* buffer);
    void RemovePlaying(CAudioBuffer* buffer);

    const uint32_t m_outputFrequency;
    mutable std::mutex m_mutex;
    std::vector<CAudioBuffer*> m_playing;
    std::vector<float> m_mix;
};

} // namespace Ostrel::Platform

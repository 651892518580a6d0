#include "platform/SdlAudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ostrel::Platform {

namespace {

constexpr int FIXED_SHIFT = 32;
constexpr float SILENT_8BIT = 128.0f;
// 8-bit samples are mixed in the scale of 16-bit ones.
constexpr float SCALE_8BIT = 256.0f;

// Amplitude factor of an attenuation in hundredths of a decibel; the silent end is exactly 0.
float AttenuationGain(int hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= AUDIO_VOLUME_SILENT) {
        return 0.0f;
    }
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

int16_t ReadSample16(const uint8_t* bytes)
{
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

struct SMono8Reader {
    static void Read(const uint8_t* data, uint64_t frame, float& left, float& right)
    {
        left = right = (static_cast<float>(data[frame]) - SILENT_8BIT) * SCALE_8BIT;
    }
};

struct SStereo8Reader {
    static void Read(const uint8_t* data, uint64_t frame, float& left, float& right)
    {
        left = (static_cast<float>(data[2 * frame]) - SILENT_8BIT) * SCALE_8BIT;
        right = (static_cast<float>(data[2 * frame + 1]) - SILENT_8BIT) * SCALE_8BIT;
    }
};

struct SMono16Reader {
    static void Read(const uint8_t* data, uint64_t frame, float& left, float& right)
    {
        left = right = ReadSample16(data + 2 * frame);
    }
};

struct SStereo16Reader {
    static void Read(const uint8_t* data, uint64_t frame, float& left, float& right)
    {
        left = ReadSample16(data + 4 * frame);
        right = ReadSample16(data + 4 * frame + 2);
    }
};

int16_t ClipToSample16(float value)
{
    return static_cast<int16_t>(std::lrint(std::clamp(value, -32768.0f, 32767.0f)));
}

} // namespace

bool SAudioBufferFormat::IsValid() const noexcept
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSecond >= AUDIO_FREQUENCY_MIN && samplesPerSecond <= AUDIO_FREQUENCY_MAX;
}

CAudioBuffer::CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, std::shared_ptr<std::vector<uint8_t>> data,
                           const SAudioBufferFormat& format)
    : m_mixer(std::move(mixer))
    , m_data(std::move(data))
    , m_format(format)
    , m_size(static_cast<uint32_t>(m_data->size()))
    , m_frameCount(m_size / static_cast<uint32_t>(format.GetBlockAlignment()))
    , m_frequency(format.samplesPerSecond)
{
    UpdateStep();
}

CAudioBuffer::~CAudioBuffer()
{
    std::lock_guard guard(m_mixer->m_mutex);
    m_mixer->RemovePlaying(this);
}

bool CAudioBuffer::Lock(uint32_t offset, uint32_t bytes, void*& region, uint32_t& regionBytes)
{
    if (m_locked || offset >= m_size || bytes == 0) {
        return false;
    }
    regionBytes = std::min(bytes, m_size - offset);
    m_region.resize(regionBytes);
    {
        std::lock_guard guard(m_mixer->m_mutex);
        std::memcpy(m_region.data(), m_data->data() + offset, regionBytes);
    }
    m_regionOffset = offset;
    m_locked = true;
    region = m_region.data();
    return true;
}

bool CAudioBuffer::Unlock()
{
    if (!m_locked) {
        return false;
    }
    {
        std::lock_guard guard(m_mixer->m_mutex);
        std::memcpy(m_data->data() + m_regionOffset, m_region.data(), m_region.size());
    }
    m_locked = false;
    return true;
}

void CAudioBuffer::Play(bool looping)
{
    std::lock_guard guard(m_mixer->m_mutex);
    m_playing = true;
    m_looping = looping;
    m_mixer->AddPlaying(this);
}

void CAudioBuffer::Stop()
{
    std::lock_guard guard(m_mixer->m_mutex);
    m_playing = false;
    m_mixer->RemovePlaying(this);
}

bool CAudioBuffer::IsPlaying() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return m_playing;
}

bool CAudioBuffer::IsLooping() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return m_looping;
}

uint32_t CAudioBuffer::GetCurrentPosition() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return static_cast<uint32_t>(m_position >> FIXED_SHIFT) * static_cast<uint32_t>(m_format.GetBlockAlignment());
}

bool CAudioBuffer::SetCurrentPosition(uint32_t bytes)
{
    if (bytes >= m_size) {
        return false;
    }
    std::lock_guard guard(m_mixer->m_mutex);
    m_position = static_cast<uint64_t>(bytes / static_cast<uint32_t>(m_format.GetBlockAlignment())) << FIXED_SHIFT;
    return true;
}

bool CAudioBuffer::SetVolume(int hundredthsOfDecibel)
{
    if (hundredthsOfDecibel < AUDIO_VOLUME_SILENT || hundredthsOfDecibel > AUDIO_VOLUME_FULL) {
        return false;
    }
    std::lock_guard guard(m_mixer->m_mutex);
    m_volume = hundredthsOfDecibel;
    UpdateGains();
    return true;
}

int CAudioBuffer::GetVolume() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return m_volume;
}

bool CAudioBuffer::SetPan(int hundredthsOfDecibel)
{
    if (hundredthsOfDecibel < AUDIO_PAN_LEFT || hundredthsOfDecibel > AUDIO_PAN_RIGHT) {
        return false;
    }
    std::lock_guard guard(m_mixer->m_mutex);
    m_pan = hundredthsOfDecibel;
    UpdateGains();
    return true;
}

int CAudioBuffer::GetPan() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return m_pan;
}

bool CAudioBuffer::SetFrequency(uint32_t samplesPerSecond)
{
    if (samplesPerSecond < AUDIO_FREQUENCY_MIN || samplesPerSecond > AUDIO_FREQUENCY_MAX) {
        return false;
    }
    std::lock_guard guard(m_mixer->m_mutex);
    m_frequency = samplesPerSecond;
    UpdateStep();
    return true;
}

uint32_t CAudioBuffer::GetFrequency() const
{
    std::lock_guard guard(m_mixer->m_mutex);
    return m_frequency;
}

void CAudioBuffer::UpdateGains()
{
    const float volume = AttenuationGain(m_volume);
    m_leftGain = m_pan > 0 ? volume * AttenuationGain(-m_pan) : volume;
    m_rightGain = m_pan < 0 ? volume * AttenuationGain(m_pan) : volume;
}

void CAudioBuffer::UpdateStep()
{
    m_step = (static_cast<uint64_t>(m_frequency) << FIXED_SHIFT) / m_mixer->GetOutputFrequency();
}

void CAudioBuffer::MixInto(float* mix, uint32_t frames)
{
    switch (m_format.channels * 100 + m_format.bitsPerSample) {
    case 108:
        MixFrames<SMono8Reader>(mix, frames);
        break;
    case 208:
        MixFrames<SStereo8Reader>(mix, frames);
        break;
    case 116:
        MixFrames<SMono16Reader>(mix, frames);
        break;
    default:
        MixFrames<SStereo16Reader>(mix, frames);
        break;
    }
}

template <typename SampleReaderT>
void CAudioBuffer::MixFrames(float* mix, uint32_t frames)
{
    const uint8_t* data = m_data->data();
    const uint64_t end = static_cast<uint64_t>(m_frameCount) << FIXED_SHIFT;
    const float leftGain = m_leftGain;
    const float rightGain = m_rightGain;
    const uint64_t step = m_step;
    uint32_t done = 0;
    while (done < frames) {
        if (m_position >= end) {
            if (!m_looping) {
                break;
            }
            m_position %= end;
        }
        // The frames until the cursor passes the end of the data.
        const uint64_t untilEnd = (end - m_position + step - 1) / step;
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(untilEnd, frames - done));
        float* out = mix + 2 * static_cast<size_t>(done);
        uint64_t position = m_position;
        for (uint32_t i = 0; i < count; ++i) {
            float left = 0.0f;
            float right = 0.0f;
            SampleReaderT::Read(data, position >> FIXED_SHIFT, left, right);
            out[2 * i] += left * leftGain;
            out[2 * i + 1] += right * rightGain;
            position += step;
        }
        m_position = position;
        done += count;
    }
    if (m_position >= end && !m_looping) {
        m_playing = false;
        m_position = 0;
    }
}

std::shared_ptr<CAudioMixer> CAudioMixer::Create(uint32_t outputFrequency)
{
    return std::shared_ptr<CAudioMixer>(new CAudioMixer(std::max<uint32_t>(outputFrequency, 1)));
}

std::unique_ptr<CAudioBuffer> CAudioMixer::CreateBuffer(const SAudioBufferFormat& format, uint32_t bytes)
{
    if (!format.IsValid() || bytes == 0 || bytes > MAX_BUFFER_BYTES ||
        bytes % static_cast<uint32_t>(format.GetBlockAlignment()) != 0) {
        return nullptr;
    }
    auto data = std::make_shared<std::vector<uint8_t>>(bytes, uint8_t{0});
    return std::unique_ptr<CAudioBuffer>(new CAudioBuffer(shared_from_this(), std::move(data), format));
}

std::unique_ptr<CAudioBuffer> CAudioMixer::DuplicateBuffer(const CAudioBuffer& original)
{
    std::unique_ptr<CAudioBuffer> duplicate(new CAudioBuffer(shared_from_this(), original.m_data, original.m_format));
    std::lock_guard guard(m_mutex);
    duplicate->m_frequency = original.m_frequency;
    duplicate->m_volume = original.m_volume;
    duplicate->m_pan = original.m_pan;
    duplicate->UpdateStep();
    duplicate->UpdateGains();
    return duplicate;
}

void CAudioMixer::Mix(int16_t* output, uint32_t frames)
{
    std::lock_guard guard(m_mutex);
    m_mix.assign(2 * static_cast<size_t>(frames), 0.0f);
    for (CAudioBuffer* buffer : m_playing) {
        buffer->MixInto(m_mix.data(), frames);
    }
    std::erase_if(m_playing, [](const CAudioBuffer* buffer) { return !buffer->m_playing; });
    for (size_t i = 0; i < m_mix.size(); ++i) {
        output[i] = ClipToSample16(m_mix[i]);
    }
}

void CAudioMixer::AddPlaying(CAudioBuffer* buffer)
{
    if (std::find(m_playing.begin(), m_playing.end(), buffer) == m_playing.end()) {
        m_playing.push_back(buffer);
    }
}

void CAudioMixer::RemovePlaying(CAudioBuffer* buffer)
{
    std::erase(m_playing, buffer);
}

} // namespace Ostrel::Platform

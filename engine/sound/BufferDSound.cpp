/*
 * Plays one sample through a device buffer, either decoded whole at creation or streamed through a
 * ring of equal quarters. For a stream, UpdateStream copies the staging block over the quarter
 * just heard and decodes the next block; it has to run at least once per quarter, or old sound
 * repeats. The output frame at which each quarter begins is kept in m_quarterStarts, from which
 * GetPosition and the end test are worked out. SetPosition can fill the whole ring in advance, so
 * that Play at the same frame needs no seek.
 */
#include "engine/sound/BufferDSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/Log.h"
#include "engine/sound/SampleDSound.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sound/SoundManager.h"

namespace Ostrel::Sound::SoundDriver_DSound {

namespace {

// Keeps the logarithm of silence finite.
constexpr float MIN_AMPLITUDE = 0.00001f;

// An amplitude factor (0..1) as the device's attenuation in hundredths of a decibel, truncated
// toward zero. What is not a number counts as silence.
int ToHundredthsOfDecibel(float amplitude)
{
    const double attenuation = 2000.0 * std::log10(static_cast<double>(amplitude + MIN_AMPLITUDE));
    // Half amplitude gives about -602.04, which is cut to -602. The test is negated so that a
    // result that is not a number also takes this branch.
    if (!(attenuation > Platform::AUDIO_VOLUME_SILENT)) {
        return Platform::AUDIO_VOLUME_SILENT;
    }
    return std::min(static_cast<int>(attenuation), Platform::AUDIO_VOLUME_FULL);
}

} // namespace

// Valid only after SetSample; Create and CreateDuplicate set the sample before anything needs it,
// and IsStreamed tests for null before coming here.
CSample_DSound& CBuffer_DSound::GetOwnerSample() const
{
    return *static_cast<CSample_DSound*>(GetSample());
}

bool CBuffer_DSound::IsStreamed() const
{
    return GetSample() != nullptr && GetOwnerSample().IsStreamed();
}

int CBuffer_DSound::GetBytesPerFrame() const
{
    return GetOwnerSample().GetChain().GetBytesPerFrame();
}

uint8_t CBuffer_DSound::GetSilence() const
{
    return GetSilenceByte(GetOwnerSample().GetChain().GetFormat());
}

bool CBuffer_DSound::Create(CSample_DSound& sample)
{
    CSoundDriver_DSound& driver = sample.GetDSoundDriver();
    if (driver.GetDevice() == nullptr) {
        return false;
    }
    CSampleDecoder& chain = sample.GetChain();
    if (!chain.Prepare()) {
        return false;
    }
    CSampleRateConverter& converter = sample.GetConverter();
    converter.SetRates(chain.GetDecoder(0)->GetFrequency(), static_cast<unsigned>(driver.GetFrequency()));
    SetSample(&sample);
    std::vector<char>& block = GetDataBlock();
    uint32_t deviceBytes = 0;
    if (sample.IsStreamed()) {
        // The time-critical thread must never wait for the disk.
        chain.CopyFileToMemory();
        // One staging block is a quarter of the ring. It starts as silence because, when
        // SetPosition has prepared nothing, the first refill copies it out before anything has
        // been decoded into it.
        SetBlockSize(static_cast<unsigned>(chain.GetBytesPerFrame()) * QUARTER_FRAMES);
        block.assign(GetBlockSize(), static_cast<char>(GetSilence()));
        deviceBytes = GetBlockSize() * QUARTER_COUNT;
    } else {
        chain.DecodeAll(converter, block);
        chain.GetDecoder(0)->Close();
        SetBlockSize(static_cast<unsigned>(block.size()));
        deviceBytes = GetBlockSize();
    }
    if (!CreateDeviceBuffer(deviceBytes)) {
        // Swapping with an empty vector gives the memory back, which clear() would not promise.
        std::vector<char>().swap(block);
        return false;
    }
    SetCreated(true);
    if (sample.IsStreamed()) {
        ClearRing();
        return true;
    }
    void* region = nullptr;
    uint32_t regionBytes = 0;
    if (m_deviceBuffer->Lock(0, deviceBytes, region, regionBytes)) {
        std::memcpy(region, block.data(), regionBytes);
        m_deviceBuffer->Unlock();
    }
    std::vector<char>().swap(block);
    return true;
}

bool CBuffer_DSound::CreateDeviceBuffer(uint32_t bytes)
{
    const CSampleDecoder& chain = GetOwnerSample().GetChain();
    Platform::SAudioBufferFormat format;
    format.channels = IsStereoFormat(chain.GetFormat()) ? 2 : 1;
    format.bitsPerSample = Is16BitFormat(chain.GetFormat()) ? 16 : 8;
    format.samplesPerSecond = static_cast<uint32_t>(GetOwnerSample().GetFrequency());
    Platform::CAudioDevice& device = *GetOwnerSample().GetDSoundDriver().GetDevice();
    // A buffer mixed in software is asked for first, then one mixed in hardware; the platform's
    // output mixes everything in software, so the second try is the same request again.
    m_deviceBuffer = device.CreateBuffer(format, bytes);
    if (m_deviceBuffer == nullptr) {
        LogError("CreateSoundBufferSoftware - FAILED");
        m_deviceBuffer = device.CreateBuffer(format, bytes);
    }
    if (m_deviceBuffer == nullptr) {
        LogError("CreateSoundBufferHardware - FAILED");
        return false;
    }
    return true;
}

bool CBuffer_DSound::CreateDuplicate(CSample_DSound& sample, const CBuffer_DSound& original)
{
    SetSample(&sample);
    if (!original.IsCreated() || sample.GetDSoundDriver().GetDevice() == nullptr) {
        return false;
    }
    // The sound comes from the original's device buffer, so no data block is filled; a failed
    // duplication leaves this buffer marked as not created.
    m_deviceBuffer = sample.GetDSoundDriver().GetDevice()->DuplicateBuffer(*original.m_deviceBuffer);
    SetCreated(m_deviceBuffer != nullptr);
    return IsCreated();
}

void CBuffer_DSound::ClearRing()
{
    void* region = nullptr;
    uint32_t regionBytes = 0;
    if (m_deviceBuffer->Lock(0, m_deviceBuffer->GetSize(), region, regionBytes)) {
        std::memset(region, GetSilence(), regionBytes);
        m_deviceBuffer->Unlock();
    }
}

void CBuffer_DSound::ClearStaging()
{
    std::fill(GetDataBlock().begin(), GetDataBlock().end(), static_cast<char>(GetSilence()));
}

int CBuffer_DSound::DecodeIntoStaging()
{
    CSample_DSound& sample = GetOwnerSample();
    std::vector<char>& staging = GetDataBlock();
    int bytes = static_cast<int>(GetBlockSize());
    // The byte count goes in as the room in the staging block and comes back as what was
    // delivered, which sets where the silence begins.
    if (!sample.GetChain().ReadConverted(sample.GetConverter(), staging.data(), bytes, GetPlayParams().loop)) {
        bytes = 0;
    }
    // A short read leaves the old quarter behind it, which must not be heard again.
    std::fill(staging.begin() + bytes, staging.end(), static_cast<char>(GetSilence()));
    return bytes;
}

uint32_t CBuffer_DSound::CopyStagingToQuarter(int quarter)
{
    void* region = nullptr;
    uint32_t regionBytes = 0;
    if (!m_deviceBuffer->Lock(static_cast<uint32_t>(quarter) * GetBlockSize(), GetBlockSize(), region, regionBytes)) {
        return 0;
    }
    std::memcpy(region, GetDataBlock().data(), std::min<size_t>(regionBytes, GetDataBlock().size()));
    m_deviceBuffer->Unlock();
    return regionBytes;
}

bool CBuffer_DSound::Play(CSamplePlayParams params)
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    if (IsStopped() == 0) {
        Stop();
    }
    const bool streamed = IsStreamed();
    if (streamed) {
        // SetPosition has already filled the ring from this frame, so a new seek would throw that
        // work away. The mark is used up here, because the ring is overwritten once it plays.
        if (m_preparedPosition == params.startSample) {
            m_preparedPosition = -1;
        } else {
            // The ring was prepared for another frame, and that sound must not be heard.
            if (m_preparedPosition != -1) {
                ClearRing();
                ClearStaging();
                m_preparedPosition = -1;
            }
            // -1 marks a quarter without a known start, for which GetPosition answers 0.
            m_quarterStarts.fill(-1);
            CSample_DSound& sample = GetOwnerSample();
            sample.GetConverter().Seek(sample.GetChain(), static_cast<unsigned>(std::max(params.startSample, 0)));
        }
    }
    // SetVolume multiplies these three levels, so they have to be in place before it.
    SetDuckLevel(params.duckLevel);
    SetMusicLevel(params.musicLevel);
    SetFadeLevel(params.fadeLevel);
    SetVolume(params.volume);
    SetPan(params.pan);
    SetPitch(params.pitch);
    m_lastRefilledQuarter = -1;
    m_deviceBuffer->SetCurrentPosition(0);
    SetPlayParams(params);
    SetEndReached(false);
    // A new play replaces whatever a pause had saved.
    m_pausedCursor = -1;
    // A stream's ring must wrap whether or not the track loops; UpdateStream stops it at the end.
    m_deviceBuffer->Play(streamed || params.loop);
    return true;
}

void CBuffer_DSound::UpdateStream()
{
    if (!IsCreated() || IsStopped() != 0) {
        return;
    }
    const unsigned cursor = m_deviceBuffer->GetCurrentPosition();
    // With four quarters, playing quarter 0 makes quarter 3 the one to refill: (0 - 1) & 3 = 3.
    // The mask works only while QUARTER_COUNT is a power of two.
    const int playingQuarter = std::min(static_cast<int>(cursor / GetBlockSize()), QUARTER_COUNT - 1);
    // The quarter that has just been played.
    const int refillQuarter = (playingQuarter - 1) & (QUARTER_COUNT - 1);
    if (refillQuarter == m_lastRefilledQuarter) {
        return;
    }
    m_lastRefilledQuarter = refillQuarter;
    // Recorded before m_nextSample moves on, since the block copied here is the one staged
    // earlier, not the one decoded below.
    m_quarterStarts[refillQuarter] = static_cast<int>(m_nextSample);
    const uint32_t copied = CopyStagingToQuarter(refillQuarter);
    if (copied != GetBlockSize()) {
        LogError("DirectSound::Try get %d bytes but received %d", static_cast<int>(copied),
                 static_cast<int>(GetBlockSize()));
    }
    CSample_DSound& sample = GetOwnerSample();
    m_nextSample = sample.GetConverter().ToOutputPosition(sample.GetChain().GetPosition());
    const int decoded = DecodeIntoStaging();
    // At the end nothing more is decoded and the position stands still, so a quarter that begins
    // there holds only silence. Stopping once that quarter is the one playing lets the last real
    // sound be heard first. In a track of 100000 frames, this is the quarter marked 100000.
    if (decoded == 0 && m_quarterStarts[playingQuarter] == static_cast<int>(m_nextSample)) {
        SetEndReached(true);
        m_deviceBuffer->Stop();
    }
}

void CBuffer_DSound::SetPosition(int sample)
{
    if (!IsCreated() || !IsStreamed() || sample == m_preparedPosition) {
        return;
    }
    CSample_DSound& owner = GetOwnerSample();
    owner.GetConverter().Seek(owner.GetChain(), static_cast<unsigned>(std::max(sample, 0)));
    m_preparedPosition = sample;
    m_nextSample = static_cast<unsigned>(std::max(sample, 0));
    for (int quarter = 0; quarter < QUARTER_COUNT; ++quarter) {
        m_quarterStarts[quarter] = static_cast<int>(m_nextSample);
        const int decoded = DecodeIntoStaging();
        const uint32_t copied = CopyStagingToQuarter(quarter);
        if (copied != GetBlockSize()) {
            LogMessage("DirectSound:: Try get %d bytes but recieved %d", static_cast<int>(copied),
                       static_cast<int>(GetBlockSize()));
        }
        // Counts decoded frames only, not the silent padding: 4096 bytes at 4 bytes a frame move
        // it by 1024, and 0 bytes leave it where it is.
        m_nextSample += static_cast<unsigned>(decoded / GetBytesPerFrame());
    }
}

unsigned CBuffer_DSound::GetPosition()
{
    if (m_deviceBuffer == nullptr) {
        return 0;
    }
    const unsigned cursor = m_deviceBuffer->GetCurrentPosition();
    const unsigned bytesPerFrame = static_cast<unsigned>(GetBytesPerFrame());
    if (!IsStreamed()) {
        return cursor / bytesPerFrame;
    }
    const int quarter = std::min(static_cast<int>(cursor / GetBlockSize()), QUARTER_COUNT - 1);
    if (m_quarterStarts[quarter] == -1) {
        return 0;
    }
    // With blocks of 4096 bytes and 4 bytes a frame, cursor 5000 lies 904 bytes into quarter 1, or
    // 226 frames; if that quarter began at 10240, the position is 10466.
    const unsigned position = static_cast<unsigned>(m_quarterStarts[quarter]) + (cursor % GetBlockSize()) / bytesPerFrame;
    const unsigned length = GetOwnerSample().GetLength();
    // A looping track can count past its end, so the position is wrapped. Without looping, the
    // silence after the end would count on, so it is capped at the length.
    if (GetPlayParams().loop) {
        return length == 0 ? position : position % length;
    }
    return std::min(position, length);
}

bool CBuffer_DSound::Stop()
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    m_deviceBuffer->Stop();
    if (IsStreamed()) {
        // Old sound left in the ring or the staging block would be heard at the next play.
        ClearRing();
        ClearStaging();
    }
    // A stopped buffer has nothing to resume.
    m_pausedCursor = -1;
    return true;
}

int CBuffer_DSound::IsStopped()
{
    return m_deviceBuffer != nullptr && m_deviceBuffer->IsPlaying() ? 0 : 1;
}

bool CBuffer_DSound::Pause()
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    if (IsStopped() != 0) {
        m_pausedCursor = -1;
    } else {
        m_pausedCursor = static_cast<int>(m_deviceBuffer->GetCurrentPosition());
        // The device is stopped directly, not through Stop(), which would clear the ring and the
        // saved cursor. While paused, IsStopped answers 1, so UpdateStream leaves the ring alone.
        m_deviceBuffer->Stop();
    }
    return true;
}

bool CBuffer_DSound::Resume()
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    if (m_pausedCursor == -1) {
        return true;
    }
    if (m_deviceBuffer->SetCurrentPosition(static_cast<uint32_t>(m_pausedCursor))) {
        m_deviceBuffer->Play(IsStreamed() || GetPlayParams().loop);
    }
    // Resumed once: a later resume without a pause before it must not replay the buffer.
    m_pausedCursor = -1;
    return true;
}

bool CBuffer_DSound::SetVolume(float volume)
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    const float level = GetFadeLevel();
    float fade = level;
    // The curve sees only levels from 0 to 1; beyond them the end value is used.
    if (level < 0.0f) {
        fade = 0.0f;
    } else if (level > 1.0f) {
        fade = 1.0f;
    } else if (GetFadeCurve() != nullptr) {
        fade = GetFadeCurve()(level);
    }
    const CSoundManager* manager = GetDriver()->GetSoundManager();
    const float category = manager != nullptr ? manager->GetCategoryVolume(GetOwnerSample().GetCategory()) : 1.0f;
    const float amplitude = fade * category * std::clamp(GetDuckLevel(), 0.0f, 1.0f) *
                            std::clamp(GetMusicLevel(), 0.0f, 1.0f) * volume;
    return m_deviceBuffer->SetVolume(ToHundredthsOfDecibel(std::clamp(amplitude, 0.0f, 1.0f)));
}

bool CBuffer_DSound::SetPan(float pan)
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    const int attenuation = ToHundredthsOfDecibel(std::clamp(1.0f - std::fabs(pan), 0.0f, 1.0f));
    // A pan of 0.5 gives 602 and -0.5 gives -602, while 0 leaves both sides at full level.
    return m_deviceBuffer->SetPan(pan > 0.0f ? -attenuation : attenuation);
}

bool CBuffer_DSound::SetPitch(float factor)
{
    if (m_deviceBuffer == nullptr) {
        return false;
    }
    const int frequency = GetOwnerSample().GetFrequency();
    if (factor == 1.0f) {
        return m_deviceBuffer->SetFrequency(static_cast<uint32_t>(frequency));
    }
    // The added 0.5 rounds to the nearest: 22050 * 1.5 + 0.5 = 33075.5, cut to 33075.
    const double scaled = static_cast<double>(frequency) * factor + 0.5;
    // Checked before the cast, which is undefined for values out of range; one that is not a
    // number fails here too.
    if (!(scaled >= 0.0 && scaled <= static_cast<double>(Platform::AUDIO_FREQUENCY_MAX))) {
        return false;
    }
    return m_deviceBuffer->SetFrequency(static_cast<uint32_t>(scaled));
}

void CBuffer_DSound::Release()
{
    if (!IsCreated()) {
        return;
    }
    std::vector<char>().swap(GetDataBlock());
    m_deviceBuffer.reset();
    CSampleDecoder& chain = GetOwnerSample().GetChain();
    if (chain.GetDecoderCount() > 0) {
        chain.GetDecoder(0)->Close();
    }
    // With the flag cleared, a second Release returns at once.
    SetCreated(false);
}

} // namespace Ostrel::Sound::SoundDriver_DSound

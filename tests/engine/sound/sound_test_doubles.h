/*
 * Provides a driver, sample and buffer that log requests instead of producing sound. CreateSample
 * makes a sample tied to its driver; the sample writes its set-up calls as text into the driver's
 * calls, while buffers keep their own counters and volumes. SetBufferCount must come before
 * CreateBuffers, which marks the buffers created and puts them in the driver's live list. The
 * driver must outlive its samples, because they use it in their destructor.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sound/FadingSoundDriver.h"
#include "engine/sound/SampleImpl.h"
#include "engine/sound/SoundDriver.h"

// A driver that plays nothing but records what it is asked, and a real-driver buffer whose device
// part only records: for the tests of the sound manager and of the shared driver layer.
namespace OstrelSoundTest {

using Ostrel::Sound::CFadingBuffer;
using Ostrel::Sound::CSamplePlayParams;

// A buffer of the shared real-driver layer whose device calls only record.
class CRecordingBuffer : public CFadingBuffer {
public:
    // Keeps the parameters for the fading layer, which later passes the stored volume to
    // SetVolume.
    bool Play(CSamplePlayParams params) override
    {
        SetPlayParams(params);
        playing = true;
        return true;
    }
    bool Stop() override
    {
        playing = false;
        ++stops;
        return true;
    }
    int IsStopped() override { return playing ? 0 : 1; }
    unsigned GetPosition() override { return 0; }
    bool Resume() override
    {
        ++resumes;
        return true;
    }
    bool Pause() override
    {
        ++pauses;
        return true;
    }
    // Defined below CRecordingDriver because it needs that type complete to read lockDepth.
    bool SetVolume(float volume) override;
    bool SetPan(float /*pan*/) override { return true; }
    bool SetPitch(float /*factor*/) override { return true; }
    void UpdateStream() override {}
    void Release() override {}
    // Takes the place of device creation; UpdateFades skips a buffer without this flag.
    void MarkCreated() { SetCreated(true); }

    bool playing = false;
    int stops = 0;
    int pauses = 0;
    int resumes = 0;
    // SetVolume appends to both vectors, so entry i here belongs to entry i of volumeLocked.
    std::vector<float> volumes;
    // Whether the driver lock was held at each volume change.
    std::vector<bool> volumeLocked;
};

class CRecordingDriver : public Ostrel::Sound::CFadingSoundDriver {
public:
    using CFadingSoundDriver::CFadingSoundDriver;

    bool Init(Ostrel::Sound::CDriverParams* /*params*/, int frequency, int /*flags*/) override
    {
        SetFrequency(frequency);
        return true;
    }
    void Shutdown() override {}
    std::unique_ptr<Ostrel::Sound::CSampleImpl> CreateSample() override;
    // Counts nesting on top of the base lock, so SetVolume can tell that the lock is held by a
    // depth above 0.
    void Lock() override
    {
        ++lockDepth;
        CFadingSoundDriver::Lock();
    }
    void Unlock() override
    {
        --lockDepth;
        CFadingSoundDriver::Unlock();
    }

    // Every call of every sample, in order ("Open name", "AddDelay 0.5", ...).
    std::vector<std::string> calls;
    // Makes SetBufferCount return false; the call is still logged and the buffers are still made.
    bool failBufferCount = false;
    int lockDepth = 0;
};

class CRecordingSample : public Ostrel::Sound::CSampleImpl {
public:
    explicit CRecordingSample(CRecordingDriver* driver) : CSampleImpl(driver), m_driver(*driver) {}
    // The live list holds raw pointers, so the buffers have to leave it before m_buffers is
    // destroyed.
    ~CRecordingSample() override
    {
        for (CRecordingBuffer& buffer : m_buffers) {
            m_driver.RemoveLiveBuffer(&buffer);
        }
    }

    void Open(const char* fileName) override { m_driver.calls.push_back(std::string("Open ") + fileName); }
    void AddDelay(double seconds) override { m_driver.calls.push_back("AddDelay " + Text(seconds)); }
    void AddMinDuration(double seconds) override { m_driver.calls.push_back("AddMinDuration " + Text(seconds)); }
    void CreateBuffers() override
    {
        m_driver.calls.push_back("CreateBuffers");
        for (CRecordingBuffer& buffer : m_buffers) {
            buffer.MarkCreated();
            m_driver.AddLiveBuffer(&buffer);
        }
    }
    bool SetBufferCount(int count, int category) override
    {
        m_driver.calls.push_back("SetBufferCount " + std::to_string(count) + " " + std::to_string(category));
        SetCategory(category);
        // Replaces all buffers, which invalidates pointers from GetBuffer and any live list
        // entries for the old ones. A count of 0 or less gives one buffer.
        m_buffers = std::vector<CRecordingBuffer>(static_cast<size_t>(count < 1 ? 1 : count));
        for (CRecordingBuffer& buffer : m_buffers) {
            buffer.SetDriver(&m_driver);
            buffer.SetSample(this);
        }
        return !m_driver.failBufferCount;
    }
    // Plays buffer 0 and adds nothing to calls. It needs non-null parameters and an earlier
    // SetBufferCount, since front() has no meaning on an empty vector.
    bool Play(const CSamplePlayParams* params) override { return m_buffers.front().Play(*params); }
    unsigned GetLength() override { return 0; }
    int GetFrequency() override { return m_driver.GetFrequency(); }
    Ostrel::Sound::CBuffer* GetBuffer(int index) override { return &m_buffers[index]; }
    int GetBufferCount() override { return static_cast<int>(m_buffers.size()); }

    CRecordingBuffer& Buffer(int index) { return m_buffers[index]; }

private:
    static std::string Text(double value)
    {
        // std::to_string writes six decimals: 0.5 becomes "0.500000" and is cut to "0.5", while 2
        // becomes "2.000000", then "2.", then "2". The point stops the cut, so 10 keeps its own
        // zero.
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    }

    CRecordingDriver& m_driver;
    std::vector<CRecordingBuffer> m_buffers;
};

inline bool CRecordingBuffer::SetVolume(float volume)
{
    volumes.push_back(volume);
    // The cast requires that the buffer's driver, when set, is a CRecordingDriver.
    volumeLocked.push_back(GetDriver() != nullptr && static_cast<CRecordingDriver*>(GetDriver())->lockDepth > 0);
    return true;
}

inline std::unique_ptr<Ostrel::Sound::CSampleImpl> CRecordingDriver::CreateSample()
{
    calls.push_back("CreateSample");
    return std::make_unique<CRecordingSample>(this);
}

} // namespace OstrelSoundTest

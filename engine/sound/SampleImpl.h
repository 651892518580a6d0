#pragma once

#include "engine/sound/SamplePlayParams.h"
#include "engine/sound/SoundBuffer.h"

// The driver's side of one sample: its decoder chain and its buffers.
namespace Ostrel::Sound {

class CSample;
class CSoundDriver;

// Volume categories of samples.
enum ESoundCategory : int {
    SOUND_CATEGORY_EFFECTS = 0,
    SOUND_CATEGORY_MUSIC = 1,
    SOUND_CATEGORY_COUNT = 2,
};

class CSampleImpl {
public:
    explicit CSampleImpl(CSoundDriver* driver) noexcept : m_driver(driver) {}
    CSampleImpl(const CSampleImpl&) = delete;
    CSampleImpl& operator=(const CSampleImpl&) = delete;
    virtual ~CSampleImpl() = default;

    // Appends the file's decoder to the decoder chain.
    virtual void Open(const char* fileName) = 0;
    // Appends silence of that length.
    virtual void AddDelay(double seconds) = 0;
    // Appends silence that pads the whole chain to at least that length.
    virtual void AddMinDuration(double seconds) = 0;
    // Creates the device buffers.
    virtual void CreateBuffers() = 0;
    // Stores the category and makes the buffers: a count of 0 is one streamed buffer, a count n
    // of 1 or more is n buffers that each play the whole decoded sample.
    virtual bool SetBufferCount(int count, int category) = 0;
    // Plays on one of the buffers.
    virtual bool Play(const CSamplePlayParams* params) = 0;
    // Length in output frames.
    virtual unsigned GetLength() = 0;
    // The frequency the buffers play at.
    virtual int GetFrequency() = 0;
    // No range check: callers stay below the count.
    virtual CBuffer* GetBuffer(int index) = 0;
    virtual int GetBufferCount() = 0;

    int GetCategory() const noexcept { return m_category; }
    bool IsLoaded() const noexcept { return m_loaded; }
    void SetLoaded(bool loaded) noexcept { m_loaded = loaded; }
    CSample* GetOwner() const noexcept { return m_owner; }
    void SetOwner(CSample* owner) noexcept { m_owner = owner; }
    CSoundDriver* GetDriver() const noexcept { return m_driver; }

protected:
    void SetCategory(int category) noexcept { m_category = category; }

private:
    int m_category = SOUND_CATEGORY_MUSIC;
    bool m_loaded = false;
    CSample* m_owner = nullptr;
    CSoundDriver* m_driver;
};

} // namespace Ostrel::Sound

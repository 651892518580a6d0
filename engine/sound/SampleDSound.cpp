/*
 * Runs a sample's device buffers for DirectSound and passes file and silence requests on to its
 * decoder chain. SetBufferCount must come before CreateBuffers, which creates the buffers it laid
 * out and enters them in the driver's live list. Play then picks one of them for each request, and
 * the destructor takes them out of the list again.
 */
#include "engine/sound/SampleDSound.h"

#include <algorithm>

#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundDriverDSound.h"

namespace Ostrel::Sound::SoundDriver_DSound {

CSample_DSound::CSample_DSound(CSoundDriver_DSound* driver) : CSampleImpl(driver), m_driver(*driver) {}

CSample_DSound::~CSample_DSound()
{
    CLockScope scope(m_driver);
    // Goes backwards so that the duplicates are released before the first buffer, from which they
    // were made. Each one leaves the live list before its release, so the list does not keep a
    // pointer to a released buffer.
    for (auto buffer = m_buffers.rbegin(); buffer != m_buffers.rend(); ++buffer) {
        if (buffer->IsCreated()) {
            m_driver.RemoveLiveBuffer(&*buffer);
            buffer->Release();
        }
    }
    m_buffers.clear();
}

void CSample_DSound::Open(const char* fileName)
{
    CSampleManager::CreateSampleDecoder(m_chain, fileName);
}

void CSample_DSound::AddDelay(double seconds)
{
    m_chain.AddDelay(seconds);
}

void CSample_DSound::AddMinDuration(double seconds)
{
    m_chain.AddMinDuration(seconds);
}

bool CSample_DSound::SetBufferCount(int count, int category)
{
    SetCategory(category);
    m_requestedCount = count;
    // A count of 0 still gets one buffer, the streamed ring, while m_requestedCount stays 0 and
    // marks the sample as a stream. The live list will hold pointers to these elements, so the
    // vector must not be resized once CreateBuffers has run.
    m_buffers.resize(static_cast<size_t>(std::max(count, 1)));
    for (CBuffer_DSound& buffer : m_buffers) {
        buffer.SetDriver(&m_driver);
    }
    return true;
}

void CSample_DSound::CreateBuffers()
{
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        CBuffer_DSound& buffer = m_buffers[i];
        const bool created = i == 0 ? buffer.Create(*this) : buffer.CreateDuplicate(*this, m_buffers.front());
        if (created) {
            m_driver.AddLiveBuffer(&buffer);
        }
    }
}

bool CSample_DSound::Play(const CSamplePlayParams* params)
{
    if (m_buffers.empty()) {
        return true;
    }
    CBuffer_DSound* chosen = nullptr;
    for (CBuffer_DSound& buffer : m_buffers) {
        if (buffer.IsStopped() != 0) {
            chosen = &buffer;
            break;
        }
    }
    if (chosen == nullptr) {
        unsigned furthest = 0;
        for (CBuffer_DSound& buffer : m_buffers) {
            const unsigned position = buffer.GetPosition();
            // The first buffer is taken whatever its position, so one is chosen even when all
            // stand at 0. With positions 100, 900 and 400 the second is restarted; on a tie the
            // earlier buffer wins.
            if (chosen == nullptr || position > furthest) {
                chosen = &buffer;
                furthest = position;
            }
        }
    }
    chosen->Play(*params);
    return true;
}

unsigned CSample_DSound::GetLength()
{
    const unsigned total = m_chain.GetTotalLength();
    return total == 0 ? 0 : m_converter.ToOutputFrames(total);
}

int CSample_DSound::GetFrequency()
{
    return m_driver.GetFrequency();
}

} // namespace Ostrel::Sound::SoundDriver_DSound

/*
 * Gives the silent driver its few calls with a body: playing only stores the record, and starting
 * up or making a sample needs no device.
 */
#include "engine/sound/SoundDriverNoSound.h"

#include <algorithm>

namespace Ostrel::Sound::SoundDriver_NoSound {

bool CBuffer_NoSound::Play(CSamplePlayParams params)
{
    SetPlayParams(params);
    return true;
}

bool CSample_NoSound::SetBufferCount(int count, int /*category*/)
{
    // A count of 0 or less still gives one buffer.
    m_buffers.assign(static_cast<size_t>(std::max(count, 1)), CBuffer_NoSound());
    return true;
}

bool CSoundDriver_NoSound::Init(CDriverParams* /*params*/, int /*frequency*/, int /*flags*/)
{
    return true;
}

std::unique_ptr<CSampleImpl> CSoundDriver_NoSound::CreateSample()
{
    return std::make_unique<CSample_NoSound>(this);
}

} // namespace Ostrel::Sound::SoundDriver_NoSound

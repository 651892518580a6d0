#pragma once

#include "engine/sound/SoundManager.h"

// Private helpers of the sample bank.
namespace Ostrel::Sound {

// Holds the sound driver's lock for a scope, so that an exception cannot leave it taken.
class CSoundDriverLockScope {
public:
    CSoundDriverLockScope() { LockSoundDriver(); }
    ~CSoundDriverLockScope() { UnlockSoundDriver(); }
    CSoundDriverLockScope(const CSoundDriverLockScope&) = delete;
    CSoundDriverLockScope& operator=(const CSoundDriverLockScope&) = delete;
};

// Ids and names in messages: a null text prints as empty.
inline const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace Ostrel::Sound

/*
 * Plays, stops and adjusts the effects of one bank part by id, and lets go of the part's samples
 * at the end. Each effect call finds the entry with GetEffect, which throws for an unknown id, and
 * then asks GetPlayableSample whether there is a loaded sample to work on. The play calls combine
 * the entry's own volume and pan with the caller's and meet in Play, which starts the sample under
 * the sound driver's lock.
 */
#include "engine/sound/SampleBankPart.h"

#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleBank_local.h"
#include "engine/sound/SoundManager.h"

namespace Ostrel::Sound {

CSampleBankPart::CSampleBankPart(CSampleBank::CSampleBankPartDesc& description)
    : m_description(description)
    , m_localManager(new CSampleLocalManager(&CSoundManager::GetInstance()))
{
}

CSampleBankPart::~CSampleBankPart()
{
    if (m_loaded) {
        CSoundDriverLockScope scope;
        // The music is handed over before the channels are cleared and before the local manager,
        // which holds the samples, is released.
        m_description.KeepPlayingMusic();
        for (const ref_ptr<CSampleBase>& sample : m_localManager->GetObjects()) {
            // Channels name their track by sample name. A channel that wants one of this part's
            // samples is emptied, so that it no longer asks for a track whose part is gone;
            // channels with other tracks keep them. The binding is by reference, so the assignment
            // changes the bank's own table.
            for (auto& [channel, track] : m_description.GetBank().GetMusicChannels()) {
                if (!track.IsEmpty() && track.View() == sample->GetName().View()) {
                    track = CString();
                }
            }
        }
    }
    m_savedMusic.reset();
    m_localManager.reset();
}

// A null id is looked up as an empty one, so it throws too unless an entry has an empty id.
CSampleBank::CSampleBankFX& CSampleBankPart::GetEffect(const char* id)
{
    CSampleBank::CSampleBankFX* effect = m_description.FindEntry(id);
    if (effect == nullptr) {
        ThrowException("Can't find FX by id = '%s'", TextOrEmpty(id));
    }
    return *effect;
}

CSample* CSampleBankPart::GetPlayableSample(const CSampleBank::CSampleBankFX& effect)
{
    if (effect.sample == nullptr || !effect.sample->GetImpl()->IsLoaded()) {
        return nullptr;
    }
    return effect.sample.get();
}

bool CSampleBankPart::Play(const CSampleBank::CSampleBankFX& effect, const CSamplePlayParams& params)
{
    CSample* sample = GetPlayableSample(effect);
    if (sample == nullptr) {
        return false;
    }
    CSoundDriverLockScope scope;
    return sample->GetImpl()->Play(&params);
}

bool CSampleBankPart::PlayFX(const char* id)
{
    return PlayFXWithParams(id, CSamplePlayParams());
}

bool CSampleBankPart::PlayFXWithParams(const char* id, CSamplePlayParams params)
{
    const CSampleBank::CSampleBankFX& effect = GetEffect(id);
    if (GetPlayableSample(effect) == nullptr) {
        return false;
    }
    // The record is a copy, so the caller's stays unchanged. An entry volume of 0.8 with a record
    // volume of 1.5 plays at 0.8, and pans of 0.7 and 0.6 add up to 1.3 and play at 1.0.
    params.volume = effect.volume.Get() * std::clamp(params.volume, 0.0f, 1.0f);
    params.pan = std::clamp(effect.pan.Get() + params.pan, -1.0f, 1.0f);
    return Play(effect, params);
}

bool CSampleBankPart::PlayFXLooped(const char* id)
{
    const CSampleBank::CSampleBankFX& effect = GetEffect(id);
    if (GetPlayableSample(effect) == nullptr) {
        return false;
    }
    CSamplePlayParams params;
    params.loop = true;
    params.volume = effect.volume.Get();
    return Play(effect, params);
}

bool CSampleBankPart::StopFX(const char* id)
{
    CSample* sample = GetPlayableSample(GetEffect(id));
    if (sample == nullptr) {
        return false;
    }
    // The answer tells that there was a sample to stop, not that it was playing.
    sample->Stop();
    return true;
}

bool CSampleBankPart::IsFXPlaying(const char* id)
{
    CSample* sample = GetPlayableSample(GetEffect(id));
    return sample != nullptr && sample->IsPlaying();
}

bool CSampleBankPart::SetFXVolumePan(const char* id, float volume, float pan)
{
    const CSampleBank::CSampleBankFX& effect = GetEffect(id);
    CSample* sample = GetPlayableSample(effect);
    // The count is checked before GetBuffer(0), which needs at least one buffer to exist.
    if (sample == nullptr || sample->GetImpl()->GetBufferCount() == 0) {
        return false;
    }
    CBuffer& buffer = *sample->GetImpl()->GetBuffer(0);
    {
        CLockScope scope(buffer);
        // Worked out from the entry's volume and not from the buffer's present one, so repeated
        // calls do not pile up: with an entry volume of 0.5, asking for 0.5 gives 0.25 each time.
        buffer.SetVolume(effect.volume.Get() * std::clamp(volume, 0.0f, 1.0f));
    }
    {
        CLockScope scope(buffer);
        buffer.SetPan(std::clamp(effect.pan.Get() + pan, -1.0f, 1.0f));
    }
    return true;
}

} // namespace Ostrel::Sound

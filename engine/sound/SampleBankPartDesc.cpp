#include <string_view>

#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBank_local.h"
#include "engine/sound/SampleManager.h"

// Finding the entries of a part and loading their samples.
namespace Ostrel::Sound {

namespace {

template <typename EntryT>
EntryT* FindById(std::vector<EntryT>& entries, const char* id)
{
    const std::string_view wanted(TextOrEmpty(id));
    for (EntryT& entry : entries) {
        if (entry.id.View() == wanted) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

CSampleBank::CSampleBankFX* CSampleBank::CSampleBankPartDesc::FindEntry(const char* id)
{
    return FindById(m_effects, id);
}

CSampleBank::CSampleBankMusic* CSampleBank::CSampleBankPartDesc::FindMusic(const char* id)
{
    return FindById(m_music, id);
}

const char* CSampleBank::CSampleBankPartDesc::FindMusicId(const CSample* sample) const
{
    for (const CSampleBankMusic& track : m_music) {
        if (sample != nullptr && track.sample == sample) {
            return track.id.c_str();
        }
    }
    return nullptr;
}

void CSampleBank::CSampleBankPartDesc::LoadSamples(CSampleLocalManager* manager, bool delayed)
{
    // Effects are decoded whole here, which takes a while: the service thread is not held up
    // meanwhile, only the entries' samples change under the driver lock.
    for (CSampleBankFX& effect : m_effects) {
        ref_ptr<CSample> sample;
        if (!effect.resolvedFile.IsEmpty()) {
            sample = manager->LoadSample(effect.resolvedFile.c_str(), effect.channels, SOUND_CATEGORY_EFFECTS,
                                         effect.delay.Get(), effect.postDelay.Get(), effect.musicFadeDuration, delayed);
        }
        CSoundDriverLockScope scope;
        effect.sample = sample;
    }
    // Tracks are what the music tick works on: they are loaded under the driver lock.
    CSoundDriverLockScope scope;
    ref_ptr<CSampleManager> registry = manager->GetOwner()->GetSampleManager();
    for (CSampleBankMusic& track : m_music) {
        if (track.sample != nullptr) {
            manager->AddObject(track.sample.get());
            if (registry != nullptr) {
                CLockScope registryScope(registry->GetLock());
                registry->Register(track.sample.get());
            }
            continue;
        }
        if (track.resolvedFile.IsEmpty()) {
            continue;
        }
        const bool registered = registry != nullptr && registry->Find(track.resolvedFile.c_str()) != nullptr;
        track.sample = manager->LoadSample(track.resolvedFile.c_str(), 0, SOUND_CATEGORY_MUSIC, track.delay.Get(),
                                           track.postDelay.Get(), 0.0, delayed);
        if (track.sample == nullptr) {
            continue;
        }
        CSampleImpl& impl = *track.sample->GetImpl();
        // A new track starts silent, so that its first ticks as the wanted track fade it in.
        if (!registered && impl.GetBufferCount() > 0) {
            impl.GetBuffer(0)->SetMusicLevel(0.0f);
        }
        if (track.preload) {
            track.sample->PrepareStreams();
        }
    }
}

void CSampleBank::CSampleBankPartDesc::StopAllFX()
{
    CSoundDriverLockScope scope;
    for (CSampleBankFX& effect : m_effects) {
        if (effect.sample != nullptr) {
            effect.sample->Stop();
        }
    }
}

} // namespace Ostrel::Sound

// The level's object sounds with the music ducking under them, its positional sounds, and the
// music's rotation with a pause between tracks.

#include <algorithm>
#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/sound/SampleBankPart.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"

namespace {

KXData::ESoundID SoundOf(int32_t soundId) noexcept
{
    return static_cast<KXData::ESoundID>(soundId);
}

} // namespace

// --- Checking a sound -------------------------------------------------------------------------------------

bool CKXLevel::CanPlaySound(int32_t soundId)
{
    if (m_data == nullptr || soundId <= KXData::NONE || soundId >= KXData::SOUND_ID_COUNT) {
        return false;
    }
    const Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> part = m_data->GetSampleBank();
    const char* name = KXData::GetSoundIdName(SoundOf(soundId));
    const bool found = part != nullptr && part->GetRefCount() > 0 && part->GetDescription().FindEntry(name) != nullptr;
    if (!found && std::find(m_silentSounds.begin(), m_silentSounds.end(), soundId) == m_silentSounds.end()) {
        m_silentSounds.push_back(soundId);
        Ostrel::LogError("WARNING: the sound '%s' has no entry in \"xml/sounds.xml\" for this screen: it stays silent",
                         name);
    }
    return found;
}

Ostrel::Geometry::CPoint CKXLevel::GetSoundListener() const
{
    return {static_cast<int32_t>(std::floor(m_cameraX + 0.5f)) + GetScreenWidth() / 2,
            static_cast<int32_t>(std::floor(m_cameraY + 0.5f)) +
                (GetScreenHeight() - kTopBarHeight - kBottomPanelHeight) / 2};
}

// --- Object sounds ----------------------------------------------------------------------------------------

bool CKXLevel::HasObjectSound(int32_t soundId, const Ostrel::CReferenced* owner) const
{
    return std::any_of(m_objectSounds.begin(), m_objectSounds.end(), [&](const SObjectSoundEntry& entry) {
        return entry.soundId == soundId && owner != nullptr && entry.owner.get() == owner;
    });
}

void CKXLevel::PlayObjectSound(int32_t soundId, Ostrel::CReferenced* owner)
{
    if (HasObjectSound(soundId, owner)) {
        return;
    }
    m_musicFadeUp = false;
    m_musicFading = true;
    m_musicFadeDuration = kMusicFadeDownSeconds;
    const bool heard = std::any_of(m_objectSounds.begin(), m_objectSounds.end(),
                                   [&](const SObjectSoundEntry& entry) { return entry.soundId == soundId; });
    if (!heard && CanPlaySound(soundId)) {
        m_data->PlaySound(SoundOf(soundId));
    }
    m_objectSounds.push_back({soundId, 0.0f, Ostrel::weak_ref_ptr<Ostrel::CReferenced>(owner)});
}

void CKXLevel::StopObjectSound(int32_t soundId, const Ostrel::CReferenced* owner)
{
    std::erase_if(m_objectSounds, [&](const SObjectSoundEntry& entry) {
        return entry.soundId == soundId && owner != nullptr && entry.owner.get() == owner;
    });
    const bool heard = std::any_of(m_objectSounds.begin(), m_objectSounds.end(),
                                   [&](const SObjectSoundEntry& entry) { return entry.soundId == soundId; });
    if (!heard && CanPlaySound(soundId)) {
        m_data->StopSound(SoundOf(soundId));
    }
}

void CKXLevel::UpdateObjectSounds(float dt)
{
    // An entry outlives its sound by at least a quarter second, also a sound never heard.
    for (auto entry = m_objectSounds.begin(); entry != m_objectSounds.end();) {
        const bool playing = CanPlaySound(entry->soundId) && m_data->IsSoundPlaying(SoundOf(entry->soundId));
        if (!playing && entry->age >= kObjectSoundMinAge) {
            entry = m_objectSounds.erase(entry);
        } else {
            entry->age += dt;
            ++entry;
        }
    }
    if (m_objectSounds.empty()) {
        m_musicFadeUp = true;
        m_musicFading = true;
        m_musicFadeDuration = kMusicFadeUpSeconds;
    }
    UpdateMusic(dt);
}

void CKXLevel::UpdateMusic(float dt)
{
    if (m_musicFading) {
        const float step = dt / m_musicFadeDuration;
        if (m_musicFadeUp) {
            m_musicFade += step;
            if (m_musicFade > 1.0f) {
                m_musicFade = 1.0f;
                m_musicFading = false;
            }
        } else {
            m_musicFade -= step;
            if (m_musicFade < 0.0f) {
                m_musicFade = 0.0f;
                m_musicFading = false;
            }
        }
    }
    m_musicLevel = m_musicLow + (m_musicHigh - m_musicLow) * m_musicFade;
    m_duckedMusicVolume = m_musicLevel * m_musicVolume;
    const Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> part = m_data != nullptr ? m_data->GetSampleBank() : nullptr;
    if (part == nullptr || part->GetRefCount() <= 0) {
        m_musicPause = kMusicPauseSeconds;
        return;
    }
    if (m_musicVolume > 0.0f) {
        if (part->IsMusicAtEnd() && m_duckedMusicVolume > 0.0f) {
            m_musicPause -= dt;
            if (m_musicPause < 0.0f) {
                PlayCurrentMusicTrack();
                ++m_musicTrack;
            }
        } else {
            m_musicPause = kMusicPauseSeconds;
        }
    } else {
        part->PlayMusic(nullptr, 0, -1.0);
    }
    part->SetMusicVolume(m_duckedMusicVolume);
}

// --- Positional sounds ------------------------------------------------------------------------------------

int32_t CKXLevel::PlayLoopedSound(int32_t soundId, CGameObjectTarget position, int32_t key, bool looped)
{
    const Ostrel::Geometry::CPoint point = position.GetPoint();
    if (key != 0 && std::any_of(m_loopedSounds.begin(), m_loopedSounds.end(), [&](const SLoopedSound& entry) {
            return entry.soundId == soundId && entry.key == key && entry.looped == looped;
        })) {
        return key;
    }
    if (key == 0) {
        key = ++m_nextLoopedKey;
    }
    m_loopedSounds.push_back({soundId, point.x, point.y, key, looped});
    if (looped || !CanPlaySound(soundId)) {
        return key;
    }
    const Ostrel::Geometry::CPoint listener = GetSoundListener();
    const float dx = static_cast<float>(point.x - listener.x);
    const float dy = static_cast<float>(point.y - listener.y);
    const auto reach = static_cast<float>(GetScreenHeight() - kTopBarHeight - kBottomPanelHeight);
    Ostrel::Sound::CSamplePlayParams params;
    params.volume = 1.0f - std::sqrt(dx * dx + dy * dy) / reach;
    params.pan = dx / reach;
    m_data->PlaySoundWithParams(SoundOf(soundId), params);
    return key;
}

void CKXLevel::StopLoopedSounds(int32_t key)
{
    for (const SLoopedSound& entry : m_loopedSounds) {
        if (entry.key == key && CanPlaySound(entry.soundId)) {
            m_data->StopSound(SoundOf(entry.soundId));
        }
    }
    std::erase_if(m_loopedSounds, [key](const SLoopedSound& entry) { return entry.key == key; });
}

void CKXLevel::UpdateLoopedSounds()
{
    const Ostrel::Geometry::CPoint listener = GetSoundListener();
    for (auto entry = m_loopedSounds.begin(); entry != m_loopedSounds.end();) {
        const bool playable = CanPlaySound(entry->soundId);
        if (!entry->looped && !(playable && m_data->IsSoundPlaying(SoundOf(entry->soundId)))) {
            entry = m_loopedSounds.erase(entry);
            continue;
        }
        if (playable) {
            const float dx = static_cast<float>(entry->x - listener.x);
            const float dy = static_cast<float>(entry->y - listener.y);
            m_data->SetSoundVolumePan(SoundOf(entry->soundId), 1.0f - std::sqrt(dx * dx + dy * dy) * kLoopedSoundFalloff,
                                      dx * kLoopedSoundFalloff);
        }
        ++entry;
    }
}

void CKXLevel::UpdateAmbientSounds()
{
    m_ambientSounds->Update();
}

// --- Unload -----------------------------------------------------------------------------------------------

void CKXLevel::ReleaseSounds()
{
    m_objectSounds.clear();
    m_loopedSounds.clear();
    m_ambientSounds->Clear();
}

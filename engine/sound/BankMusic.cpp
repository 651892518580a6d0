/*
 * Moves each music track's level toward full or silence once per tick, depending on whether its
 * file name stands in the bank's channel map. Tick takes the lowest duck level of the parts and
 * hands it to each part's UpdateMusic, which steps the tracks through UpdateMusicEntry. A track
 * that starts from silence is put in the local manager and the global registry by AddPlaying, and
 * one that has faded out is taken from both by RemovePlaying. Changing a name in the channel map
 * is therefore enough to swap tracks.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"

// The bank's music, run by the driver's service thread with the driver lock held: which track each
// channel wants, the fades between tracks and the ducking of all music under effects.
namespace Ostrel::Sound {

namespace {

constexpr float PERCENT = 0.01f;
// Music levels change only in steps above this; a fade-out that ends this close to 0 may leave the
// level there, and such a track is silent.
constexpr float SILENT_MUSIC_LEVEL = 0.001f;

bool IsBufferPlaying(CBuffer& buffer)
{
    return buffer.IsStopped() == 0;
}

// The output frame a track starts at: its start position, inside the track.
int32_t GetStartSample(double startSeconds, int frequency, unsigned length, bool loop)
{
    // At 44100 Hz, 2.5 seconds is frame 110250; in a track of 100000 frames that becomes 10250
    // when looping and 99999 when not. The negated test below sends a position that is not a
    // number to 0.
    const double frames = std::trunc(startSeconds * frequency);
    if (!(frames > 0.0)) {
        return 0;
    }
    uint64_t start = static_cast<uint64_t>(std::min<double>(frames, std::numeric_limits<int32_t>::max()));
    if (length == 0) {
        start = 0;
    } else if (loop) {
        start %= length;
    } else {
        start = std::min<uint64_t>(start, length - 1);
    }
    return static_cast<int32_t>(std::min<uint64_t>(start, std::numeric_limits<int32_t>::max()));
}

} // namespace

void CSampleBank::DriverTickCallback(void* context, float seconds)
{
    static_cast<CSampleBank*>(context)->Tick(seconds);
}

float CSampleBank::Tick(float seconds)
{
    float duck = 1.0f;
    for (const ref_ptr<CSampleBankPartDesc>& part : m_parts) {
        duck = std::min(duck, part->GetMusicDuckLevel());
    }
    // A second pass, because an effect in one part lowers the music of every part and the minimum
    // must be known first.
    for (const ref_ptr<CSampleBankPartDesc>& part : m_parts) {
        part->UpdateMusic(duck, seconds);
    }
    return duck;
}

bool CSampleBank::FindChannel(const char* fileName, int* channel) const
{
    const std::string_view wanted = fileName != nullptr ? fileName : "";
    for (const auto& [number, track] : m_musicChannels) {
        // An empty name marks a silenced channel and must match no track, so an empty or null
        // request finds nothing.
        if (!wanted.empty() && track.View() == wanted) {
            if (channel != nullptr) {
                *channel = number;
            }
            return true;
        }
    }
    if (channel != nullptr) {
        *channel = -1;
    }
    return false;
}

void CSampleBank::AddPlaying(CSample* sample)
{
    // Compared by file name, not by pointer, so a second sample of the same file is neither added
    // nor registered.
    for (const ref_ptr<CSampleBase>& playing : m_localManager->GetObjects()) {
        if (playing->GetName().View() == sample->GetName().View()) {
            return;
        }
    }
    m_localManager->AddObject(sample);
    if (ref_ptr<CSampleManager> registry = CSoundManager::GetInstance().GetSampleManager()) {
        CLockScope scope(registry->GetLock());
        registry->Register(sample);
    }
}

void CSampleBank::RemovePlaying(CSample* sample)
{
    // Gathered before removal, so that the manager's list is not changed while it is walked; the
    // references keep the samples alive meanwhile.
    std::vector<ref_ptr<CSampleBase>> sameFile;
    for (const ref_ptr<CSampleBase>& playing : m_localManager->GetUses()) {
        if (playing->GetName().View() == sample->GetName().View()) {
            sameFile.push_back(playing);
        }
    }
    ref_ptr<CSampleManager> registry = CSoundManager::GetInstance().GetSampleManager();
    for (const ref_ptr<CSampleBase>& playing : sameFile) {
        m_localManager->RemoveObject(playing.get());
        if (registry != nullptr) {
            registry->Release(playing.get());
        }
    }
}

bool CSampleBank::CSampleBankPartDesc::IsWanted(const CSample& sample) const
{
    return m_bank.FindChannel(sample.GetName().c_str(), nullptr);
}

float CSampleBank::CSampleBankPartDesc::GetMusicDuckLevel() const
{
    float level = 1.0f;
    for (const CSampleBankFX& effect : m_effects) {
        if (effect.musicFadeDepth == 0.0f || effect.sample == nullptr) {
            continue;
        }
        CSampleImpl& impl = *effect.sample->GetImpl();
        const int frequency = impl.GetFrequency();
        const unsigned length = impl.GetLength();
        if (frequency == 0 || length == 0) {
            continue;
        }
        float span = static_cast<float>(length) / static_cast<float>(frequency);
        if (effect.musicFadeDuration > 0.0f) {
            span = effect.musicFadeDuration;
        }
        if (!(span > 0.0f)) {
            continue;
        }
        for (int i = 0; i < impl.GetBufferCount(); ++i) {
            CBuffer& buffer = *impl.GetBuffer(i);
            if (!IsBufferPlaying(buffer)) {
                continue;
            }
            const float time = static_cast<float>(buffer.GetPosition()) / static_cast<float>(frequency);
            if (!(time < span)) {
                continue;
            }
            // Says how far the music has come back up, from 0 for the full duck to 1 for none.
            // With a depth of 50 and a fade-out of 1 second, 0.5 seconds in gives 0.5 here and a
            // level of 1 - 0.5 * 50 * 0.01 = 0.75.
            float raised = 0.0f;
            const float fadeOut = effect.musicFadeOutDuration;
            if (fadeOut > 0.0f && time <= fadeOut) {
                raised = 1.0f - time / fadeOut;
            }
            const float fadeIn = effect.musicFadeInDuration;
            if (fadeIn > 0.0f && time >= span - fadeIn) {
                // Where the two ramps overlap in a short span, the larger wins. With a span of 4
                // seconds and a fade-in of 2, second 3 gives (3 - 2) / 2 = 0.5.
                raised = std::max(raised, (time - (span - fadeIn)) / fadeIn);
            }
            level = std::min(level, 1.0f - (1.0f - raised) * effect.musicFadeDepth * PERCENT);
        }
    }
    return level;
}

void CSampleBank::CSampleBankPartDesc::UpdateMusic(float duck, float seconds)
{
    // Taken once before the loop, so a track that falls silent in this tick lets its successor
    // start on the next one at the earliest. With cross-fading on, the value is not looked at.
    const bool mayStart = m_bank.IsMusicCrossFade() ? false : AllOtherMusicStopped();
    for (CSampleBankMusic& track : m_music) {
        if (track.sample == nullptr) {
            continue;
        }
        // The entry keeps its sample alive. No counted reference is taken here: the counts are
        // plain integers that the main thread changes too.
        CSample& sample = *track.sample;
        sample.SetDuckLevel(duck);
        UpdateMusicEntry(track, sample, mayStart, seconds);
    }
}

bool CSampleBank::CSampleBankPartDesc::AllOtherMusicStopped() const
{
    for (const CSampleBankMusic& track : m_music) {
        if (track.sample == nullptr || IsWanted(*track.sample)) {
            continue;
        }
        CSampleImpl& impl = *track.sample->GetImpl();
        if (impl.GetBufferCount() > 0 && IsBufferPlaying(*impl.GetBuffer(0))) {
            return false;
        }
    }
    return true;
}

void CSampleBank::CSampleBankPartDesc::UpdateMusicEntry(CSampleBankMusic& track, CSample& sample, bool mayStart,
                                                       float seconds)
{
    CSampleImpl& impl = *sample.GetImpl();
    if (impl.GetBufferCount() == 0) {
        return;
    }
    CBuffer& buffer = *impl.GetBuffer(0);
    const float level = buffer.GetMusicLevel();
    const float fadeDuration = m_bank.GetMusicFadeDuration();
    // A tick of 0.02 seconds with a fade of 2 seconds moves the level by 0.01; a fade duration of
    // 0 makes the whole change in one tick.
    const float step = fadeDuration != 0.0f ? seconds / fadeDuration : 1.0f;
    float newLevel = level;
    if (IsWanted(sample)) {
        if (m_bank.IsMusicCrossFade() || mayStart) {
            bool starts = false;
            // Only a track at silence is started, so a track without looping that has run out at a
            // higher level is not played again while it stays wanted.
            if (level <= SILENT_MUSIC_LEVEL) {
                m_bank.AddPlaying(&sample);
                starts = true;
            }
            newLevel = std::min(level + step, 1.0f);
            if (starts && buffer.IsStopped() != 0) {
                CSamplePlayParams params;
                params.volume = track.volume.Get(m_bank.GetTickRandom());
                params.loop = track.loop;
                params.startSample = GetStartSample(track.startPosition, impl.GetFrequency(), impl.GetLength(),
                                                    track.loop);
                // Play receives the level with its parameters, so the return below can skip the
                // SetMusicLevel call at the end.
                params.musicLevel = newLevel;
                buffer.Play(params);
                return;
            }
        }
    } else {
        newLevel = level - step;
        if (newLevel <= 0.0f) {
            m_bank.RemovePlaying(&sample);
            newLevel = 0.0f;
            if (IsBufferPlaying(buffer)) {
                buffer.Stop();
            }
        }
    }
    buffer.SetMusicLevel(newLevel);
}

// Puts tracks that are sounding back into the managers through AddPlaying, which skips a file name
// already listed.
void CSampleBank::CSampleBankPartDesc::KeepPlayingMusic()
{
    for (CSampleBankMusic& track : m_music) {
        if (track.sample == nullptr) {
            continue;
        }
        CSampleImpl& impl = *track.sample->GetImpl();
        if (impl.GetBufferCount() > 0 && IsBufferPlaying(*impl.GetBuffer(0))) {
            m_bank.AddPlaying(track.sample.get());
        }
    }
}

} // namespace Ostrel::Sound

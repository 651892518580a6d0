/*
 * Changes the bank's channel map on the game's behalf and reads back the state of the track a
 * channel names. PlayMusic only records the wanted file name and start position; the sound starts,
 * fades and stops in the bank's tick. PauseMusic saves the track id and position and then silences
 * channel 0, and ResumeMusic feeds them back through PlayMusic. Several methods take the driver
 * lock and call others that take it again, so it has to be re-entrant.
 */
#include "engine/foundation/Exception.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SampleBank_local.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"

// The music operations of a part object: the game names the track it wants on a channel, and the
// bank's tick does the rest.
namespace Ostrel::Sound {

void CSampleBankPart::PlayMusic(const char* id, int channel, double startSeconds)
{
    CSoundDriverLockScope scope;
    std::map<int, CString>& channels = m_description.GetBank().GetMusicChannels();
    if (id == nullptr) {
        // The entry stays with an empty name, which matches no track, so the tick fades out what
        // was playing there unless another channel names it too.
        channels[channel] = CString();
        return;
    }
    CSampleBank::CSampleBankMusic* track = m_description.FindMusic(id);
    if (track == nullptr) {
        ThrowException("Can't find Music by id = '%s'", id);
    }
    if (track->sample == nullptr) {
        return;
    }
    const CString& fileName = track->sample->GetName();
    const auto current = channels.find(channel);
    if (current != channels.end() && current->second.View() == fileName.View()) {
        // Already the channel's track: it plays on from where it is.
        return;
    }
    track->startPosition = startSeconds < 0.0 ? 0.0 : startSeconds;
    channels[channel] = fileName;
}

ref_ptr<CSample> CSampleBankPart::GetCurrentMusicSample(int channel)
{
    CSoundDriverLockScope scope;
    const std::map<int, CString>& channels = m_description.GetBank().GetMusicChannels();
    const auto wanted = channels.find(channel);
    if (wanted == channels.end() || wanted->second.IsEmpty()) {
        return nullptr;
    }
    return m_localManager->GetSample(wanted->second.c_str());
}

// Takes no lock itself; the callers here hold the driver lock, which guards the channel map
// against the service thread.
ref_ptr<CSample> CSampleBankPart::FindChannelSample(int channel) const
{
    const std::map<int, CString>& channels = m_description.GetBank().GetMusicChannels();
    const auto wanted = channels.find(channel);
    ref_ptr<CSampleManager> registry = CSoundManager::GetInstance().GetSampleManager();
    if (wanted == channels.end() || wanted->second.IsEmpty() || registry == nullptr) {
        return nullptr;
    }
    return registry->Find(wanted->second.c_str());
}

bool CSampleBankPart::IsMusicPlaying()
{
    // Held until the reference below is dropped: the service thread counts references too.
    CSoundDriverLockScope scope;
    ref_ptr<CSample> sample = GetCurrentMusicSample(0);
    return sample != nullptr && sample->IsPlaying();
}

bool CSampleBankPart::IsMusicAtEnd()
{
    CSoundDriverLockScope scope;
    ref_ptr<CSample> sample = FindChannelSample(0);
    if (sample == nullptr || sample->GetImpl()->GetBufferCount() == 0) {
        return true;
    }
    CBuffer& buffer = *sample->GetImpl()->GetBuffer(0);
    if (buffer.GetPlayParams().loop) {
        return false;
    }
    const unsigned length = sample->GetImpl()->GetLength();
    // With 1000 frames, frame 999 already counts as the end; a length of 0 does not.
    return length != 0 && buffer.GetPosition() >= length - 1;
}

double CSampleBankPart::GetMusicPosition(int channel)
{
    CSoundDriverLockScope scope;
    ref_ptr<CSample> sample = FindChannelSample(channel);
    if (sample == nullptr || sample->GetImpl()->GetBufferCount() == 0) {
        return 0.0;
    }
    CBuffer& buffer = *sample->GetImpl()->GetBuffer(0);
    const int frequency = sample->GetImpl()->GetFrequency();
    if (buffer.IsStopped() != 0 || frequency == 0) {
        return 0.0;
    }
    return static_cast<double>(buffer.GetPosition()) / frequency;
}

void CSampleBankPart::SetMusicVolume(float volume)
{
    CSoundDriverLockScope scope;
    ref_ptr<CSample> sample = FindChannelSample(0);
    if (sample != nullptr && sample->GetImpl()->GetBufferCount() > 0) {
        // Changes only the live buffer; the next start from silence takes its volume from the
        // track's own setting again.
        sample->GetImpl()->GetBuffer(0)->SetVolume(volume);
    }
}

void CSampleBankPart::PauseMusic(float level)
{
    CSoundDriverLockScope scope;
    ref_ptr<CSample> sample = GetCurrentMusicSample(0);
    const char* id = m_description.FindMusicId(sample.get());
    if (id == nullptr) {
        m_savedMusic.reset();
        return;
    }
    SSavedMusic saved;
    saved.musicId = id;
    if (sample->GetImpl()->GetBufferCount() > 0) {
        CBuffer& buffer = *sample->GetImpl()->GetBuffer(0);
        CLockScope bufferScope(buffer);
        // The fade-out goes on from this level, so 0 makes the track stop on the next tick.
        buffer.SetMusicLevel(level);
    }
    // Read before PlayMusic empties the channel's name, because the position is looked up through
    // that name.
    saved.startSeconds = GetMusicPosition(0);
    m_savedMusic = saved;
    PlayMusic(nullptr, 0, -1.0);
}

bool CSampleBankPart::ResumeMusic()
{
    if (!m_savedMusic.has_value()) {
        return false;
    }
    const SSavedMusic saved = *m_savedMusic;
    // If the track is still fading out, its level can climb again from where it is and the saved
    // position goes unused, since the tick applies a start position only to a stopped buffer.
    PlayMusic(saved.musicId.c_str(), saved.channel, saved.startSeconds);
    // Cleared last, so the saved track survives when PlayMusic throws.
    m_savedMusic.reset();
    return true;
}

} // namespace Ostrel::Sound

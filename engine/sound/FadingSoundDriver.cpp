#include "engine/sound/SoundDriver2.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/LockScope_local.h"

namespace Ostrel::Sound {

namespace {

// Level changes smaller than this are not worth a volume update.
constexpr float LEVEL_TOLERANCE = 0.001f;

} // namespace

void CSoundDriver2::PauseAll()
{
    CLockScope scope(*this);
    for (CBuffer2* buffer : m_liveBuffers) {
        buffer->Pause();
    }
}

void CSoundDriver2::ResumeAll()
{
    CLockScope scope(*this);
    for (CBuffer2* buffer : m_liveBuffers) {
        buffer->Resume();
    }
}

void CSoundDriver2::AddLiveBuffer(CBuffer2* buffer)
{
    CLockScope scope(*this);
    m_liveBuffers.push_back(buffer);
}

void CSoundDriver2::RemoveLiveBuffer(CBuffer2* buffer)
{
    CLockScope scope(*this);
    const auto found = std::find(m_liveBuffers.begin(), m_liveBuffers.end(), buffer);
    if (found != m_liveBuffers.end()) {
        m_liveBuffers.erase(found);
    }
}

void CSoundDriver2::ClearLiveBuffers()
{
    CLockScope scope(*this);
    m_liveBuffers.clear();
}

void CSoundDriver2::UpdateFades(float seconds)
{
    for (CBuffer2* buffer : m_liveBuffers) {
        buffer->SetChanged(false);
    }
    if (GetTickCallback() != nullptr) {
        GetTickCallback()(GetTickContext(), seconds);
    }
    // By index: a fade that stops its buffer must not disturb the walk.
    for (size_t i = 0; i < m_liveBuffers.size(); ++i) {
        CBuffer2* buffer = m_liveBuffers[i];
        if (buffer->IsCreated() && buffer->GetFadeSpeed() != 0.0f && buffer->StepFade(seconds)) {
            buffer->SetChanged(true);
        }
    }
    for (size_t i = 0; i < m_liveBuffers.size(); ++i) {
        CBuffer2* buffer = m_liveBuffers[i];
        if (buffer->IsChanged()) {
            buffer->SetVolume(buffer->GetPlayParams().volume);
        }
    }
}

void CBuffer2::Lock()
{
    m_driver->Lock();
}

void CBuffer2::Unlock()
{
    m_driver->Unlock();
}

void CBuffer2::FadeOut(float seconds, bool stopAtEnd)
{
    m_fadeSpeed = -1.0f / seconds;
    m_fadeDone = false;
    m_stopAtFadeEnd = stopAtEnd;
}

void CBuffer2::FadeIn(float seconds)
{
    m_fadeDone = false;
    m_stopAtFadeEnd = false;
    m_fadeSpeed = 1.0f / seconds;
}

void CBuffer2::SetFadeLevel(float level)
{
    m_fadeLevel = std::clamp(level, 0.0f, 1.0f);
}

void CBuffer2::SetDuckLevel(float level)
{
    if (std::fabs(level - m_duckLevel) > LEVEL_TOLERANCE) {
        m_duckLevel = level;
        m_changed = true;
    }
}

void CBuffer2::SetMusicLevel(float level)
{
    if (std::fabs(level - m_musicLevel) > LEVEL_TOLERANCE) {
        m_musicLevel = level;
        m_changed = true;
    }
}

bool CBuffer2::StepFade(float seconds)
{
    const float before = m_fadeLevel;
    const float level = m_fadeLevel + m_fadeSpeed * seconds;
    if (m_fadeSpeed < 0.0f && level < 0.0f) {
        m_fadeDone = true;
        m_fadeLevel = 0.0f;
        m_fadeSpeed = 0.0f;
        if (m_stopAtFadeEnd) {
            Stop();
        }
    } else if (m_fadeSpeed > 0.0f && level > 1.0f) {
        m_fadeDone = true;
        m_fadeLevel = 1.0f;
        m_fadeSpeed = 0.0f;
    } else {
        m_fadeLevel = level;
    }
    return m_fadeLevel != before;
}

} // namespace Ostrel::Sound

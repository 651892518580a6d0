#include "engine/sound/FadingSoundDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/LockScope_local.h"

namespace Ostrel::Sound {

namespace {

// Level changes smaller than this are not worth a volume update.
constexpr float LEVEL_TOLERANCE = 0.001f;

} // namespace

void CFadingSoundDriver::PauseAll()
{
    CLockScope scope(*this);
    for (CFadingBuffer* buffer : m_liveBuffers) {
        buffer->Pause();
    }
}

void CFadingSoundDriver::ResumeAll()
{
    CLockScope scope(*this);
    for (CFadingBuffer* buffer : m_liveBuffers) {
        buffer->Resume();
    }
}

void CFadingSoundDriver::AddLiveBuffer(CFadingBuffer* buffer)
{
    CLockScope scope(*this);
    m_liveBuffers.push_back(buffer);
}

void CFadingSoundDriver::RemoveLiveBuffer(CFadingBuffer* buffer)
{
    CLockScope scope(*this);
    const auto found = std::find(m_liveBuffers.begin(), m_liveBuffers.end(), buffer);
    if (found != m_liveBuffers.end()) {
        m_liveBuffers.erase(found);
    }
}

void CFadingSoundDriver::ClearLiveBuffers()
{
    CLockScope scope(*this);
    m_liveBuffers.clear();
}

void CFadingSoundDriver::UpdateFades(float seconds)
{
    for (CFadingBuffer* buffer : m_liveBuffers) {
        buffer->SetChanged(false);
    }
    if (GetTickCallback() != nullptr) {
        GetTickCallback()(GetTickContext(), seconds);
    }
    // By index: a fade that stops its buffer must not disturb the walk.
    for (size_t i = 0; i < m_liveBuffers.size(); ++i) {
        CFadingBuffer* buffer = m_liveBuffers[i];
        if (buffer->IsCreated() && buffer->GetFadeSpeed() != 0.0f && buffer->StepFade(seconds)) {
            buffer->SetChanged(true);
        }
    }
    for (size_t i = 0; i < m_liveBuffers.size(); ++i) {
        CFadingBuffer* buffer = m_liveBuffers[i];
        if (buffer->IsChanged()) {
            buffer->SetVolume(buffer->GetPlayParams().volume);
        }
    }
}

void CFadingBuffer::Lock()
{
    m_driver->Lock();
}

void CFadingBuffer::Unlock()
{
    m_driver->Unlock();
}

void CFadingBuffer::FadeOut(float seconds, bool stopAtEnd)
{
    m_fadeSpeed = -1.0f / seconds;
    m_fadeDone = false;
    m_stopAtFadeEnd = stopAtEnd;
}

void CFadingBuffer::FadeIn(float seconds)
{
    m_fadeDone = false;
    m_stopAtFadeEnd = false;
    m_fadeSpeed = 1.0f / seconds;
}

void CFadingBuffer::SetFadeLevel(float level)
{
    m_fadeLevel = std::clamp(level, 0.0f, 1.0f);
}

void CFadingBuffer::SetDuckLevel(float level)
{
    if (std::fabs(level - m_duckLevel) > LEVEL_TOLERANCE) {
        m_duckLevel = level;
        m_changed = true;
    }
}

void CFadingBuffer::SetMusicLevel(float level)
{
    if (std::fabs(level - m_musicLevel) > LEVEL_TOLERANCE) {
        m_musicLevel = level;
        m_changed = true;
    }
}

bool CFadingBuffer::StepFade(float seconds)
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

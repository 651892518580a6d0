#include "engine/sound/Sample.h"

#include "engine/sound/LockScope_local.h"

namespace Ostrel::Sound {

CSampleBase::CSampleBase(const char* fileName)
{
    SetName(NormalizeFileName(fileName));
}

CSample::CSample(const char* fileName, std::unique_ptr<CSampleImpl> implementation)
    : CSampleBase(fileName)
    , m_implementation(std::move(implementation))
{
    m_implementation->SetOwner(this);
}

CSample::~CSample() = default;

bool CSample::IsPlaying()
{
    for (int i = 0; i < m_implementation->GetBufferCount(); ++i) {
        CBuffer& buffer = *m_implementation->GetBuffer(i);
        CLockScope scope(buffer);
        if (buffer.IsStopped() == 0) {
            return true;
        }
    }
    return false;
}

void CSample::Stop()
{
    for (int i = 0; i < m_implementation->GetBufferCount(); ++i) {
        CBuffer& buffer = *m_implementation->GetBuffer(i);
        CLockScope scope(buffer);
        buffer.Stop();
    }
}

void CSample::SetDuckLevel(float level)
{
    for (int i = 0; i < m_implementation->GetBufferCount(); ++i) {
        m_implementation->GetBuffer(i)->SetDuckLevel(level);
    }
}

void CSample::PrepareStreams()
{
    for (int i = 0; i < m_implementation->GetBufferCount(); ++i) {
        CBuffer& buffer = *m_implementation->GetBuffer(i);
        CLockScope scope(buffer);
        buffer.SetPosition(0);
    }
}

} // namespace Ostrel::Sound

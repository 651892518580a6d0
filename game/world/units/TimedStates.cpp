#include "game/world/units/TimedStates.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

CTimedStates::CTimedStates(int32_t count) : m_timers(count > 0 ? static_cast<size_t>(count) : 0) {}

CTimedStates::~CTimedStates()
{
    Clear();
}

const CTimedStates::CTimer* CTimedStates::GetTimer(int32_t index) const noexcept
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_timers[static_cast<size_t>(index)].get();
}

void CTimedStates::StartTimer(int32_t index, float seconds)
{
    if (index < 0 || index >= GetCount()) {
        Ostrel::LogError("WARNING: timed state %d outside 0..%d ignored", index, GetCount() - 1);
        return;
    }
    m_timers[static_cast<size_t>(index)] = std::make_unique<CTimer>(nullptr, 0.0f, seconds);
    OnStateChanged(index, true);
}

void CTimedStates::StopTimer(int32_t index)
{
    if (index < 0 || index >= GetCount() || m_timers[static_cast<size_t>(index)] == nullptr) {
        return;
    }
    OnStateChanged(index, false);
    // The owner's notification may have cleared the set.
    if (static_cast<size_t>(index) < m_timers.size()) {
        m_timers[static_cast<size_t>(index)].reset();
    }
}

void CTimedStates::Update(float dt)
{
    for (size_t index = 0; index < m_timers.size(); ++index) {
        CTimer* timer = m_timers[index].get();
        if (timer == nullptr || !(timer->duration > 0.0f)) {
            continue;
        }
        timer->Advance(dt);
        if (timer->IsExpired()) {
            OnStateChanged(static_cast<int32_t>(index), false);
            if (index < m_timers.size()) {
                m_timers[index].reset();
            }
        }
    }
}

void CTimedStates::Clear()
{
    m_timers.clear();
}

void CTimedStates::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx chunk(archive, kChunkId, 0);
        int32_t count = GetCount();
        archive.SerializeInt(count);
        for (const std::unique_ptr<CTimer>& timer : m_timers) {
            uint8_t running = timer != nullptr ? 1 : 0;
            archive.Write(&running, 1);
            if (timer != nullptr) {
                timer->Serialize(archive);
            }
        }
        return;
    }
    Ostrel::CFileChunkEx chunk(archive, kChunkId, 0);
    const int32_t count = archive.ReadInt32();
    // Every entry takes at least its running byte: a count the chunk cannot hold is a bad record,
    // not a reason to loop two thousand million times.
    const int64_t left = std::min<int64_t>(chunk.GetEnd() - archive.Tell(), archive.GetBytesLeft());
    if (count < 0 || count > left) {
        Ostrel::ThrowException("TimedStates serialize Error: count %d", count);
    }
    for (int32_t index = 0; index < count; ++index) {
        uint8_t running = 0;
        archive.Read(&running, 1);
        std::unique_ptr<CTimer> timer;
        if (running != 0) {
            timer = std::make_unique<CTimer>(nullptr, 0.0f, 0.0f);
            timer->Serialize(archive);
        }
        if (index < GetCount()) {
            m_timers[static_cast<size_t>(index)] = std::move(timer);
        }
    }
    const int64_t position = archive.Tell();
    if (position != chunk.GetEnd()) {
        const int64_t available = archive.GetBytesLeft();
        if (chunk.GetEnd() < 0 || chunk.GetEnd() > position + available) {
            Ostrel::ThrowShortRead(chunk.GetEnd() - position, available);
        }
        archive.SeekTo(static_cast<int>(chunk.GetEnd()));
    }
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/KeyFramer.h"

namespace Ostrel {
class CArchive;
}

// A fixed number of numbered one-shot timers. A state runs exactly while its timer exists; it
// ends once the timer's time has passed its duration, strictly. Because a time span's time trails
// the sum of its steps by one step, a state of duration d ends on the first update after the
// earlier steps add up to more than d. A duration of 0 or less never ends by itself.
class CTimedStates {
public:
    using CTimer = Ostrel::KeyFramer::CBaseTimeSpan<float>;

    static constexpr int32_t kChunkId = 47665;

    explicit CTimedStates(int32_t count);
    virtual ~CTimedStates();
    CTimedStates(const CTimedStates&) = delete;
    CTimedStates& operator=(const CTimedStates&) = delete;

    // Told true when a state starts (again), false when it ends or is stopped.
    virtual void OnStateChanged(int32_t /*index*/, bool /*running*/) {}

    // Starting a running state restarts it; its old timer goes without a notification. An index
    // outside the set is logged and ignored.
    void StartTimer(int32_t index, float seconds);
    void StopTimer(int32_t index);
    void Update(float dt);
    // Releases every timer without notification and leaves no states at all; for owners that are
    // going away.
    void Clear();

    bool IsRunning(int32_t index) const noexcept { return GetTimer(index) != nullptr; }
    const CTimer* GetTimer(int32_t index) const noexcept;
    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_timers.size()); }

    // Chunk 47665: the count, then per state a running byte and, for a running one, start, time
    // and duration. Reading expects a fresh set; a count that is negative or larger than the
    // chunk's bytes can hold throws CException.
    void Serialize(Ostrel::CArchive& archive);

private:
    std::vector<std::unique_ptr<CTimer>> m_timers;
};

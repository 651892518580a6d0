#pragma once

#include <cstdint>

namespace Ostrel {

// The C runtime's classic linear congruential generator, kept as our own so that its sequence is
// the same on every platform. The noise tables are built from it with a fixed seed, and the
// particle runtime draws from the same process-wide instance afterwards.
class CRuntimeRandom {
public:
    static constexpr int kMaxDraw = 32767;

    void Seed(uint32_t seed) noexcept { m_state = seed; }
    // 0 … 32767: bits 16 to 30 of the advanced state.
    int Draw() noexcept
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_state = 1;
};

// The one process-wide instance.
CRuntimeRandom& GetRuntimeRandom() noexcept;

} // namespace Ostrel

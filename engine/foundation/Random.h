#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Ostrel {

// The engine's table generator of pseudo-random numbers: 17 words of state and two cursors.
class CRandomGenerator {
public:
    static constexpr size_t kStateSize = 17;

    // Seeded with 0 until its owner seeds it.
    CRandomGenerator() noexcept;
    explicit CRandomGenerator(uint32_t seed) noexcept;

    void Seed(uint32_t seed) noexcept;

    uint32_t Next() noexcept
    {
        const uint32_t x = m_state[m_cursorA];
        const uint32_t y = m_state[m_cursorB];
        const uint32_t mixed = ((x + y) << 7) ^ (y >> 7);
        const uint32_t result = mixed * 371u + y + 0xB4E50197u;
        m_state[m_cursorA] = x ^ result;
        m_state[m_cursorB] = y + result * result * 317u + 2342812u + mixed;
        do {
            if (++m_cursorB == kStateSize) {
                m_cursorB = 0;
            } else if (++m_cursorA == kStateSize) {
                m_cursorA = 0;
            }
        } while (m_cursorA == m_cursorB);
        return result;
    }

    // A value in [low, high]; low itself when the range is empty or a single value, and then no
    // number is drawn.
    uint32_t Range(uint32_t low, uint32_t high) noexcept;

private:
    std::array<uint32_t, kStateSize> m_state{};
    size_t m_cursorA = 0;
    size_t m_cursorB = 1;
};

// The one generator that the engine and the game draw from; seeded from the process clock at its
// first use.
CRandomGenerator& GetRandomGenerator();

// The largest integral float not above x, exact for every float.
float FloorFloat(float x) noexcept;
// The smallest integral float not below x.
float CeilFloat(float x) noexcept;

} // namespace Ostrel

#include "engine/foundation/Random.h"

#include <bit>
#include <cmath>
#include <ctime>

namespace Ostrel {

CRandomGenerator::CRandomGenerator() noexcept
    : CRandomGenerator(0)
{
}

CRandomGenerator::CRandomGenerator(uint32_t seed) noexcept
{
    Seed(seed);
}

void CRandomGenerator::Seed(uint32_t seed) noexcept
{
    for (uint32_t& word : m_state) {
        word = (seed - 97832771u) ^ (seed + 341392369u);
        seed = std::rotr(seed, 7) + 1734929173u;
    }
    m_cursorA = 0;
    m_cursorB = 1;
}

uint32_t CRandomGenerator::Range(uint32_t low, uint32_t high) noexcept
{
    if (low >= high) {
        return low;
    }
    const uint32_t count = high - low + 1;
    if (count == 0) {
        // The range covers every 32-bit value.
        return Next();
    }
    return low + Next() % count;
}

CRandomGenerator& GetRandomGenerator()
{
    static CRandomGenerator generator(static_cast<uint32_t>(std::clock()));
    return generator;
}

float FloorFloat(float x) noexcept
{
    // Adding and taking away 2^23 leaves x rounded to an integer by the float unit itself; floats
    // of that size and above are integral already.
    constexpr float kIntegralFrom = 8388608.0f;
    if (!(std::fabs(x) < kIntegralFrom)) {
        return x;
    }
    const float shift = std::copysign(kIntegralFrom, x);
    const float rounded = (x + shift) - shift;
    return rounded > x ? rounded - 1.0f : rounded;
}

float CeilFloat(float x) noexcept
{
    return static_cast<float>(std::ceil(static_cast<double>(x)));
}

} // namespace Ostrel

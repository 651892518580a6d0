#include "engine/reflection/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/reflection/NoiseRandom.h"

namespace Ostrel {

CRuntimeRandom& GetRuntimeRandom() noexcept
{
    static CRuntimeRandom generator;
    return generator;
}

namespace {

constexpr int kCellCount = 512;
constexpr int kCellMask = kCellCount - 1;
constexpr int kTableSize = 2 * kCellCount + 2;
constexpr float kNoiseOffset = 10000.0f;
constexpr unsigned kTableSeed = 548485;

struct CNoiseTables {
    int permutation[kTableSize] = {};
    float gradients[kTableSize] = {};
    bool built = false;
};

CNoiseTables g_tables;

float DrawGradient(CRuntimeRandom& generator) noexcept
{
    return static_cast<float>((generator.Draw() % 1024) - 512) / 512.0f;
}

// The sequence of draws, rejected triples included, is what fixes the tables: keep it exactly.
void BuildTables() noexcept
{
    CRuntimeRandom& generator = GetRuntimeRandom();
    generator.Seed(kTableSeed);
    for (int i = 0; i < kCellCount; ++i) {
        g_tables.permutation[i] = i;
        g_tables.gradients[i] = DrawGradient(generator);
        float lengthSquared = 0.0f;
        do {
            const float a = DrawGradient(generator);
            const float b = DrawGradient(generator);
            const float c = DrawGradient(generator);
            lengthSquared = a * a + b * b + c * c;
        } while (lengthSquared > 1.0f);
    }
    for (int i = kCellCount - 1; i > 0; --i) {
        const int j = generator.Draw() % kCellCount;
        std::swap(g_tables.permutation[i], g_tables.permutation[j]);
    }
    for (int k = 0; k < kCellCount + 2; ++k) {
        g_tables.permutation[kCellCount + k] = g_tables.permutation[k];
        g_tables.gradients[kCellCount + k] = g_tables.gradients[k];
    }
    g_tables.built = true;
}

void EnsureTables() noexcept
{
    if (!g_tables.built) {
        BuildTables();
    }
}

struct CCell {
    float start = 0.0f;
    int index = 0;
};

// The cell holding an already moved input. Inputs beyond the int range (and NaN) take the cell
// INT_MIN, as the processor's own conversion gives: such floats are whole numbers, where the noise
// is 0 whatever the gradients.
CCell GetCell(float moved) noexcept
{
    const float start = std::floor(moved);
    constexpr float kIntLimit = 2147483648.0f;
    if (!(start >= -kIntLimit && start < kIntLimit)) {
        return {start, std::numeric_limits<int>::min()};
    }
    return {start, static_cast<int>(start)};
}

float GetGradient(int cell) noexcept
{
    return g_tables.gradients[g_tables.permutation[static_cast<unsigned>(cell) & kCellMask]];
}

float GetNextGradient(int cell) noexcept
{
    return GetGradient(static_cast<int>((static_cast<unsigned>(cell) + 1u) & kCellMask));
}

// The integral of the noise over a cell with gradients g0 and g1 from 0 to u.
float IntegrateCell(float g0, float g1, float u) noexcept
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float u4 = u3 * u;
    const float u5 = u4 * u;
    return g0 * (u2 / 2.0f - 3.0f * u4 / 4.0f + 2.0f * u5 / 5.0f) +
           g1 * (-u3 + 5.0f * u4 / 4.0f - 2.0f * u5 / 5.0f);
}

} // namespace

float GradientNoise1D(float x) noexcept
{
    EnsureTables();
    const float moved = x + kNoiseOffset;
    const CCell cell = GetCell(moved);
    const float f = moved - cell.start;
    const float g0 = GetGradient(cell.index);
    const float g1 = GetNextGradient(cell.index);
    const float s = f * f * (3.0f - 2.0f * f);
    return f * g0 + s * ((f - 1.0f) * g1 - f * g0);
}

float GradientNoiseIntegral(float a, float b) noexcept
{
    EnsureTables();
    const float low = std::min(a, b) + kNoiseOffset;
    const float high = std::max(a, b) + kNoiseOffset;
    const CCell lowCell = GetCell(low);
    const CCell highCell = GetCell(high);
    const float lowOffset = low - lowCell.start;
    const float highOffset = high - highCell.start;
    const float lowG0 = GetGradient(lowCell.index);
    const float lowG1 = GetNextGradient(lowCell.index);
    if (lowCell.index == highCell.index) {
        return IntegrateCell(lowG0, lowG1, highOffset) - IntegrateCell(lowG0, lowG1, lowOffset);
    }
    float sum = IntegrateCell(lowG0, lowG1, 1.0f) - IntegrateCell(lowG0, lowG1, lowOffset);
    // The gradients repeat every kCellCount cells, and the whole cells of one period add up to 0:
    // only the cells after the last whole period are summed, so that bounds far apart cost no more
    // than one period.
    const int64_t firstCell = int64_t{lowCell.index} + 1;
    const int64_t wholeCells = std::max<int64_t>(int64_t{highCell.index} - firstCell, 0);
    const int64_t skipped = wholeCells / kCellCount * kCellCount;
    for (int64_t cell = firstCell + skipped; cell < highCell.index; ++cell) {
        sum += 0.15f * (GetGradient(static_cast<int>(cell)) - GetNextGradient(static_cast<int>(cell)));
    }
    sum += IntegrateCell(GetGradient(highCell.index), GetNextGradient(highCell.index), highOffset);
    return sum;
}

} // namespace Ostrel

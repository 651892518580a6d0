#pragma once

#include <vector>

#include "engine/foundation/Random.h"

// A value of the sound bank that may differ at each use: one or more ranges, one of which is
// chosen at random each time, and a random value within it.
namespace Ostrel::Sound {

class CRandomizedValue {
public:
    struct SRange {
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    explicit CRandomizedValue(float defaultValue = 0.0f) noexcept : m_defaultValue(defaultValue) {}

    // Appends the ranges of a value list: comma-separated items, each a number or a range
    // "minimum/maximum"; spaces and tabs are skipped anywhere. Any other text throws CException
    // with an empty message.
    void Parse(const char* text);
    // Multiplies every minimum and maximum by 0.01.
    void ScalePercent();
    // The default without ranges; otherwise a range chosen uniformly and a value within it, both
    // drawn from the engine's random generator.
    float Get() const { return Get(GetRandomGenerator()); }
    // The same, drawn from the given generator (the engine's generator belongs to the main thread).
    float Get(CRandomGenerator& random) const;

    const std::vector<SRange>& GetRanges() const noexcept { return m_ranges; }
    float GetDefaultValue() const noexcept { return m_defaultValue; }

private:
    std::vector<SRange> m_ranges;
    float m_defaultValue;
};

} // namespace Ostrel::Sound

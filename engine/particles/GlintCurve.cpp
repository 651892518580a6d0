/*
 * Reads keyed curves from a binary reader and evaluates them at a given time, one class for single
 * floats and one for colours. Each Read fills a fresh key array and puts it in place last, so
 * copies of a curve that share the old keys are not disturbed. Evaluate holds the end keys' values
 * outside their times and interpolates between two neighbouring keys inside, while a colour curve
 * may also run through its range several times.
 */
#include "engine/particles/GlintCurve.h"

#include <cmath>

#include "engine/particles/GlintException.h"
#include "engine/particles/GlintReader.h"

namespace GlintParticles {

namespace {

// Two floats, five extra words and one skipped byte: 8 + 20 + 1. Keep it in step with the loop in
// Read.
constexpr uint32_t kCurveKeyBytes = 29;
constexpr uint32_t kColorKeyBytes = 20;

} // namespace

CGlintCurve::CGlintCurve(float value)
{
    SKey key;
    key.value = value;
    m_keys = std::make_shared<const std::vector<SKey>>(1, key);
}

void CGlintCurve::Read(CGlintReader& reader)
{
    const uint32_t count = reader.ReadCount(kCurveKeyBytes);
    auto keys = std::make_shared<std::vector<SKey>>(count);
    for (SKey& key : *keys) {
        key.time = reader.ReadFloat();
        key.value = reader.ReadFloat();
        for (uint32_t& extra : key.extra) {
            extra = reader.ReadUInt32();
        }
        reader.Skip(1);
    }
    m_smooth = reader.ReadFlag();
    if (count == 0) {
        throw CGlintException("PFX: Curve without keys");
    }
    m_keys = std::move(keys);
}

float CGlintCurve::Evaluate(float t) const noexcept
{
    if (!m_keys) {
        return 0.0f;
    }
    const std::vector<SKey>& keys = *m_keys;
    if (keys.size() == 1 || t <= keys.front().time) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    size_t i = 0;
    // The bound on i + 2 keeps keys[i + 1] valid. With times 0, 0.5 and 1, t = 0.75 stops at i =
    // 1. For ordinary numbers a.time is then below t and b.time is not, so the division has no
    // zero span.
    while (i + 2 < keys.size() && keys[i + 1].time < t) {
        ++i;
    }
    const SKey& a = keys[i];
    const SKey& b = keys[i + 1];
    float x = (t - a.time) / (b.time - a.time);
    if (m_smooth) {
        // Eases in and out: x = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay where they are.
        x = x * x * (3.0f - 2.0f * x);
    }
    return a.value + (b.value - a.value) * x;
}

void CGlintColorCurve::Read(CGlintReader& reader)
{
    const uint32_t count = reader.ReadCount(kColorKeyBytes);
    auto keys = std::make_shared<std::vector<SKey>>(count);
    for (SKey& key : *keys) {
        key.time = reader.ReadFloat();
        key.color.red = reader.ReadFloat();
        key.color.green = reader.ReadFloat();
        key.color.blue = reader.ReadFloat();
        key.color.alpha = reader.ReadFloat();
    }
    m_repeatCount = reader.ReadInt32();
    m_randomPick = reader.ReadFlag();
    if (count == 0) {
        throw CGlintException("PFX: Curve without keys");
    }
    m_keys = std::move(keys);
}

SColor CGlintColorCurve::Evaluate(float t) const noexcept
{
    if (!m_keys) {
        return SColor{};
    }
    const std::vector<SKey>& keys = *m_keys;
    if (keys.size() == 1 || t <= keys.front().time) {
        return keys.front().color;
    }
    const float first = keys.front().time;
    const float last = keys.back().time;
    if (m_repeatCount > 1) {
        // With keys from 0 to 1 and three repeats, t = 0.4 becomes fmod(1.2, 1) = 0.2.
        t = std::fmod(static_cast<float>(m_repeatCount) * t, last - first) + first;
    } else if (t >= last) {
        return keys.back().color;
    }
    size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time < t) {
        ++i;
    }
    const SKey& a = keys[i];
    const SKey& b = keys[i + 1];
    const float span = b.time - a.time;
    // Wrapping can land t on two keys of equal time: times 0, 0 and 1 with two repeats turn t =
    // 0.5 into 0, and x = 0 then takes a's colour instead of dividing by zero.
    const float x = span != 0.0f ? (t - a.time) / span : 0.0f;
    SColor result;
    result.red = a.color.red + (b.color.red - a.color.red) * x;
    result.green = a.color.green + (b.color.green - a.color.green) * x;
    result.blue = a.color.blue + (b.color.blue - a.color.blue) * x;
    result.alpha = a.color.alpha + (b.color.alpha - a.color.alpha) * x;
    return result;
}

} // namespace GlintParticles

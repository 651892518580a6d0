#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "engine/reflection/Noise.h"
#include "engine/scene/Animatable.h"

// The key look-ups that every key table shares and the range-aware value rules of the step,
// linear and Bezier controller families. The controllers call them from their own operations; the
// generated scene classes reach them without the virtual evaluation, so nothing here applies ease
// curves, writes a property or notifies anyone.
namespace Ostrel::Scene::Direct {

// A table of keys sorted by time: GetKey (i) gives a pointer to key i for 0 <= i < GetNumKeys.
template <typename Table>
concept KeyTable = requires(const Table& table, int index) {
    { table.GetNumKeys() } -> std::convertible_to<int>;
    { table.GetKey(index)->time } -> std::convertible_to<double>;
};

// What the range rules ask of a controller: its key range (start, end, IsEmpty), its out-of-range
// types (1 before, 2 after) and the slopes that extrapolation continues with.
template <typename Controller>
concept RangeSource = requires(const Controller& controller, int which) {
    { controller.GetKeyRange(which).start } -> std::convertible_to<double>;
    { controller.GetKeyRange(which).end } -> std::convertible_to<double>;
    { controller.GetKeyRange(which).IsEmpty() } -> std::convertible_to<bool>;
    { controller.GetOutOfRangeType(which) } -> std::convertible_to<int32_t>;
    { controller.GetStartSlope() } -> std::convertible_to<float>;
    { controller.GetEndSlope() } -> std::convertible_to<float>;
};

// Direction of GetNearKeyTime.
inline constexpr int NEAR_AT_OR_BEFORE = 0;
inline constexpr int NEAR_AT_OR_AFTER = 1;

// The time of the key nearest to t in a direction: at or before t (else the first key), or at or
// after t (else the last key). A single key answers whatever the direction; no keys, or another
// direction with several keys, answer false. `found` is 0 unless a key is given.
template <KeyTable Table>
bool GetNearKeyTime(const Table& table, double t, int direction, double& found)
{
    found = 0.0;
    const int count = table.GetNumKeys();
    if (count <= 0) {
        return false;
    }
    if (count == 1) {
        found = table.GetKey(0)->time;
        return true;
    }
    if (direction == NEAR_AT_OR_BEFORE) {
        int chosen = 0;
        for (int i = count - 1; i > 0; --i) {
            if (table.GetKey(i)->time <= t) {
                chosen = i;
                break;
            }
        }
        found = table.GetKey(chosen)->time;
        return true;
    }
    if (direction == NEAR_AT_OR_AFTER) {
        int chosen = count - 1;
        for (int i = 0; i < count; ++i) {
            if (table.GetKey(i)->time >= t) {
                chosen = i;
                break;
            }
        }
        found = table.GetKey(chosen)->time;
        return true;
    }
    return false;
}

// Index of the first key whose time equals t (a NaN matches nothing), or -1. The count is asked
// again at every step.
template <KeyTable Table>
int FindKeyAtTime(const Table& table, double t)
{
    for (int i = 0; i < table.GetNumKeys(); ++i) {
        if (table.GetKey(i)->time == t) {
            return i;
        }
    }
    return -1;
}

// The step controllers' key value in force at t: among keys of equal time the first one's; the
// first key's before every key; 0 without keys.
template <KeyTable Table>
float GetStepValue(const Table& table, double t)
{
    double keyTime = 0.0;
    if (!GetNearKeyTime(table, t, NEAR_AT_OR_BEFORE, keyTime)) {
        return 0.0f;
    }
    const int index = FindKeyAtTime(table, keyTime);
    return index < 0 ? 0.0f : table.GetKey(index)->value;
}

// The value at t with the controller's out-of-range types applied around the inner value function
// of its family: 0 holds the end values, 1 and 2 repeat the range, 3 swings back and forth, 4
// continues with the end slopes, 5 repeats with the value shifted by the range's change on every
// repetition, 6 continues with slope 1. A time that is not finite cannot be placed in a
// repetition: it holds the value at the nearer end (a NaN at the start).
template <RangeSource Controller, typename ValueAt>
    requires std::invocable<ValueAt&, double>
float EvaluateRange(const Controller& controller, double t, ValueAt&& valueAt)
{
    const auto range = controller.GetKeyRange(1);
    const double start = range.start;
    const double end = range.end;
    const int32_t type = controller.GetOutOfRangeType(t <= start ? 1 : 2);
    if (range.IsEmpty()) {
        return static_cast<float>(valueAt(t));
    }
    if (!std::isfinite(t)) {
        return static_cast<float>(valueAt(t > end ? end : start));
    }
    if (t <= start) {
        switch (type) {
        case 0:
            return static_cast<float>(valueAt(start));
        case 6:
            return static_cast<float>(static_cast<double>(valueAt(start)) - start + t);
        case 4:
            return static_cast<float>(static_cast<double>(valueAt(start)) +
                                      static_cast<double>(controller.GetStartSlope()) * (t - start));
        default:
            break;
        }
    }
    if (t >= end) {
        switch (type) {
        case 0:
            return static_cast<float>(valueAt(end));
        case 6:
            return static_cast<float>(static_cast<double>(valueAt(end)) - end + t);
        case 4:
            return static_cast<float>(static_cast<double>(valueAt(end)) +
                                      static_cast<double>(controller.GetEndSlope()) * (t - end));
        default:
            break;
        }
    }
    double repetitions = 0.0;
    if (type != 0) {
        double d = t - start;
        const double length = end - start;
        if (type == 3) {
            const double period = 2.0 * length;
            repetitions = std::floor(d / period);
            d = d - period * repetitions;
            if (d >= length) {
                d = period - d;
            }
        } else {
            repetitions = std::floor(d / length);
            d = d - length * repetitions;
        }
        t = start + d;
    }
    const float value = static_cast<float>(valueAt(t));
    if (type == 5) {
        const float change = static_cast<float>(valueAt(end)) - static_cast<float>(valueAt(start));
        return static_cast<float>(static_cast<double>(change) * repetitions) + value;
    }
    return value;
}

// The boolean form: anything but 0 is true, a NaN included.
inline bool IsTrueValue(float value) noexcept
{
    return !(value == 0.0f);
}

// The integer form: rounded half up in single precision (2.5 gives 3, -2.5 gives -2), kept as a
// float holding a whole number.
inline float RoundToWhole(float value) noexcept
{
    return std::floor(value + 0.5f);
}

// The settings of the noise controller.
struct SNoiseSettings {
    float phase = 1000.0f;
    float frequency = 1.0f;
    float strength = 10.0f;
    // Over [0, rampIn) the noise eases in from 0; 0 switches the ramp off.
    float rampIn = 0.0f;
    float offset = 0.0f;
    // Moves the noise up by half its unit range before it is scaled.
    bool positive = false;
};

inline float NoiseValue(const SNoiseSettings& settings, double t) noexcept
{
    const float x = static_cast<float>(t) * settings.frequency + settings.phase;
    float value = GradientNoise1D(x);
    if (settings.positive) {
        value = value + 0.5f;
    }
    value = settings.strength * value;
    const double ramp = settings.rampIn;
    if (ramp != 0.0 && t >= 0.0 && t < ramp) {
        const double u = t / ramp;
        value = static_cast<float>((3.0 - 2.0 * u) * u * u * static_cast<double>(value));
    }
    return settings.offset + value;
}

// The plain pointer to sub-animatable i, for walks over trees whose owners hold every node; the
// counted reference that GetSubAnim hands out is let go before returning.
inline CAnimatable* GetSubAnimRaw(const CAnimatable& animatable, int32_t index)
{
    return animatable.GetSubAnim(index).get();
}

} // namespace Ostrel::Scene::Direct

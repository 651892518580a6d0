/*
 * Evaluates a float curve made of cubic Bezier pieces and edits the tangent handles that shape it.
 * Evaluation picks the two keys around a time, solves the time cubic for a parameter and puts that
 * parameter into the value cubic. Editing works on points: GetHandles turns a key's weights and
 * tangents into handle positions, the caller shifts them, and SetHandles turns them back. Both
 * conversions read the times of neighbouring keys, so the order in which keys and handles move
 * matters. The editing overrides leave the keys to the key table base class and treat the handles
 * here.
 */
#include "engine/scene/controllers/BezierController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/reflection/InstanceBox.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

using Reflection::CValue;
using Reflection::MakeValue;

namespace {

// The float32 1e-6, widened: where the parameter search stops.
constexpr double kSolveEpsilon = static_cast<double>(1e-6f);
// The float32 nearest to one third: the weight of a side that has no neighbour.
constexpr float kThirdWeight = 1.0f / 3.0f;

// The inner control value of one side: the straight line's third for a straight tangent, else the
// handle's value over the segment.
double InnerValue(double keyValue, double straightValue, bool straight, float tangent, double span, float weight)
{
    if (straight) {
        // A straight side fixes just the inner value; the weights still shape the time curve. Two
        // straight sides therefore give a straight line over time when both weights are one third,
        // and a bent one otherwise.
        return straightValue;
    }
    const double a = tangent;
    // 1 / cos(atan(a)) equals sqrt(1 + a^2). The term is added on both sides, so a positive in
    // tangent raises the handle that lies before the key. With a = 1, span 2 and weight 0.5 the
    // offset is 160 * 1.414, about 226.3.
    return keyValue + CBezierFloatCtrl::HANDLE_SCALE * a * (span * weight) / std::cos(std::atan(a));
}

// The tangent whose handle lies D away in time and y below the key's value: solves
// 160 a D sqrt(1 + a^2) = -y, given D squared.
float TangentFor(double y, double spanSquared)
{
    // A handle on its key's time fixes no tangent; with the weight 0 none has any effect.
    if (!(spanSquared > 0.0)) {
        // NaN also ends here, because the test is negated.
        return 0.0f;
    }
    constexpr double kRootTen = static_cast<double>(3.16227766f);
    // The direct solution for a^2 subtracts two nearly equal numbers when y is small; this form
    // adds them under the root and keeps the precision. For D = 1 and y = -226.27 the inner root
    // is sqrt(51200 + 6400) = 240, the outer one sqrt(240 + 80) = 17.89, and the tangent comes out
    // as 1.
    const double root = std::sqrt(std::sqrt((y * y + 6400.0 * spanSquared) * spanSquared) + 80.0 * spanSquared);
    return static_cast<float>(kRootTen * y / root * -0.025);
}

// The value of a handle D = weight x span away from its key.
float HandleValue(float value, float tangent, float weight, float span)
{
    return weight * 160.0f * span / std::cos(std::atan(tangent)) * tangent + value;
}

} // namespace

CBezierFloatCtrl::CBezierFloatCtrl()
{
    InsertKey(new IBezFloatKey);
}

double CBezierFloatCtrl::SolveCurveParameter(double a, double b, double u)
{
    // Both ends are answered exactly, so a time on a key gives that key's value without search
    // error.
    if (std::abs(u) < kSolveEpsilon) {
        return 0.0;
    }
    if (std::abs(u - 1.0) < kSolveEpsilon) {
        return 1.0;
    }
    const auto residual = [a, b, u](double s) {
        const double h = 1.0 - s;
        return 3.0 * h * h * s * a + 3.0 * h * s * s * b + s * s * s - u;
    };
    double s = 0.0;
    double step = 0.25;
    double f = -u;
    // Walks s forward until the residual changes sign, then turns back with a fifth of the step.
    // With a = 1/3 and b = 2/3 the curve is x(s) = s; for u = 0.615 the walk is 0.25, 0.5, 0.75,
    // then 0.70, 0.65, 0.60, then 0.61, 0.62, and so on.
    for (;;) {
        s += step;
        const double next = residual(s);
        if (f * next > 0.0) {
            f = next;
            continue;
        }
        f = next;
        step *= -0.2;
        // Eight turns bring the step from 0.25 to about 6.4e-7, which ends the search. The last
        // step taken was about 3.2e-6, so s lies within that distance of a crossing.
        if (!(std::abs(step) > kSolveEpsilon)) {
            return s;
        }
    }
}

float CBezierFloatCtrl::InterpolateKeys(double time) const
{
    const STableView table = GetTableView();
    const int count = table.GetNumKeys();
    if (count == 0) {
        return 0.0f;
    }
    int after = 0;
    // Needs the keys in time order. Afterwards k0.time <= time < k1.time holds for an inner time,
    // so the span below is above zero even when several keys share a time; the last of those keys
    // then starts the segment.
    while (after < count && time >= table.GetKey(after)->time) {
        ++after;
    }
    if (after == 0) {
        return table.GetKey(0)->value;
    }
    if (after == count) {
        return table.GetKey(count - 1)->value;
    }
    const IBezFloatKey& k0 = *table.GetKey(after - 1);
    const IBezFloatKey& k1 = *table.GetKey(after);
    // A step is decided by the left key alone: its value holds until the next key's time, whatever
    // that key's in tangent is.
    if (k0.outType == IBezFloatKey::TANGENT_STEP) {
        return k0.value;
    }
    const double span = k1.time - k0.time;
    const double p0 = k0.value;
    const double p3 = k1.value;
    const double p1 = InnerValue(p0, p0 + (p3 - p0) * 0.3333333333333333, k0.outType == IBezFloatKey::TANGENT_LINEAR,
                                 k0.outTangent, span, k0.outLength);
    const double p2 = InnerValue(p3, p0 + (p3 - p0) * 0.6666666666666666, k1.inType == IBezFloatKey::TANGENT_LINEAR,
                                 k1.inTangent, span, k1.inLength);
    const double u = (time - k0.time) / span;
    // The inner control points in normalised time are the out weight measured from the left key
    // and the in weight measured back from the right key. Weights of 0.25 and 0.25 give a = 0.25
    // and b = 0.75.
    const double s = SolveCurveParameter(k0.outLength, 1.0 - static_cast<double>(k1.inLength), u);
    const double h = 1.0 - s;
    return static_cast<float>(h * h * h * p0 + 3.0 * h * h * s * p1 + 3.0 * h * s * s * p2 + s * s * s * p3);
}

float CBezierFloatCtrl::EvaluateRange(double time) const
{
    return Direct::EvaluateRange(*this, time, [this](double at) { return InterpolateKeys(at); });
}

void CBezierFloatCtrl::Interpolate(double time, CValue& value)
{
    value = MakeValue(InterpolateKeys(time));
}

void CBezierFloatCtrl::GetORTValue(double time, CValue& value)
{
    value = MakeValue(EvaluateRange(time));
}

void CBezierFloatCtrl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    // Read before the table is touched, so a value that throws here leaves no new key behind.
    const float stored = value.Get<float>();
    if (IBezFloatKey* key = FindOrInsertKeyAt(time)) {
        key->value = stored;
    }
    NotifyDependents(REFMSG_CHANGED, true);
}

// A handle lies weight times span away from its key in time. For a key at 10 with its predecessor
// at 4 and an in weight of 0.5, the in handle is at 7. At the first key the in span is 0 and the
// in handle coincides with the key; the same holds for the out handle of the last key.
SBezierHandles CBezierFloatCtrl::GetHandles(int32_t index) const
{
    const IBezFloatKey* key = GetKey(index);
    if (key == nullptr) {
        return {};
    }
    const auto keyTime = static_cast<float>(key->time);
    const float previousSpan = index > 0 ? keyTime - static_cast<float>(GetKey(index - 1)->time) : 0.0f;
    const float nextSpan = index + 1 < GetNumKeys() ? static_cast<float>(GetKey(index + 1)->time) - keyTime : 0.0f;
    SBezierHandles handles;
    handles.inValue = HandleValue(key->value, key->inTangent, key->inLength, previousSpan);
    handles.inTime = key->time - static_cast<double>(key->inLength * previousSpan);
    handles.outValue = HandleValue(key->value, key->outTangent, key->outLength, nextSpan);
    handles.outTime = key->time + static_cast<double>(key->outLength * nextSpan);
    return handles;
}

// The inverse of GetHandles, up to rounding, for a side with a neighbour and a weight above zero.
// The spans come from the neighbours' present times, so keys must already stand where they are to
// stay.
void CBezierFloatCtrl::SetHandles(int32_t index, double inTime, double outTime, float inValue, float outValue)
{
    IBezFloatKey* key = GetKey(index);
    if (key == nullptr || GetNumKeys() <= 1) {
        return;
    }
    const double value = key->value;
    const IBezFloatKey* previous = GetKey(index - 1);
    const float previousSpan =
        previous != nullptr ? static_cast<float>(key->time) - static_cast<float>(previous->time) : 0.0f;
    // Times that differ only beyond float precision give no span to divide by.
    if (previousSpan != 0.0f && std::isfinite(previousSpan)) {
        key->inLength = static_cast<float>(key->time - inTime) / previousSpan;
        const double weight = key->inLength;
        const double span = previousSpan;
        // The first argument is how far the handle lies below the key, the second is D squared.
        // With the key at 10, its predecessor at 4 and inTime 7, the weight is 0.5 and D squared
        // is 36 * 0.25 = 9.
        key->inTangent = TangentFor(value - inValue, span * span * weight * weight);
    } else {
        key->inLength = kThirdWeight;
        key->inTangent = 0.0f;
    }
    const IBezFloatKey* next = GetKey(index + 1);
    const double nextSpan = next != nullptr ? next->time - key->time : 0.0;
    if (nextSpan != 0.0 && std::isfinite(nextSpan)) {
        key->outLength = static_cast<float>((outTime - key->time) / nextSpan);
        const double weight = key->outLength;
        key->outTangent = TangentFor(value - outValue, weight * weight * nextSpan * nextSpan);
    } else {
        key->outLength = kThirdWeight;
        key->outTangent = 0.0f;
    }
}

int32_t CBezierFloatCtrl::FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime, float lowValue,
                                           float highValue, int32_t flags)
{
    if (CStdKeyTableCtrl::FindKeysInRegion(found, firstTime, lastTime, lowValue, highValue, flags) != 1) {
        return 2;
    }
    const auto inRegion = [&](double time, float value) {
        // The value bounds may come in either order, but the times must be ordered.
        return firstTime <= time && time <= lastTime
               && ((lowValue <= value && value <= highValue) || (highValue <= value && value <= lowValue));
    };
    // Whether a handle whose flag is `handleFlag` may be listed under the mask.
    const auto mayList = [flags](int32_t keyFlags, int32_t handleFlag) {
        // The handle's own flag counts here, not the key's selection. With both filter bits set no
        // handle passes.
        const bool handleSelected = (keyFlags & handleFlag) != 0;
        if ((flags & HIT_SELECTED_ONLY) != 0 && !handleSelected) {
            return false;
        }
        return !((flags & HIT_UNSELECTED_ONLY) != 0 && handleSelected);
    };
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        const int32_t keyFlags = GetKey(index)->flags;
        const SBezierHandles handles = GetHandles(index);
        if (mayList(keyFlags, KEY_IN_HANDLE_SELECTED) && inRegion(handles.inTime, handles.inValue)) {
            found.push_back(CKeyRef{index, KEY_PART_IN_HANDLE, -1});
        }
        if (mayList(keyFlags, KEY_OUT_HANDLE_SELECTED) && inRegion(handles.outTime, handles.outValue)) {
            found.push_back(CKeyRef{index, KEY_PART_OUT_HANDLE, -1});
        }
    }
    return 1;
}

void CBezierFloatCtrl::SelectKeys(int32_t mode, const KeyRefList* keys)
{
    CStdKeyTableCtrl::SelectKeys(mode, keys);
    if ((mode & SELECT_CLEAR_ALL) != 0 || keys == nullptr) {
        return;
    }
    for (const CKeyRef& entry : *keys) {
        int32_t handleFlags = 0;
        // The part numbers are tested as bits, so one entry can name both handles. An entry for
        // the key itself has neither bit and is left to the base class call above.
        if ((entry.subIndex & KEY_PART_IN_HANDLE) != 0) {
            handleFlags |= KEY_IN_HANDLE_SELECTED;
        }
        if ((entry.subIndex & KEY_PART_OUT_HANDLE) != 0) {
            handleFlags |= KEY_OUT_HANDLE_SELECTED;
        }
        IBezFloatKey* key = GetKey(entry.key);
        if (handleFlags == 0 || key == nullptr) {
            continue;
        }
        // The mode is compared as a whole: any other value leaves the handle flags alone.
        if (mode == 0) {
            key->flags |= handleFlags;
        } else if (mode == 1) {
            key->flags &= ~handleFlags;
        }
    }
}

void CBezierFloatCtrl::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    float offset = 0.0f;
    // A delta that gives no float moves no handle, yet it is still handed to the base class.
    if (TryReadFloat(delta, offset)) {
        for (int32_t index = 0; index < GetNumKeys(); ++index) {
            const int32_t keyFlags = GetKey(index)->flags;
            // Handles are stored relative to their key, so a selected key carries them along when
            // its value moves. Shifting them here as well would count the offset twice.
            if ((keyFlags & KEY_HANDLE_FLAGS) == 0 || IsKeySelected(index)) {
                continue;
            }
            SBezierHandles handles = GetHandles(index);
            if (!selectedOnly || (keyFlags & KEY_IN_HANDLE_SELECTED) != 0) {
                handles.inValue += offset;
            }
            if (!selectedOnly || (keyFlags & KEY_OUT_HANDLE_SELECTED) != 0) {
                handles.outValue += offset;
            }
            SetHandles(index, handles.inTime, handles.outTime, handles.inValue, handles.outValue);
        }
    }
    CStdKeyTableCtrl::OffsetKeyValues(delta, selectedOnly);
}

void CBezierFloatCtrl::MapKeyTimes(const ITimeMapper& mapper, int32_t flags)
{
    // A handle is a point of the time-value plane: one that goes through the mapping is taken
    // where it stood before any key moved, so that it is mapped once, as the keys are.
    struct SMappedHandles {
        const IBezFloatKey* key;
        SBezierHandles handles;
        bool mapIn;
        bool mapOut;
    };
    std::vector<SMappedHandles> mapped;
    const bool all = (flags & MAP_ALL) != 0;
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        const int32_t keyFlags = GetKey(index)->flags;
        const bool keySelected = IsKeySelected(index);
        const bool mapIn = all || ((keyFlags & KEY_IN_HANDLE_SELECTED) != 0 && !keySelected);
        const bool mapOut = all || ((keyFlags & KEY_OUT_HANDLE_SELECTED) != 0 && !keySelected);
        if (mapIn || mapOut) {
            // The key's address identifies the entry, since an index need not name the same key
            // once times have changed.
            mapped.push_back(SMappedHandles{GetKey(index), GetHandles(index), mapIn, mapOut});
        }
    }
    // The handle points must be taken before this call and written back after it: GetHandles needs
    // the old spans, SetHandles the new ones.
    CStdKeyTableCtrl::MapKeyTimes(mapper, flags);
    if (mapped.empty()) {
        return;
    }
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        const IBezFloatKey* key = GetKey(index);
        const auto entry = std::find_if(mapped.begin(), mapped.end(),
                                        [key](const SMappedHandles& candidate) { return candidate.key == key; });
        if (entry == mapped.end()) {
            continue;
        }
        SBezierHandles handles = entry->handles;
        if (entry->mapIn) {
            handles.inTime = mapper.MapTime(handles.inTime);
        }
        if (entry->mapOut) {
            handles.outTime = mapper.MapTime(handles.outTime);
        }
        // Both sides are set together, so a side that was not mapped is put back at its earlier
        // point. If all times are doubled, keys at 0 and 10 with an out handle at 5 become 0, 20
        // and 10: the weight stays 0.5, while the tangent flattens because the value difference is
        // now spread over twice the time.
        SetHandles(index, handles.inTime, handles.outTime, handles.inValue, handles.outValue);
    }
}

} // namespace Ostrel::Scene

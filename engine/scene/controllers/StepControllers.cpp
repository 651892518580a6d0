/*
 * Evaluates and edits key tables whose value holds from one key to the next. The shared strategy
 * finds the float in force and stores new ones; the classes here convert between that float and
 * the boxed float, whole number or boolean. Bulk edits go through ChangeKeyValues, which hands
 * each chosen key's value to a small function.
 */
#include "engine/scene/controllers/StepControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/InstanceBox.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

using Reflection::CValue;
using Reflection::MakeValue;

namespace {

template <typename Table, typename Change>
void ChangeKeyValues(Table& table, bool selectedOnly, Change change)
{
    for (int32_t index = 0; index < table.GetNumKeys(); ++index) {
        if (!selectedOnly || table.IsKeySelected(index)) {
            auto* key = table.GetKey(index);
            key->value = change(key->value);
        }
    }
}

} // namespace

void CStepFloatCtrl::Interpolate(double time, CValue& value)
{
    value = MakeValue(GetStepValue(time));
}

void CStepFloatCtrl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    StoreStepValue(time, value.Get<float>());
}

void CStepFloatCtrl::GetORTValue(double time, CValue& value)
{
    value = MakeValue(GetValue(time));
}

void CStepIntCtrl::Interpolate(double time, CValue& value)
{
    // Floors again on reading, so a key that holds 2.7 gives 2. The inherited GetORTValue does not
    // apply this floor.
    value = MakeValue(std::floor(GetStepValue(time)));
}

void CStepIntCtrl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    StoreStepValue(time, std::floor(value.Get<float>()));
}

void CStepIntCtrl::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    float offset = 0.0f;
    if (!TryReadFloat(delta, offset)) {
        return;
    }
    // Rounds half up where SetKeyValue floors: a key of 2 stays 2 with an offset of 0.4 and
    // becomes 3 with 0.5.
    ChangeKeyValues(*this, selectedOnly, [offset](float held) { return Direct::RoundToWhole(held + offset); });
}

void CStepIntCtrl::RoundKeyValues(bool selectedOnly)
{
    ChangeKeyValues(*this, selectedOnly, [](float held) { return std::floor(held); });
}

void CStepBoolCtrl::Interpolate(double time, CValue& value)
{
    // Exactly 0.5 is false here, while RoundKeyValues turns a key of 0.5 into 1, which then reads
    // as true.
    value = MakeValue(GetStepValue(time) > 0.5f);
}

void CStepBoolCtrl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    StoreStepValue(time, value.Get<bool>() ? 1.0f : 0.0f);
}

void CStepBoolCtrl::GetORTValue(double time, CValue& value)
{
    value = MakeValue(Direct::IsTrueValue(GetValue(time)));
}

void CStepBoolCtrl::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    // Must come first, because the type tests below go through the value's box.
    if (delta.IsEmpty()) {
        return;
    }
    if (const auto* boolean = delta.GetBox()->FindInstance<bool>()) {
        const float step = boolean->datum ? 1.0f : 0.0f;
        // A key of 1 becomes 2, which still reads as true.
        ChangeKeyValues(*this, selectedOnly, [step](float held) { return held + step; });
    } else if (const auto* number = delta.GetBox()->FindInstance<float>()) {
        // Flooring makes -0.5 a step of -1, which turns a key of 1 into 0, while 0.9 becomes a
        // step of 0 and changes nothing.
        const float step = std::floor(number->datum);
        ChangeKeyValues(*this, selectedOnly, [step](float held) { return std::clamp(held + step, 0.0f, 1.0f); });
    }
}

void CStepBoolCtrl::RoundKeyValues(bool selectedOnly)
{
    ChangeKeyValues(*this, selectedOnly, [](float held) { return held >= 0.5f ? 1.0f : 0.0f; });
}

} // namespace Ostrel::Scene

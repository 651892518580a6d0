#pragma once

#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/Value.h"

namespace Ostrel::Scene {

// Reads a value as a float where that is possible: the float it holds, or the value converted to
// float. False, with `result` unchanged, for an empty value or one that does not convert.
inline bool TryReadFloat(const Reflection::CValue& value, float& result)
{
    if (value.IsEmpty()) {
        return false;
    }
    if (const auto* held = value.GetBox()->FindInstance<float>()) {
        result = held->datum;
        return true;
    }
    try {
        const Reflection::CValue converted =
            value.TryConvertTo(Reflection::CReflection::GetTypeInfo(typeid(float)));
        if (converted.IsEmpty()) {
            return false;
        }
        result = converted.Get<float>();
        return true;
    } catch (const Reflection::CReflectionException&) {
        return false;
    }
}

} // namespace Ostrel::Scene

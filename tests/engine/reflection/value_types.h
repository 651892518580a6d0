#pragma once

#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"

#include <limits>
#include <typeinfo>

namespace Ostrel::Reflection::Testing {

// The engine's value types, registered once for the whole test program.
inline void EnsureValueTypesRegistered()
{
    static const bool registered = (RegisterValueTypes(), true);
    static_cast<void>(registered);
}

// A registered type's record; fails the test when the name is unknown.
inline CTypeInfo* RegisteredType(const char* fullName)
{
    EnsureValueTypesRegistered();
    return CReflection::Instance()->FindType(fullName);
}

// The record of T, found by its run-time type.
template <typename T>
CTypeInfo* Record()
{
    return CReflection::GetTypeInfo(typeid(T));
}

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace Ostrel::Reflection::Testing

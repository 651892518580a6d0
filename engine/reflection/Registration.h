#pragma once

// Registration of value types: a type registered by value gets its name and pointer forms, its
// comparator, calculator and text forms, a default constructor making its default value, and the
// void* converter to its pointer type.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/reflection/Constructor.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/ReflectionReflector.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/TypeInfoTextForm.h"

namespace Ostrel::Reflection {

namespace Detail {

// A new Object as its Base, or null when the registration gives the type none (Object = void).
template <typename Base, typename Object>
std::unique_ptr<Base> MakeOptional()
{
    if constexpr (std::is_void_v<Object>) {
        return nullptr;
    } else {
        return std::unique_ptr<Base>(new Object());
    }
}

} // namespace Detail

// Formatter and Parser may be void for a type without them. Running again for the same type
// replaces (and deletes) what its record held in those four slots.
template <typename T, typename Comparator, typename Calculator, typename Formatter, typename Parser>
CTypeInfo* RegisterValueType(const std::string& name)
{
    CTypeInfo* record = *CReflector<T>::Init(name);
    record->comparator = Detail::MakeOptional<CComparator, Comparator>();
    record->calculator = Detail::MakeOptional<CCalculator, Calculator>();
    record->formatter = Detail::MakeOptional<CTypeFormatter, Formatter>();
    record->parser = Detail::MakeOptional<CTypeParser, Parser>();
    record->constructors.push_back(std::unique_ptr<CConstructorInfo>(new CConstructorInfo0<T, CValueInstanceCreator<T>>()));
    RegisterVoidPtrConverter<T>();
    return record;
}

} // namespace Ostrel::Reflection

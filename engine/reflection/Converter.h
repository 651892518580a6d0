#pragma once

// Converters turn a value of one registered type into a new value of another. The registry holds
// them by (source, target) record; value conversion chains them along a route.

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/Value.h"

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ostrel::Reflection {

class CConverter {
public:
    virtual ~CConverter() = default;
    // A new value of the target type; the source is left unchanged.
    virtual CValue Convert(const CValue& value) const = 0;
};

// A route of converters applied in turn. The converters belong to the registry.
class CCompositeConverter : public CConverter {
public:
    explicit CCompositeConverter(std::vector<CConverter*>&& path);
    CValue Convert(const CValue& value) const override;

private:
    std::vector<CConverter*> m_path;
};

namespace Detail {
// Number conversion of the built-in converters. Floating values become integers by truncation
// toward zero; NaN, the infinities and values whose truncation lies outside the target's range
// give the target's lowest value, the answer of the x86 conversion instruction, stated here
// explicitly because the language leaves it undefined.
template <typename To, typename From>
To ConvertNumber(From value)
{
    if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To> && !std::is_same_v<To, bool>) {
        const long double truncated = std::trunc(static_cast<long double>(value));
        const bool inRange = truncated >= static_cast<long double>(std::numeric_limits<To>::min())
            && truncated <= static_cast<long double>(std::numeric_limits<To>::max());
        return inRange ? static_cast<To>(truncated) : std::numeric_limits<To>::min();
    } else {
        return static_cast<To>(value);
    }
}

// Whether a cast between the two pointer types keeps pointing into the same object of a class with
// a run-time type, so that the object's record travels with the value instead of being asked again.
template <typename From, typename To>
inline constexpr bool kKeepsObjectClass = [] {
    if constexpr (std::is_pointer_v<From> && std::is_pointer_v<To>) {
        using FromClass = std::remove_cv_t<std::remove_pointer_t<From>>;
        using ToClass = std::remove_cv_t<std::remove_pointer_t<To>>;
        return std::is_polymorphic_v<FromClass> && std::is_polymorphic_v<ToClass>;
    } else {
        return false;
    }
}();
} // namespace Detail

// The record of the object that a cast result points into: the source value's, taken when it was
// made, when there is one; else asked of the object.
template <typename P>
CTypeInfo* KnownObjectClass(const CValue& source, P result)
{
    if (result == nullptr) {
        return nullptr;
    }
    CTypeInfo* known = source.GetDynamicType();
    return known != nullptr ? known : Detail::DynamicTypeOf(result);
}

// Built-in numbers: reads the source as From and converts by the number rules. Pointers: the
// language's static conversion (the address moves to the base part; null stays null), and void* to
// T* without any test.
template <typename From, typename To>
class CStaticConverter : public CConverter {
public:
    CValue Convert(const CValue& value) const override
    {
        const From source = value.Get<From>();
        if constexpr (Detail::kKeepsObjectClass<From, To>) {
            return MakePointerValue<To>(static_cast<To>(source), KnownObjectClass(value, source));
        } else if constexpr (std::is_pointer_v<From> && std::is_pointer_v<To>) {
            return MakeValue<To>(static_cast<To>(source));
        } else {
            return MakeValue<To>(Detail::ConvertNumber<To>(source));
        }
    }
};

// Down-casts with the run-time type test: the derived pointer when the object is a To, else null.
template <typename From, typename To>
class CDynamicConverter : public CConverter {
public:
    static_assert(std::is_pointer_v<From> && std::is_pointer_v<To>);

    CValue Convert(const CValue& value) const override
    {
        const From source = value.Get<From>();
        const To target = dynamic_cast<To>(source);
        if constexpr (Detail::kKeepsObjectClass<From, To>) {
            return MakePointerValue<To>(target, KnownObjectClass(value, target));
        } else {
            return MakeValue<To>(target);
        }
    }
};

// Registration objects: constructing one files the converter with the registry.
struct CConverterRegistrar {
    CConverterRegistrar(CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter);
};

struct CVoidPtrConverterRegistrar {
    CVoidPtrConverterRegistrar(CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter);
};

namespace Detail {
// Files the converter under the records of the two types, with the implicit converters.
void FileConverter(const std::type_info& source, const std::type_info& target, std::unique_ptr<CConverter> converter);

// The converter as the registry holds it. Every converter class is made here, so that a
// registration instantiates no smart pointer of its own per converter class.
template <typename Converter>
std::unique_ptr<CConverter> NewConverter()
{
    return std::unique_ptr<CConverter>(new Converter());
}
} // namespace Detail

// Files CStaticConverter<From, To> under (From, To) with the implicit converters.
template <typename From, typename To>
void RegisterConverter()
{
    Detail::FileConverter(typeid(From), typeid(To), Detail::NewConverter<CStaticConverter<From, To>>());
}

// The void* -> T* converter that every class registration files apart from the implicit ones.
template <typename T>
void RegisterVoidPtrConverter()
{
    CVoidPtrConverterRegistrar(CReflection::GetTypeInfo(typeid(void*)), CReflection::GetTypeInfo(typeid(T*)),
        Detail::NewConverter<CStaticConverter<void*, T*>>());
}

// The six pointer converters between a class T and one of its bases B: three static up-casts and
// three dynamic down-casts, never from a const pointer to a non-const one.
template <typename T, typename B>
void RegisterConverters()
{
    static_assert(std::is_base_of_v<B, T>);
    using Detail::FileConverter;
    using Detail::NewConverter;
    FileConverter(typeid(T*), typeid(B*), NewConverter<CStaticConverter<T*, B*>>());
    FileConverter(typeid(const T*), typeid(const B*), NewConverter<CStaticConverter<const T*, const B*>>());
    FileConverter(typeid(T*), typeid(const B*), NewConverter<CStaticConverter<T*, const B*>>());
    FileConverter(typeid(B*), typeid(T*), NewConverter<CDynamicConverter<B*, T*>>());
    FileConverter(typeid(const B*), typeid(const T*), NewConverter<CDynamicConverter<const B*, const T*>>());
    FileConverter(typeid(B*), typeid(const T*), NewConverter<CDynamicConverter<B*, const T*>>());
}

} // namespace Ostrel::Reflection

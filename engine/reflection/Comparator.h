#pragma once

// Comparators give a type equality and order on values whose static type generic code does not
// know. Each operand is read as T, converted first when it holds another type.

#include "engine/foundation/String.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/Value.h"

#include <functional>
#include <string>
#include <type_traits>

namespace Ostrel::Reflection {

class CComparator {
public:
    virtual ~CComparator() = default;
    virtual bool Equal(const CValue& a, const CValue& b) const = 0;
    virtual bool LessOrEqual(const CValue& a, const CValue& b) const = 0;
};

// Equality and order in T's own order: numbers numerically (NaN equals nothing and orders with
// nothing), strings by their bytes taken as unsigned, pointers by address.
template <typename T>
class CTotalOrderComparator : public CComparator {
public:
    bool Equal(const CValue& a, const CValue& b) const override
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        if constexpr (std::is_floating_point_v<T>) {
            return x.Get() == y.Get();
        } else {
            return !Less(x.Get(), y.Get()) && !Less(y.Get(), x.Get());
        }
    }

    bool LessOrEqual(const CValue& a, const CValue& b) const override
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        if constexpr (std::is_floating_point_v<T>) {
            return x.Get() <= y.Get();
        } else {
            return !Less(y.Get(), x.Get());
        }
    }

private:
    static bool Less(const T& x, const T& y)
    {
        if constexpr (std::is_pointer_v<T>) {
            return std::less<T>()(x, y);
        } else if constexpr (std::is_same_v<T, CStringBase>) {
            // By the text alone: every empty string is the same text, whatever its buffer.
            return x.View() < y.View();
        } else {
            return x < y;
        }
    }
};

// Equality only, component by component through T's ==; there is no order.
template <typename T>
class CPartialOrderComparator : public CComparator {
public:
    bool Equal(const CValue& a, const CValue& b) const override
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        return x.Get() == y.Get();
    }

    bool LessOrEqual(const CValue& /*a*/, const CValue& /*b*/) const override
    {
        throw CComparisonOperatorNotSupportedException("LessOrEqual : the type compares for equality only");
    }
};

} // namespace Ostrel::Reflection

#pragma once

// Calculators give a type the four arithmetic operations on values. Each operand is read as T,
// converted first when it holds another type; the result is a new value of T.

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/Value.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace Ostrel::Reflection {

class CCalculator {
public:
    virtual ~CCalculator() = default;
    virtual CValue Add(const CValue& a, const CValue& b) const = 0;
    virtual CValue Subtract(const CValue& a, const CValue& b) const = 0;
    virtual CValue Multiply(const CValue& a, const CValue& b) const = 0;
    virtual CValue Divide(const CValue& a, const CValue& b) const = 0;
};

namespace Detail {
[[noreturn]] void ThrowCalculationNotPermitted(const char* operation);

// Integer arithmetic keeps the low bits of the exact result, computed in unsigned arithmetic
// so that a wrap-around is defined; 8- and 16-bit kinds work in 32 bits, as they are promoted.
template <typename T>
using Wide = std::conditional_t<(sizeof(T) > 4), uint64_t, uint32_t>;

enum class EIntegerOperation { Add, Subtract, Multiply };

template <typename T>
T IntegerArithmetic(EIntegerOperation operation, T x, T y)
{
    const Wide<T> a = static_cast<Wide<T>>(x);
    const Wide<T> b = static_cast<Wide<T>>(y);
    switch (operation) {
    case EIntegerOperation::Add:
        return static_cast<T>(a + b);
    case EIntegerOperation::Subtract:
        return static_cast<T>(a - b);
    case EIntegerOperation::Multiply:
        break;
    }
    return static_cast<T>(a * b);
}

// Truncates toward zero. A division by zero has no result and throws; the most negative value
// divided by -1 gives itself, the low bits of the exact quotient.
template <typename T>
T IntegerDivide(T x, T y)
{
    if (y == 0) {
        ThrowCalculationNotPermitted("Divide : integer division by zero");
    }
    if constexpr (std::is_signed_v<T>) {
        if (sizeof(T) >= sizeof(int32_t) && x == std::numeric_limits<T>::min() && y == -1) {
            return x;
        }
        return static_cast<T>(static_cast<std::conditional_t<(sizeof(T) > 4), int64_t, int32_t>>(x) / y);
    } else {
        return static_cast<T>(static_cast<Wide<T>>(x) / static_cast<Wide<T>>(y));
    }
}
} // namespace Detail

// The four operations in T: wrap-around for integers, IEEE 754 for floating kinds.
template <typename T>
class CTotalOrderCalculator : public CCalculator {
public:
    CValue Add(const CValue& a, const CValue& b) const override
    {
        return Apply(a, b, [](T x, T y) { return Operate(Detail::EIntegerOperation::Add, x, y); });
    }
    CValue Subtract(const CValue& a, const CValue& b) const override
    {
        return Apply(a, b, [](T x, T y) { return Operate(Detail::EIntegerOperation::Subtract, x, y); });
    }
    CValue Multiply(const CValue& a, const CValue& b) const override
    {
        return Apply(a, b, [](T x, T y) { return Operate(Detail::EIntegerOperation::Multiply, x, y); });
    }
    CValue Divide(const CValue& a, const CValue& b) const override
    {
        return Apply(a, b, [](T x, T y) {
            if constexpr (std::is_integral_v<T>) {
                return Detail::IntegerDivide(x, y);
            } else {
                return static_cast<T>(x / y);
            }
        });
    }

private:
    template <typename Operation>
    static CValue Apply(const CValue& a, const CValue& b, Operation operation)
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        return MakeValue<T>(operation(x.Get(), y.Get()));
    }

    static T Operate(Detail::EIntegerOperation operation, T x, T y)
    {
        if constexpr (std::is_integral_v<T>) {
            return Detail::IntegerArithmetic(operation, x, y);
        } else {
            switch (operation) {
            case Detail::EIntegerOperation::Add:
                return static_cast<T>(x + y);
            case Detail::EIntegerOperation::Subtract:
                return static_cast<T>(x - y);
            case Detail::EIntegerOperation::Multiply:
                break;
            }
            return static_cast<T>(x * y);
        }
    }
};

// Add and Subtract through T's own + and -; Multiply and Divide refuse.
template <typename T>
class CAddSubCalculator : public CCalculator {
public:
    CValue Add(const CValue& a, const CValue& b) const override
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        return MakeValue<T>(x.Get() + y.Get());
    }
    CValue Subtract(const CValue& a, const CValue& b) const override
    {
        CValueReader<const T&> x(a);
        CValueReader<const T&> y(b);
        return MakeValue<T>(x.Get() - y.Get());
    }
    CValue Multiply(const CValue& /*a*/, const CValue& /*b*/) const override
    {
        Detail::ThrowCalculationNotPermitted("Multiply : the type only adds and subtracts");
    }
    CValue Divide(const CValue& /*a*/, const CValue& /*b*/) const override
    {
        Detail::ThrowCalculationNotPermitted("Divide : the type only adds and subtracts");
    }
};

// bool: Add and Subtract are exclusive or, Multiply and Divide are and.
class CBoolOrderCalculator : public CCalculator {
public:
    CValue Add(const CValue& a, const CValue& b) const override;
    CValue Subtract(const CValue& a, const CValue& b) const override;
    CValue Multiply(const CValue& a, const CValue& b) const override;
    CValue Divide(const CValue& a, const CValue& b) const override;
};

// Every operation refuses: strings have no concatenation, colours no arithmetic.
template <typename T>
class CVoidCalculator : public CCalculator {
public:
    CValue Add(const CValue&, const CValue&) const override
    {
        Detail::ThrowCalculationNotPermitted("Add : the type has no arithmetic");
    }
    CValue Subtract(const CValue&, const CValue&) const override
    {
        Detail::ThrowCalculationNotPermitted("Subtract : the type has no arithmetic");
    }
    CValue Multiply(const CValue&, const CValue&) const override
    {
        Detail::ThrowCalculationNotPermitted("Multiply : the type has no arithmetic");
    }
    CValue Divide(const CValue&, const CValue&) const override
    {
        Detail::ThrowCalculationNotPermitted("Divide : the type has no arithmetic");
    }
};

} // namespace Ostrel::Reflection

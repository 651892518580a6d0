/*
 * Does bool arithmetic through ApplyBool, which reads both operands as bool and boxes the result,
 * and holds the shared throw for refused operations.
 */
#include "engine/reflection/Calculator.h"

namespace Ostrel::Reflection {

namespace Detail {
void ThrowCalculationNotPermitted(const char* operation)
{
    throw CCalculationNotPermittedException(operation);
}
} // namespace Detail

namespace {
template <typename Operation>
CValue ApplyBool(const CValue& a, const CValue& b, Operation operation)
{
    CValueReader<const bool&> x(a);
    CValueReader<const bool&> y(b);
    return MakeValue<bool>(operation(x.Get(), y.Get()));
}
} // namespace

CValue CBoolOrderCalculator::Add(const CValue& a, const CValue& b) const
{
    // Keeps the lowest bit of the sum: true + true is 2, hence false.
    return ApplyBool(a, b, [](bool x, bool y) { return x != y; });
}

CValue CBoolOrderCalculator::Subtract(const CValue& a, const CValue& b) const
{
    return ApplyBool(a, b, [](bool x, bool y) { return x != y; });
}

CValue CBoolOrderCalculator::Multiply(const CValue& a, const CValue& b) const
{
    return ApplyBool(a, b, [](bool x, bool y) { return x && y; });
}

CValue CBoolOrderCalculator::Divide(const CValue& a, const CValue& b) const
{
    // Dividing by false gives false and does not throw, unlike integer division by zero.
    return ApplyBool(a, b, [](bool x, bool y) { return x && y; });
}

} // namespace Ostrel::Reflection

/*
 * Runs boxed values through the reflection calculators and compares the unboxed results with fixed
 * expectations. Calculate boxes two operands of one type and picks the calculator method, and
 * CheckIntegerCases feeds it tables of integer cases. Integers must wrap, floating kinds must
 * follow their usual rules, bool works modulo 2, and operations a type does not support must
 * throw. The last test skips the helper, because it mixes operand types and needs the samples
 * registered first.
 */
#include "reflection_samples.h"

#include "engine/reflection/Color.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Calculator.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Ostrel::Reflection;

namespace {

// Failure messages print the operation as a number, from 0 for Add to 3 for Divide.
enum class EOperation { Add, Subtract, Multiply, Divide };

// Both operands share T, so they are boxed with the same type and no conversion takes part in the
// result.
template <typename T>
CValue Calculate(const CCalculator& calculator, EOperation operation, T a, T b)
{
    const CValue x = MakeValue(a);
    const CValue y = MakeValue(b);
    switch (operation) {
    case EOperation::Add:
        return calculator.Add(x, y);
    case EOperation::Subtract:
        return calculator.Subtract(x, y);
    case EOperation::Multiply:
        return calculator.Multiply(x, y);
    // Divide leaves the switch and is handled by the final return, so the function returns a value
    // on every path.
    case EOperation::Divide:
        break;
    }
    return calculator.Divide(x, y);
}

template <typename T>
struct IntegerCase {
    EOperation operation;
    T a;
    T b;
    T expected;
};

// T has to be named by the caller, since it cannot be deduced from nested braces.
template <typename T>
void CheckIntegerCases(std::initializer_list<IntegerCase<T>> cases)
{
    CTotalOrderCalculator<T> calculator;
    for (const IntegerCase<T>& test : cases) {
        CValue result = Calculate(calculator, test.operation, test.a, test.b);
        // C++ computes char and short operands as int, so the result must be narrowed back and
        // boxed as T. A result left as int would fail here.
        EXPECT_EQ(result.GetType(), CReflection::GetTypeInfo(typeid(T)));
        // The unary plus promotes the char kinds to int, so they are printed as numbers and not as
        // characters.
        EXPECT_EQ(result.Get<T>(), test.expected)
            << typeid(T).name() << " operation " << static_cast<int>(test.operation) << " on " << +test.a
            << ", " << +test.b;
    }
}

constexpr auto Add = EOperation::Add;
constexpr auto Sub = EOperation::Subtract;
constexpr auto Mul = EOperation::Multiply;
constexpr auto Div = EOperation::Divide;

TEST(CalculatorTest, IntegerKindsWrapAround)
{
    // 100 + 100 is 200, and 200 - 256 gives -56. Division truncates toward zero, so -7 / 2 is -3.
    // The negative constants compile in braces where plain char is signed.
    CheckIntegerCases<char>({{Add, 100, 100, -56}, {Sub, -128, 1, 127}, {Div, -7, 2, -3}});
    // -128 * -1 and -128 / -1 are both 128, which wraps to -128.
    CheckIntegerCases<signed char>({{Add, 127, 1, -128}, {Mul, -128, -1, -128}, {Div, -128, -1, -128}});
    // 200 + 100 is 300, and 300 - 256 leaves 44; 16 * 16 is exactly 256 and leaves 0.
    CheckIntegerCases<unsigned char>(
        {{Add, 200, 100, 44}, {Mul, 16, 16, 0}, {Sub, 0, 1, 255}, {Div, 255, 2, 127}});
    // 300 * 300 is 90000, and 90000 - 65536 leaves 24464.
    CheckIntegerCases<short>({{Add, 32767, 1, -32768}, {Div, -32768, -1, -32768}, {Mul, 300, 300, 24464}});
    // 65535 * 65535 is 4294836225, too large for a 32-bit int, to which unsigned short operands
    // are promoted. The product has to be formed unsigned; its low 16 bits are 1.
    CheckIntegerCases<unsigned short>({{Mul, 65535, 65535, 1}, {Add, 65535, 1, 0}, {Div, 65535, 16, 4095}});
    // The smallest int is written as -2147483647 - 1 because 2147483648 is no int literal.
    // Dividing it by -1 overflows, which is undefined for a plain int division, yet the calculator
    // must return the smallest int again.
    CheckIntegerCases<int>(
        {{Add, 2147483647, 1, -2147483647 - 1}, {Sub, -2147483647 - 1, 1, 2147483647}, {Mul, 65536, 65536, 0},
            {Div, -7, 2, -3}, {Div, -1, 2, 0}, {Div, -2147483647 - 1, -1, -2147483647 - 1}});
    CheckIntegerCases<unsigned int>(
        {{Sub, 0, 1, 4294967295u}, {Div, 4294967295u, 2, 2147483647u}, {Add, 4294967295u, 1, 0}});
    // The first row passes 32 bits and must not be cut. In the last one 2^32 * 2^32 is 2^64, which
    // leaves 0.
    CheckIntegerCases<long long>({{Add, 4294967295LL, 1, 4294967296LL},
        {Add, std::numeric_limits<long long>::max(), 1, std::numeric_limits<long long>::min()},
        {Div, std::numeric_limits<long long>::min(), -1, std::numeric_limits<long long>::min()},
        {Mul, 4294967296LL, 4294967296LL, 0}});
    CheckIntegerCases<unsigned long long>({{Add, 4294967295ULL, 1, 4294967296ULL}, {Sub, 0, 1, ~0ULL}});
}

TEST(CalculatorTest, IntegerDivisionByZeroIsRefused)
{
    // Integer division by zero is undefined in C++, so the calculator has to test the divisor
    // first and throw. This holds for 0 / 0 as well.
    EXPECT_THROW(Calculate(CTotalOrderCalculator<int>(), Div, 1, 0), CCalculationNotPermittedException);
    EXPECT_THROW(Calculate(CTotalOrderCalculator<unsigned char>(), Div, uint8_t(1), uint8_t(0)),
        CCalculationNotPermittedException);
    EXPECT_THROW(
        Calculate(CTotalOrderCalculator<long long>(), Div, 0LL, 0LL), CCalculationNotPermittedException);
}

TEST(CalculatorTest, FloatingKindsFollowIeee754)
{
    CTotalOrderCalculator<float> single;
    // Unlike the integer kinds, a zero divisor is not refused here: it yields an infinity with the
    // sign of the dividend, or NaN for 0 / 0.
    EXPECT_EQ(Calculate(single, Div, 1.0f, 0.0f).Get<float>(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Calculate(single, Div, -1.0f, 0.0f).Get<float>(), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(Calculate(single, Div, 0.0f, 0.0f).Get<float>()));
    // 16777216 is 2^24, where neighbouring floats are 2 apart, so adding 1 rounds back. The double
    // case below keeps the 1.
    EXPECT_EQ(Calculate(single, Add, 16777216.0f, 1.0f).Get<float>(), 16777216.0f);
    EXPECT_EQ(Calculate(single, Mul, 0.1f, 3.0f).Get<float>(), 0.1f * 3.0f);

    CTotalOrderCalculator<double> twice;
    EXPECT_EQ(Calculate(twice, Add, 16777216.0, 1.0).Get<double>(), 16777217.0);
    EXPECT_EQ(Calculate(twice, Sub, 0.5, 2.0).Get<double>(), -1.5);
}

TEST(CalculatorTest, BoolArithmeticIsExclusiveOrAndAnd)
{
    // Adding and subtracting are the same operation modulo 2: true + true is false. Division acts
    // as AND, so true / false gives false and does not throw.
    CBoolOrderCalculator calculator;
    struct Case {
        EOperation operation;
        bool a;
        bool b;
        bool expected;
    };
    const Case cases[] = {
        {Add, true, true, false},
        {Add, true, false, true},
        {Sub, false, true, true},
        {Sub, false, false, false},
        {Mul, true, true, true},
        {Mul, true, false, false},
        {Div, true, false, false},
        {Div, true, true, true},
    };
    for (const Case& test : cases) {
        CValue result = Calculate(calculator, test.operation, test.a, test.b);
        EXPECT_EQ(result.Get<bool>(), test.expected) << static_cast<int>(test.operation) << test.a << test.b;
    }
}

TEST(CalculatorTest, RefusingCalculators)
{
    // std::string has a + of its own, yet the void calculator refuses it like the other
    // operations.
    for (EOperation operation : {Add, Sub, Mul, Div}) {
        EXPECT_THROW(Calculate(CVoidCalculator<std::string>(), operation, std::string("a"), std::string("b")),
            CCalculationNotPermittedException);
        EXPECT_THROW(Calculate(CVoidCalculator<Ostrel::CStringBase>(), operation, Ostrel::CStringBase("a"),
                         Ostrel::CStringBase("b")),
            CCalculationNotPermittedException);
        EXPECT_THROW(
            Calculate(CVoidCalculator<Ostrel::CColor>(), operation, Ostrel::CColor(1), Ostrel::CColor(2)),
            CCalculationNotPermittedException);
    }
    // The type has neither * nor /, so the calculator must refuse those two without naming the
    // operators, or the template would not compile.
    struct CPair {
        int x;
        CPair operator+(const CPair& other) const { return {x + other.x}; }
        CPair operator-(const CPair& other) const { return {x - other.x}; }
    };
    CAddSubCalculator<CPair> addSub;
    EXPECT_EQ(Calculate(addSub, Add, CPair{2}, CPair{3}).Get<CPair>().x, 5);
    EXPECT_EQ(Calculate(addSub, Sub, CPair{2}, CPair{3}).Get<CPair>().x, -1);
    EXPECT_THROW(Calculate(addSub, Mul, CPair{2}, CPair{3}), CCalculationNotPermittedException);
    EXPECT_THROW(Calculate(addSub, Div, CPair{2}, CPair{3}), CCalculationNotPermittedException);
}

TEST(CalculatorTest, OperandsOfAnotherTypeAreConverted)
{
    Samples::RegisterSamples();
    CTotalOrderCalculator<int> calculator;
    // The operand is converted before the addition: 2.9 is cut to 2 and 1 + 2 is 3. Rounding it
    // would give 4.
    EXPECT_EQ(calculator.Add(MakeValue(1), MakeValue(2.9f)).Get<int>(), 3);
    // An empty operand and one without a conversion to int are told apart by the exception type.
    EXPECT_THROW(calculator.Add(MakeValue(1), CValue()), CEmptyValueException);
    EXPECT_THROW(calculator.Add(MakeValue(1), MakeValue(std::string("2"))), CTypeConversionException);
}

} // namespace

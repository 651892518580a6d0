/*
 * Checks what a conversion between built-in types gives when the registry has to find the route,
 * including routes of several steps that pass through int and so drop fractions or turn large
 * unsigned values negative. Two tables drive the fixture's tests: one pairs sources with the
 * numbers expected, the other lists pairs for which TryConvertTo answers an empty value and
 * ConvertTo throws. The last test calls one converter directly and shows that it, too, goes
 * through the registry for a foreign source type. The samples are registered ahead of all this, by
 * the fixture or by a direct call.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/reflection/Converter.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

using namespace Ostrel::Reflection;

namespace {

using Testing::kNaN;
using Testing::Record;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

class NumberConversionTest : public testing::Test {
protected:
    // gtest runs this before each test of the fixture; the flag inside RegisterSamples turns the
    // repeats into no-ops.
    void SetUp() override { Samples::RegisterSamples(); }
};

// Each case converts a value to a type through the registry's routes and reads the result back
// as a double, or expects that no route exists.
struct ConversionCase {
    const char* description;
    // Called inside the loop, so the value is made when its case runs and not while the table is
    // built.
    std::function<CValue()> source;
    CTypeInfo* (*target)();
    double expected;
};

TEST_F(NumberConversionTest, RoutesBetweenBuiltInTypes)
{
    // No converter leads straight from float to double, so 2.75f goes float -> int -> double and
    // arrives as 2.0. 16777217 is 2^24 + 1, one bit more than a float's significand holds, and the
    // tie goes to the even 16777216. On the way to int the fraction is cut before the range
    // counts: 2147483647.9 still gives 2147483647, while 2147483648.0, NaN and both infinities
    // give -2147483648.
    const ConversionCase cases[] = {
        {"bool true -> int (two hops)", [] { return MakeValue(true); }, &Record<int>, 1},
        {"bool false -> int", [] { return MakeValue(false); }, &Record<int>, 0},
        {"bool true -> char", [] { return MakeValue(true); }, &Record<char>, 1},
        {"bool true -> long int", [] { return MakeValue(true); }, &Record<long>, 1},
        {"bool true -> unsigned int", [] { return MakeValue(true); }, &Record<unsigned int>, 1},
        {"bool true -> double", [] { return MakeValue(true); }, &Record<double>, 1},
        {"int 16777217 -> float rounds to even", [] { return MakeValue(16777217); }, &Record<float>,
            16777216.0},
        {"int -1 -> unsigned int keeps the bits", [] { return MakeValue(-1); }, &Record<unsigned int>,
            4294967295.0},
        {"unsigned int 4294967295 -> int", [] { return MakeValue(4294967295u); }, &Record<int>, -1},
        {"unsigned int 4294967295 -> double through int", [] { return MakeValue(4294967295u); },
            &Record<double>, -1},
        {"int -7 -> double", [] { return MakeValue(-7); }, &Record<double>, -7},
        {"float 2.75 -> double loses the fraction", [] { return MakeValue(2.75f); }, &Record<double>, 2.0},
        {"float 2.75 -> unsigned int", [] { return MakeValue(2.75f); }, &Record<unsigned int>, 2},
        {"double -2.75 -> float loses the fraction", [] { return MakeValue(-2.75); }, &Record<float>, -2.0},
        {"float -0.5 -> int", [] { return MakeValue(-0.5f); }, &Record<int>, 0},
        {"float -2147483648 -> int", [] { return MakeValue(-2147483648.0f); }, &Record<int>, -2147483648.0},
        {"float NaN -> int", [] { return MakeValue(kNaN); }, &Record<int>, -2147483648.0},
        {"float +inf -> int", [] { return MakeValue(kInfinity); }, &Record<int>, -2147483648.0},
        {"float -inf -> int", [] { return MakeValue(-kInfinity); }, &Record<int>, -2147483648.0},
        {"float 3e9 -> int", [] { return MakeValue(3e9f); }, &Record<int>, -2147483648.0},
        {"float -3e9 -> int", [] { return MakeValue(-3e9f); }, &Record<int>, -2147483648.0},
        {"double 2147483647.9 -> int", [] { return MakeValue(2147483647.9); }, &Record<int>, 2147483647.0},
        {"double 2147483648.0 -> int", [] { return MakeValue(2147483648.0); }, &Record<int>, -2147483648.0},
        {"double -2147483648.9 -> int", [] { return MakeValue(-2147483648.9); }, &Record<int>, -2147483648.0},
        {"double -2147483649.0 -> int", [] { return MakeValue(-2147483649.0); }, &Record<int>, -2147483648.0},
    };
    for (const ConversionCase& test : cases) {
        CValue converted = test.source().ConvertTo(test.target());
        EXPECT_EQ(converted.GetType(), test.target()) << test.description;
        EXPECT_EQ(converted.GetDynamicType(), nullptr) << test.description;
        double result = 0;
        // Get is asked for the type the value now holds. A double represents each expected number
        // exactly, so EXPECT_EQ needs no tolerance. A new target type in the table needs its own
        // branch here, or result stays 0.
        if (converted.GetType() == Record<int>()) {
            result = converted.Get<int>();
        } else if (converted.GetType() == Record<unsigned int>()) {
            result = converted.Get<unsigned int>();
        } else if (converted.GetType() == Record<float>()) {
            result = converted.Get<float>();
        } else if (converted.GetType() == Record<double>()) {
            result = converted.Get<double>();
        } else if (converted.GetType() == Record<char>()) {
            result = converted.Get<char>();
        } else if (converted.GetType() == Record<long>()) {
            result = static_cast<double>(converted.Get<long>());
        }
        EXPECT_EQ(result, test.expected) << test.description;
    }
}

TEST_F(NumberConversionTest, PairsWithoutARoute)
{
    struct Case {
        const char* description;
        std::function<CValue()> source;
        CTypeInfo* (*target)();
    };
    // Routes run one way: bool reaches char and long int, but neither of those leads on to int,
    // and nothing leads back to bool.
    const Case cases[] = {
        {"int -> bool", [] { return MakeValue(1); }, &Record<bool>},
        {"int -> long int", [] { return MakeValue(1); }, &Record<long>},
        {"long int -> int", [] { return MakeValue(1L); }, &Record<int>},
        {"char -> int", [] { return MakeValue('a'); }, &Record<int>},
        {"double -> long double", [] { return MakeValue(1.0); }, &Record<long double>},
        {"std::string -> int", [] { return MakeValue(std::string("1")); }, &Record<int>},
        {"engine string -> float", [] { return MakeValue(Ostrel::CStringBase("1")); }, &Record<float>},
    };
    for (const Case& test : cases) {
        // source() is called again for the second check, so ConvertTo works on a fresh value.
        EXPECT_TRUE(test.source().TryConvertTo(test.target()).IsEmpty()) << test.description;
        EXPECT_THROW(test.source().ConvertTo(test.target()), CTypeConversionException) << test.description;
    }
}

TEST(NumberConverterTest, ConvertersReadOtherTypesThroughTheRegistry)
{
    // A plain TEST has no fixture to do this.
    Samples::RegisterSamples();
    // The float -> int converter given a bool converts it to float first.
    const CStaticConverter<float, int> converter;
    EXPECT_EQ(converter.Convert(MakeValue(true)).Get<int>(), 1);
    // An empty value and a value without a route to float fail with different exceptions, so a
    // caller can tell them apart.
    EXPECT_THROW(converter.Convert(CValue()), CEmptyValueException);
    EXPECT_THROW(converter.Convert(MakeValue(std::string("x"))), CTypeConversionException);
}

} // namespace

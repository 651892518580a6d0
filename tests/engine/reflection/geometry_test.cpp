/*
 * Checks the geometry types and the colour type as the reflection system sees them: registration,
 * default values, equality and arithmetic. The fixture registers the value types before its first
 * test, and the tests then look types up by full name and reach the comparator and calculator
 * through the type record or through the boxed value. Vectors and points add by component,
 * rotations give a fixed result, and colours refuse arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/reflection/Calculator.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "value_types.h"

namespace Ostrel::Reflection {
namespace {

using Geometry::CAXYZ;
using Geometry::CPoint;
using Geometry::CVector2;
using Geometry::CVector3;
using Geometry::CVector4;
using Testing::RegisteredType;

// Serves both as lookup keys and as the expected full names, so the spelling, including the
// namespace, must match the registration exactly.
const char* const kGeometryNames[] = {"Ostrel::Geometry::CAXYZ", "Ostrel::Geometry::CPoint",
                                      "Ostrel::Geometry::CVector2", "Ostrel::Geometry::CVector3",
                                      "Ostrel::Geometry::CVector4", "Ostrel::CColor"};

// Every test reads the registered value types.
class GeometryTypesTest : public testing::Test {
protected:
    // Runs once before the first test of this fixture. The lookups that follow dereference their
    // result, mostly without a null check, and so depend on it.
    static void SetUpTestSuite() { Testing::EnsureValueTypesRegistered(); }
};

TEST_F(GeometryTypesTest, RegisteredWithTheirNamesAndDefaults)
{
    for (const char* name : kGeometryNames) {
        SCOPED_TRACE(name);
        CTypeInfo* type = RegisteredType(name);
        // ASSERT rather than EXPECT, because the type is dereferenced in the lines below.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetFullName(), name);
        EXPECT_TRUE(type->registered);
        EXPECT_TRUE(type->bases.empty());
        EXPECT_TRUE(type->properties.empty());
        EXPECT_TRUE(type->methods.empty());
        EXPECT_NE(type->comparator, nullptr);
        EXPECT_NE(type->calculator, nullptr);
        EXPECT_NE(type->formatter, nullptr);
        ASSERT_NE(type->pointerType, nullptr);
        EXPECT_EQ(type->pointerType->GetFullName(), std::string(name) + " *");
        EXPECT_EQ(type->constPointerType->GetFullName(), "const " + std::string(name) + " *");
    }
    // A default rotation is not all zeros: its second component is 1. The same value comes back
    // from rotation arithmetic further down.
    EXPECT_EQ(RegisteredType("Ostrel::Geometry::CAXYZ")->CreateInstance().Get<CAXYZ>(),
              (CAXYZ{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(RegisteredType("Ostrel::Geometry::CPoint")->CreateInstance().Get<CPoint>(), (CPoint{}));
    EXPECT_EQ(RegisteredType("Ostrel::Geometry::CVector4")->CreateInstance().Get<CVector4>(),
              (CVector4{0, 0, 0, 0}));
    EXPECT_EQ(RegisteredType("Ostrel::CColor")->CreateInstance().Get<CColor>().value, 0u);
}

TEST_F(GeometryTypesTest, EqualityIsComponentWise)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero and minus zero have different bits but compare equal, so the components are compared as
    // floats and not as raw memory.
    EXPECT_TRUE(MakeValue(CVector2{0.0f, -0.0f}).Equals(MakeValue(CVector2{0.0f, 0.0f})));
    const CValue withNan = MakeValue(CVector3{1.0f, nan, 3.0f});
    // The same value stands on both sides, so the comparison may not take a shortcut for identical
    // objects: the NaN component makes it unequal to itself.
    EXPECT_FALSE(withNan.Equals(withNan));
    EXPECT_TRUE(MakeValue(CPoint{3, 4}).Equals(MakeValue(CPoint{3, 4})));
    EXPECT_FALSE(MakeValue(CPoint{3, 4}).Equals(MakeValue(CPoint{4, 3})));
    EXPECT_FALSE(MakeValue(CColor(0x00FFFFFFu)).Equals(MakeValue(CColor(0xFFFFFFFFu))));
    EXPECT_FALSE(MakeValue(CAXYZ{1, 0, 0, 1}).Equals(MakeValue(CAXYZ{1, 0, 1, 0})));

    for (const char* name : kGeometryNames) {
        const CTypeInfo* type = RegisteredType(name);
        const CValue value = type->CreateInstance();
        // Even a value compared with itself throws; ordering is refused outright and not decided
        // from equality.
        EXPECT_THROW(type->comparator->LessOrEqual(value, value), CComparisonOperatorNotSupportedException)
            << name;
    }
}

TEST_F(GeometryTypesTest, AdditionAndSubtraction)
{
    const CTypeInfo* point = RegisteredType("Ostrel::Geometry::CPoint");
    // Point components are integers and wrap: 2147483647 + 1 becomes the smallest int.
    EXPECT_EQ(point->calculator->Add(MakeValue(CPoint{2147483647, 0}), MakeValue(CPoint{1, 0})).Get<CPoint>(),
              (CPoint{-2147483647 - 1, 0}));
    EXPECT_EQ(MakeValue(CPoint{5, 7}).Subtract(MakeValue(CPoint{2, 9})).Get<CPoint>(), (CPoint{3, -2}));

    const CTypeInfo* vector3 = RegisteredType("Ostrel::Geometry::CVector3");
    EXPECT_EQ(vector3->calculator->Add(MakeValue(CVector3{1, 2, 3}), MakeValue(CVector3{0.5f, 0.5f, 0.5f}))
                  .Get<CVector3>(),
              (CVector3{1.5f, 2.5f, 3.5f}));
    const CTypeInfo* vector4 = RegisteredType("Ostrel::Geometry::CVector4");
    EXPECT_EQ(MakeValue(CVector4{1, 2, 3, 4}).Subtract(MakeValue(CVector4{1, 1, 1, 1})).Get<CVector4>(),
              (CVector4{0, 1, 2, 3}));

    const CTypeInfo* rotation = RegisteredType("Ostrel::Geometry::CAXYZ");
    const CValue a = MakeValue(CAXYZ{1, 0, 0, 1});
    const CValue b = MakeValue(CAXYZ{2, 0, 1, 0});
    // Adding by component would give {3, 0, 1, 1} and subtracting {-1, 0, -1, 1}. Both operations
    // return the default rotation instead.
    EXPECT_EQ(rotation->calculator->Add(a, b).Get<CAXYZ>(), (CAXYZ{0, 1, 0, 0}));
    EXPECT_EQ(rotation->calculator->Subtract(a, b).Get<CAXYZ>(), (CAXYZ{0, 1, 0, 0}));
    // Both operands are read, so one that is no rotation fails.
    EXPECT_THROW(rotation->calculator->Add(a, MakeValue(3)), CTypeConversionException);

    // These types support adding and subtracting alone. The colour type is left out because it
    // refuses those two as well and has a test of its own.
    for (const CTypeInfo* type : {point, vector3, vector4, rotation}) {
        const CValue value = type->CreateInstance();
        EXPECT_THROW(type->calculator->Multiply(value, value), CCalculationNotPermittedException);
        EXPECT_THROW(type->calculator->Divide(value, value), CCalculationNotPermittedException);
    }
}

TEST_F(GeometryTypesTest, ColoursHaveNoArithmetic)
{
    const CTypeInfo* colour = RegisteredType("Ostrel::CColor");
    const CValue red = MakeValue(CColor::FromChannels(255, 0, 0, 255));
    EXPECT_EQ(red.Get<CColor>().value, 0xFF0000FFu);
    EXPECT_THROW(colour->calculator->Add(red, red), CCalculationNotPermittedException);
    EXPECT_THROW(colour->calculator->Subtract(red, red), CCalculationNotPermittedException);
    // Subtracting through the boxed value must end in the same exception as calling the calculator
    // directly.
    EXPECT_THROW(red.Subtract(red), CCalculationNotPermittedException);
}

TEST_F(GeometryTypesTest, ColourChannelsSitRedFirst)
{
    const CColor colour = CColor::FromChannels(0x11, 0x22, 0x33, 0x44);
    // Red takes the lowest eight bits and alpha the highest: 0x11 + (0x22 << 8) + (0x33 << 16) +
    // (0x44 << 24) is 0x44332211.
    EXPECT_EQ(colour.value, 0x44332211u);
    EXPECT_EQ(colour.GetRed(), 0x11);
    EXPECT_EQ(colour.GetGreen(), 0x22);
    EXPECT_EQ(colour.GetBlue(), 0x33);
    EXPECT_EQ(colour.GetAlpha(), 0x44);
    // Looks at the order in memory, which C++ permits through unsigned char. Red comes first on a
    // little-endian machine, where the lowest byte has the lowest address.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&colour.value);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
}

} // namespace
} // namespace Ostrel::Reflection

/*
 * Checks how the reflection comparators answer Equal and LessOrEqual on boxed values. CheckOrder
 * runs tables through a total order comparator and tests both answers for every pair, as neither
 * can be derived from the other when NaN is involved. The remaining tests cover types that support
 * equality alone and right operands of a foreign type, which are converted before the comparison.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/reflection/Color.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ostrel::Reflection;

namespace {

using Testing::kNaN;

// Expected answers of Equal (a, b) and LessOrEqual (a, b).
template <typename T>
struct OrderCase {
    T a;
    T b;
    bool equal;
    bool lessOrEqual;
};

template <typename T>
void CheckOrder(std::initializer_list<OrderCase<T>> cases)
{
    CTotalOrderComparator<T> comparator;
    // Names the failing row by its zero-based position, as not every T here can be printed
    // usefully.
    int index = 0;
    for (const OrderCase<T>& test : cases) {
        EXPECT_EQ(comparator.Equal(MakeValue(test.a), MakeValue(test.b)), test.equal)
            << typeid(T).name() << " case " << index;
        EXPECT_EQ(comparator.LessOrEqual(MakeValue(test.a), MakeValue(test.b)), test.lessOrEqual)
            << typeid(T).name() << " case " << index;
        ++index;
    }
}

TEST(ComparatorTest, TotalOrders)
{
    // With NaN both answers are false, so LessOrEqual must not be computed as "not greater", which
    // would give true. The two zeros count as equal despite their different bits.
    CheckOrder<float>({{kNaN, kNaN, false, false}, {kNaN, 1.0f, false, false}, {1.0f, kNaN, false, false},
        {0.0f, -0.0f, true, true}, {1.0f, 2.0f, false, true}});
    // 200 and -56 have the same bits in one byte. Against 100 the unsigned kind must answer the
    // opposite of the signed kind in the next check.
    CheckOrder<unsigned char>({{200, 100, false, false}, {100, 200, false, true}});
    CheckOrder<signed char>({{-56, 100, false, true}, {100, -56, false, false}});
    CheckOrder<char>({{-1, 1, false, true}});
    CheckOrder<int>({{-2147483647 - 1, 2147483647, false, true}, {3, 3, true, true}});
    CheckOrder<unsigned int>({{4294967295u, 0u, false, false}});
    CheckOrder<bool>({{false, true, false, true}, {true, false, false, false}, {true, true, true, true}});
    // The byte 0xE9 sorts after "z" when read as unsigned; as a signed char it would be negative
    // and sort before it.
    CheckOrder<std::string>({{"abc", "abd", false, true}, {"ab", "abc", false, true}, {"", "a", false, true},
        {"a", "", false, false}, {"abc", "abc", true, true}, {"abc", "xyz", false, true},
        {"\xE9t\xE9", "z", false, false}});
    CheckOrder<Ostrel::CStringBase>({{"abc", "abd", false, true}, {"ab", "abc", false, true},
        {"", "a", false, true}, {"a", "", false, false}, {"abc", "abc", true, true},
        {"abc", "xyz", false, true}, {"\xE9t\xE9", "z", false, false}});
}

TEST(ComparatorTest, EngineStringsCompareByTextAlone)
{
    // One string lost its character through Assign and the other was default-constructed. How they
    // came to their text must not matter.
    Ostrel::CStringBase emptiedInPlace("x");
    emptiedInPlace.Assign("", 0);
    CTotalOrderComparator<Ostrel::CStringBase> comparator;
    EXPECT_TRUE(comparator.Equal(MakeValue(emptiedInPlace), MakeValue(Ostrel::CStringBase())));
}

TEST(ComparatorTest, ConstPointersCompareByAddress)
{
    // Both addresses come from one array, which gives them a defined order; the order of unrelated
    // objects is unspecified.
    int objects[2] = {};
    const int* first = &objects[0];
    const int* second = &objects[1];
    const int* null = nullptr;
    CheckOrder<const int*>(
        {{null, first, false, true}, {first, first, true, true}, {second, first, false, false}});
}

TEST(ComparatorTest, PartialOrderComparesForEqualityOnly)
{
    CPartialOrderComparator<Ostrel::CColor> comparator;
    // The two colours differ in the top byte alone, so equality must take the alpha channel into
    // account.
    const CValue opaqueRed = MakeValue(Ostrel::CColor(0xFF0000FFu));
    const CValue clearRed = MakeValue(Ostrel::CColor(0x000000FFu));
    EXPECT_TRUE(comparator.Equal(opaqueRed, MakeValue(Ostrel::CColor(0xFF0000FFu))));
    EXPECT_FALSE(comparator.Equal(opaqueRed, clearRed));
    EXPECT_THROW(comparator.LessOrEqual(opaqueRed, clearRed), CComparisonOperatorNotSupportedException);
}

TEST(ComparatorTest, TheRightOperandIsConvertedToTheComparatorsType)
{
    Samples::RegisterSamples();
    // 3.5 becomes 3 for the int comparator and the values match. The float comparator below turns
    // 3 into 3.0, which differs from 3.5, so the comparator's type decides the answer.
    EXPECT_TRUE(CTotalOrderComparator<int>().Equal(MakeValue(3), MakeValue(3.5f)));
    EXPECT_FALSE(CTotalOrderComparator<float>().Equal(MakeValue(3.5f), MakeValue(3)));
    EXPECT_THROW(CTotalOrderComparator<int>().Equal(MakeValue(3), CValue()), CEmptyValueException);
}

} // namespace

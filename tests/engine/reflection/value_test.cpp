/*
 * Checks CValue, which holds a datum of a reflected type in a box: empty values, copies and moves,
 * conversions, equality, subtraction and counted objects. MakeValue fixes the static type, while a
 * pointer to a class also reports the dynamic type of the object behind it. Get and ConvertTo
 * reach other types over routes of registered converters; where no route exists, ConvertTo throws
 * and TryConvertTo returns an empty value. A converter added by a test stays in the shared
 * registry, so the test that adds one has its own pair of types.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/reflection/Converter.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace Ostrel::Reflection;
using Samples::CAnimal;
using Samples::CCat;
using Samples::CDog;
using Samples::CMammal;
using Samples::IWalker;

namespace {

using Testing::Record;

class ValueTest : public testing::Test {
protected:
    void SetUp() override { Samples::RegisterSamples(); }
};

TEST_F(ValueTest, EmptyValues)
{
    CValue empty;
    EXPECT_TRUE(empty.IsEmpty());
    // A default-made value reports the record of void, whereas a moved-from value reports null.
    EXPECT_EQ(empty.GetType(), Record<void>());
    EXPECT_THROW(empty.Get<int>(), CEmptyValueException);
    EXPECT_THROW(empty.ConvertTo(Record<int>()), CEmptyValueException);
    // Even the Try form throws here. Its empty result is kept for a missing route, so an empty
    // source has to be told apart.
    EXPECT_THROW(empty.TryConvertTo(Record<int>()), CEmptyValueException);

    CDog dog;
    EXPECT_TRUE(CValue().Equals(CValue()));
    // Neither the empty value nor a class pointer can compare; emptiness decides first.
    EXPECT_FALSE(CValue().Equals(MakeValue(&dog)));
    EXPECT_FALSE(MakeValue(&dog).Equals(CValue()));
}

TEST_F(ValueTest, CopiesCloneTheBox)
{
    CValue original = MakeValue(5);
    CValue copy = original;
    EXPECT_NE(copy.GetBox(), original.GetBox());
    // Reading as int& reaches the datum inside the copy's box. If both values shared one box, the
    // original would read 9 as well.
    CValueReader<int&> reader(copy);
    reader.Get() = 9;
    EXPECT_EQ(original.Get<int>(), 5);
    EXPECT_EQ(copy.Get<int>(), 9);
}

TEST_F(ValueTest, ConvertingToTheOwnTypeKeepsTheDynamicType)
{
    CDog dog;
    // The static type comes from the cast and the dynamic type from the object itself.
    CValue value = MakeValue(static_cast<CAnimal*>(&dog));
    EXPECT_EQ(value.GetType(), Record<CAnimal*>());
    EXPECT_EQ(value.GetDynamicType(), Record<CDog>());
    // Converting to the type a value already has acts as a copy: the box is new, and the dynamic
    // type is still CDog.
    CValue converted = value.ConvertTo(Record<CAnimal*>());
    EXPECT_EQ(converted.GetType(), Record<CAnimal*>());
    EXPECT_EQ(converted.GetDynamicType(), Record<CDog>());
    EXPECT_NE(converted.GetBox(), value.GetBox());
}

TEST_F(ValueTest, PointersConvertAlongMultiHopRoutesWithTheAddressMoved)
{
    CDog dog;
    CValue value = MakeValue(&dog);

    CValue animal = value.ConvertTo(Record<CAnimal*>());
    EXPECT_EQ(animal.Get<CAnimal*>(), static_cast<CAnimal*>(&dog));
    EXPECT_EQ(animal.GetDynamicType(), Record<CDog>());

    CValue walker = value.ConvertTo(Record<IWalker*>());
    // The IWalker part has to lie at another address than the dog itself. Otherwise the next
    // checks would pass even if the conversion forgot to move the pointer.
    ASSERT_NE(static_cast<void*>(static_cast<IWalker*>(&dog)), static_cast<void*>(&dog));
    EXPECT_EQ(walker.Get<IWalker*>(), static_cast<IWalker*>(&dog));
    EXPECT_EQ(walker.GetBox()->GetPointer(), static_cast<void*>(static_cast<IWalker*>(&dog)));

    // Back down through the dynamic converter: the start of the object again.
    EXPECT_EQ(walker.Get<CDog*>(), &dog);
    // A value read as another type is converted on demand and left unchanged.
    EXPECT_EQ(value.Get<const CMammal*>(), &dog);
    EXPECT_EQ(value.GetType(), Record<CDog*>());
}

TEST_F(ValueTest, FailingDownCastsGiveNullNotErrors)
{
    CCat cat;
    CValue mammal = MakeValue(static_cast<CMammal*>(&cat));
    // A route from CMammal* to CDog* exists, but the object is a cat. The result is therefore a
    // value of type CDog* holding null, not an empty value.
    CValue dog = mammal.ConvertTo(Record<CDog*>());
    EXPECT_EQ(dog.GetType(), Record<CDog*>());
    EXPECT_EQ(dog.Get<CDog*>(), nullptr);
    EXPECT_EQ(dog.GetDynamicType(), nullptr);

    CValue nullAnimal = MakeValue(static_cast<CAnimal*>(nullptr));
    EXPECT_EQ(nullAnimal.ConvertTo(Record<CDog*>()).Get<CDog*>(), nullptr);
    // A null pointer has to stay null on the way up too, although IWalker lies at an offset inside
    // CDog.
    EXPECT_EQ(MakeValue(static_cast<CDog*>(nullptr)).ConvertTo(Record<IWalker*>()).Get<IWalker*>(), nullptr);
}

TEST_F(ValueTest, ConstPointersNeverLoseTheirConst)
{
    CDog dog;
    CValue constDog = MakeValue(static_cast<const CDog*>(&dog));
    // Losing const is a missing route, so the result is empty and not a null pointer, and
    // ConvertTo throws. Going from a const pointer to a const base pointer works.
    EXPECT_TRUE(constDog.TryConvertTo(Record<CDog*>()).IsEmpty());
    EXPECT_TRUE(constDog.TryConvertTo(Record<CMammal*>()).IsEmpty());
    EXPECT_THROW(constDog.ConvertTo(Record<CAnimal*>()), CTypeConversionException);
    EXPECT_EQ(constDog.ConvertTo(Record<const CAnimal*>()).Get<const CAnimal*>(), &dog);
}

TEST_F(ValueTest, ConversionErrorsNameBothTypes)
{
    try {
        // C++ would widen int to long by itself, but here only registered converters count.
        MakeValue(1).ConvertTo(Record<long>());
        FAIL() << "int has no route to long int";
    } catch (const CTypeConversionException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(), "ConvertTo : no conversion from 'int' to 'long int'");
    }
}

TEST_F(ValueTest, EqualityUsesTheLeftOperandsComparator)
{
    // The right operand is converted to the type of the left one. 3.5f becomes the int 3 and
    // equals 3, while the other way round 3 becomes 3.0f and differs from 3.5f, so Equals is not
    // symmetric.
    EXPECT_TRUE(MakeValue(3).Equals(MakeValue(3.5f)));
    EXPECT_FALSE(MakeValue(3.5f).Equals(MakeValue(3)));
    CDog dog;
    CDog other;
    // Plain class pointers have no comparator on either side, which is an error and not an unequal
    // result.
    EXPECT_THROW(MakeValue(&dog).Equals(MakeValue(&other)), CComparisonNotPermittedException);
    // Only the right operand can compare: the left one is converted to its type.
    EXPECT_TRUE(MakeValue(&dog).Equals(MakeValue(static_cast<const CDog*>(&dog))));
    EXPECT_TRUE(MakeValue(static_cast<const CDog*>(&dog)).Equals(MakeValue(&dog)));
    EXPECT_FALSE(MakeValue(static_cast<const CDog*>(&dog)).Equals(MakeValue(&other)));
    // A right operand that cannot be converted throws as well, so callers must not expect false
    // for unrelated types.
    EXPECT_THROW(MakeValue(1).Equals(MakeValue(std::string("1"))), CTypeConversionException);
}

TEST_F(ValueTest, SubtractionUsesTheLeftOperandsCalculator)
{
    // The right operand is converted before the subtraction: 2.75f becomes 2, and 10 - 2 is 8.
    // Subtracting first would give 7.25, cut to 7.
    EXPECT_EQ(MakeValue(10).Subtract(MakeValue(2.75f)).Get<int>(), 8);
    EXPECT_FLOAT_EQ(MakeValue(10.0f).Subtract(MakeValue(3)).Get<float>(), 7.0f);
    CDog dog;
    EXPECT_THROW(MakeValue(&dog).Subtract(MakeValue(&dog)), CCalculationNotPermittedException);
}

TEST_F(ValueTest, CountedValuesKeepTheObjectAlive)
{
    const int aliveBefore = Samples::CKennel::s_alive;
    auto* kennel = new Samples::CKennel();
    CValue counted = MakeRefPtrValue(MakeValue(kennel));
    EXPECT_EQ(counted.GetType(), Record<Ostrel::ref_ptr<Samples::CKennel>>());
    EXPECT_EQ(counted.Get<Ostrel::ref_ptr<Samples::CKennel>>().get(), kennel);
    CValue copy = counted;
    // One reference for each of the two values; the temporary one read above is already gone.
    EXPECT_EQ(kennel->GetRefCount(), 2);
    counted = CValue();
    // This drops the last reference and deletes the kennel, so the raw pointer must not be used
    // from here on.
    copy = CValue();
    EXPECT_EQ(Samples::CKennel::s_alive, aliveBefore);
}

// Larger than a value's own room, so it lives in a heap box.
struct SLargeDatum {
    int numbers[40] = {};
};

TEST_F(ValueTest, CopiesAndMovesKeepTheDatumWhereverTheBoxLives)
{
    SLargeDatum large;
    // The last element is set, so a box that copied only part of the datum would be noticed.
    large.numbers[39] = 7;
    const std::string text(100, 'x');
    // The three values cover a small datum, one that manages memory of its own, and a large one.
    for (CValue original : {MakeValue(5), MakeValue(text), MakeValue(large)}) {
        CValue copy = original;
        CValue moved = std::move(copy);
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_EQ(copy.GetType(), nullptr);
        EXPECT_EQ(moved.GetType(), original.GetType());
        CValue assigned;
        assigned = std::move(moved);
        // Assigning a value to itself must not free its box before copying from it.
        assigned = assigned;
        ASSERT_FALSE(assigned.IsEmpty());
        EXPECT_NE(assigned.GetBox(), original.GetBox());
        if (original.GetType() == Record<int>()) {
            EXPECT_EQ(assigned.Get<int>(), 5);
        } else if (original.GetType() == Record<std::string>()) {
            EXPECT_EQ(assigned.Get<std::string>(), text);
        } else {
            EXPECT_EQ(assigned.Get<SLargeDatum>().numbers[39], 7);
        }
    }
}

struct CLateSource {};
struct CLateTarget {};

class CLateConverter : public CConverter {
public:
    // Ignores its input, so the type of the result alone shows that this converter ran.
    CValue Convert(const CValue& /*value*/) const override { return MakeValue(CLateTarget{}); }
};

TEST_F(ValueTest, AConverterAddedLaterOpensARouteThatWasMissing)
{
    const CValue source = MakeValue(CLateSource{});
    // This search fails before the converter exists. The registry must not hold on to that answer,
    // because the same search has to succeed once the converter is added.
    EXPECT_TRUE(source.TryConvertTo(Record<CLateTarget>()).IsEmpty());
    CReflection::Instance()->AddConverter(Record<CLateSource>(), Record<CLateTarget>(),
        std::make_unique<CLateConverter>());
    EXPECT_EQ(source.TryConvertTo(Record<CLateTarget>()).GetType(), Record<CLateTarget>());
}

} // namespace

/*
 * Checks the boxes that hold a value's datum: what a box reports as its static type, dynamic type
 * and pointer, which views it answers, and what cloning it or making a counted box from it does to
 * the datum and its reference count. The fixture registers the sample types before each test,
 * because the expected types are read from the type records. Boxes that come back from Clone and
 * MakeRefPtrBox are put into a unique_ptr at once, so each test frees what it asked for.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ostrel::Reflection;
using Ostrel::ref_ptr;
using Samples::CKennel;

namespace {

using Testing::Record;

using Box = std::unique_ptr<CValue::CInstanceBoxBase>;

class InstanceBoxTest : public testing::Test {
protected:
    void SetUp() override { Samples::RegisterSamples(); }
};

TEST_F(InstanceBoxTest, NullPointerBox)
{
    Box box = std::make_unique<CValue::CPtrInstanceBox<CKennel*>>(nullptr);
    EXPECT_TRUE(box->IsNull());
    EXPECT_EQ(box->GetDynamicType(), nullptr);
    EXPECT_EQ(box->GetPointer(), nullptr);
    Box clone(box->Clone());
    EXPECT_TRUE(clone->IsNull());
    EXPECT_EQ(clone->GetStaticType(), Record<CKennel*>());

    // A null pointer still gives a counted box. That box holds an empty ref_ptr, which counts as a
    // datum, so IsNull is false although GetPointer is null.
    Box counted(box->MakeRefPtrBox());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->GetPointer(), nullptr);
    EXPECT_FALSE(counted->IsNull());
    EXPECT_EQ(counted->GetStaticType(), Record<ref_ptr<CKennel>>());
}

TEST_F(InstanceBoxTest, ValueBoxHoldsADatumButNoPointer)
{
    CValue::CInstanceBox<int> box(5);
    EXPECT_FALSE(box.IsNull());
    EXPECT_EQ(box.GetPointer(), nullptr);
    EXPECT_EQ(box.GetDynamicType(), nullptr);
    EXPECT_EQ(box.GetStaticType(), Record<int>());
}

TEST_F(InstanceBoxTest, ACloneHasItsOwnDatumAndViews)
{
    CValue::CInstanceBox<int> box(5);
    Box clone(box.Clone());
    *clone->FindInstance<int&>()->datum = 7;
    EXPECT_EQ(box.FindInstance<int>()->datum, 5);
    EXPECT_EQ(*box.FindInstance<const int&>()->datum, 5);
    // The views of the clone must lead to the clone's own datum. If they still pointed at the
    // source's, the write of 7 would show up in the checks above as well.
    EXPECT_EQ(clone->FindInstance<int>()->datum, 7);
    EXPECT_EQ(*clone->FindInstance<const int&>()->datum, 7);

    Samples::CDog dog;
    CValue::CPtrInstanceBox<Samples::CDog*> pointerBox(&dog);
    Box pointerClone(pointerBox.Clone());
    EXPECT_EQ(pointerClone->GetPointer(), &dog);
    // The datum of a reference view is the address of what the box holds, here of a pointer, so
    // one dereference gives &dog.
    EXPECT_EQ(*pointerClone->FindInstance<Samples::CDog* const&>()->datum, &dog);
}

TEST_F(InstanceBoxTest, ViewsAnswerOnlyTheirOwnForms)
{
    CValue::CInstanceBox<float> box(1.5f);
    EXPECT_NE(box.FindInstance<float>(), nullptr);
    EXPECT_NE(box.FindInstance<float&>(), nullptr);
    EXPECT_NE(box.FindInstance<const float&>(), nullptr);
    // A view is found by its exact form. A double could be made from the float, but the box does
    // no conversion and answers null.
    EXPECT_EQ(box.FindInstance<double>(), nullptr);
    EXPECT_EQ(box.FindInstance<float*>(), nullptr);
}

TEST_F(InstanceBoxTest, CountedBoxesHoldOneStrongReferenceEach)
{
    // Compared as a difference, so kennels alive before the test do not disturb the checks.
    const int aliveBefore = CKennel::s_alive;
    ref_ptr<CKennel> kennel(new CKennel());
    CValue::CPtrInstanceBox<CKennel*> pointerBox(kennel.get());
    EXPECT_EQ(kennel->GetRefCount(), 1);

    Box counted(pointerBox.MakeRefPtrBox());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(kennel->GetRefCount(), 2);
    Box countedClone(counted->Clone());
    EXPECT_EQ(kennel->GetRefCount(), 3);
    EXPECT_EQ(countedClone->GetPointer(), kennel.get());
    // Each box gives back the one reference it took: 3 goes down to 1, the local ref_ptr's.
    counted.reset();
    countedClone.reset();
    EXPECT_EQ(kennel->GetRefCount(), 1);

    // Now the box outlives the local reference. Its reference alone keeps the kennel alive, and
    // dropping the box destroys it.
    counted.reset(pointerBox.MakeRefPtrBox());
    kennel.reset();
    EXPECT_EQ(CKennel::s_alive, aliveBefore + 1);
    counted.reset();
    EXPECT_EQ(CKennel::s_alive, aliveBefore);
}

TEST_F(InstanceBoxTest, OnlyPointerBoxesOfRegisteredCountedTypesMakeCountedBoxes)
{
    // These objects may live on the stack only because no counted box comes of them; a last
    // reference going away would delete the kennel.
    CKennel kennel;
    Samples::CDog dog;
    EXPECT_EQ(Box(CValue::CPtrInstanceBox<const CKennel*>(&kennel).MakeRefPtrBox()), nullptr);
    EXPECT_EQ(Box(CValue::CPtrInstanceBox<Samples::CDog*>(&dog).MakeRefPtrBox()), nullptr);
    EXPECT_EQ(Box(CValue::CInstanceBox<int>(1).MakeRefPtrBox()), nullptr);
}

TEST_F(InstanceBoxTest, DynamicTypeIsTheMostDerivedClassOrTheTypeItself)
{
    Samples::CDog dog;
    Samples::CAnimal* animal = &dog;
    Samples::IWalker* walker = &dog;
    EXPECT_EQ(CValue::CPtrInstanceBox<Samples::CAnimal*>(animal).GetDynamicType(), Record<Samples::CDog>());
    EXPECT_EQ(CValue::CPtrInstanceBox<Samples::IWalker*>(walker).GetDynamicType(), Record<Samples::CDog>());
    EXPECT_EQ(
        CValue::CPtrInstanceBox<const Samples::CAnimal*>(animal).GetDynamicType(), Record<Samples::CDog>());

    // With no more derived class to find, the pointee's own type is the answer.
    float number = 1.0f;
    Samples::CPlainPoint point;
    EXPECT_EQ(CValue::CPtrInstanceBox<float*>(&number).GetDynamicType(), Record<float>());
    EXPECT_EQ(CValue::CPtrInstanceBox<Samples::CPlainPoint*>(&point).GetDynamicType(),
        Record<Samples::CPlainPoint>());
}

TEST_F(InstanceBoxTest, DynamicTypeIsTakenWhenTheBoxIsMade)
{
    auto* dog = new Samples::CDog();
    CValue::CPtrInstanceBox<Samples::CAnimal*> box(dog);
    delete dog;
    // The object is gone: the box must not look at it again.
    EXPECT_EQ(box.GetDynamicType(), Record<Samples::CDog>());
    // The clone has to copy the stored type too; working it out again from the pointer would read
    // the deleted object.
    EXPECT_EQ(Box(box.Clone())->GetDynamicType(), Record<Samples::CDog>());
}

TEST_F(InstanceBoxTest, StaticTypesOfThePointerForms)
{
    int number = 0;
    EXPECT_EQ(CValue::CPtrInstanceBox<int*>(&number).GetStaticType(), Record<int*>());
    EXPECT_EQ(CValue::CPtrInstanceBox<const int*>(&number).GetStaticType(), Record<const int*>());
    // Without this check the two above could pass with one record serving both forms.
    EXPECT_NE(Record<int*>(), Record<const int*>());
}

TEST_F(InstanceBoxTest, EngineStringsShareTheirText)
{
    Ostrel::CStringBase text("shared text");
    CValue::CInstanceBox<Ostrel::CStringBase> box(text);
    // EXPECT_EQ on two c_str() results compares addresses, not characters: the box's copy must use
    // the very buffer of text.
    EXPECT_EQ(box.FindInstance<Ostrel::CStringBase>()->datum.c_str(), text.c_str());
    Box clone(box.Clone());
    EXPECT_STREQ(clone->FindInstance<const Ostrel::CStringBase&>()->datum->c_str(), "shared text");
}

} // namespace

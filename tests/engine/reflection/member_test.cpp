/*
 * Checks how type records act on live objects: creating them by name, choosing a constructor by
 * how well the arguments fit, reading and writing properties, calling methods on const and
 * non-const targets, and finding inherited attributes. Targets, arguments and results all travel
 * as CValue and are converted to the declared types on the way; what cannot be done ends in an
 * exception. The records belong to the shared CReflection registry, so types that a test adds get
 * names of their own. The fixture registers the samples before each test, which means
 * RegisterSamples has to bear repeated calls.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Constructor.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Method.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/ReflectionReflector.h"
#include "engine/reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Ostrel::Reflection;
using Samples::CAnimal;
using Samples::CDog;
using Samples::CMammal;
using Samples::IWalker;

namespace {

using Testing::Record;

// Takes the full name, with the namespace where there is one. Callers that use the result
// unchecked rely on SetUp having registered that name.
CTypeInfo* Find(const char* fullName)
{
    return CReflection::Instance()->FindType(fullName);
}

class MemberTest : public testing::Test {
protected:
    void SetUp() override { Samples::RegisterSamples(); }
};

TEST_F(MemberTest, ObjectsAreCreatedByFullName)
{
    CTypeInfo* type = Find("Samples::CDog");
    ASSERT_NE(type, nullptr);
    CValue created = type->CreateInstance();
    EXPECT_EQ(created.GetType(), Record<CDog*>());
    EXPECT_EQ(created.GetDynamicType(), Record<CDog>());
    // The value holds a plain CDog*, and the object belongs to the caller, so the unique_ptr takes
    // it over.
    std::unique_ptr<CDog> dog(created.Get<CDog*>());
    EXPECT_EQ(dog->weight, 1.0f);
}

TEST_F(MemberTest, TheBestMatchingConstructorWins)
{
    CTypeInfo* dogType = Record<CDog>();
    // The constructors stand in the order of their registration: the default one, then the one
    // that takes a float.
    CConstructorInfo* byDefault = dogType->constructors[0].get();
    CConstructorInfo* byWeight = dogType->constructors[1].get();
    EXPECT_EQ(dogType->FindConstructor({}), byDefault);
    EXPECT_EQ(dogType->FindConstructor({MakeValue(2.5f)}), byWeight);
    // An int only converts to the float parameter, with score 0, but still matches.
    EXPECT_EQ(dogType->FindConstructor({MakeValue(3)}), byWeight);
    // Extra arguments are not looked at; no constructor takes a string.
    EXPECT_EQ(dogType->FindConstructor({MakeValue(2.5f), MakeValue(1)}), byWeight);
    EXPECT_EQ(dogType->FindConstructor({MakeValue(std::string("heavy"))}), nullptr);

    // Starts at a value that no match below gives, so the 0 is known to have been written. An
    // exact type scores 1, a conversion 0.
    float score = -1.0f;
    EXPECT_TRUE(CTypeInfo::MatchArguments({MakeValue(3)}, byWeight->GetParameters(), score));
    EXPECT_EQ(score, 0.0f);
    EXPECT_TRUE(CTypeInfo::MatchArguments({MakeValue(3.0f)}, byWeight->GetParameters(), score));
    EXPECT_EQ(score, 1.0f);
    // A constructor without parameters does not match a call with arguments. Otherwise the string
    // above would be dropped silently and a default dog created.
    EXPECT_FALSE(CTypeInfo::MatchArguments({MakeValue(3)}, {}, score));
    // An empty value has no type to compare, which is an error and not merely a failed match.
    EXPECT_THROW(
        CTypeInfo::MatchArguments({CValue()}, byWeight->GetParameters(), score), CEmptyValueException);

    // The int 7 goes through the conversion to the float parameter on its way into the
    // constructor.
    std::unique_ptr<CDog> heavy(dogType->CreateInstance({MakeValue(7)}).Get<CDog*>());
    EXPECT_EQ(heavy->weight, 7.0f);
}

// Records which constructor ran: only the int one sets the flag.
struct CTwoConstructors {
    CTwoConstructors() = default;
    explicit CTwoConstructors(int) : fromInt(true) {}
    explicit CTwoConstructors(float) {}
    bool fromInt = false;
};

TEST_F(MemberTest, TheFirstOfEqualScoresWins)
{
    CTypeInfo* type = *CReflector<CTwoConstructors>::Init("Samples::CTwoConstructors");
    using Creator = CObjectInstanceCreator<CTwoConstructors>;
    // The order of these two calls is what the test rests on. With the float constructor first, it
    // would win the tie and fromInt would stay false.
    type->constructors.push_back(
        std::make_unique<CConstructorInfo1<CTwoConstructors, Creator, int>>("number"));
    type->constructors.push_back(
        std::make_unique<CConstructorInfo1<CTwoConstructors, Creator, float>>("number"));
    // bool converts to both parameter types: both score 0, the first registered wins.
    std::unique_ptr<CTwoConstructors> object(
        type->CreateInstance({MakeValue(true)}).Get<CTwoConstructors*>());
    EXPECT_TRUE(object->fromInt);
}

TEST_F(MemberTest, CreationFailuresThrowAReflectionExceptionNamingTheType)
{
    struct Case {
        const char* typeName;
        ArgumentList arguments;
        const char* message;
    };
    const Case cases[] = {
        {"Samples::CAnimal", {}, "CreateInstance : the type 'Samples::CAnimal' is abstract"},
        {"Samples::CDog", {MakeValue(std::string("x"))},
            "CreateInstance : no constructor of 'Samples::CDog' takes 1 argument(s)"},
        {"Samples::IWalker", {}, "CreateInstance : the type 'Samples::IWalker' is abstract"},
    };
    for (const Case& test : cases) {
        // Written as try and catch because the message is checked too. ADD_FAILURE is reached only
        // if nothing was thrown, and unlike FAIL it lets the remaining cases run.
        try {
            Find(test.typeName)->CreateInstance(test.arguments);
            ADD_FAILURE() << test.typeName;
        } catch (const CObjectCreationException& error) {
            EXPECT_STREQ(error.GetMessage().c_str(), test.message);
        }
    }
    // Callers that only know the engine's exception catch it too.
    EXPECT_THROW(Find("Samples::CAnimal")->CreateInstance(), Ostrel::CException);
}

TEST_F(MemberTest, CreateObjectReturnsThePointerToTheBasePart)
{
    // The created CDog* has to be converted to the IWalker part before it is handed out. The
    // unique_ptr then deletes the dog through IWalker, which needs a virtual destructor there.
    std::unique_ptr<IWalker> walker(Find("Samples::CDog")->CreateObject<IWalker>());
    ASSERT_NE(walker, nullptr);
    auto* dog = dynamic_cast<CDog*>(walker.get());
    ASSERT_NE(dog, nullptr);
    // The casts to void* matter: comparing the two pointers directly would first convert the dog
    // to its IWalker part and find them equal. The addresses differ, so a CDog* merely relabelled
    // as IWalker* would lead to the wrong place.
    EXPECT_NE(static_cast<void*>(walker.get()), static_cast<void*>(dog));
    EXPECT_EQ(walker->Walk(3), 3);

    std::unique_ptr<CAnimal> animal(Find("Samples::CDog")->CreateObject<CAnimal>());
    EXPECT_EQ(animal->GetLegs(), 4);
    // A type counts as derived from itself here.
    std::unique_ptr<CDog> self(Find("Samples::CDog")->CreateObject<CDog>());
    EXPECT_NE(self, nullptr);

    try {
        Find("Samples::CCat")->CreateObject<IWalker>();
        FAIL() << "a cat is no walker";
    } catch (const CObjectCreationException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(),
            "CreateObject : the type 'Samples::CCat' is not derived from 'Samples::IWalker'");
    }
}

TEST_F(MemberTest, PointerRecordsCreateNullPointers)
{
    // The record of CDog* is not that of CDog. Creating from it makes a null pointer and no dog,
    // so there is nothing to free; the static type is known, the dynamic one is null.
    CValue pointer = Record<CDog*>()->CreateInstance();
    EXPECT_EQ(pointer.GetType(), Record<CDog*>());
    EXPECT_EQ(pointer.Get<CDog*>(), nullptr);
    EXPECT_EQ(pointer.GetDynamicType(), nullptr);
    CValue constPointer = Record<const float*>()->CreateInstance();
    EXPECT_EQ(constPointer.GetType(), Record<const float*>());
    EXPECT_EQ(constPointer.Get<const float*>(), nullptr);

    EXPECT_EQ(Find("int")->CreateInstance().Get<int>(), 0);
    EXPECT_TRUE(Find("Ostrel::CString")->CreateInstance().Get<Ostrel::CStringBase>().IsEmpty());
}

TEST_F(MemberTest, PropertiesReadAndWriteThroughValues)
{
    CDog dog;
    // With true the search goes on into the bases: Weight is declared by CMammal.
    CPropertyInfo* weight = Record<CDog>()->FindProperty("Weight", Record<float>(), true);
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->GetDeclaringType(), Record<CMammal>());
    // Two conversions happen here: the CDog* to the declaring class and the int 12 to float.
    weight->SetValue(MakeValue(&dog), MakeValue(12));
    EXPECT_EQ(dog.weight, 12.0f);
    EXPECT_EQ(weight->GetValue(MakeValue(static_cast<const CDog*>(&dog))).Get<float>(), 12.0f);

    CPropertyInfo* name = Record<CDog>()->FindProperty("Name", Record<Ostrel::CStringBase>(), false);
    ASSERT_NE(name, nullptr);
    // The target comes in as an IWalker*, while the property belongs to CDog. The object's dynamic
    // type has to lead back to the whole dog.
    name->SetValue(MakeValue(static_cast<IWalker*>(&dog)), MakeValue(Ostrel::CStringBase("Rex")));
    EXPECT_STREQ(dog.name.c_str(), "Rex");

    // A property held by value is read through its const getter.
    CMammal mammal;
    mammal.weight = 3.0f;
    EXPECT_EQ(weight->GetValue(MakeValue(mammal)).Get<float>(), 3.0f);
    // The conversion fails before the setter is called, so the weight keeps its 12.
    EXPECT_THROW(weight->SetValue(MakeValue(&dog), MakeValue(std::string("x"))), CTypeConversionException);
    EXPECT_EQ(dog.weight, 12.0f);
}

TEST_F(MemberTest, LookupsMatchNameAndTypesExactly)
{
    CTypeInfo* dog = Record<CDog>();
    // With false only the class's own members are searched, and Weight is inherited. The next two
    // fail on the type, although int and float convert into each other, and on the case of the
    // first letter.
    EXPECT_EQ(dog->FindProperty("Weight", Record<float>(), false), nullptr);
    EXPECT_EQ(dog->FindProperty("Weight", Record<int>(), true), nullptr);
    EXPECT_EQ(dog->FindProperty("weight", Record<float>(), true), nullptr);

    const ParameterList floatParameter{CParameterInfo("other", Record<float>())};
    // Parameter names take no part in the match: Walk is found with "value" here and with "steps"
    // in a later test.
    const ParameterList intParameter{CParameterInfo("value", Record<int>())};
    EXPECT_NE(dog->FindMethod("SetWeight", floatParameter, true), nullptr);
    EXPECT_EQ(dog->FindMethod("SetWeight", floatParameter, false), nullptr);
    EXPECT_EQ(dog->FindMethod("SetWeight", intParameter, true), nullptr);
    EXPECT_NE(dog->FindMethod("Walk", intParameter, false), nullptr);
    EXPECT_EQ(dog->FindMethod("Walk", {}, false), nullptr);

    // Properties of the bases come first, so CMammal's Weight precedes the dog's own Name.
    std::vector<CPropertyInfo*> properties;
    dog->CollectProperties(properties);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]->GetName(), "Weight");
    EXPECT_EQ(properties[1]->GetName(), "Name");
}

TEST_F(MemberTest, TheTargetDecidesWhichMemberFunctionRuns)
{
    CDog dog;
    CTypeInfo* type = Record<CDog>();
    CMethodInfo* bark = type->FindMethod("Bark", {}, false);
    CMethodInfo* getBarks = type->FindMethod("GetBarks", {}, false);
    CMethodInfo* getName = type->FindMethod("GetName", {}, false);
    ASSERT_TRUE(bark && getBarks && getName);
    EXPECT_FALSE(bark->HasConstOverload());
    EXPECT_TRUE(getName->HasConstOverload());

    const CValue pointer = MakeValue(&dog);
    const CValue constPointer = MakeValue(static_cast<const CDog*>(&dog));
    EXPECT_EQ(bark->Invoke(pointer, {}).Get<int>(), 1);
    // InvokeConst makes the value const, not what it points to. A CDog* still leads to a dog that
    // may change, so Bark runs and counts to 2.
    EXPECT_EQ(bark->InvokeConst(pointer, {}).Get<int>(), 2);
    // Here the pointee is const and Bark has no const overload to fall back on. The refused calls
    // must not have run, which the count of 2 below confirms.
    EXPECT_THROW(bark->Invoke(constPointer, {}), CConstIsConstException);
    EXPECT_THROW(getBarks->Call(constPointer), CConstIsConstException);
    EXPECT_EQ(dog.barks, 2);
    EXPECT_EQ(getName->Call(constPointer).GetType(), Record<Ostrel::CStringBase>());

    // A dog held by value: Invoke may change the boxed copy, InvokeConst may not.
    CValue byValue = MakeValue(dog);
    // The boxed copy was made when the count stood at 2, so its own bark is the third, while the
    // original stays at 2.
    EXPECT_EQ(bark->Invoke(byValue, {}).Get<int>(), 3);
    EXPECT_EQ(byValue.Get<CDog>().barks, 3);
    EXPECT_EQ(dog.barks, 2);
    // A dog held by value is as const as the value itself, so the call that worked through a
    // pointer is refused here.
    EXPECT_THROW(bark->InvokeConst(byValue, {}), CConstIsConstException);

    CMethodInfo* walk = type->FindMethod("Walk", {CParameterInfo("steps", Record<int>())}, false);
    EXPECT_EQ(walk->Invoke(pointer, {MakeValue(4)}).Get<int>(), 4);
    // A method that returns void gives back an empty value.
    EXPECT_TRUE(type->FindMethod("SetName", {CParameterInfo("value", Record<Ostrel::CStringBase>())}, false)
                    ->Invoke(pointer, {MakeValue(Ostrel::CStringBase("Rex"))})
                    .IsEmpty());
    // Too few arguments and a null target are both reported as exceptions before any member
    // function could run on them.
    EXPECT_THROW(walk->Invoke(pointer, {}), CReflectionException);
    EXPECT_THROW(bark->Invoke(MakeValue(static_cast<CDog*>(nullptr)), {}), CReflectionException);
}

// Leaves Invoke, InvokeConst and InvokeStatic as the base class has them, to show that those throw
// instead of quietly returning an empty value.
class CBareMethod : public CMethodInfo {
public:
    CBareMethod() : CMethodInfo("Bare", Record<CDog>(), Record<void>(), {}) {}
    bool HasConstOverload() const override { return false; }
    bool IsStatic() const override { return false; }
};

TEST_F(MemberTest, MethodRecordsWithoutMembersRefuse)
{
    CBareMethod bare;
    CDog dog;
    EXPECT_THROW(bare.Invoke(MakeValue(&dog), {}), CInvokeNotImplementedException);
    EXPECT_THROW(bare.InvokeConst(MakeValue(&dog), {}), CInvokeNotImplementedException);
    EXPECT_THROW(bare.InvokeStatic({}), CInvokeNotImplementedException);
    // This record does know how to call, but its member pointer is null. That is noticed at the
    // call and has an exception of its own.
    CMethodInfo0<CDog, int> empty("Empty", CMethodInfo0<CDog, int>::Method(nullptr));
    EXPECT_THROW(empty.Invoke(MakeValue(&dog), {}), CInvalidFunctionPointerException);
}

TEST_F(MemberTest, AddMethodEntersEachSignatureOnce)
{
    // A type of the test's own, so that its record starts without methods and the count at the end
    // can be exactly 1.
    struct CCounter {
        int Get() const { return 1; }
    };
    CReflector<CCounter>::Init("Samples::CCounter");
    CMethodInfo* first = CReflector<CCounter>::AddMethod(
        std::make_unique<CMethodInfo0<CCounter, int>>("Get", &CCounter::Get));
    // The same signature again: the call returns the record already entered and the new one is not
    // added.
    CMethodInfo* second = CReflector<CCounter>::AddMethod(
        std::make_unique<CMethodInfo0<CCounter, int>>("Get", &CCounter::Get));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Record<CCounter>()->methods.size(), 1u);
    EXPECT_TRUE(first->IsSameSignature(*second));
    EXPECT_FALSE(first->IsSameSignature(*Record<CDog>()->FindMethod("Bark", {}, false)));
}

TEST_F(MemberTest, AttributesAreInheritedAlongTheBases)
{
    const auto* legs = Record<CDog>()->FindAttribute<Samples::CLegsAttribute>();
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->legs, 4);
    EXPECT_EQ(Record<IWalker>()->FindAttribute<Samples::CLegsAttribute>(), nullptr);

    // Only the exact class matches: a derived attribute class is passed over for the bases'.
    struct CSpider {};
    // The C++ struct derives from nothing; the record's list of bases alone makes the spider an
    // animal.
    CTypeInfo* spider = *CReflector<CSpider>::Init("Samples::CSpider");
    spider->bases.push_back(Record<CAnimal>());
    spider->AddAttribute(std::make_unique<Samples::CDerivedLegsAttribute>(8));
    // The spider's own attribute of 8 is of a derived class and so does not answer; the search
    // goes on to CAnimal and finds 4.
    EXPECT_EQ(spider->FindAttribute<Samples::CLegsAttribute>()->legs, 4);
    EXPECT_EQ(spider->FindAttribute<Samples::CDerivedLegsAttribute>()->legs, 8);

    // Member records inherit from the members of the bases with the same signature.
    CPropertyInfo* weight = Record<CMammal>()->FindProperty("Weight", Record<float>(), false);
    // Set on the base's record, and found again through the derived record at the end of the test.
    weight->AddAttribute(std::make_unique<Samples::CLegsAttribute>(2));
    ProviderList parents;
    CMethodInfo* getWeight = Record<CMammal>()->FindMethod("GetWeight", {}, false);
    getWeight->GetParentProviders(parents);
    EXPECT_TRUE(parents.empty());
    EXPECT_EQ(weight->FindAttribute<Samples::CLegsAttribute>()->legs, 2);

    // A derived class's own record of that property has the base's record as its parent and so
    // finds the base's attribute.
    struct CPuppy {};
    CTypeInfo* puppy = *CReflector<CPuppy>::Init("Samples::CPuppy");
    puppy->bases.push_back(Record<CMammal>());
    // The accessors can be null because this property is only looked up here, not read or written.
    puppy->properties.push_back(std::make_unique<CPropertyInfo>("Weight", puppy, Record<float>(), nullptr, nullptr));
    const CPropertyInfo* puppyWeight = puppy->FindProperty("Weight", Record<float>(), false);
    ASSERT_NE(puppyWeight, nullptr);
    // The lookup must give the puppy's own record. Had it returned the base's, the attribute would
    // be found without any inheritance.
    ASSERT_NE(puppyWeight, weight);
    ProviderList puppyParents;
    puppyWeight->GetParentProviders(puppyParents);
    ASSERT_EQ(puppyParents.size(), 1u);
    EXPECT_EQ(puppyParents[0], weight);
    // The puppy's record has no attribute itself; the 2 is the one added to CMammal's Weight
    // above.
    const auto* inherited = puppyWeight->FindAttribute<Samples::CLegsAttribute>();
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->legs, 2);
}

} // namespace

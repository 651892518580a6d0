/*
 * Checks the reflection registry: one record per native type, lookup by full name, aliases,
 * derivation, the splitting and normalizing of names, and the table of converters. The fixture
 * registers the sample types first; the tests then reach a record by its native type through
 * Record or by text through FindType. The registry is one shared instance, so a record, alias or
 * converter that one test adds is still there for the next one in the same process. Tests that add
 * something therefore use types of their own, and the one that destroys the registry does so in a
 * child process.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/reflection/Converter.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionReflector.h"
#include "engine/reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <string>

using namespace Ostrel::Reflection;

namespace {

using Testing::Record;

class TypeRegistryTest : public testing::Test {
protected:
    // Runs before each test of the fixture, so RegisterSamples is called many times in one process
    // and has to tolerate being repeated.
    void SetUp() override { Samples::RegisterSamples(); }
};

// One type per purpose, because a change to a record outlasts its test. CNeverRegistered has to
// stay out of every registration, or the check for an empty name fails.
struct CNeverRegistered {};
struct CImpostor {};
struct CAliased {};

TEST_F(TypeRegistryTest, OneRecordPerNativeTypeAndEmptyUntilRegistered)
{
    EXPECT_EQ(Record<Samples::CDog>(), Record<Samples::CDog>());
    // Asking for the record of an unregistered type still yields one, so its fields can be read
    // without a null check. The empty name and the cleared flag tell it apart.
    CTypeInfo* never = Record<CNeverRegistered>();
    EXPECT_TRUE(never->name.empty());
    EXPECT_FALSE(never->registered);
    EXPECT_TRUE(never->methods.empty() && never->constructors.empty() && never->properties.empty());
}

TEST_F(TypeRegistryTest, FullNamesOfClassAndPointerRecords)
{
    EXPECT_EQ(Record<Samples::CDog>()->GetFullName(), "Samples::CDog");
    EXPECT_EQ(Record<Samples::CDog*>()->GetFullName(), "Samples::CDog *");
    EXPECT_EQ(Record<const Samples::CDog*>()->GetFullName(), "const Samples::CDog *");
    EXPECT_EQ(Record<float>()->GetFullName(), "float");
    // The name of void is empty, so the pointer suffix alone is left for void*. That record still
    // counts as registered.
    EXPECT_EQ(Record<void>()->GetFullName(), "");
    EXPECT_EQ(Record<void*>()->GetFullName(), " *");
    EXPECT_TRUE(Record<void*>()->registered);

    CTypeInfo* dog = Record<Samples::CDog>();
    // A class record links to both of its pointer records, and the plain pointer links back
    // through pointee. The const pointer record has a comparator and the plain one has none, which
    // decides how values holding such pointers compare.
    EXPECT_EQ(dog->pointerType, Record<Samples::CDog*>());
    EXPECT_EQ(dog->constPointerType, Record<const Samples::CDog*>());
    EXPECT_EQ(dog->pointerType->pointee, dog);
    EXPECT_TRUE(dog->constPointerType->isConst);
    EXPECT_NE(dog->constPointerType->comparator, nullptr);
    EXPECT_EQ(dog->pointerType->comparator, nullptr);
}

TEST_F(TypeRegistryTest, FindTypeTakesOnlyRegisteredFullNames)
{
    CReflection* registry = CReflection::Instance();
    EXPECT_EQ(registry->FindType("Samples::CDog"), Record<Samples::CDog>());
    // The lookup needs the namespace and the exact case. Pointer records do have full names, but
    // those are no keys for FindType.
    EXPECT_EQ(registry->FindType("CDog"), nullptr);
    EXPECT_EQ(registry->FindType("samples::cdog"), nullptr);
    EXPECT_EQ(registry->FindType("Samples::CDog *"), nullptr);
    EXPECT_EQ(registry->FindType("const Samples::CDog *"), nullptr);
}

TEST_F(TypeRegistryTest, DuplicateNamesAreReportedAndLeaveTheRegistryUnchanged)
{
    CReflection* registry = CReflection::Instance();
    // Registering a record again under the name it already holds is accepted and changes nothing.
    registry->RegisterType(Record<Samples::CDog>());
    EXPECT_EQ(registry->FindType("Samples::CDog"), Record<Samples::CDog>());

    CTypeInfo* impostor = Record<CImpostor>();
    // Puts the taken name straight into the record: "CDog" as its name and "Samples" as its
    // namespace. The record keeps that name after the refusal.
    SplitQualifiedName("Samples::CDog", impostor->name, impostor->namespaceName);
    try {
        registry->RegisterType(impostor);
        FAIL() << "a second type under a taken name must be refused";
    } catch (const CReflectionException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(), "Duplicate type name found 'Samples::CDog'");
    }
    EXPECT_EQ(registry->FindType("Samples::CDog"), Record<Samples::CDog>());
}

TEST_F(TypeRegistryTest, ASecondRegistrationBecomesAnAlias)
{
    CReflector<CAliased>::Init("Samples::CAliased");
    // A second Init for the same type does not rename it. The first name stays the full name, and
    // the second goes into the alias list, which FindType does not search.
    CReflector<CAliased>::Init("Other::CAliasName");
    CTypeInfo* record = Record<CAliased>();
    EXPECT_EQ(record->GetFullName(), "Samples::CAliased");
    ASSERT_EQ(record->aliases.size(), 1u);
    EXPECT_EQ(record->aliases[0], "Other::CAliasName");
    EXPECT_EQ(CReflection::Instance()->FindType("Other::CAliasName"), nullptr);
}

TEST_F(TypeRegistryTest, NamesAreComparedEvenWhenTheCallersTextIsTheSameBuffer)
{
    CReflection* registry = CReflection::Instance();
    CTypeInfo* dog = registry->FindType("Samples::CDog");
    ASSERT_NE(dog, nullptr);
    // The array keeps its address while its text changes, so a lookup that remembered the pointer
    // instead of the characters would return the dog again. The three names are equally long,
    // which lets each memcpy replace the text together with its terminator.
    char name[] = "Samples::CDog";
    EXPECT_EQ(registry->FindType(name), dog);
    std::memcpy(name, "Samples::CCat", sizeof(name));
    EXPECT_EQ(registry->FindType(name), Record<Samples::CCat>());
    std::memcpy(name, "Samples::CXyz", sizeof(name));
    EXPECT_EQ(registry->FindType(name), nullptr);
}

TEST_F(TypeRegistryTest, DerivationFollowsRegisteredBases)
{
    CTypeInfo* dog = Record<Samples::CDog>();
    // A type counts as derived from itself. The relation runs only from derived to base, and a
    // null base gives false.
    EXPECT_TRUE(dog->IsDerivedFrom(dog));
    EXPECT_TRUE(dog->IsDerivedFrom(Record<Samples::CMammal>()));
    EXPECT_TRUE(dog->IsDerivedFrom(Record<Samples::CAnimal>()));
    EXPECT_TRUE(dog->IsDerivedFrom(Record<Samples::IWalker>()));
    EXPECT_FALSE(dog->IsDerivedFrom(Record<Samples::CCat>()));
    EXPECT_FALSE(Record<Samples::CAnimal>()->IsDerivedFrom(dog));
    EXPECT_FALSE(dog->IsDerivedFrom(nullptr));
}

TEST_F(TypeRegistryTest, EveryRegisteredRecordIsFoundUnderItsOwnFullName)
{
    CReflection* registry = CReflection::Instance();
    for (const auto& [name, record] : registry->GetDatabase()->names) {
        EXPECT_EQ(record->GetFullName(), name);
        EXPECT_TRUE(record->registered) << name;
        EXPECT_FALSE(record->IsPointer()) << name;
        ASSERT_NE(record->pointerType, nullptr) << name;
        EXPECT_EQ(record->pointerType->GetFullName(), name + " *");
        EXPECT_EQ(record->constPointerType->GetFullName(), "const " + name + " *");
        // An instance made from a pointer record has a box, but the pointer in it is null.
        EXPECT_TRUE(record->pointerType->CreateInstance().GetBox()->IsNull()) << name;
    }
    // A record that went through its registration but whose name is unknown was dropped. (A
    // refused duplicate leaves a record whose name another type holds.)
    for (const auto& [nativeType, record] : registry->GetDatabase()->types) {
        // Pointer records are left out because FindType does not know their names, and void
        // because its full name is empty.
        if (record->registered && !record->IsPointer() && record.get() != Record<void>()) {
            EXPECT_NE(registry->FindType(record->GetFullName()), nullptr) << record->GetFullName();
        }
    }
}

TEST(TypeNameTest, SplitQualifiedName)
{
    struct Case {
        const char* text;
        const char* name;
        const char* namespaceName;
    };
    // The cut falls at the last "::" outside angle brackets. "Ostrel::CList<Ostrel::CPoint>" is
    // split before CList, and "CPair<A::B, C::D>" is not split at all.
    const Case cases[] = {
        {"KXObjects::CKXMole", "CKXMole", "KXObjects"},
        {"Ostrel::Scene::IReflectionAnimObject", "IReflectionAnimObject", "Ostrel::Scene"},
        {"CMenuButton", "CMenuButton", ""},
        {"Ostrel::CList<Ostrel::CPoint>", "CList<Ostrel::CPoint>", "Ostrel"},
        {"CPair<A::B, C::D>", "CPair<A::B, C::D>", ""},
    };
    for (const Case& test : cases) {
        // Both outputs start filled, so a name without a namespace has to clear the second one and
        // not merely leave it alone.
        std::string name = "stale";
        std::string namespaceName = "stale";
        SplitQualifiedName(test.text, name, namespaceName);
        EXPECT_EQ(name, test.name) << test.text;
        EXPECT_EQ(namespaceName, test.namespaceName) << test.text;
    }
}

TEST(TypeNameTest, NormalizeTypeName)
{
    // "int COMMA float" becomes "int, float", so the blank before the word goes too. The word on
    // its own stays as it is.
    EXPECT_EQ(NormalizeTypeName("CMap<int COMMA float COMMA char>"), "CMap<int, float, char>");
    EXPECT_EQ(NormalizeTypeName("Ostrel::CString"), "Ostrel::CString");
    EXPECT_EQ(NormalizeTypeName("COMMA"), "COMMA");
}

// Counts deletions in a static: the kept converter lives as long as the registry.
class CCountingConverter : public CConverter {
public:
    ~CCountingConverter() override { ++s_deletions; }
    CValue Convert(const CValue& value) const override { return value; }

    static inline int s_deletions = 0;
};

struct CConverterSource {};
struct CConverterTarget {};

TEST_F(TypeRegistryTest, TheFirstConverterOfAPairStays)
{
    // The counter is static and never reset, so the test compares differences.
    const int deletionsBefore = CCountingConverter::s_deletions;
    CReflection* registry = CReflection::Instance();
    auto first = std::make_unique<CCountingConverter>();
    // Taken before the move, since the registry owns the converter afterwards.
    CConverter* kept = first.get();
    registry->AddConverter(Record<CConverterSource>(), Record<CConverterTarget>(), std::move(first));
    registry->AddConverter(Record<CConverterSource>(), Record<CConverterTarget>(),
        std::make_unique<CCountingConverter>());
    // The refused converter is already destroyed when AddConverter returns, and the first one
    // still serves the route.
    EXPECT_EQ(CCountingConverter::s_deletions, deletionsBefore + 1);
    std::vector<CConverter*> route;
    ASSERT_TRUE(registry->FindConversionPath(Record<CConverterSource>(), Record<CConverterTarget>(), route));
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0], kept);
}

TEST_F(TypeRegistryTest, VoidPointerConvertersAreNeverSearched)
{
    Samples::CDog dog;
    void* untyped = &dog;
    CValue value = MakeValue(untyped);
    // A converter from void* to CDog* exists, but it sits in a table of its own that the route
    // search does not use, so the result is empty.
    EXPECT_TRUE(value.TryConvertTo(Record<Samples::CDog*>()).IsEmpty());
    EXPECT_EQ(CReflection::Instance()
                  ->GetDatabase()
                  ->voidPtrConverters.at(Record<void*>())
                  .count(Record<Samples::CDog*>()),
        1u);
}

TEST(TypeRegistryLifetimeTest, InstanceIsNullAfterTheDestroyerHasRun)
{
    // The statement runs in a child process, so the other tests keep their registry. Instance does
    // not build a new registry after the destruction, and _Exit reports the result without running
    // static destructors.
    EXPECT_EXIT(
        {
            CReflection::Instance();
            CReflection::DestroyInstance();
            std::_Exit(CReflection::Instance() == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

/*
 * Tests the reflection registry from registration to process exit. Local sample classes get
 * RegisterClass specialisations, which a start-up table runs once, and the tests then look the
 * records up by name and check their pointer forms, casts, constructors and properties. The value
 * types are checked against fixed counts and an exact set of conversions, so adding a type or a
 * converter means changing the numbers here. The registry is shared by all tests in the process,
 * so a test that alters a record has to restore it. The last tests cover the map between enum
 * names and values, which needs no registration.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Calculator.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/EnumName.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "value_types.h"

namespace RegistrationSamples {

class CShape {
public:
    virtual ~CShape() = default;
    float GetAngle() const { return angle; }
    void SetAngle(float value) { angle = value; }

    float angle = 0.0f;
};

// The tag and the table pointer of this class fill the front of a CSquare, which is what moves the
// CShape part away from the object's own address.
class CTag {
public:
    virtual ~CTag() = default;
    int tag = 7;
};

// CShape sits behind CTag, at a non-zero offset.
class CSquare : public CTag, public CShape {
public:
    CSquare() = default;
    explicit CSquare(int initialSide) : side(initialSide) {}
    int side = 1;
};

class CCircle : public CShape {};

// Registered under a name that CShape already holds.
class CImpostor {};

} // namespace RegistrationSamples

namespace Ostrel::Reflection {

using namespace RegistrationSamples;

// An explicit specialisation has to be declared before the first use that would instantiate the
// template, so these stand ahead of the tables that name RegisterClassRoutine.
template <>
CTypeInfo** RegisterClass<CShape>()
{
    // CShape has no pure virtual function; the true passed here is what the tests read back as
    // isAbstract.
    CTypeInfo** type = InitClass<CShape>("RegistrationSamples::CShape", true);
    AddProperty<CShape>("Angle", &CShape::GetAngle, &CShape::SetAngle);
    return type;
}

template <>
CTypeInfo** RegisterClass<CTag>()
{
    return InitClass<CTag>("RegistrationSamples::CTag");
}

template <>
CTypeInfo** RegisterClass<CSquare>()
{
    CTypeInfo** type = InitClass<CSquare>("RegistrationSamples::CSquare");
    // The order of these calls is the order in the record: CTag becomes bases[0] and CShape
    // bases[1], and below, the default constructor becomes constructors[0] and the one taking side
    // constructors[1]. The tests read both by index.
    RegisterBase<CSquare, CTag>();
    RegisterBase<CSquare, CShape>();
    AddDefaultConstructor<CSquare>();
    AddConstructor<CSquare, int>("side");
    return type;
}

template <>
CTypeInfo** RegisterClass<CCircle>()
{
    CTypeInfo** type = InitClass<CCircle>("RegistrationSamples::CCircle");
    RegisterBase<CCircle, CShape>();
    AddDefaultConstructor<CCircle>();
    return type;
}

// Left out of the table in EnsureSamplesRegistered, because running it raises an exception; the
// name clash test runs it alone.
template <>
CTypeInfo** RegisterClass<CImpostor>()
{
    return InitClass<CImpostor>("RegistrationSamples::CShape");
}

namespace {

using Testing::RegisteredType;

void EnsureSamplesRegistered()
{
    static const SStartupRegistration kSamples[] = {
        {"RegistrationSamples::CShape", &RegisterClassRoutine<CShape>},
        {"RegistrationSamples::CTag", &RegisterClassRoutine<CTag>},
        {"RegistrationSamples::CSquare", &RegisterClassRoutine<CSquare>},
        {"RegistrationSamples::CCircle", &RegisterClassRoutine<CCircle>},
    };
    // The initialiser of a function-level static runs once, so later calls skip the registration.
    // If it throws, the variable does not count as initialised and the next call tries again. The
    // comma expression just supplies a value to store.
    static const bool registered = (RunStartupRegistrations(kSamples), true);
    static_cast<void>(registered);
}

// These names are keys for RegisteredType and have to match the registered spelling exactly, as in
// "long int" rather than "long".
const char* const kBuiltinNames[] = {
    "float", "int", "unsigned int", "long int", "long long int", "short int", "unsigned short int",
    "unsigned long int", "unsigned long long int", "char", "signed char", "unsigned char", "bool",
    "double", "long double", "Ostrel::CColor", "Ostrel::CString", "std::string"};

// Every test reads the registered value types.
class StartupRegistrationTest : public testing::Test {
protected:
    // Runs once for the whole suite, not before each test.
    static void SetUpTestSuite() { Testing::EnsureValueTypesRegistered(); }
};

TEST_F(StartupRegistrationTest, EveryValueTypeNameIsUniqueAndFound)
{
    std::set<std::string> names;
    std::set<const CTypeInfo*> records;
    int types = 0;
    for (const SStartupRegistration& registration : GetValueTypeRegistrations()) {
        EXPECT_TRUE(names.insert(registration.name).second) << registration.name;
        // Converters share the list with the types and carry names of the form "source -> target".
        // They have to be unique too, but they have no type record to look up, so the loop goes on
        // before counting them.
        if (std::string(registration.name).find(" -> ") != std::string::npos) {
            continue;
        }
        ++types;
        const CTypeInfo* type = CReflection::Instance()->FindType(registration.name);
        ASSERT_NE(type, nullptr) << registration.name;
        EXPECT_EQ(type->GetFullName(), registration.name);
        // Catches two names that lead to one record, which the check on names alone would let
        // through.
        EXPECT_TRUE(records.insert(type).second) << registration.name;
    }
    EXPECT_EQ(types, 23);
    // 34 entries less the 23 types leave 11 converters, the same number as the pairs expected in
    // OnlyTheElevenImplicitConversionsLinkBuiltins.
    EXPECT_EQ(GetValueTypeRegistrations().size(), 34u);
    // Running the list again raises nothing and keeps every record.
    const CTypeInfo* floatType = RegisteredType("float");
    EXPECT_NO_THROW(RegisterValueTypes());
    EXPECT_EQ(RegisteredType("float"), floatType);
}

TEST_F(StartupRegistrationTest, BuiltinTypesHaveTheirObjects)
{
    for (const char* name : kBuiltinNames) {
        SCOPED_TRACE(name);
        const CTypeInfo* type = RegisteredType(name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->registered);
        EXPECT_NE(type->comparator, nullptr);
        EXPECT_NE(type->calculator, nullptr);
        EXPECT_FALSE(type->constructors.empty());
        EXPECT_EQ(type->pointerType->GetFullName(), std::string(name) + " *");
        // The comparator belongs to the const pointer form; the plain pointer form has none.
        EXPECT_NE(type->constPointerType->comparator, nullptr);
        EXPECT_EQ(type->pointerType->comparator, nullptr);
    }
    EXPECT_EQ(RegisteredType("int")->CreateInstance().Get<int>(), 0);
    EXPECT_TRUE(RegisteredType("Ostrel::CString")->CreateInstance().Get<CStringBase>().IsEmpty());
    EXPECT_EQ(RegisteredType("std::string")->CreateInstance().Get<std::string>(), "");

    // bool adds as exclusive or; strings compare but do no arithmetic.
    const CTypeInfo* boolean = RegisteredType("bool");
    EXPECT_FALSE(boolean->calculator->Add(MakeValue(true), MakeValue(true)).Get<bool>());
    const CValue text = MakeValue(CStringBase("abc"));
    EXPECT_TRUE(RegisteredType("Ostrel::CString")->comparator->LessOrEqual(text, MakeValue(CStringBase("abd"))));
    EXPECT_THROW(RegisteredType("Ostrel::CString")->calculator->Add(text, text), CCalculationNotPermittedException);
    const CValue standard = MakeValue(std::string("abc"));
    EXPECT_THROW(RegisteredType("std::string")->calculator->Subtract(standard, standard),
                 CCalculationNotPermittedException);
}

TEST_F(StartupRegistrationTest, OnlyTheElevenImplicitConversionsLinkBuiltins)
{
    // The records serve as a filter: the database may also hold converters between other types,
    // such as the class pointers of other tests in this process, and these must not count.
    std::set<const CTypeInfo*> builtins;
    for (const char* name : kBuiltinNames) {
        builtins.insert(RegisteredType(name));
    }
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& [source, targets] : CReflection::Instance()->GetDatabase()->converters) {
        for (const auto& [target, converter] : targets) {
            if (builtins.contains(source) && builtins.contains(target)) {
                // Names are kept instead of record pointers, so a failed comparison prints
                // readable pairs.
                pairs.insert({source->GetFullName(), target->GetFullName()});
            }
        }
    }
    const std::set<std::pair<std::string, std::string>> expected = {
        {"bool", "char"}, {"bool", "long int"}, {"bool", "float"}, {"bool", "double"},
        {"bool", "unsigned int"}, {"int", "float"}, {"float", "int"}, {"int", "unsigned int"},
        {"unsigned int", "int"}, {"int", "double"}, {"double", "int"}};
    // Comparing whole sets makes a missing pair and an extra one fail alike.
    EXPECT_EQ(pairs, expected);

    // The pair bool -> int is not in the set, so this needs an intermediate type. 7 -> double is a
    // direct step, and 2.75f passes through int, which leaves 2.0.
    EXPECT_EQ(MakeValue(true).ConvertTo(RegisteredType("int")).Get<int>(), 1);
    EXPECT_EQ(MakeValue(7).ConvertTo(RegisteredType("double")).Get<double>(), 7.0);
    EXPECT_EQ(MakeValue(2.75f).ConvertTo(RegisteredType("double")).Get<double>(), 2.0);
    // In the set above char and long int appear as targets but never as sources, and short int
    // does not appear at all, so no route starts from them.
    for (const CValue& value : {MakeValue('a'), MakeValue(5L), MakeValue(static_cast<short>(5))}) {
        EXPECT_THROW(value.ConvertTo(RegisteredType("int")), CTypeConversionException);
    }
    // The void* converters are filed apart and never searched.
    int target = 3;
    void* untyped = &target;
    EXPECT_THROW(MakeValue(untyped).ConvertTo(RegisteredType("int")->pointerType), CTypeConversionException);
    const CTypeDatabase* database = CReflection::Instance()->GetDatabase();
    // The converter from void* to int* does exist here, so the exception above comes from the
    // search passing it by and not from its absence.
    EXPECT_TRUE(database->voidPtrConverters.at(database->voidType->pointerType)
                    .contains(RegisteredType("int")->pointerType));
}

TEST(ClassRegistrationTest, ClassesAreFoundWithTheirPointerForms)
{
    EnsureSamplesRegistered();
    CTypeInfo* square = CReflection::Instance()->FindType("RegistrationSamples::CSquare");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->name, "CSquare");
    EXPECT_EQ(square->namespaceName, "RegistrationSamples");
    EXPECT_EQ(square->pointerType->GetFullName(), "RegistrationSamples::CSquare *");
    EXPECT_EQ(square->constPointerType->GetFullName(), "const RegistrationSamples::CSquare *");
    ASSERT_EQ(square->bases.size(), 2u);
    EXPECT_EQ(square->bases[1]->GetFullName(), "RegistrationSamples::CShape");
    EXPECT_TRUE(CReflection::Instance()->FindType("RegistrationSamples::CShape")->isAbstract);
    EXPECT_FALSE(square->isAbstract);
}

TEST(ClassRegistrationTest, PointersConvertAlongTheRegisteredBases)
{
    EnsureSamplesRegistered();
    CSquare square;
    const CValue squareValue = MakeValue(&square);
    CShape* shape = squareValue.ConvertTo(CReflector<CShape>::GetPointerTypeInfo()).Get<CShape*>();
    // The conversion has to adjust the address just as the compiler's own up-cast does.
    EXPECT_EQ(shape, static_cast<CShape*>(&square));
    // Both sides are cast to void* to compare raw addresses; comparing a CShape* with a CSquare*
    // would convert the second one first and hide the offset.
    EXPECT_NE(static_cast<void*>(shape), static_cast<void*>(&square));
    const CShape* constShape =
        squareValue.ConvertTo(CReflector<CShape>::GetConstPointerTypeInfo()).Get<const CShape*>();
    EXPECT_EQ(constShape, shape);

    // The way back down has to take the same offset off again to arrive at the start of the
    // square.
    EXPECT_EQ(MakeValue(shape).ConvertTo(CReflector<CSquare>::GetPointerTypeInfo()).Get<CSquare*>(), &square);
    CCircle circle;
    CShape* circleShape = &circle;
    // A down-cast to a class the object does not have gives a null pointer without throwing;
    // CTypeConversionException is for pairs with no route at all.
    EXPECT_EQ(MakeValue(circleShape).ConvertTo(CReflector<CSquare>::GetPointerTypeInfo()).Get<CSquare*>(),
              nullptr);
}

TEST(ClassRegistrationTest, ConstructorsAndProperties)
{
    EnsureSamplesRegistered();
    const CTypeInfo* squareType = CReflection::Instance()->FindType("RegistrationSamples::CSquare");
    // CreateObject hands over a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<CSquare> created(squareType->CreateObject<CSquare>());
    EXPECT_EQ(created->side, 1);
    // The argument list selects the constructor: one int matches the one registered with "side",
    // while no arguments gave the default with side 1.
    std::unique_ptr<CSquare> sized(squareType->CreateObject<CSquare>({MakeValue(5)}));
    EXPECT_EQ(sized->side, 5);
    ASSERT_EQ(squareType->constructors.size(), 2u);
    EXPECT_EQ(squareType->constructors[1]->GetParameters().at(0).name, "side");

    const CTypeInfo* shapeType = CReflection::Instance()->FindType("RegistrationSamples::CShape");
    ASSERT_EQ(shapeType->properties.size(), 1u);
    CPropertyInfo* angle = shapeType->properties.front().get();
    EXPECT_EQ(angle->GetName(), "Angle");
    EXPECT_EQ(angle->GetGetter()->GetName(), "GetAngle");
    EXPECT_EQ(angle->GetSetter()->GetName(), "SetAngle");
    EXPECT_EQ(angle->GetSetter()->GetParameters().at(0).name, "value");
    EXPECT_EQ(angle->GetValueType(), RegisteredType("float"));

    // Angle belongs to CShape, so the object is passed as a CShape*. The pointer refers into
    // sized, which keeps ownership and has to outlive the calls below.
    CShape* shape = sized.get();
    angle->SetValue(MakeValue(shape), MakeValue(1.25f));
    EXPECT_EQ(sized->angle, 1.25f);
    EXPECT_EQ(angle->GetValue(MakeValue(shape)).Get<float>(), 1.25f);
    // A second property over the same accessors enters no second pair of methods.
    const size_t methods = shapeType->methods.size();
    // This call does add a second entry to properties, although the accessors behind it are
    // reused.
    CPropertyInfo* again = AddProperty<CShape>("Angle", &CShape::GetAngle, &CShape::SetAngle);
    EXPECT_EQ(shapeType->methods.size(), methods);
    EXPECT_EQ(again->GetGetter(), angle->GetGetter());
    // Takes the second entry out again, since the record outlives the test and the check for
    // exactly one property would fail on a repeated run. The pointer held in again is dead after
    // this. The record is fetched anew because shapeType points to const.
    CReflection::GetTypeInfo(typeid(CShape))->properties.pop_back();
}

TEST(ClassRegistrationTest, ANameClashReachesTheCaller)
{
    EnsureSamplesRegistered();
    const SStartupRegistration clash[] = {{"RegistrationSamples::CImpostor", &RegisterClassRoutine<CImpostor>}};
    // Caught by hand because EXPECT_THROW alone would not give access to the message.
    try {
        RunStartupRegistrations(clash);
        FAIL() << "the clash was not reported";
    } catch (const CReflectionException& error) {
        // The message gives the contested name, not the name of the table entry, which was
        // CImpostor.
        EXPECT_STREQ(error.GetMessage().c_str(), "Duplicate type name found 'RegistrationSamples::CShape'");
    }
    // The failed registration must leave the name with its first holder.
    EXPECT_EQ(CReflection::Instance()->FindType("RegistrationSamples::CShape"),
              CReflection::GetTypeInfo(typeid(CShape)));
}

TEST(RegistryLifetimeTest, DestroyedAfterEveryLaterCleanUp)
{
    // In this style the child process runs the test binary afresh, so the registry in it does not
    // carry over what earlier tests registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers run in reverse order of their registration. The handler added after
    // RegisterValueTypes therefore runs first and must still find the registry; the one added
    // before it runs last, when the registry has been destroyed. The expected text depends on this
    // order of the three statements.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fprintf(stderr, "last: %s\n", CReflection::Instance() ? "alive" : "gone"); });
            RegisterValueTypes();
            std::atexit([] {
                const bool found = CReflection::Instance() && CReflection::Instance()->FindType("float");
                std::fprintf(stderr, "clean-up: %s\n", found ? "alive" : "gone");
            });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "clean-up: alive\nlast: gone");
}

// WISH_FOOD and WISH_EAT share the value 2 on purpose, to show which name a value gives back.
const SEnumName kWishes[] = {
    {"NONE", -1}, {"WISH_TO_SAY", 1}, {"WISH_FOOD", 2}, {"WISH_EAT", 2}, {"WISH_COFFE", 20}};

TEST(EnumNameTest, MapsNamesAndValues)
{
    const CEnumNameMap map(kWishes);
    EXPECT_EQ(EnumName(map, "WISH_COFFE"), 20);
    EXPECT_EQ(EnumName(map, "NONE"), -1);
    // Two names for one value: both are found; the value names the later.
    EXPECT_EQ(EnumName(map, "WISH_FOOD"), 2);
    EXPECT_EQ(EnumName(map, "WISH_EAT"), 2);
    EXPECT_STREQ(map.GetName(2), "WISH_EAT");
    EXPECT_STREQ(map.GetName(-1), "NONE");
    EXPECT_EQ(map.GetName(3), nullptr);

    // The misses differ from WISH_COFFE in case or by one letter more, so neither a comparison
    // that ignores case nor one that stops at a prefix would pass.
    for (const char* missing : {"WISH_coffe", "", "WISH_COFFEE"}) {
        try {
            EnumName(map, missing);
            // Records the failure and goes on to the next name, where FAIL would leave the test.
            ADD_FAILURE() << missing;
        } catch (const CException& error) {
            EXPECT_EQ(std::string(error.GetMessage().c_str()), std::string("EnumName: ") + missing + ". Not Found!!!");
        }
    }
    EXPECT_THROW(EnumName(map, nullptr), CException);
}

// The map's look-up by name answers as a scan of the table from the top does: on a table of
// hundreds of names, with a name declared twice (the first value), names that share a value,
// prefixes and near misses of declared names.
TEST(EnumNameTest, FindsEveryNameAsAScanOfTheTableDoes)
{
    std::vector<std::string> names;
    for (int index = 0; index < 600; ++index) {
        names.push_back("OBJECT_" + std::to_string(index));
    }
    // Entry 600 repeats the name of entry 7. Its value is 600 % 250 = 100, but a look-up of
    // OBJECT_7 has to answer 7, the first one declared.
    names.push_back("OBJECT_7");
    std::vector<SEnumName> table;
    for (size_t index = 0; index < names.size(); ++index) {
        // The table stores pointers into the strings of names, so names has to be complete by now
        // and must not change while the table or the map is in use.
        table.push_back({names[index].c_str(), static_cast<int32_t>(index % 250)});
    }
    const CEnumNameMap map(table);
    // Gives the reference answer. On a miss it leaves value alone, so expected stays at -99, a
    // number outside the table's 0 to 249; the map has to leave its output untouched in the same
    // way.
    const auto scan = [&](const std::string& name, int32_t& value) {
        for (const SEnumName& entry : table) {
            if (name == entry.name) {
                value = entry.value;
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> asked = names;
    for (const char* other : {"OBJECT_", "OBJECT_6000", "object_7", "OBJECT_7 ", ""}) {
        asked.push_back(other);
    }
    for (const std::string& name : asked) {
        int32_t expected = -99;
        int32_t found = -99;
        EXPECT_EQ(map.FindValue(name.c_str(), found), scan(name, expected)) << name;
        EXPECT_EQ(found, expected) << name;
        // Asked first about a value: the right one, its neighbour, the value another name of the
        // same value has, and values outside the table give the answer of the scan as well.
        const int32_t index = static_cast<int32_t>(&name - asked.data());
        // A hint may speed up the search but must not change the result. For the second OBJECT_7
        // the first hint is 100, and the last entry with value 100 is that very name, so trusting
        // the hint on a matching name would answer 100 instead of 7.
        for (const int32_t hint : {index % 250, (index + 1) % 250, expected, -1, 250, 100000}) {
            int32_t hinted = -99;
            EXPECT_EQ(map.FindValue(name.c_str(), hinted, hint), expected != -99) << name << " " << hint;
            EXPECT_EQ(hinted, expected) << name << " " << hint;
        }
    }
    // The later of two names of one value, and a map too spread out to index its values.
    EXPECT_STREQ(map.GetName(7), names[507].c_str());
    EXPECT_STREQ(map.GetName(249), names[499].c_str());
    EXPECT_EQ(map.GetName(250), nullptr);
    // The values lie 4000000000 apart, a span that does not fit an int32_t.
    const SEnumName spread[] = {{"LOW", -2000000000}, {"HIGH", 2000000000}, {"ALSO_HIGH", 2000000000}};
    const CEnumNameMap sparse(spread);
    int32_t value = 0;
    EXPECT_TRUE(sparse.FindValue("ALSO_HIGH", value, 2000000000));
    EXPECT_EQ(value, 2000000000);
    // The hint belongs to the other names, so the answer has to come from the look-up by name.
    EXPECT_TRUE(sparse.FindValue("LOW", value, 2000000000));
    EXPECT_EQ(value, -2000000000);
    EXPECT_STREQ(sparse.GetName(2000000000), "ALSO_HIGH");
    EXPECT_EQ(sparse.GetName(0), nullptr);
}

} // namespace
} // namespace Ostrel::Reflection

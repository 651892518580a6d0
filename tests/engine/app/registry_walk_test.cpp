#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "engine/app/StdApplication.h"
#include "engine/app/StartupTypes.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"
#include "engine/scene/AnimatableTarget.h"
#include "engine/scene/Controller.h"
#include "engine/scene/Keys.h"
#include "engine/scene/SceneAttributes.h"

// The registry as the program's start leaves it, walked whole: whatever a library adds to the
// start-up lists is covered here without a test of its own.
namespace {

using Ostrel::Reflection::CReflection;
using Ostrel::Reflection::CTypeInfo;
using Ostrel::Reflection::CValue;
using Ostrel::Reflection::MakeValue;
using OstrelTest::CRegisteringApplication;

// The created object as a pointer to one of its registered bases.
template <typename TBase>
TBase* AsBase(const CValue& object)
{
    return static_cast<TBase*>(object.ConvertTo(CReflection::GetTypeInfo(typeid(TBase*))).GetBox()->GetPointer());
}

// An object created by name belongs to whoever asked for it: the walk releases what it made as its
// owner would. A key is deleted as its controller deletes it; a counted object goes with its last
// reference, after its animation links are let go. A value holds its own object.
void ReleaseCreated(const CTypeInfo& type, const CValue& object)
{
    if (object.GetType() != type.pointerType) {
        return;
    }
    const auto derivesFrom = [&type](const std::type_info& base) {
        return type.IsDerivedFrom(CReflection::GetTypeInfo(base));
    };
    if (derivesFrom(typeid(Ostrel::Scene::IKey))) {
        delete AsBase<Ostrel::Scene::IKey>(object);
    } else if (derivesFrom(typeid(Ostrel::Controls::CBaseControl))) {
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> owner(AsBase<Ostrel::Controls::CBaseControl>(object));
    } else {
        ASSERT_TRUE(derivesFrom(typeid(Ostrel::CReferenced))) << "an object made by name that no owner could release";
        const Ostrel::ref_ptr<Ostrel::CReferenced> owner(AsBase<Ostrel::CReferenced>(object));
        if (auto* animatable = dynamic_cast<Ostrel::Scene::CAnimatable*>(owner.get())) {
            animatable->ReleaseSubAnims();
        }
    }
}

// The lists of the program's start, run as Run runs them.
std::vector<Ostrel::StartupRegistrationList> RegisterAsTheProgramDoes()
{
    const CRegisteringApplication application;
    const std::vector<Ostrel::StartupRegistrationList> lists = application.GetStartupRegistrations();
    Ostrel::RunRegistrationLists(lists);
    return lists;
}

bool IsConversion(const char* registrationName)
{
    return std::string(registrationName).find(" -> ") != std::string::npos;
}

void CheckPropertiesRoundTrip(const CTypeInfo& type, const CValue& object)
{
    std::vector<Ostrel::Reflection::CPropertyInfo*> properties;
    type.CollectProperties(properties);
    for (const Ostrel::Reflection::CPropertyInfo* property : properties) {
        if (property->GetGetter() == nullptr || property->GetSetter() == nullptr) {
            continue;
        }
        SCOPED_TRACE(property->GetName());
        const CValue original = property->GetValue(object);
        const CValue fresh = property->GetValueType()->CreateInstance();
        property->SetValue(object, fresh);
        EXPECT_TRUE(property->GetValue(object).Equals(fresh));
        property->SetValue(object, original);
        EXPECT_TRUE(property->GetValue(object).Equals(original));
    }
}

TEST(RegistryWalk, EveryRegisteredTypeIsWholeAndCreatable)
{
    const std::vector<Ostrel::StartupRegistrationList> lists = RegisterAsTheProgramDoes();
    CReflection& registry = *CReflection::Instance();

    // A routine the linker dropped, or one that registers under another name, leaves its name unknown.
    for (const Ostrel::StartupRegistrationList list : lists) {
        for (const Ostrel::Reflection::SStartupRegistration& registration : list) {
            if (!IsConversion(registration.name)) {
                EXPECT_NE(registry.FindType(registration.name), nullptr) << registration.name;
            }
        }
    }

    int created = 0;
    for (const auto& [name, type] : registry.GetDatabase()->names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(registry.FindType(name), type);
        EXPECT_EQ(type->GetFullName(), name);
        EXPECT_TRUE(type->registered);
        ASSERT_NE(type->pointerType, nullptr);
        ASSERT_NE(type->constPointerType, nullptr);
        EXPECT_EQ(type->pointerType->GetFullName(), name + " *");
        EXPECT_EQ(type->constPointerType->GetFullName(), "const " + name + " *");
        EXPECT_EQ(type->pointerType->pointee, type);
        EXPECT_NE(type->constPointerType->comparator, nullptr);
        if (type->hasRefPtrType) {
            ASSERT_NE(type->refPtrLink, nullptr);
            EXPECT_EQ(type->refPtrLink->refPtrLink, type);
            EXPECT_TRUE(type->refPtrLink->isRefPtrType);
        }
        if (type->isAbstract || type->FindConstructor({}) == nullptr) {
            continue;
        }
        const CValue object = type->CreateInstance();
        ASSERT_FALSE(object.IsEmpty());
        EXPECT_TRUE(object.GetType() == type || object.GetType() == type->pointerType);
        CheckPropertiesRoundTrip(*type, object);
        ReleaseCreated(*type, object);
        ++created;
    }
    // The value types at least.
    EXPECT_GE(created, 23);
}

// The scene side makes controllers by name with one argument, a null target: every registered
// controller class is made that way and its properties written and read back.
TEST(RegistryWalk, EveryControllerClassIsMadeByNameWithANullTarget)
{
    RegisterAsTheProgramDoes();
    CReflection& registry = *CReflection::Instance();
    const CTypeInfo* controllerType = CReflection::GetTypeInfo(typeid(Ostrel::Scene::CController));
    const Ostrel::Reflection::ArgumentList nullTarget{MakeValue<Ostrel::Scene::IAnimatableTarget*>(nullptr)};
    std::vector<std::string> made;
    for (const auto& [name, type] : registry.GetDatabase()->names) {
        if (type->isAbstract || !type->IsDerivedFrom(controllerType) || type->FindConstructor(nullTarget) == nullptr) {
            continue;
        }
        SCOPED_TRACE(name);
        const Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> controller = Ostrel::Scene::CreateAnimatable(registry.FindType(name));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(CReflection::GetTypeInfo(typeid(*controller)), type);
        const CValue object = MakeValue(controller.get()).ConvertTo(type->pointerType);
        CheckPropertiesRoundTrip(*type, object);
        controller->ReleaseSubAnims();
        made.push_back(name);
    }
    for (const char* name : {"Ostrel::Scene::CStepFloatCtrl", "Ostrel::Scene::CStepIntCtrl", "Ostrel::Scene::CStepBoolCtrl",
                             "Ostrel::Scene::CConstFloatController", "Ostrel::Scene::CLinearFloatCtrl",
                             "Ostrel::Scene::CLinearIntCtrl", "Ostrel::Scene::CBezierFloatCtrl",
                             "Ostrel::Scene::CNoiseFloatControl", "Ostrel::Scene::CStringControl",
                             "Ostrel::Scene::CFloatControllerList", "Ostrel::Scene::CFloatEaseAnchorListControl"}) {
        EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << name;
    }
}

// Scenes name the animated place wrappers and make them with a null target: each is made so, stays
// unlinked, and offers the placement properties first, then its own.
TEST(RegistryWalk, EveryAnimatedPlaceWrapperIsMadeByNameWithANullTarget)
{
    RegisterAsTheProgramDoes();
    CReflection& registry = *CReflection::Instance();
    const CTypeInfo* base = registry.FindType("CAniPlaceBaseObject");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->constructors.empty());
    EXPECT_EQ(registry.FindType("CAniBaseObject"), nullptr);
    const Ostrel::Reflection::ArgumentList nullTarget{MakeValue<Ostrel::Scene::IAnimatableTarget*>(nullptr)};
    std::vector<std::pair<std::string, int32_t>> made;
    for (const auto& [name, type] : registry.GetDatabase()->names) {
        if (type == base || !type->IsDerivedFrom(base)) {
            continue;
        }
        SCOPED_TRACE(name);
        const Ostrel::Reflection::CConstructorInfo* constructor = type->FindConstructor(nullTarget);
        ASSERT_NE(constructor, nullptr);
        ASSERT_EQ(constructor->GetParameters().size(), 1u);
        EXPECT_EQ(constructor->GetParameters()[0].name, "pTarget");
        const Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> wrapper = Ostrel::Scene::CreateAnimatable(type);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(CReflection::GetTypeInfo(typeid(*wrapper)), type);
        EXPECT_EQ(wrapper->GetDisplayName(), Ostrel::CStringBase());
        EXPECT_EQ(wrapper->GetParamName(0), Ostrel::CStringBase("Angle"));
        EXPECT_EQ(wrapper->GetParamName(9), Ostrel::CStringBase("Hide"));
        made.emplace_back(name, wrapper->GetNumParams());
        wrapper->ReleaseSubAnims();
    }
    std::sort(made.begin(), made.end());
    const std::vector<std::pair<std::string, int32_t>> expected = {{"CAniCameraObject", 10}, {"CAniGlintObject", 16},
        {"CAniGroupObject", 10}, {"CAniPlaceObject", 10}, {"CAniPointObject", 10}, {"CAniSplineObject", 10},
        {"CAniSpriteObject", 17}};
    EXPECT_EQ(made, expected);

    const Ostrel::Reflection::CPropertyInfo* hide = nullptr;
    for (const auto& property : base->properties) {
        if (property->GetName() == std::string("Hide")) {
            hide = property.get();
        }
    }
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->GetValueType(), CReflection::GetTypeInfo(typeid(bool)));
    EXPECT_EQ(hide->GetGetter()->GetName(), std::string("GetHide"));
    EXPECT_EQ(hide->GetSetter()->GetName(), std::string("SetHide"));
    ASSERT_EQ(hide->GetSetter()->GetParameters().size(), 1u);
    EXPECT_EQ(hide->GetSetter()->GetParameters()[0].name, "value");
}

TEST(RegistryWalk, TheCountedBaseIsLinkedWithItsReference)
{
    RegisterAsTheProgramDoes();
    CTypeInfo* counted = CReflection::Instance()->FindType("Ostrel::CReferenced");
    ASSERT_NE(counted, nullptr);
    EXPECT_TRUE(counted->bases.empty());
    EXPECT_TRUE(counted->constructors.empty());
    EXPECT_EQ(counted->refPtrLink, CReflection::GetTypeInfo(typeid(Ostrel::ref_ptr<Ostrel::CReferenced>)));
    EXPECT_FALSE(counted->pointerType->constructors.empty());
    EXPECT_FALSE(counted->constPointerType->constructors.empty());

    // const CReferenced* orders by address.
    Ostrel::ref_ptr<Ostrel::CReferenced> first(new Ostrel::CReferenced());
    Ostrel::ref_ptr<Ostrel::CReferenced> second(new Ostrel::CReferenced());
    const Ostrel::CReferenced* low = std::min(first.get(), second.get());
    const Ostrel::CReferenced* high = std::max(first.get(), second.get());
    const auto& comparator = *counted->constPointerType->comparator;
    EXPECT_TRUE(comparator.LessOrEqual(MakeValue(low), MakeValue(high)));
    EXPECT_FALSE(comparator.LessOrEqual(MakeValue(high), MakeValue(low)));
    EXPECT_TRUE(comparator.Equal(MakeValue(low), MakeValue(low)));
}

TEST(RegistryWalk, EveryControlClassIsCreatedByNameButTheTwoBases)
{
    RegisterAsTheProgramDoes();
    CReflection& registry = *CReflection::Instance();
    int controls = 0;
    for (const auto& [name, type] : registry.GetDatabase()->names) {
        if (type->namespaceName != "Ostrel::Controls") {
            continue;
        }
        SCOPED_TRACE(name);
        ++controls;
        if (name == "Ostrel::Controls::CBaseControl" || name == "Ostrel::Controls::CEditBase") {
            EXPECT_THROW(Ostrel::Controls::CreateControlInstance(*type), Ostrel::Reflection::CObjectCreationException);
            continue;
        }
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> control = Ostrel::Controls::CreateControlInstance(*type);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(CReflection::GetTypeInfo(typeid(*control)), type);
    }
    EXPECT_EQ(controls, 16);
}

} // namespace

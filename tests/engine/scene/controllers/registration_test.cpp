/*
 * Checks that the controller classes are known to the reflection system and usable through it
 * alone. The first test compares a table of expected facts with the registered type and with an
 * object created from that type. The others look up the default controller of a value type, call
 * properties and methods by name, convert pointers between classes, and animate a scene object
 * from start to end. Types are compared by pointer, which relies on one CTypeInfo per class
 * however it is looked up.
 */
#include <string>
#include <vector>
#include <typeinfo>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/EaseAnchorListController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {
namespace {

using Reflection::CReflection;
using Reflection::CTypeInfo;

class KeyControllerRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }
};

// Turns a typeid into the registered type, so that expectations can be written with C++ types
// instead of names.
CTypeInfo* TypeOf(const std::type_info& type)
{
    return CReflection::GetTypeInfo(type);
}

TEST_F(KeyControllerRegistrationTest, EachClassIsMadeByNameWithItsValueType)
{
    struct Case {
        const char* name;
        // References and pointers are used because std::type_info cannot be copied. The objects
        // behind typeid last until the program ends, so neither can dangle.
        const std::type_info& type;
        const std::type_info& valueType;
        // The number of keys a new object already has: 1 for the linear, Bezier and constant
        // controllers, 0 for the others.
        int32_t keys;
        std::vector<const std::type_info*> bases;
        // The names in the order they are registered. Their count also gives the expected number
        // of own parameters and, doubled, of methods, so a new property needs an entry here.
        std::vector<std::string> properties;
    };
    const auto& key = typeid(IKeyControl);
    const auto& controller = typeid(CController);
    const auto& floats = typeid(IFloatController);
    const auto& ort = typeid(ISupportGetORTControllerValue);
    std::vector<std::string> items;
    for (int index = 0; index < 20; ++index) {
        items.push_back("Item" + std::to_string(index));
    }
    const Case cases[] = {
        {"Ostrel::Scene::CStepFloatCtrl", typeid(CStepFloatCtrl), typeid(float), 0, {&key, &controller, &floats, &ort}, {}},
        {"Ostrel::Scene::CStepIntCtrl", typeid(CStepIntCtrl), typeid(float), 0, {&key, &controller, &floats, &ort}, {}},
        {"Ostrel::Scene::CStepBoolCtrl", typeid(CStepBoolCtrl), typeid(bool), 0,
         {&key, &controller, &typeid(IBoolController), &ort}, {}},
        {"Ostrel::Scene::CConstFloatController", typeid(CConstFloatController), typeid(float), 1,
         {&key, &controller, &floats}, {}},
        {"Ostrel::Scene::CLinearFloatCtrl", typeid(CLinearFloatCtrl), typeid(float), 1, {&key, &controller, &floats, &ort}, {}},
        {"Ostrel::Scene::CLinearIntCtrl", typeid(CLinearIntCtrl), typeid(float), 1, {&key, &controller, &floats, &ort}, {}},
        {"Ostrel::Scene::CBezierFloatCtrl", typeid(CBezierFloatCtrl), typeid(float), 1, {&floats, &key, &controller, &ort}, {}},
        {"Ostrel::Scene::CNoiseFloatControl", typeid(CNoiseFloatControl), typeid(float), 0, {&floats, &controller},
         {"Strenght"}},
        {"Ostrel::Scene::CStringControl", typeid(CStringControl), typeid(CStringBase), 0,
         {&typeid(IStringController), &controller}, {}},
        {"Ostrel::Scene::CFloatControllerList", typeid(CFloatControllerList), typeid(float), 0, {&controller, &floats},
         items},
        {"Ostrel::Scene::CFloatEaseAnchorListControl", typeid(CFloatEaseAnchorListControl), typeid(float), 0,
         {&typeid(CStdController), &floats, &typeid(IParamStringTextBox)}, {"TextAnchors"}},
    };
    // Adding a class means adding a row above. CStepIntCtrl and CLinearIntCtrl are expected to
    // report float, not int, as their value type.
    for (const Case& c : cases) {
        CTypeInfo* type = CReflection::Instance()->FindType(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        // Looking up by name and by typeid must lead to the same type object.
        EXPECT_EQ(type, TypeOf(c.type));
        EXPECT_EQ(type->namespaceName, "Ostrel::Scene");
        ASSERT_EQ(type->bases.size(), c.bases.size()) << c.name;
        for (size_t index = 0; index < c.bases.size(); ++index) {
            // Bases are compared by position, so their order counts: CBezierFloatCtrl lists
            // IFloatController first, while the step classes list IKeyControl first.
            EXPECT_EQ(type->bases[index], TypeOf(*c.bases[index])) << c.name << " base " << index;
        }
        // The single constructor takes the target. Having no parameterless one is also why
        // CreateInstance with an empty list throws further down.
        ASSERT_EQ(type->constructors.size(), 1u) << c.name;
        const Reflection::ParameterList& parameters = type->constructors[0]->GetParameters();
        ASSERT_EQ(parameters.size(), 1u);
        EXPECT_EQ(parameters[0].name, "pTarget");
        EXPECT_EQ(parameters[0].type, TypeOf(typeid(IAnimatableTarget*)));
        std::vector<Reflection::CPropertyInfo*> properties;
        type->CollectProperties(properties);
        ASSERT_EQ(properties.size(), c.properties.size()) << c.name;
        for (size_t index = 0; index < properties.size(); ++index) {
            EXPECT_EQ(properties[index]->GetName(), c.properties[index]);
        }
        // Each property brings a getter and a setter: 20 items make 40 methods, the one noise
        // property makes 2, and classes without properties have none.
        EXPECT_EQ(type->methods.size(), 2 * c.properties.size()) << c.name;
        // The base lists above hold direct bases only, while this question follows the chain.
        // CFloatEaseAnchorListControl names CStdController as its base and still counts as a
        // CController.
        EXPECT_TRUE(type->IsDerivedFrom(TypeOf(typeid(CController)))) << c.name;
        EXPECT_TRUE(type->IsDerivedFrom(TypeOf(typeid(CAnimatable)))) << c.name;
        const ref_ptr<CAnimatable> made = CreateAnimatable(type);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(typeid(*made), c.type);
        EXPECT_EQ(made->GetNumKeys(), c.keys) << c.name;
        EXPECT_EQ(made->GetNumOwnParams(), static_cast<int32_t>(c.properties.size())) << c.name;
        // The static cast depends on each class in the table deriving from CController, as checked
        // a few steps earlier.
        const SParamType valueType = static_cast<CController*>(made.get())->GetValueType();
        EXPECT_TRUE(valueType.found) << c.name;
        EXPECT_EQ(valueType.type, TypeOf(c.valueType)) << c.name;
        made->ReleaseSubAnims();
    }
    EXPECT_NE(TypeOf(typeid(CBezierFloatCtrl))->FindAttribute<IBezFloatKeyController>(), nullptr);
    // The noise controller sits directly on CController, which fits its scene record having no
    // CHUNK_STD_CONTROLLER chunk.
    EXPECT_FALSE(TypeOf(typeid(CNoiseFloatControl))->IsDerivedFrom(TypeOf(typeid(CStdController))));
    EXPECT_TRUE(TypeOf(typeid(CFloatEaseAnchorListControl))->IsDerivedFrom(TypeOf(typeid(CController))));
    EXPECT_THROW(TypeOf(typeid(CStringControl))->CreateInstance({}), Reflection::CReflectionException);
    // The integer controller stands beside the float one, so code that looks for CLinearFloatCtrl
    // does not find it.
    EXPECT_FALSE(TypeOf(typeid(CLinearIntCtrl))->IsDerivedFrom(TypeOf(typeid(CLinearFloatCtrl))));
}

TEST_F(KeyControllerRegistrationTest, DefaultControllersOfTheValueTypes)
{
    const CClassDir* directory = CClassDir::GetInstance();
    ASSERT_NE(directory, nullptr);
    // CreateDefaultControllers gives float and text parameters these same classes, as the scene
    // object test below shows.
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(float))), TypeOf(typeid(CLinearFloatCtrl)));
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(bool))), TypeOf(typeid(CStepBoolCtrl)));
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(CStringBase))), TypeOf(typeid(CStringControl)));
}

TEST_F(KeyControllerRegistrationTest, PropertiesMethodsAndConversionsOfTheRegisteredClasses)
{
    const ref_ptr<CAnimatable> list = CreateAnimatable(TypeOf(typeid(CFloatControllerList)));
    // The value is made from a pointer cast to the concrete class, since the static type of the
    // pointer decides which type the reflection sees.
    const Reflection::CValue listValue = Reflection::MakeValue(static_cast<CFloatControllerList*>(list.get()));
    CTypeInfo* floatType = TypeOf(typeid(float));
    Reflection::CPropertyInfo* item7 = TypeOf(typeid(CFloatControllerList))->FindProperty("Item7", floatType, false);
    ASSERT_NE(item7, nullptr);
    item7->SetValue(listValue, Reflection::MakeValue(2.5f));
    EXPECT_EQ(item7->GetValue(listValue).Get<float>(), 2.5f);
    // Slot 6 still being 0 shows that Item7 did not reach the slot one lower, so the number in the
    // name is the index without a shift.
    EXPECT_EQ(static_cast<CFloatControllerList*>(list.get())->GetItemValue(6), 0.0f);
    // Methods are searched by name together with parameter types. The same list serves SetItem3
    // here and SetStrenght below.
    const Reflection::ParameterList floatParameter{Reflection::CParameterInfo("value", floatType)};
    const Reflection::CMethodInfo* setItem3 =
        TypeOf(typeid(CFloatControllerList))->FindMethod("SetItem3", floatParameter, false);
    ASSERT_NE(setItem3, nullptr);
    EXPECT_EQ(setItem3->GetParameters()[0].name, "value");
    list->ReleaseSubAnims();

    const ref_ptr<CAnimatable> anchors = CreateAnimatable(TypeOf(typeid(CFloatEaseAnchorListControl)));
    const Reflection::CValue anchorValue =
        Reflection::MakeValue(static_cast<CFloatEaseAnchorListControl*>(anchors.get()));
    Reflection::CPropertyInfo* text =
        TypeOf(typeid(CFloatEaseAnchorListControl))->FindProperty("TextAnchors", TypeOf(typeid(CStringBase)), false);
    ASSERT_NE(text, nullptr);
    text->SetValue(anchorValue, Reflection::MakeValue(CStringBase("A, B")));
    // This property does not simply store its text: on a newly made list, the text just set does
    // not come back.
    EXPECT_TRUE(text->GetValue(anchorValue).Get<CStringBase>().IsEmpty());
    anchors->ReleaseSubAnims();

    const ref_ptr<CAnimatable> noise = CreateAnimatable(TypeOf(typeid(CNoiseFloatControl)));
    const auto* constNoise = static_cast<const CNoiseFloatControl*>(noise.get());
    // The value remembers that the pointer is const. The getter can then be run with InvokeConst
    // and gives the default strength 10, while the setter throws before it can change anything.
    const Reflection::CValue constValue = Reflection::MakeValue(constNoise);
    CTypeInfo* noiseType = TypeOf(typeid(CNoiseFloatControl));
    const Reflection::CMethodInfo* getter = noiseType->FindMethod("GetStrenght", {}, false);
    const Reflection::CMethodInfo* setter = noiseType->FindMethod("SetStrenght", floatParameter, false);
    ASSERT_NE(getter, nullptr);
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(getter->InvokeConst(constValue, {}).Get<float>(), 10.0f);
    EXPECT_THROW(setter->Invoke(constValue, {Reflection::MakeValue(1.0f)}), Reflection::CConstIsConstException);

    // The reflection view of the boolean step controller, both ways.
    const ref_ptr<CStepBoolCtrl> step(new CStepBoolCtrl(nullptr));
    const Reflection::CValue stepValue = Reflection::MakeValue(step.get());
    // These are the four direct bases from the table. Each must be reachable both as a plain and
    // as a const pointer.
    for (const std::type_info* base : {&typeid(IBoolController), &typeid(IKeyControl), &typeid(CController),
                                       &typeid(ISupportGetORTControllerValue)}) {
        SCOPED_TRACE(base->name());
        EXPECT_FALSE(stepValue.ConvertTo(TypeOf(*base)->pointerType).IsEmpty());
        EXPECT_FALSE(stepValue.ConvertTo(TypeOf(*base)->constPointerType).IsEmpty());
    }
    const Reflection::CValue asInterface = Reflection::MakeValue(static_cast<IBoolController*>(step.get()));
    // With several bases, the interface pointer may hold another address than the object. The
    // conversion back has to adjust it, which comparing with step.get() proves.
    EXPECT_EQ(asInterface.ConvertTo(TypeOf(typeid(CStepBoolCtrl))->pointerType).Get<CStepBoolCtrl*>(), step.get());
    const ref_ptr<CStepFloatCtrl> other(new CStepFloatCtrl(nullptr));
    const Reflection::CValue otherController = Reflection::MakeValue(static_cast<CController*>(other.get()));
    // The object behind the CController pointer is a float controller. Asking for the boolean one
    // gives a value holding a null pointer, not an exception, so callers have to check the
    // pointer.
    EXPECT_EQ(otherController.ConvertTo(TypeOf(typeid(CStepBoolCtrl))->pointerType).Get<CStepBoolCtrl*>(), nullptr);
}

TEST_F(KeyControllerRegistrationTest, ASceneObjectIsAnimatedByTheDefaultControllers)
{
    const auto object = ref_ptr<CSceneObject>(new CSceneObject);
    object->SetFloatValue(2.0f);
    object->SetStringValue(CStringBase("start"));
    // Must come after the two setters, because the controllers take the object's current values as
    // their first keys.
    object->CreateDefaultControllers();

    auto* number = dynamic_cast<CLinearFloatCtrl*>(object->GetParamController(0).get());
    ASSERT_NE(number, nullptr);
    auto* vector = dynamic_cast<CVector2Controller*>(object->GetParamController(1).get());
    ASSERT_NE(vector, nullptr);
    // A vector parameter gets a compound controller, whose own parameters are in turn filled with
    // the default float controller.
    EXPECT_NE(dynamic_cast<CLinearFloatCtrl*>(vector->GetParamController(0).get()), nullptr);
    auto* text = dynamic_cast<CStringControl*>(object->GetParamController(4).get());
    ASSERT_NE(text, nullptr);
    // The captured values are the first keys.
    EXPECT_EQ(number->GetKey(0)->value, 2.0f);
    EXPECT_STREQ(text->GetStringAt(0.0).c_str(), "start");

    // The captured key at 0 holds 2, so a key of 4 at 1.0 gives 2 + (4 - 2) * 0.5 = 3 at time 0.5.
    number->SetKeyValue(1.0, Reflection::MakeValue(4.0f), 1);
    text->SetKeyValue(1.0, Reflection::MakeValue(CStringBase("end")), 1);
    object->Update(0.5);
    EXPECT_EQ(object->GetFloatValue(), 3.0f);
    // Text cannot be blended, so it holds "start" until the next key is reached.
    EXPECT_STREQ(object->GetStringValue().c_str(), "start");
    // 1.5 lies past the last keys, and both controllers keep their final value there: the number
    // stays at 4 and does not run on.
    object->Update(1.5);
    EXPECT_EQ(object->GetFloatValue(), 4.0f);
    EXPECT_STREQ(object->GetStringValue().c_str(), "end");
    object->ReleaseSubAnims();
}

} // namespace
} // namespace Ostrel::Scene

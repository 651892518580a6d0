#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/controllers/LinearControllers.h"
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

CTypeInfo* TypeOf(const std::type_info& type)
{
    return CReflection::GetTypeInfo(type);
}

TEST_F(KeyControllerRegistrationTest, EachClassIsMadeByNameWithItsValueType)
{
    struct Case {
        const char* name;
        const std::type_info& type;
        const std::type_info& valueType;
        int32_t keys;
    };
    const Case cases[] = {
        {"Ostrel::Scene::CStepFloatCtrl", typeid(CStepFloatCtrl), typeid(float), 0},
        {"Ostrel::Scene::CStepIntCtrl", typeid(CStepIntCtrl), typeid(float), 0},
        {"Ostrel::Scene::CStepBoolCtrl", typeid(CStepBoolCtrl), typeid(bool), 0},
        {"Ostrel::Scene::CConstFloatController", typeid(CConstFloatController), typeid(float), 1},
        {"Ostrel::Scene::CLinearFloatCtrl", typeid(CLinearFloatCtrl), typeid(float), 1},
        {"Ostrel::Scene::CLinearIntCtrl", typeid(CLinearIntCtrl), typeid(float), 1},
        {"Ostrel::Scene::CStringControl", typeid(CStringControl), typeid(CStringBase), 0},
    };
    for (const Case& c : cases) {
        CTypeInfo* type = CReflection::Instance()->FindType(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type, TypeOf(c.type));
        EXPECT_TRUE(type->IsDerivedFrom(TypeOf(typeid(CController)))) << c.name;
        EXPECT_TRUE(type->IsDerivedFrom(TypeOf(typeid(CAnimatable)))) << c.name;
        const ref_ptr<CAnimatable> made = CreateAnimatable(type);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(typeid(*made), c.type);
        EXPECT_EQ(made->GetNumKeys(), c.keys) << c.name;
        const SParamType valueType = static_cast<CController*>(made.get())->GetValueType();
        EXPECT_TRUE(valueType.found) << c.name;
        EXPECT_EQ(valueType.type, TypeOf(c.valueType)) << c.name;
    }
    EXPECT_FALSE(TypeOf(typeid(CLinearIntCtrl))->IsDerivedFrom(TypeOf(typeid(CLinearFloatCtrl))));
}

TEST_F(KeyControllerRegistrationTest, DefaultControllersOfTheValueTypes)
{
    const CClassDir* directory = CClassDir::GetInstance();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(float))), TypeOf(typeid(CLinearFloatCtrl)));
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(bool))), TypeOf(typeid(CStepBoolCtrl)));
    EXPECT_EQ(directory->FindDefaultController(TypeOf(typeid(CStringBase))), TypeOf(typeid(CStringControl)));
}

TEST_F(KeyControllerRegistrationTest, ASceneObjectIsAnimatedByTheDefaultControllers)
{
    const auto object = ref_ptr<CSceneObject>(new CSceneObject);
    object->SetFloatValue(2.0f);
    object->SetStringValue(CStringBase("start"));
    object->CreateDefaultControllers();

    auto* number = dynamic_cast<CLinearFloatCtrl*>(object->GetParamController(0).get());
    ASSERT_NE(number, nullptr);
    auto* vector = dynamic_cast<CVector2Controller*>(object->GetParamController(1).get());
    ASSERT_NE(vector, nullptr);
    EXPECT_NE(dynamic_cast<CLinearFloatCtrl*>(vector->GetParamController(0).get()), nullptr);
    auto* text = dynamic_cast<CStringControl*>(object->GetParamController(4).get());
    ASSERT_NE(text, nullptr);
    // The captured values are the first keys.
    EXPECT_EQ(number->GetKey(0)->value, 2.0f);
    EXPECT_STREQ(text->GetStringAt(0.0).c_str(), "start");

    number->SetKeyValue(1.0, Reflection::MakeValue(4.0f), 1);
    text->SetKeyValue(1.0, Reflection::MakeValue(CStringBase("end")), 1);
    object->Update(0.5);
    EXPECT_EQ(object->GetFloatValue(), 3.0f);
    EXPECT_STREQ(object->GetStringValue().c_str(), "start");
    object->Update(1.5);
    EXPECT_EQ(object->GetFloatValue(), 4.0f);
    EXPECT_STREQ(object->GetStringValue().c_str(), "end");
    object->ReleaseSubAnims();
}

} // namespace
} // namespace Ostrel::Scene

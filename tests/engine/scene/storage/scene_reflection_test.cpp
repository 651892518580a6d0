// The scene types in the registry: every row of the registration table, the pointer converters
// between a compound controller and its interfaces, boxes and the const rules of the accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Method.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/TimeRange.h"
#include "fuzz/scene_entry.h"

namespace Ostrel::Scene {
namespace {

using Reflection::CReflection;
using Reflection::CTypeInfo;
using Reflection::CValue;
using Reflection::MakeValue;

CTypeInfo* Find(const std::string& name)
{
    return CReflection::Instance()->FindType("Ostrel::Scene::" + name);
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : ",") + part;
    }
    return joined;
}

TEST(SceneReflectionTest, EveryRowOfTheRegistrationTable)
{
    OstrelFuzz::EnsureSceneTypes();
    struct SRow {
        const char* name;
        const char* bases;
        const char* constructor;  // "" none, "()" default, else the parameter's name
        const char* properties;
        size_t methods;
    };
    const SRow rows[] = {
        {"IReflectionAnimObject", "CReferenceTarget", "", "", 0},
        {"IKeyControl", "", "", "", 0},
        {"IParamStringTextBox", "", "", "", 0},
        {"CStdController", "CController", "", "", 0},
        {"IKey", "", "", "", 0},
        {"ILinFloatKey", "IKey", "()", "", 0},
        {"IBezFloatKey", "IKey", "()", "", 0},
        {"IStringKey", "IKey", "()", "", 0},
        {"IBoolFloatKey", "IKey", "()", "", 0},
        {"CEaseCurveList", "CAnimatable", "pTarget", "", 0},
        {"CTimeValue", "", "", "", 0},
        {"CMultCurveList", "CAnimatable", "pTarget", "", 0},
        {"IFloatController", "", "", "", 0},
        {"IBoolController", "", "", "", 0},
        {"IStringController", "", "", "", 0},
        {"IVector2Controller", "", "", "", 0},
        {"IVector3Controller", "", "", "", 0},
        {"IVector4Controller", "", "", "", 0},
        {"IAXYZController", "", "", "", 0},
        {"ISupportGetORTControllerValue", "", "", "", 0},
        {"CReferenceTarget", "", "", "", 0},
        {"CAnimatable", "IReflectionAnimObject", "", "", 0},
        {"CController", "CAnimatable", "", "", 0},
        {"CSubSceneBase", "CAnimatable", "pTarget", "", 0},
        {"CSubScene", "CSubSceneBase", "pTarget", "", 0},
        {"CSceneObject", "CSubSceneBase", "pTarget",
            "FloatValue,Vector2Value,Vector3Value,Vector4Value,StringValue", 10},
        {"CVector2Controller", "CController,IVector2Controller", "pTarget", "X,Y", 4},
        {"CVector3Controller", "CController,IVector3Controller", "pTarget", "X,Y,Z", 6},
        {"CEuler3Controller", "CController,IAXYZController", "pTarget", "X,Y,Z", 6},
        {"CVector4Controller", "CController,IVector4Controller", "pTarget", "X,Y,Z,W", 8},
        {"CRGBAController", "CVector4Controller", "pTarget", "", 0},
    };
    size_t methods = 0;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        CTypeInfo* type = Find(row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->namespaceName, "Ostrel::Scene");
        std::vector<std::string> bases;
        for (const CTypeInfo* base : type->bases) {
            bases.push_back(base->name);
        }
        EXPECT_EQ(Join(bases), row.bases);
        const std::string name = row.name;
        EXPECT_EQ(type->isAbstract, name == "IParamStringTextBox" || name == "CStdController");
        std::string constructor;
        if (!type->constructors.empty()) {
            const auto& parameters = type->constructors.front()->GetParameters();
            constructor = parameters.empty() ? "()" : parameters.front().name;
        }
        EXPECT_EQ(constructor, row.constructor);
        std::vector<std::string> properties;
        for (const auto& property : type->properties) {
            properties.push_back(property->GetName());
        }
        EXPECT_EQ(Join(properties), row.properties);
        EXPECT_EQ(type->methods.size(), row.methods);
        methods += type->methods.size();
        if (constructor == "pTarget") {
            const ref_ptr<CAnimatable> made = CreateAnimatable(type);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(CReflection::GetTypeInfo(typeid(*made)), type);
            made->ReleaseSubAnims();
        }
    }
    EXPECT_EQ(methods, 34u);

    // Setters come before their getters; a sub-scene made by name is "SubScene1".
    EXPECT_EQ(Find("CVector4Controller")->methods.front()->GetName(), "SetX");
    const ref_ptr<CAnimatable> subScene = CreateAnimatable(Find("CSubScene"));
    EXPECT_STREQ(dynamic_cast<CSubScene&>(*subScene).GetName(), "SubScene1");

    // The default controllers of the vector and rotation types.
    CClassDir* directory = CClassDir::GetInstance();
    const auto defaultFor = [&](const std::type_info& type) {
        const CTypeInfo* found = directory->FindDefaultController(CReflection::GetTypeInfo(type));
        return found != nullptr ? found->name : std::string();
    };
    EXPECT_EQ(defaultFor(typeid(Geometry::CVector2)), "CVector2Controller");
    EXPECT_EQ(defaultFor(typeid(Geometry::CVector3)), "CVector3Controller");
    EXPECT_EQ(defaultFor(typeid(Geometry::CAXYZ)), "CEuler3Controller");
    EXPECT_EQ(defaultFor(typeid(Geometry::CVector4)), "CRGBAController");
}

TEST(SceneReflectionTest, PointerConversionsAndBoxes)
{
    OstrelFuzz::EnsureSceneTypes();
    const ref_ptr<CVector3Controller> controller(new CVector3Controller());
    CTypeInfo* interfacePointer = CReflection::GetTypeInfo(typeid(IVector3Controller*));
    // Up to the interface part moves the address; back again restores it.
    const CValue up = MakeValue(controller.get()).ConvertTo(interfacePointer);
    auto* asInterface = up.Get<IVector3Controller*>();
    EXPECT_EQ(asInterface, static_cast<IVector3Controller*>(controller.get()));
    EXPECT_NE(static_cast<void*>(asInterface), static_cast<void*>(controller.get()));
    EXPECT_EQ(up.ConvertTo(CReflection::GetTypeInfo(typeid(CVector3Controller*))).Get<CVector3Controller*>(),
        controller.get());
    // The box of a base pointer reports the object's own class.
    EXPECT_EQ(up.GetDynamicType(), CReflection::GetTypeInfo(typeid(CVector3Controller)));

    // A down-cast to the wrong class gives null.
    const ref_ptr<CSubScene> subScene(new CSubScene());
    const CValue asBase = MakeValue<CSubSceneBase*>(subScene.get());
    EXPECT_EQ(asBase.GetDynamicType(), CReflection::GetTypeInfo(typeid(CSubScene)));
    EXPECT_EQ(asBase.ConvertTo(CReflection::GetTypeInfo(typeid(CSceneObject*))).Get<CSceneObject*>(), nullptr);

    // Time values have no run-time type: their boxes report the class itself.
    CTimeValue time;
    EXPECT_EQ(MakeValue(&time).GetDynamicType(), CReflection::GetTypeInfo(typeid(CTimeValue)));
}

TEST(SceneReflectionTest, AccessorsFollowTheirConstRules)
{
    OstrelFuzz::EnsureSceneTypes();
    const auto method = [](const char* type, const char* name) {
        for (const auto& candidate : Find(type)->methods) {
            if (candidate->GetName() == name) {
                return candidate.get();
            }
        }
        return static_cast<Reflection::CMethodInfo*>(nullptr);
    };
    EXPECT_TRUE(method("CSceneObject", "GetFloatValue")->HasConstOverload());
    EXPECT_TRUE(method("CVector4Controller", "GetY")->HasConstOverload());
    EXPECT_FALSE(method("CVector4Controller", "GetW")->HasConstOverload());
    EXPECT_FALSE(method("CEuler3Controller", "GetX")->HasConstOverload());
    EXPECT_FALSE(method("CSceneObject", "SetFloatValue")->HasConstOverload());

    const ref_ptr<CEuler3Controller> euler(new CEuler3Controller());
    euler->SetX(30.0f);
    const CValue constTarget = MakeValue<const CEuler3Controller*>(euler.get());
    EXPECT_THROW(method("CEuler3Controller", "GetX")->InvokeConst(constTarget, {}), Reflection::CConstIsConstException);
    const CValue target = MakeValue<CEuler3Controller*>(euler.get());
    EXPECT_EQ(method("CEuler3Controller", "GetX")->InvokeConst(target, {}).Get<float>(), 30.0f);

    const ref_ptr<CSceneObject> object(new CSceneObject());
    object->SetFloatValue(2.0f);
    const CValue constObject = MakeValue<const CSceneObject*>(object.get());
    // Refused before the (missing) argument is looked at.
    EXPECT_THROW(method("CSceneObject", "SetFloatValue")->Invoke(constObject, {}), Reflection::CConstIsConstException);
    EXPECT_EQ(object->GetFloatValue(), 2.0f);
    EXPECT_EQ(method("CSceneObject", "GetFloatValue")->Invoke(constObject, {}).Get<float>(), 2.0f);
    const CValue plainObject = MakeValue<CSceneObject*>(object.get());
    EXPECT_THROW(method("CSceneObject", "SetFloatValue")->Invoke(plainObject, {}), Reflection::CReflectionException);
    EXPECT_TRUE(method("CSceneObject", "SetFloatValue")->Invoke(plainObject, {MakeValue(0.5f)}).GetBox() == nullptr);
    EXPECT_EQ(object->GetFloatValue(), 0.5f);
}

} // namespace
} // namespace Ostrel::Scene

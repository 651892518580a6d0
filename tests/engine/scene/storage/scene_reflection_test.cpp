// The scene types in the registry: every row of the registration table, every converter the
// registration files (and no other), the boxes of each type with the strong counts of the counted
// ones, and the const rules of the accessors.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflection/Converter.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Method.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/CurveLists.h"
#include "engine/scene/Keys.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/StdController.h"
#include "engine/scene/TimeRange.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"
#include "fuzz/scene_entry.h"

namespace Ostrel::Scene {
namespace {

using Reflection::CConverter;
using Reflection::ConverterMap;
using Reflection::CReflection;
using Reflection::CTypeDatabase;
using Reflection::TypeRecordOf;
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

// --- Converters and boxes, type by type -----------------------------------------------------------------

const char* const kSceneTypeNames[] = {"IReflectionAnimObject", "IKeyControl", "IParamStringTextBox", "CStdController",
    "IKey", "ILinFloatKey", "IBezFloatKey", "IStringKey", "IBoolFloatKey", "CEaseCurveList", "CTimeValue",
    "CMultCurveList", "IFloatController", "IBoolController", "IStringController", "IVector2Controller",
    "IVector3Controller", "IVector4Controller", "IAXYZController", "ISupportGetORTControllerValue",
    "CReferenceTarget", "CAnimatable", "CController", "CSubSceneBase", "CSubScene", "CSceneObject",
    "CVector2Controller", "CVector3Controller", "CEuler3Controller", "CVector4Controller", "CRGBAController"};

CTypeDatabase* Database()
{
    return CReflection::Instance()->GetDatabase();
}

CConverter* ConverterFor(const ConverterMap& map, CTypeInfo* source, CTypeInfo* target)
{
    const auto from = map.find(source);
    if (from == map.end()) {
        return nullptr;
    }
    const auto to = from->second.find(target);
    return to != from->second.end() ? to->second.get() : nullptr;
}

// The six converters between T and its registered base B, each of its own class, and an object's
// address carried up to the base part and back.
template <typename T, typename B>
void ExpectBaseLink(T* object)
{
    SCOPED_TRACE(std::string(typeid(T).name()) + " -> " + typeid(B).name());
    const ConverterMap& converters = Database()->converters;
    const auto converter = [&](auto source, auto target) {
        return ConverterFor(converters, TypeRecordOf<std::remove_const_t<decltype(source)>>(),
            TypeRecordOf<std::remove_const_t<decltype(target)>>());
    };
    using Up = Reflection::CStaticConverter<T*, B*>;
    using ConstUp = Reflection::CStaticConverter<const T*, const B*>;
    using UpToConst = Reflection::CStaticConverter<T*, const B*>;
    using Down = Reflection::CDynamicConverter<B*, T*>;
    using ConstDown = Reflection::CDynamicConverter<const B*, const T*>;
    using DownToConst = Reflection::CDynamicConverter<B*, const T*>;
    T* const noT = nullptr;
    const T* const noConstT = nullptr;
    B* const noB = nullptr;
    const B* const noConstB = nullptr;
    EXPECT_NE(dynamic_cast<Up*>(converter(noT, noB)), nullptr);
    EXPECT_NE(dynamic_cast<ConstUp*>(converter(noConstT, noConstB)), nullptr);
    EXPECT_NE(dynamic_cast<UpToConst*>(converter(noT, noConstB)), nullptr);
    EXPECT_NE(dynamic_cast<Down*>(converter(noB, noT)), nullptr);
    EXPECT_NE(dynamic_cast<ConstDown*>(converter(noConstB, noConstT)), nullptr);
    EXPECT_NE(dynamic_cast<DownToConst*>(converter(noB, noConstT)), nullptr);
    // Never from const to non-const, nor between the two pointer forms of one class.
    EXPECT_EQ(converter(noConstT, noB), nullptr);
    EXPECT_EQ(converter(noConstB, noT), nullptr);
    EXPECT_EQ(converter(noT, noConstT), nullptr);

    CConverter* up = converter(noT, noB);
    CConverter* down = converter(noB, noT);
    if (up == nullptr || down == nullptr) {
        return;
    }
    const CValue asBase = up->Convert(MakeValue<T*>(object));
    EXPECT_EQ(asBase.GetType(), TypeRecordOf<B*>());
    EXPECT_EQ(asBase.Get<B*>(), static_cast<B*>(object));
    EXPECT_EQ(down->Convert(asBase).Get<T*>(), object);
    const CValue none = up->Convert(MakeValue<T*>(nullptr));
    EXPECT_EQ(none.Get<B*>(), nullptr);
    EXPECT_EQ(none.GetDynamicType(), nullptr);
}

TEST(SceneReflectionTest, TheSceneTypesAddOneHundredSixtyOneConverters)
{
    OstrelFuzz::EnsureSceneTypes();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    const ref_ptr<CSceneObject> sceneObject(new CSceneObject());
    const ref_ptr<CEaseCurveList> ease(new CEaseCurveList());
    const ref_ptr<CMultCurveList> mult(new CMultCurveList());
    const ref_ptr<CStepFloatCtrl> stepFloat(new CStepFloatCtrl());
    const ref_ptr<CVector2Controller> vector2(new CVector2Controller());
    const ref_ptr<CVector3Controller> vector3(new CVector3Controller());
    const ref_ptr<CEuler3Controller> euler(new CEuler3Controller());
    const ref_ptr<CVector4Controller> vector4(new CVector4Controller());
    const ref_ptr<CRGBAController> rgba(new CRGBAController());
    ILinFloatKey linearKey;
    IBezFloatKey bezierKey;
    IStringKey stringKey;
    IBoolFloatKey boolKey;

    ExpectBaseLink<IReflectionAnimObject, CReferenceTarget>(subScene.get());
    ExpectBaseLink<CStdController, CController>(stepFloat.get());
    ExpectBaseLink<ILinFloatKey, IKey>(&linearKey);
    ExpectBaseLink<IBezFloatKey, IKey>(&bezierKey);
    ExpectBaseLink<IStringKey, IKey>(&stringKey);
    ExpectBaseLink<IBoolFloatKey, IKey>(&boolKey);
    ExpectBaseLink<CEaseCurveList, CAnimatable>(ease.get());
    ExpectBaseLink<CMultCurveList, CAnimatable>(mult.get());
    ExpectBaseLink<CAnimatable, IReflectionAnimObject>(sceneObject.get());
    ExpectBaseLink<CController, CAnimatable>(stepFloat.get());
    ExpectBaseLink<CSubSceneBase, CAnimatable>(subScene.get());
    ExpectBaseLink<CSubScene, CSubSceneBase>(subScene.get());
    ExpectBaseLink<CSceneObject, CSubSceneBase>(sceneObject.get());
    ExpectBaseLink<CVector2Controller, CController>(vector2.get());
    ExpectBaseLink<CVector2Controller, IVector2Controller>(vector2.get());
    ExpectBaseLink<CVector3Controller, CController>(vector3.get());
    ExpectBaseLink<CVector3Controller, IVector3Controller>(vector3.get());
    ExpectBaseLink<CEuler3Controller, CController>(euler.get());
    ExpectBaseLink<CEuler3Controller, IAXYZController>(euler.get());
    ExpectBaseLink<CVector4Controller, CController>(vector4.get());
    ExpectBaseLink<CVector4Controller, IVector4Controller>(vector4.get());
    ExpectBaseLink<CRGBAController, CVector4Controller>(rgba.get());

    // Nothing else runs between two scene types: 22 links of six, and 29 untyped ones.
    std::set<const CTypeInfo*> sceneTypes;
    for (const char* name : kSceneTypeNames) {
        sceneTypes.insert(Find(name));
    }
    ASSERT_EQ(sceneTypes.size(), 31u);
    ASSERT_FALSE(sceneTypes.contains(nullptr));
    const auto isScenePointer = [&](const CTypeInfo* type) {
        return type->pointee != nullptr && sceneTypes.contains(type->pointee);
    };
    size_t betweenSceneTypes = 0;
    for (const auto& [source, targets] : Database()->converters) {
        for (const auto& [target, converter] : targets) {
            betweenSceneTypes += isScenePointer(source) && isScenePointer(target) ? 1 : 0;
        }
    }
    size_t untyped = 0;
    for (const auto& [target, converter] : Database()->voidPtrConverters.at(TypeRecordOf<void*>())) {
        untyped += isScenePointer(target) ? 1 : 0;
    }
    EXPECT_EQ(betweenSceneTypes, 132u);
    EXPECT_EQ(untyped, 29u);
    EXPECT_EQ(betweenSceneTypes + untyped, 161u);
}

// The untyped-pointer converter of T, the dynamic type its pointer boxes report and, for the
// counted types, the counted boxes its T* box makes: one strong reference each, no more.
template <typename T>
void ExpectConvertersAndBoxesOf(const char* name, T* object, bool fromVoid, bool counted)
{
    SCOPED_TRACE(name);
    const CTypeInfo* type = Find(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, TypeRecordOf<T>());
    EXPECT_EQ(type->hasRefPtrType, counted);

    CConverter* untyped = ConverterFor(Database()->voidPtrConverters, TypeRecordOf<void*>(), TypeRecordOf<T*>());
    EXPECT_EQ(untyped != nullptr, fromVoid);
    if (untyped != nullptr) {
        const CValue converted = untyped->Convert(MakeValue<void*>(static_cast<void*>(object)));
        EXPECT_EQ(converted.GetType(), TypeRecordOf<T*>());
        EXPECT_EQ(converted.Get<T*>(), object);
        EXPECT_EQ(untyped->Convert(MakeValue<void*>(nullptr)).Get<T*>(), nullptr);
    }

    const CValue plain = MakeValue<T*>(object);
    EXPECT_EQ(plain.GetDynamicType(), object != nullptr ? CReflection::GetTypeInfo(typeid(*object)) : nullptr);
    EXPECT_EQ(MakeValue<const T*>(object).GetDynamicType(), plain.GetDynamicType());
    const std::unique_ptr<CValue::CInstanceBoxBase> fromConst(MakeValue<const T*>(object).GetBox()->MakeRefPtrBox());
    EXPECT_EQ(fromConst, nullptr);
    if constexpr (std::is_base_of_v<CReferenced, T>) {
        const int32_t before = object->GetRefCount();
        std::unique_ptr<CValue::CInstanceBoxBase> first(plain.GetBox()->MakeRefPtrBox());
        ASSERT_EQ(first != nullptr, counted);
        if (!counted) {
            return;
        }
        EXPECT_EQ(object->GetRefCount(), before + 1);
        std::unique_ptr<CValue::CInstanceBoxBase> second(first->Clone());
        EXPECT_EQ(object->GetRefCount(), before + 2);
        EXPECT_EQ(second->GetStaticType(), TypeRecordOf<ref_ptr<T>>());
        EXPECT_EQ(second->GetDynamicType(), nullptr);
        EXPECT_FALSE(second->IsNull());
        EXPECT_EQ(second->GetPointer(), static_cast<void*>(object));
        first.reset();
        EXPECT_EQ(object->GetRefCount(), before + 1);
        second.reset();
        EXPECT_EQ(object->GetRefCount(), before);
        const std::unique_ptr<CValue::CInstanceBoxBase> empty(MakeValue<T*>(nullptr).GetBox()->MakeRefPtrBox());
        ASSERT_NE(empty, nullptr);
        EXPECT_FALSE(empty->IsNull());
        EXPECT_EQ(empty->GetPointer(), nullptr);
    } else {
        EXPECT_FALSE(counted);
        const std::unique_ptr<CValue::CInstanceBoxBase> none(plain.GetBox()->MakeRefPtrBox());
        EXPECT_EQ(none, nullptr);
    }
}

TEST(SceneReflectionTest, UntypedConvertersAndBoxesOfEveryType)
{
    OstrelFuzz::EnsureSceneTypes();
    const ref_ptr<CSubScene> subScene(new CSubScene());
    const ref_ptr<CSceneObject> sceneObject(new CSceneObject());
    const ref_ptr<CEaseCurveList> ease(new CEaseCurveList());
    const ref_ptr<CMultCurveList> mult(new CMultCurveList());
    const ref_ptr<CStepFloatCtrl> stepFloat(new CStepFloatCtrl());
    const ref_ptr<CStepBoolCtrl> stepBool(new CStepBoolCtrl());
    const ref_ptr<CStringControl> strings(new CStringControl());
    const ref_ptr<CVector2Controller> vector2(new CVector2Controller());
    const ref_ptr<CVector3Controller> vector3(new CVector3Controller());
    const ref_ptr<CEuler3Controller> euler(new CEuler3Controller());
    const ref_ptr<CVector4Controller> vector4(new CVector4Controller());
    const ref_ptr<CRGBAController> rgba(new CRGBAController());
    ILinFloatKey linearKey;
    IBezFloatKey bezierKey;
    IStringKey stringKey;
    IBoolFloatKey boolKey;
    CTimeValue time;

    // Name, an object seen through the type, untyped converter, counted.
    ExpectConvertersAndBoxesOf<IReflectionAnimObject>("IReflectionAnimObject", subScene.get(), true, false);
    ExpectConvertersAndBoxesOf<IKeyControl>("IKeyControl", stepFloat.get(), true, false);
    ExpectConvertersAndBoxesOf<IParamStringTextBox>("IParamStringTextBox", nullptr, false, false);
    ExpectConvertersAndBoxesOf<CStdController>("CStdController", stepFloat.get(), false, false);
    ExpectConvertersAndBoxesOf<IKey>("IKey", &linearKey, true, false);
    ExpectConvertersAndBoxesOf<ILinFloatKey>("ILinFloatKey", &linearKey, true, false);
    ExpectConvertersAndBoxesOf<IBezFloatKey>("IBezFloatKey", &bezierKey, true, false);
    ExpectConvertersAndBoxesOf<IStringKey>("IStringKey", &stringKey, true, false);
    ExpectConvertersAndBoxesOf<IBoolFloatKey>("IBoolFloatKey", &boolKey, true, false);
    ExpectConvertersAndBoxesOf<CEaseCurveList>("CEaseCurveList", ease.get(), true, true);
    ExpectConvertersAndBoxesOf<CTimeValue>("CTimeValue", &time, true, false);
    ExpectConvertersAndBoxesOf<CMultCurveList>("CMultCurveList", mult.get(), true, true);
    ExpectConvertersAndBoxesOf<IFloatController>("IFloatController", stepFloat.get(), true, false);
    ExpectConvertersAndBoxesOf<IBoolController>("IBoolController", stepBool.get(), true, false);
    ExpectConvertersAndBoxesOf<IStringController>("IStringController", strings.get(), true, false);
    ExpectConvertersAndBoxesOf<IVector2Controller>("IVector2Controller", vector2.get(), true, false);
    ExpectConvertersAndBoxesOf<IVector3Controller>("IVector3Controller", vector3.get(), true, false);
    ExpectConvertersAndBoxesOf<IVector4Controller>("IVector4Controller", rgba.get(), true, false);
    ExpectConvertersAndBoxesOf<IAXYZController>("IAXYZController", euler.get(), true, false);
    ExpectConvertersAndBoxesOf<ISupportGetORTControllerValue>(
        "ISupportGetORTControllerValue", stepFloat.get(), true, false);
    ExpectConvertersAndBoxesOf<CReferenceTarget>("CReferenceTarget", subScene.get(), true, true);
    ExpectConvertersAndBoxesOf<CAnimatable>("CAnimatable", sceneObject.get(), true, true);
    ExpectConvertersAndBoxesOf<CController>("CController", stepFloat.get(), true, false);
    ExpectConvertersAndBoxesOf<CSubSceneBase>("CSubSceneBase", subScene.get(), true, true);
    ExpectConvertersAndBoxesOf<CSubScene>("CSubScene", subScene.get(), true, true);
    ExpectConvertersAndBoxesOf<CSceneObject>("CSceneObject", sceneObject.get(), true, true);
    ExpectConvertersAndBoxesOf<CVector2Controller>("CVector2Controller", vector2.get(), true, true);
    ExpectConvertersAndBoxesOf<CVector3Controller>("CVector3Controller", vector3.get(), true, true);
    ExpectConvertersAndBoxesOf<CEuler3Controller>("CEuler3Controller", euler.get(), true, true);
    ExpectConvertersAndBoxesOf<CVector4Controller>("CVector4Controller", rgba.get(), true, true);
    ExpectConvertersAndBoxesOf<CRGBAController>("CRGBAController", rgba.get(), true, true);
}

} // namespace
} // namespace Ostrel::Scene

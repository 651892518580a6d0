#include "engine/scene/SceneRegistration.h"

#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/Controller.h"
#include "engine/scene/ControllerRegistration_local.h"
#include "engine/scene/ReferenceTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeRange.h"

namespace Ostrel::Reflection {

using namespace Ostrel::Scene;

template <>
CTypeInfo** RegisterClass<IReflectionAnimObject>()
{
    CTypeInfo** type = InitUncountedClass<IReflectionAnimObject>("Ostrel::Scene::IReflectionAnimObject", false);
    RegisterBase<IReflectionAnimObject, CReferenceTarget>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CTimeValue>()
{
    return InitClass<CTimeValue>("Ostrel::Scene::CTimeValue");
}

template <>
CTypeInfo** RegisterClass<CReferenceTarget>()
{
    return InitClass<CReferenceTarget>("Ostrel::Scene::CReferenceTarget");
}

template <>
CTypeInfo** RegisterClass<CAnimatable>()
{
    CTypeInfo** type = InitClass<CAnimatable>("Ostrel::Scene::CAnimatable");
    RegisterBase<CAnimatable, IReflectionAnimObject>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CController>()
{
    CTypeInfo** type = InitUncountedClass<CController>("Ostrel::Scene::CController", false);
    RegisterBase<CController, CAnimatable>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CSubSceneBase>()
{
    CTypeInfo** type = InitClass<CSubSceneBase>("Ostrel::Scene::CSubSceneBase");
    RegisterBase<CSubSceneBase, CAnimatable>();
    AddConstructor<CSubSceneBase, IAnimatableTarget*>("pTarget");
    return type;
}

template <>
CTypeInfo** RegisterClass<CSubScene>()
{
    CTypeInfo** type = InitClass<CSubScene>("Ostrel::Scene::CSubScene");
    RegisterBase<CSubScene, CSubSceneBase>();
    AddConstructor<CSubScene, IAnimatableTarget*>("pTarget");
    return type;
}

template <>
CTypeInfo** RegisterClass<CSceneObject>()
{
    using T = CSceneObject;
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CSceneObject");
    RegisterBase<T, CSubSceneBase>();
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    AddProperty<T>("FloatValue", &T::GetFloatValue, &T::SetFloatValue);
    AddProperty<T>("Vector2Value", &T::GetVector2Value, &T::SetVector2Value);
    AddProperty<T>("Vector3Value", &T::GetVector3Value, &T::SetVector3Value);
    AddProperty<T>("Vector4Value", &T::GetVector4Value, &T::SetVector4Value);
    AddProperty<T>("StringValue", &T::GetStringValue, &T::SetStringValue);
    return type;
}

} // namespace Ostrel::Reflection

namespace Ostrel::Scene {

using Reflection::RegisterClassRoutine;
using Reflection::SStartupRegistration;

std::span<const SStartupRegistration> GetSceneTypeRegistrations()
{
    static const SStartupRegistration registrations[] = {
        {"Ostrel::Scene::IReflectionAnimObject", &RegisterClassRoutine<IReflectionAnimObject>},
        {"Ostrel::Scene::IKeyControl", &RegisterClassRoutine<IKeyControl>},
        {"Ostrel::Scene::IParamStringTextBox", &RegisterClassRoutine<IParamStringTextBox>},
        {"Ostrel::Scene::CStdController", &RegisterClassRoutine<CStdController>},
        {"Ostrel::Scene::IKey", &RegisterClassRoutine<IKey>},
        {"Ostrel::Scene::ILinFloatKey", &RegisterClassRoutine<ILinFloatKey>},
        {"Ostrel::Scene::IBezFloatKey", &RegisterClassRoutine<IBezFloatKey>},
        {"Ostrel::Scene::IStringKey", &RegisterClassRoutine<IStringKey>},
        {"Ostrel::Scene::IBoolFloatKey", &RegisterClassRoutine<IBoolFloatKey>},
        {"Ostrel::Scene::CEaseCurveList", &RegisterClassRoutine<CEaseCurveList>},
        {"Ostrel::Scene::CTimeValue", &RegisterClassRoutine<CTimeValue>},
        {"Ostrel::Scene::CMultCurveList", &RegisterClassRoutine<CMultCurveList>},
        {"Ostrel::Scene::IFloatController", &RegisterClassRoutine<IFloatController>},
        {"Ostrel::Scene::IBoolController", &RegisterClassRoutine<IBoolController>},
        {"Ostrel::Scene::IStringController", &RegisterClassRoutine<IStringController>},
        {"Ostrel::Scene::IVector2Controller", &RegisterClassRoutine<IVector2Controller>},
        {"Ostrel::Scene::IVector3Controller", &RegisterClassRoutine<IVector3Controller>},
        {"Ostrel::Scene::IVector4Controller", &RegisterClassRoutine<IVector4Controller>},
        {"Ostrel::Scene::IAXYZController", &RegisterClassRoutine<IAXYZController>},
        {"Ostrel::Scene::ISupportGetORTControllerValue", &RegisterClassRoutine<ISupportGetORTControllerValue>},
        {"Ostrel::Scene::CReferenceTarget", &RegisterClassRoutine<CReferenceTarget>},
        {"Ostrel::Scene::CAnimatable", &RegisterClassRoutine<CAnimatable>},
        {"Ostrel::Scene::CController", &RegisterClassRoutine<CController>},
        {"Ostrel::Scene::CSubSceneBase", &RegisterClassRoutine<CSubSceneBase>},
        {"Ostrel::Scene::CSubScene", &RegisterClassRoutine<CSubScene>},
        {"Ostrel::Scene::CSceneObject", &RegisterClassRoutine<CSceneObject>},
        {"Ostrel::Scene::CVector2Controller", &RegisterClassRoutine<CVector2Controller>},
        {"Ostrel::Scene::CVector3Controller", &RegisterClassRoutine<CVector3Controller>},
        {"Ostrel::Scene::CEuler3Controller", &RegisterClassRoutine<CEuler3Controller>},
        {"Ostrel::Scene::CVector4Controller", &RegisterClassRoutine<CVector4Controller>},
        {"Ostrel::Scene::CRGBAController", &RegisterClassRoutine<CRGBAController>},
    };
    return registrations;
}

void RegisterSceneTypes()
{
    Reflection::RunStartupRegistrations(GetSceneTypeRegistrations());
}

} // namespace Ostrel::Scene

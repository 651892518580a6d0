/*
 * Describes keys, curve lists, controller interfaces and compound controllers to reflection. Each
 * routine first sets up the type record, then attaches what the class needs: attributes, bases, a
 * constructor, properties. The pieces depend on each other: a compound gets its value type from
 * the marker interface registered as its base, which is where CController::FindRegisteredValueType
 * finds it, and its registered X, Y, Z and W properties are the parameters its component
 * controllers drive.
 */
#include "engine/scene/ControllerRegistration_local.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/SceneAttributes.h"

namespace Ostrel::Reflection {

using namespace Ostrel::Scene;

namespace {

// A marker interface: a name and the value type it stands for.
template <typename T, typename V>
CTypeInfo** RegisterValueInterface(const char* name)
{
    // The record is set up first because the calls that follow identify the class by T alone.
    CTypeInfo** type = InitClass<T>(name);
    // This attribute is what a value-type lookup ends at: for CVector3Controller it is reached
    // through the base IVector3Controller and names Geometry::CVector3.
    AddValueTypeAttribute<T, V>();
    return type;
}

// Keys: created without arguments; the constructor comes before the base.
template <typename T>
CTypeInfo** RegisterKey(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    AddDefaultConstructor<T>();
    RegisterBase<T, IKey>();
    return type;
}

// The constructor takes a target because the classes declare that form, but both lists ignore the
// argument. The registered base is CAnimatable, so a walk over registered bases passes over
// CCurveList, the direct C++ base.
template <typename T>
CTypeInfo** RegisterCurveList(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    RegisterBase<T, CAnimatable>();
    return type;
}

// Taking the accessors' addresses through T lets each class keep its own form: GetX is const in
// CVector3Controller and not const in CEuler3Controller.
template <typename T>
void AddXYZ()
{
    AddProperty<T>("X", &T::GetX, &T::SetX);
    AddProperty<T>("Y", &T::GetY, &T::SetY);
    AddProperty<T>("Z", &T::GetZ, &T::SetZ);
}

} // namespace

template <>
CTypeInfo** RegisterClass<IKeyControl>()
{
    return InitClass<IKeyControl>("Ostrel::Scene::IKeyControl");
}

template <>
CTypeInfo** RegisterClass<IParamStringTextBox>()
{
    // Abstract: no untyped pointer names a complete object of it, so it gets no void* converter.
    return CReflector<IParamStringTextBox>::Init("Ostrel::Scene::IParamStringTextBox", true);
}

template <>
CTypeInfo** RegisterClass<CStdController>()
{
    CTypeInfo** type = InitUncountedClass<CStdController>("Ostrel::Scene::CStdController", true);
    RegisterBase<CStdController, CController>();
    return type;
}

template <>
CTypeInfo** RegisterClass<IKey>()
{
    // No constructor is added here; the four concrete key types add theirs in RegisterKey and name
    // this class as their base.
    return InitClass<IKey>("Ostrel::Scene::IKey");
}

template <>
CTypeInfo** RegisterClass<ILinFloatKey>()
{
    return RegisterKey<ILinFloatKey>("Ostrel::Scene::ILinFloatKey");
}

template <>
CTypeInfo** RegisterClass<IBezFloatKey>()
{
    return RegisterKey<IBezFloatKey>("Ostrel::Scene::IBezFloatKey");
}

template <>
CTypeInfo** RegisterClass<IStringKey>()
{
    return RegisterKey<IStringKey>("Ostrel::Scene::IStringKey");
}

template <>
CTypeInfo** RegisterClass<IBoolFloatKey>()
{
    return RegisterKey<IBoolFloatKey>("Ostrel::Scene::IBoolFloatKey");
}

template <>
CTypeInfo** RegisterClass<CEaseCurveList>()
{
    return RegisterCurveList<CEaseCurveList>("Ostrel::Scene::CEaseCurveList");
}

template <>
CTypeInfo** RegisterClass<CMultCurveList>()
{
    return RegisterCurveList<CMultCurveList>("Ostrel::Scene::CMultCurveList");
}

template <>
CTypeInfo** RegisterClass<IFloatController>()
{
    return RegisterValueInterface<IFloatController, float>("Ostrel::Scene::IFloatController");
}

template <>
CTypeInfo** RegisterClass<IBoolController>()
{
    return RegisterValueInterface<IBoolController, bool>("Ostrel::Scene::IBoolController");
}

template <>
CTypeInfo** RegisterClass<IStringController>()
{
    return RegisterValueInterface<IStringController, CStringBase>("Ostrel::Scene::IStringController");
}

template <>
CTypeInfo** RegisterClass<IVector2Controller>()
{
    return RegisterValueInterface<IVector2Controller, Geometry::CVector2>("Ostrel::Scene::IVector2Controller");
}

template <>
CTypeInfo** RegisterClass<IVector3Controller>()
{
    return RegisterValueInterface<IVector3Controller, Geometry::CVector3>("Ostrel::Scene::IVector3Controller");
}

template <>
CTypeInfo** RegisterClass<IVector4Controller>()
{
    return RegisterValueInterface<IVector4Controller, Geometry::CVector4>("Ostrel::Scene::IVector4Controller");
}

template <>
CTypeInfo** RegisterClass<IAXYZController>()
{
    return RegisterValueInterface<IAXYZController, Geometry::CAXYZ>("Ostrel::Scene::IAXYZController");
}

template <>
CTypeInfo** RegisterClass<ISupportGetORTControllerValue>()
{
    // Carries no value-type attribute, so a controller that has this base still needs another one
    // to name its value type.
    return InitClass<ISupportGetORTControllerValue>("Ostrel::Scene::ISupportGetORTControllerValue");
}

template <>
CTypeInfo** RegisterClass<CVector2Controller>()
{
    using T = CVector2Controller;
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CVector2Controller");
    AddDefaultControllerAttribute<T>();
    // The registered base is CController; CVectorController and CCompoundController, which lie
    // between the two in C++, do not appear in the record.
    RegisterBase<T, CController>();
    RegisterBase<T, IVector2Controller>();
    // The constructor delegates to the default one and drops the argument, so the new controller
    // does not animate the object passed as pTarget.
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    AddProperty<T>("X", &T::GetX, &T::SetX);
    AddProperty<T>("Y", &T::GetY, &T::SetY);
    return type;
}

template <>
CTypeInfo** RegisterClass<CVector3Controller>()
{
    using T = CVector3Controller;
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CVector3Controller");
    AddDefaultControllerAttribute<T>();
    RegisterBase<T, CController>();
    RegisterBase<T, IVector3Controller>();
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    AddXYZ<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CEuler3Controller>()
{
    using T = CEuler3Controller;
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CEuler3Controller");
    AddDefaultControllerAttribute<T>();
    RegisterBase<T, CController>();
    RegisterBase<T, IAXYZController>();
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    // These properties are Euler angles in degrees, not parts of the CAXYZ value. SetKeyValue is
    // empty for this class, so storing a rotation leaves them as they are.
    AddXYZ<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CVector4Controller>()
{
    using T = CVector4Controller;
    // Unlike the other compounds, this one gets no default-controller attribute. CRGBAController
    // carries it instead, and both produce Geometry::CVector4, so marking this class too would
    // give that value type two marked controllers.
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CVector4Controller");
    RegisterBase<T, CController>();
    RegisterBase<T, IVector4Controller>();
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    AddXYZ<T>();
    AddProperty<T>("W", &T::GetW, &T::SetW);
    return type;
}

template <>
CTypeInfo** RegisterClass<CRGBAController>()
{
    using T = CRGBAController;
    CTypeInfo** type = InitClass<T>("Ostrel::Scene::CRGBAController");
    AddDefaultControllerAttribute<T>();
    // Nothing is repeated for the components or the value type: X to W and the IVector4Controller
    // marker are reached through this base.
    RegisterBase<T, CVector4Controller>();
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    return type;
}

} // namespace Ostrel::Reflection

/*
 * Fills in the reflection records of the animated wrappers and installs the function that creates
 * each concrete one. RegisterAnimatedPlaceTypes runs the list, whose entries call the
 * RegisterClass specialisations; a specialisation returns early if its record is already
 * registered, else it names the class and appends to the record. The shared state is the static
 * CReflector<T>::s_type, which the append calls dereference, so InitClass has to come first. The
 * placement properties sit on CAniPlaceBaseObject alone, and the concrete wrappers refer to it as
 * their base.
 */
#include "engine/place/animated/AnimatedRegistration.h"

#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/reflection/ClassRegistration.h"

namespace {

using Ostrel::Scene::IAnimatableTarget;
using PlaceSDK::EPlaceWrapperKind;

template <typename T>
Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeWrapper(IAnimatableTarget* target)
{
    // Returning the common base type gives the makers of all wrapper classes one function type, so
    // each fits SetPlaceWrapperMaker. The new wrapper is held by a reference from the start.
    return Ostrel::ref_ptr<Ostrel::Scene::CAnimatable>(new T(target));
}

// Running the list again (a second application in one process) must not append the properties a
// second time: the wrappers' parameters are their properties.
template <typename T>
bool IsRegistered()
{
    using Ostrel::Reflection::CReflector;
    // The null test guards the dereference. A record that exists but is not marked registered
    // counts as unregistered, so the caller goes on to fill it.
    return CReflector<T>::s_type != nullptr && CReflector<T>::s_type->registered;
}

template <typename T>
Ostrel::Reflection::CTypeInfo** RegisterWrapper(const char* name, EPlaceWrapperKind kind)
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<T>(name);
    // The argument type is spelled out to match the wrappers' only declared constructor; they have
    // none without arguments, so no default constructor is entered.
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    RegisterBase<T, CAniPlaceBaseObject>();
    // Runs only on a first registration, because the callers return before it when the type is
    // registered. The kind has to be the one belonging to T, as nothing here checks the pairing.
    PlaceSDK::SetPlaceWrapperMaker(kind, &MakeWrapper<T>);
    return type;
}

} // namespace

namespace Ostrel::Reflection {

// Enters neither a constructor nor a maker: the class's constructor is protected, so MakeWrapper
// could not create one.
template <>
CTypeInfo** RegisterClass<CAniPlaceBaseObject>()
{
    using T = CAniPlaceBaseObject;
    if (IsRegistered<T>()) {
        // The slot is static, so its address stays valid after the return.
        return &CReflector<T>::s_type;
    }
    CTypeInfo** type = InitClass<T>("CAniPlaceBaseObject");
    // Names CAnimatable although the direct base is CAniBaseObject; RegisterBase accepts an
    // indirect base, and the intermediate class is left out of the base list.
    RegisterBase<T, Scene::CAnimatable>();
    // The string also builds the method names: "Angle" enters SetAngle, then GetAngle, then the
    // property over the two. Properties are appended in the order of these calls.
    AddProperty<T>("Angle", &T::GetAngle, &T::SetAngle);
    AddProperty<T>("Position", &T::GetPosition, &T::SetPosition);
    AddProperty<T>("Position3D", &T::GetPosition3D, &T::SetPosition3D);
    AddProperty<T>("Rotation3D", &T::GetRotation3D, &T::SetRotation3D);
    AddProperty<T>("Zoom", &T::GetZoom, &T::SetZoom);
    AddProperty<T>("Zoom3D", &T::GetZoom3D, &T::SetZoom3D);
    AddProperty<T>("Size", &T::GetSize, &T::SetSize);
    AddProperty<T>("Color", &T::GetColor, &T::SetColor);
    AddProperty<T>("Skew", &T::GetSkew, &T::SetSkew);
    AddProperty<T>("Hide", &T::GetHide, &T::SetHide);
    return type;
}

// Adds no properties of its own; the ten placement properties are found on the base record.
template <>
CTypeInfo** RegisterClass<CAniPlaceObject>()
{
    if (IsRegistered<CAniPlaceObject>()) {
        return &CReflector<CAniPlaceObject>::s_type;
    }
    return RegisterWrapper<CAniPlaceObject>("CAniPlaceObject", EPlaceWrapperKind::Place);
}

template <>
CTypeInfo** RegisterClass<CAniGroupObject>()
{
    if (IsRegistered<CAniGroupObject>()) {
        return &CReflector<CAniGroupObject>::s_type;
    }
    return RegisterWrapper<CAniGroupObject>("CAniGroupObject", EPlaceWrapperKind::Group);
}

template <>
CTypeInfo** RegisterClass<CAniSplineObject>()
{
    if (IsRegistered<CAniSplineObject>()) {
        return &CReflector<CAniSplineObject>::s_type;
    }
    return RegisterWrapper<CAniSplineObject>("CAniSplineObject", EPlaceWrapperKind::Spline);
}

template <>
CTypeInfo** RegisterClass<CAniPointObject>()
{
    if (IsRegistered<CAniPointObject>()) {
        return &CReflector<CAniPointObject>::s_type;
    }
    return RegisterWrapper<CAniPointObject>("CAniPointObject", EPlaceWrapperKind::Point);
}

template <>
CTypeInfo** RegisterClass<CAniSpriteObject>()
{
    using T = CAniSpriteObject;
    if (IsRegistered<T>()) {
        return &CReflector<T>::s_type;
    }
    CTypeInfo** type = RegisterWrapper<T>("CAniSpriteObject", EPlaceWrapperKind::Sprite);
    // These seven go on the sprite's own record, so the other wrappers do not gain them.
    AddProperty<T>("Frame", &T::GetFrame, &T::SetFrame);
    AddProperty<T>("FrameIndex", &T::GetFrameIndex, &T::SetFrameIndex);
    AddProperty<T>("SpriteOffset", &T::GetSpriteOffset, &T::SetSpriteOffset);
    AddProperty<T>("SpriteTile", &T::GetSpriteTile, &T::SetSpriteTile);
    AddProperty<T>("Opacity", &T::GetOpacity, &T::SetOpacity);
    AddProperty<T>("FlipX", &T::GetFlipX, &T::SetFlipX);
    AddProperty<T>("FlipY", &T::GetFlipY, &T::SetFlipY);
    return type;
}

template <>
CTypeInfo** RegisterClass<CAniGlintObject>()
{
    using T = CAniGlintObject;
    if (IsRegistered<T>()) {
        return &CReflector<T>::s_type;
    }
    CTypeInfo** type = RegisterWrapper<T>("CAniGlintObject", EPlaceWrapperKind::Glint);
    AddProperty<T>("Time", &T::GetTime, &T::SetTime);
    // The prefix is fixed even for a bool, so this enters SetIsEmitting and GetIsEmitting.
    AddProperty<T>("IsEmitting", &T::GetIsEmitting, &T::SetIsEmitting);
    AddProperty<T>("Opacity", &T::GetOpacity, &T::SetOpacity);
    AddProperty<T>("EmitterShapeOffset", &T::GetEmitterShapeOffset, &T::SetEmitterShapeOffset);
    AddProperty<T>("NumMultipleEmitters", &T::GetNumMultipleEmitters, &T::SetNumMultipleEmitters);
    AddProperty<T>("TintColor", &T::GetTintColor, &T::SetTintColor);
    return type;
}

template <>
CTypeInfo** RegisterClass<CAniCameraObject>()
{
    if (IsRegistered<CAniCameraObject>()) {
        return &CReflector<CAniCameraObject>::s_type;
    }
    return RegisterWrapper<CAniCameraObject>("CAniCameraObject", EPlaceWrapperKind::Camera);
}

} // namespace Ostrel::Reflection

namespace Ostrel::Graphics::PlaceFile {

using Reflection::RegisterClassRoutine;
using Reflection::SStartupRegistration;

std::span<const SStartupRegistration> GetAnimatedPlaceTypeRegistrations()
{
    // The base stands first, so its properties are in place before a derived wrapper registers. A
    // wrapper added here also needs its own RegisterClass specialisation above, since the general
    // template has no body. The array is static because the returned span only points into it.
    static const SStartupRegistration registrations[] = {
        {"CAniPlaceBaseObject", &RegisterClassRoutine<CAniPlaceBaseObject>},
        {"CAniPlaceObject", &RegisterClassRoutine<CAniPlaceObject>},
        {"CAniGroupObject", &RegisterClassRoutine<CAniGroupObject>},
        {"CAniSplineObject", &RegisterClassRoutine<CAniSplineObject>},
        {"CAniPointObject", &RegisterClassRoutine<CAniPointObject>},
        {"CAniSpriteObject", &RegisterClassRoutine<CAniSpriteObject>},
        {"CAniGlintObject", &RegisterClassRoutine<CAniGlintObject>},
        {"CAniCameraObject", &RegisterClassRoutine<CAniCameraObject>},
    };
    return registrations;
}

void RegisterAnimatedPlaceTypes()
{
    Reflection::RunStartupRegistrations(GetAnimatedPlaceTypeRegistrations());
}

} // namespace Ostrel::Graphics::PlaceFile

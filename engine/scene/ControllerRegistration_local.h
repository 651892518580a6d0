#pragma once

// The registration routines of the keys, the curve lists, the standard controller, the controller
// interfaces and the compound controllers, for the scene library's start-up list.

#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/CurveLists.h"
#include "engine/scene/Keys.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Reflection {

// A counted class that reflection carries by plain pointer only: no ref_ptr record is linked, so
// its boxes make no counted boxes. Abstract ones get no void* converter either, since no untyped
// pointer can name a complete object of theirs.
template <typename T>
CTypeInfo** InitUncountedClass(const std::string& fullName, bool isAbstract)
{
    CTypeInfo** type = CReflector<T>::Init(fullName, isAbstract, false);
    if (!isAbstract) {
        RegisterVoidPtrConverter<T>();
    }
    return type;
}

template <> CTypeInfo** RegisterClass<Scene::IKeyControl>();
template <> CTypeInfo** RegisterClass<Scene::IParamStringTextBox>();
template <> CTypeInfo** RegisterClass<Scene::CStdController>();
template <> CTypeInfo** RegisterClass<Scene::IKey>();
template <> CTypeInfo** RegisterClass<Scene::ILinFloatKey>();
template <> CTypeInfo** RegisterClass<Scene::IBezFloatKey>();
template <> CTypeInfo** RegisterClass<Scene::IStringKey>();
template <> CTypeInfo** RegisterClass<Scene::IBoolFloatKey>();
template <> CTypeInfo** RegisterClass<Scene::CEaseCurveList>();
template <> CTypeInfo** RegisterClass<Scene::CMultCurveList>();
template <> CTypeInfo** RegisterClass<Scene::IFloatController>();
template <> CTypeInfo** RegisterClass<Scene::IBoolController>();
template <> CTypeInfo** RegisterClass<Scene::IStringController>();
template <> CTypeInfo** RegisterClass<Scene::IVector2Controller>();
template <> CTypeInfo** RegisterClass<Scene::IVector3Controller>();
template <> CTypeInfo** RegisterClass<Scene::IVector4Controller>();
template <> CTypeInfo** RegisterClass<Scene::IAXYZController>();
template <> CTypeInfo** RegisterClass<Scene::ISupportGetORTControllerValue>();
template <> CTypeInfo** RegisterClass<Scene::CVector2Controller>();
template <> CTypeInfo** RegisterClass<Scene::CVector3Controller>();
template <> CTypeInfo** RegisterClass<Scene::CEuler3Controller>();
template <> CTypeInfo** RegisterClass<Scene::CVector4Controller>();
template <> CTypeInfo** RegisterClass<Scene::CRGBAController>();

} // namespace Ostrel::Reflection

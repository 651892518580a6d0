/*
 * Describes the key controller classes to the reflection system and lists the routines that do so.
 * Each RegisterClass specialization passes its class, an optional marker attribute and its bases
 * to RegisterKeyController, then adds any properties itself. The table in
 * GetKeyControllerRegistrations pairs each class name with its routine, and
 * RegisterKeyControllerTypes runs that table. EnsureSceneReadingTypes puts the value types and
 * scene types in front, because the controllers' bases and properties refer to them.
 */
#include "engine/scene/controllers/KeyControllerRegistration.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/EaseAnchorListController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Reflection {

using namespace Ostrel::Scene;

namespace {

// Stands for "no marker attribute".
struct SNoAttribute {};

// Name, the marker attribute where the class has one, the "pTarget" constructor, then the bases in
// the order the class lists them. The properties follow in the class's own routine.
template <typename T, typename Marker, typename... Bases>
CTypeInfo** RegisterKeyController(const char* name)
{
    // InitClass comes first, as the attribute, the constructor and the bases are all attached to
    // the type it sets up.
    CTypeInfo** type = InitClass<T>(name);
    // Decided at compile time, so the placeholder is never made into an attribute; SNoAttribute
    // need not fit what AddAttribute takes.
    if constexpr (!std::is_same_v<Marker, SNoAttribute>) {
        CReflector<T>::s_type->AddAttribute(std::make_unique<Marker>());
    }
    // Needs a constructor taking an IAnimatableTarget pointer, so a class registered through this
    // helper must have one even if it ignores the target, as CFloatControllerList does. The bases
    // after it are registered from left to right, so the template argument order is the registered
    // order.
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    (RegisterBase<T, Bases>(), ...);
    return type;
}

// Expands to one AddProperty call for each index: 0 gives "Item0" with GetItem<0> and SetItem<0>,
// and 19 gives "Item19". The accessors are templates because a property takes a plain getter and
// setter, with no room for an index.
template <size_t... N>
void AddItemProperties(std::index_sequence<N...> /*items*/)
{
    using T = CFloatControllerList;
    (AddProperty<T>("Item" + std::to_string(N), &T::template GetItem<N>, &T::template SetItem<N>), ...);
}

} // namespace

// The name string here and the one in the registration table below are written separately, so
// renaming a class means changing both.
template <>
CTypeInfo** RegisterClass<CStepFloatCtrl>()
{
    return RegisterKeyController<CStepFloatCtrl, SNoAttribute, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepFloatCtrl");
}

template <>
CTypeInfo** RegisterClass<CStepIntCtrl>()
{
    return RegisterKeyController<CStepIntCtrl, SNoAttribute, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepIntCtrl");
}

template <>
CTypeInfo** RegisterClass<CStepBoolCtrl>()
{
    return RegisterKeyController<CStepBoolCtrl, IDefaultController, IKeyControl, CController, IBoolController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepBoolCtrl");
}

template <>
CTypeInfo** RegisterClass<CConstFloatController>()
{
    return RegisterKeyController<CConstFloatController, SNoAttribute, IKeyControl, CController, IFloatController>(
        "Ostrel::Scene::CConstFloatController");
}

// Of the classes registered here with IFloatController, this is the only one that carries the
// IDefaultController marker. The CFloatControllerList constructor asks the class directory for a
// default float controller and throws when there is none, so moving or removing the marker affects
// that lookup.
template <>
CTypeInfo** RegisterClass<CLinearFloatCtrl>()
{
    return RegisterKeyController<CLinearFloatCtrl, IDefaultController, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CLinearFloatCtrl");
}

template <>
CTypeInfo** RegisterClass<CLinearIntCtrl>()
{
    return RegisterKeyController<CLinearIntCtrl, SNoAttribute, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CLinearIntCtrl");
}

// IFloatController comes before IKeyControl here, unlike in the step and linear classes. Keep each
// list in the order of the class's own declaration.
template <>
CTypeInfo** RegisterClass<CBezierFloatCtrl>()
{
    return RegisterKeyController<CBezierFloatCtrl, IBezFloatKeyController, IFloatController, IKeyControl,
                                 CController, ISupportGetORTControllerValue>("Ostrel::Scene::CBezierFloatCtrl");
}

template <>
CTypeInfo** RegisterClass<CNoiseFloatControl>()
{
    using T = CNoiseFloatControl;
    CTypeInfo** type =
        RegisterKeyController<T, SNoAttribute, IFloatController, CController>("Ostrel::Scene::CNoiseFloatControl");
    // Properties can be added only after RegisterKeyController has set up the type. The string is
    // the name by which the property is found, so changing it changes what callers have to ask
    // for.
    AddProperty<T>("Strenght", &T::GetStrenght, &T::SetStrenght);
    return type;
}

template <>
CTypeInfo** RegisterClass<CStringControl>()
{
    return RegisterKeyController<CStringControl, IDefaultController, IStringController, CController>(
        "Ostrel::Scene::CStringControl");
}

template <>
CTypeInfo** RegisterClass<CFloatControllerList>()
{
    CTypeInfo** type = RegisterKeyController<CFloatControllerList, SNoAttribute, CController, IFloatController>(
        "Ostrel::Scene::CFloatControllerList");
    // The sequence comes from ITEM_COUNT, so the number of registered properties follows the size
    // of the list's value array.
    AddItemProperties(std::make_index_sequence<CFloatControllerList::ITEM_COUNT>());
    return type;
}

template <>
CTypeInfo** RegisterClass<CFloatEaseAnchorListControl>()
{
    using T = CFloatEaseAnchorListControl;
    CTypeInfo** type = RegisterKeyController<T, SNoAttribute, CStdController, IFloatController, IParamStringTextBox>(
        "Ostrel::Scene::CFloatEaseAnchorListControl");
    AddProperty<T>("TextAnchors", &T::GetTextAnchors, &T::SetTextAnchors);
    return type;
}

} // namespace Ostrel::Reflection

namespace Ostrel::Scene {

using Reflection::RegisterClassRoutine;
using Reflection::SStartupRegistration;

// A new controller class needs a RegisterClass specialization above and an entry here; without the
// entry, running this list does not register it. The array is static because the returned span
// only points at it.
std::span<const SStartupRegistration> GetKeyControllerRegistrations()
{
    static const SStartupRegistration registrations[] = {
        {"Ostrel::Scene::CStepFloatCtrl", &RegisterClassRoutine<CStepFloatCtrl>},
        {"Ostrel::Scene::CStepIntCtrl", &RegisterClassRoutine<CStepIntCtrl>},
        {"Ostrel::Scene::CStepBoolCtrl", &RegisterClassRoutine<CStepBoolCtrl>},
        {"Ostrel::Scene::CConstFloatController", &RegisterClassRoutine<CConstFloatController>},
        {"Ostrel::Scene::CLinearFloatCtrl", &RegisterClassRoutine<CLinearFloatCtrl>},
        {"Ostrel::Scene::CLinearIntCtrl", &RegisterClassRoutine<CLinearIntCtrl>},
        {"Ostrel::Scene::CBezierFloatCtrl", &RegisterClassRoutine<CBezierFloatCtrl>},
        {"Ostrel::Scene::CNoiseFloatControl", &RegisterClassRoutine<CNoiseFloatControl>},
        {"Ostrel::Scene::CStringControl", &RegisterClassRoutine<CStringControl>},
        {"Ostrel::Scene::CFloatControllerList", &RegisterClassRoutine<CFloatControllerList>},
        {"Ostrel::Scene::CFloatEaseAnchorListControl", &RegisterClassRoutine<CFloatEaseAnchorListControl>},
    };
    return registrations;
}

// Nothing here guards against a second run: the once-only rule is the caller's to keep. The guard
// in EnsureSceneReadingTypes covers calls made through that function alone.
void RegisterKeyControllerTypes()
{
    Reflection::RunStartupRegistrations(GetKeyControllerRegistrations());
}

void EnsureSceneReadingTypes()
{
    // Initialization of a local static runs once even with several threads, and the others wait
    // until it is done. If a registration throws, the static stays uninitialized and the next call
    // runs the whole sequence again from the value types.
    static const bool registered = [] {
        Reflection::RegisterValueTypes();
        RegisterSceneTypes();
        RegisterKeyControllerTypes();
        return true;
    }();
    // Uses the variable, which exists just for its initializer, so that compilers do not warn
    // about it.
    static_cast<void>(registered);
}

} // namespace Ostrel::Scene

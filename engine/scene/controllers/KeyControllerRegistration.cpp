#include "engine/scene/controllers/KeyControllerRegistration.h"

#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Reflection {

using namespace Ostrel::Scene;

namespace {

// Name, the default-controller mark where the class has one, the "pTarget" constructor, then the
// bases in the order the class lists them.
template <typename T, bool isDefault, typename... Bases>
CTypeInfo** RegisterKeyController(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    if constexpr (isDefault) {
        AddDefaultControllerAttribute<T>();
    }
    AddConstructor<T, IAnimatableTarget*>("pTarget");
    (RegisterBase<T, Bases>(), ...);
    return type;
}

} // namespace

template <>
CTypeInfo** RegisterClass<CStepFloatCtrl>()
{
    return RegisterKeyController<CStepFloatCtrl, false, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepFloatCtrl");
}

template <>
CTypeInfo** RegisterClass<CStepIntCtrl>()
{
    return RegisterKeyController<CStepIntCtrl, false, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepIntCtrl");
}

template <>
CTypeInfo** RegisterClass<CStepBoolCtrl>()
{
    return RegisterKeyController<CStepBoolCtrl, true, IKeyControl, CController, IBoolController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CStepBoolCtrl");
}

template <>
CTypeInfo** RegisterClass<CConstFloatController>()
{
    return RegisterKeyController<CConstFloatController, false, IKeyControl, CController, IFloatController>(
        "Ostrel::Scene::CConstFloatController");
}

template <>
CTypeInfo** RegisterClass<CLinearFloatCtrl>()
{
    return RegisterKeyController<CLinearFloatCtrl, true, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CLinearFloatCtrl");
}

template <>
CTypeInfo** RegisterClass<CLinearIntCtrl>()
{
    return RegisterKeyController<CLinearIntCtrl, false, IKeyControl, CController, IFloatController,
                                 ISupportGetORTControllerValue>("Ostrel::Scene::CLinearIntCtrl");
}

template <>
CTypeInfo** RegisterClass<CStringControl>()
{
    return RegisterKeyController<CStringControl, true, IStringController, CController>(
        "Ostrel::Scene::CStringControl");
}

} // namespace Ostrel::Reflection

namespace Ostrel::Scene {

using Reflection::RegisterClassRoutine;
using Reflection::SStartupRegistration;

std::span<const SStartupRegistration> GetKeyControllerRegistrations()
{
    static const SStartupRegistration registrations[] = {
        {"Ostrel::Scene::CStepFloatCtrl", &RegisterClassRoutine<CStepFloatCtrl>},
        {"Ostrel::Scene::CStepIntCtrl", &RegisterClassRoutine<CStepIntCtrl>},
        {"Ostrel::Scene::CStepBoolCtrl", &RegisterClassRoutine<CStepBoolCtrl>},
        {"Ostrel::Scene::CConstFloatController", &RegisterClassRoutine<CConstFloatController>},
        {"Ostrel::Scene::CLinearFloatCtrl", &RegisterClassRoutine<CLinearFloatCtrl>},
        {"Ostrel::Scene::CLinearIntCtrl", &RegisterClassRoutine<CLinearIntCtrl>},
        {"Ostrel::Scene::CStringControl", &RegisterClassRoutine<CStringControl>},
    };
    return registrations;
}

void RegisterKeyControllerTypes()
{
    Reflection::RunStartupRegistrations(GetKeyControllerRegistrations());
}

} // namespace Ostrel::Scene

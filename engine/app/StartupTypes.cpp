/*
 * Gathers the registration lists of the engine's libraries and runs them one after another. The
 * order of the array is the order of registration, so a list must stand after those its classes
 * depend on.
 */
#include "engine/app/StartupTypes.h"

#include "engine/controls/ControlsRegistration.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"

namespace Ostrel {

std::span<const StartupRegistrationList> GetEngineRegistrationLists()
{
    // A library that registers classes adds its list here, in the order its classes must exist.
    static const StartupRegistrationList kLists[] = {
        Reflection::GetValueTypeRegistrations(),
        Reflection::GetFoundationClassRegistrations(),
        Controls::GetControlsTypeRegistrations(),
        Scene::GetSceneTypeRegistrations(),
        Scene::GetKeyControllerRegistrations(),
        Graphics::PlaceFile::GetAnimatedPlaceTypeRegistrations(),
    };
    // The array is static, so the returned span stays valid after the call.
    return kLists;
}

void RunRegistrationLists(std::span<const StartupRegistrationList> lists)
{
    // Copying a list copies only a pointer and a length. An exception leaves the loop, and the
    // lists after it do not run.
    for (const StartupRegistrationList list : lists) {
        Reflection::RunStartupRegistrations(list);
    }
}

} // namespace Ostrel

#pragma once

#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"

namespace AnimatedTest {

// The value types, the scene's, the controllers' and the wrappers', once for the executable.
inline void EnsureTypes()
{
    static const bool registered = [] {
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace AnimatedTest

#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"

// The entry point shared by the scene fuzz target and the test that replays its corpus: a scene
// read from arbitrary bytes, and when that succeeds, written again.
namespace OstrelFuzz {

inline void EnsureSceneTypes()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
}

inline int RunSceneFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    EnsureSceneTypes();
    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    try {
        Ostrel::CMemoryFile file(data, static_cast<int>(size));
        Ostrel::CArchive reader(file, false);
        scene->Serialize(reader);
        Ostrel::CMemoryFile out;
        Ostrel::CArchive writer(out, true);
        scene->Serialize(writer);
    } catch (const Ostrel::CException&) {
    }
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return 0;
}

} // namespace OstrelFuzz

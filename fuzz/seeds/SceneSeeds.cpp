// Seeds of the scene reader: a rich scene as the engine writes it, each older layout, and a
// shallow chain of sub-scenes.
#include <string>

#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "fuzz/seeds/SceneSeeds.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

bool WriteSceneSeeds(const CFolder& folder)
{
    Ostrel::Scene::EnsureSceneReadingTypes();
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> rich = MakeRichScene();
    const CBytes richBytes = SceneBytes(*rich);
    rich->ReleaseSubAnims();
    if (!SaveSeed(folder, "rich.scene", richBytes) || !SaveSeed(folder, "nested.scene", NestedSceneBytes(3, false))) {
        return false;
    }
    for (int32_t version = 257; version <= 261; ++version) {
        if (!SaveSeed(folder, "legacy" + std::to_string(version) + ".scene", LegacySceneBytes(version))) {
            return false;
        }
    }
    return true;
}

} // namespace FuzzSeeds

// Seeds of the readers whose files the tools write: sprites, particle effects, place layouts,
// whole place files and the sprite library chunk.
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "fuzz/seeds/SeedFiles.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace FuzzSeeds {

bool WriteSprSeeds(const CFolder& folder)
{
    SprTool::SDocument damaged = SprTool::MakeCurrentSample();
    damaged.bitmaps[1].profileId = 4242;
    damaged.sprites[0].frames[0].pieces[0].bitmap = 17;
    damaged.sprites[0].frames[0].pieces[0].right = 100000;
    return SaveSeed(folder, "current.spr", SprTool::WriteSprFile(SprTool::MakeCurrentSample())) &&
           SaveSeed(folder, "legacy_grid.spr", SprTool::WriteSprFile(SprTool::MakeLegacyGridSample())) &&
           SaveSeed(folder, "legacy_profile.spr", SprTool::WriteSprFile(SprTool::MakeLegacyProfileSample())) &&
           SaveSeed(folder, "damaged_references.spr", SprTool::WriteSprFile(damaged));
}

bool WritePfxSeeds(const CFolder& folder)
{
    for (const auto& [name, effect] : PfxGen::MakeSampleEffects()) {
        if (!SaveSeed(folder, name, PfxGen::WriteEffect(effect))) {
            return false;
        }
    }
    return true;
}

bool WritePlaceSeeds(const CFolder& folder)
{
    using namespace PlaceTool;
    SLayout unknownValue = MakeCurrentSample();
    unknownValue.layers[0].objects[0].values.values[0].typeName = "int";
    return SaveSeed(folder, "current.place", WritePlaceLayout(MakeCurrentSample())) &&
           SaveSeed(folder, "legacy.place", WritePlaceLayout(MakeLegacySample())) &&
           SaveSeed(folder, "empty.place", WritePlaceLayout(SLayout())) &&
           SaveSeed(folder, "skipped_value.place", WritePlaceLayout(unknownValue)) &&
           SaveSeed(folder, "large.place", WritePlaceLayout(MakeLargeSample(50)));
}

// Whole place files, document and scene.
bool WritePlaceFileSeeds(const CFolder& folder)
{
    using namespace PlaceTool;
    Ostrel::Scene::EnsureSceneReadingTypes();
    using Ostrel::ref_ptr;
    ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    scene->SetName("Scene");
    ref_ptr<Ostrel::Scene::CSubScene> intro(new Ostrel::Scene::CSubScene());
    intro->SetName("Intro");
    intro->SetLength(2.0);
    ref_ptr<Ostrel::Scene::CSceneObject> values(new Ostrel::Scene::CSceneObject());
    values->SetName("Values");
    values->SetFloatValue(0.5f);
    scene->AddSubScene(intro.get());
    scene->AddSubScene(values.get());

    // Without sprite files, so that the whole load succeeds.
    SLayout plain = MakeCurrentSample();
    plain.spriteFiles.clear();
    for (SLayer& layer : plain.layers) {
        for (SObject& object : layer.objects) {
            object.spriteId = 0;
            for (SObject& member : object.members) {
                member.spriteId = 0;
            }
        }
    }
    SLayout effects;
    effects.emitters = {{3, "fx/a.pfx", "spark"}, {4, "fx/b.pfx", "smoke"}};
    effects.particleFiles = {"fx/a.pfx", "fx/b.pfx", "fx/a.pfx"};
    SLayer layer;
    layer.savedId = 1;
    layer.name = "Effects";
    SObject first = Placed(6, "First", 2, 1, 2);
    first.emitterId = 3;
    SObject second = Placed(6, "Second", 3, 3, 4);
    second.emitterId = 3;
    second.emitting = 0;
    layer.objects = {first, second};
    effects.layers = {layer};
    const bool written = SaveSeed(folder, "current.place", WritePlaceFile(MakeCurrentSample(), scene.get())) &&
                         SaveSeed(folder, "plain.place", WritePlaceFile(plain, scene.get())) &&
                         SaveSeed(folder, "empty.place", WritePlaceFile(SLayout())) &&
                         SaveSeed(folder, "effects.place", WritePlaceFile(effects, scene.get())) &&
                         SaveSeed(folder, "legacy.place", WritePlaceFile(MakeLegacySample()));
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return written;
}

bool WriteSpriteLibrarySeeds(const CFolder& folder)
{
    using namespace PlaceTool;
    const std::vector<SSpriteFile> twice = {{"a.spr", {{1, "x"}, {2, "y"}}}, {"a.spr", {{3, "y"}, {1, "z"}}}};
    return SaveSeed(folder, "empty.sprlib", WriteSpriteLibraryChunk({})) &&
           SaveSeed(folder, "sample.sprlib", WriteSpriteLibraryChunk(MakeCurrentSample().spriteFiles)) &&
           SaveSeed(folder, "twice.sprlib", WriteSpriteLibraryChunk(twice));
}

} // namespace FuzzSeeds

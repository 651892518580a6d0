// The level map's and the main menu's animations set through their generated scene classes, against
// the same scenes set through the scene's own time setting (reflection, boxed values and the
// controllers' virtual evaluation), in one run. Times walk through the keys and beyond them.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "game/app/generated/SceneTables.h"
#include "tests/game/app/generated/TableSceneBuilder.h"

namespace GeneratedSceneBench {

using Ostrel::ref_ptr;
namespace Gen = __SceneGeneratedCode;

struct SDocument {
    SDocument() { emitters.SetDocument(&doc); }

    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    PlaceSDK::CGlintLibrary emitters;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &emitters};
};

// The table's layout read into a document, and its scene with the wrappers linked to the objects.
struct SAnimatedLayout {
    explicit SAnimatedLayout(const Gen::SSceneTable& table)
    {
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        const PlaceTool::CBytes bytes =
            PlaceTool::WritePlaceLayout(TableSceneTest::WithoutEmitters(TableSceneTest::MakeTableLayout(table)));
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        document.doc.Serialize(archive);
        document.doc.FinishLoading();
        scene = TableSceneTest::BuildTableScene(table, document.doc);
    }
    ~SAnimatedLayout()
    {
        scene->DeleteAllRefs();
        scene->ReleaseSubAnims();
    }

    SDocument document;
    ref_ptr<Ostrel::Scene::CScene> scene;
};

double NextTime(double time)
{
    // Hundredths, so that the scene's time range maps each time to itself.
    return time >= 3.0 ? 0.0 : time + 0.01;
}

void Generated(benchmark::State& state, const Gen::SSceneTable& (*table)(),
               Ostrel::Graphics::PlaceFile::CSceneGeneratedClass& generated)
{
    SAnimatedLayout layout(table());
    if (!generated.FindSceneMismatch(layout.scene.get()).empty()) {
        state.SkipWithError("the scene does not match its class");
        return;
    }
    double time = 0.0;
    for (auto _ : state) {
        generated.Evaluate(layout.scene, &time, -1);
        time = NextTime(time);
    }
}

void SceneSetTime(benchmark::State& state, const Gen::SSceneTable& (*table)())
{
    SAnimatedLayout layout(table());
    double time = 0.0;
    for (auto _ : state) {
        layout.scene->SetTime(time, -1);
        time = NextTime(time);
    }
}

BENCHMARK_CAPTURE(Generated, t160, &Gen::GetMainMenuTable, Gen::t160::GetInstance())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneSetTime, t160, &Gen::GetMainMenuTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Generated, t132, &Gen::GetLevelMapTable, Gen::t132::GetInstance())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneSetTime, t132, &Gen::GetLevelMapTable)->Unit(benchmark::kMicrosecond);

} // namespace GeneratedSceneBench

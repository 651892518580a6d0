#pragma once

// A level on the demo data set's files: the recording renderer as a 1024 x 768 screen with the
// particle system, a resource set of the files a benchmark names, loaded at once from the demo
// pack (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`), and a level on that set, which a benchmark that loads it
// unloads itself. A benchmark that plays a layout's sub-scenes asks for the game's generated scene
// classes, which animate the layouts the game animates, as the program's start-up assigns them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/WorldBenchSupport.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/SceneGeneratedClass.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"

namespace OstrelBench {

class CBenchDataApplication final : public KXData::IDataApplication {
public:
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

    Ostrel::Graphics::CRecordingGraphics graphics;
};

class CDemoWorld {
public:
    enum class EScenes { Plain, Generated };

    CDemoWorld(std::vector<std::string> sprites, std::vector<std::string> places, std::vector<std::string> effects,
               EScenes scenes = EScenes::Plain)
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        RegisterWorldTypes();
        Ostrel::Scene::EnsureSceneReadingTypes();
        // The interior's layout carries a scene.
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        if (scenes == EScenes::Generated) {
            // Without its class a layout's sub-scenes are reset at its loading.
            const Ostrel::StartupRegistrationList generated[] = {__SceneGeneratedCode::GetGeneratedSceneClassRegistrations()};
            Ostrel::RunRegistrationLists(generated);
            Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(true);
        }
        PrepareRecordingScreen(app.graphics);
        app.graphics.GetLineBatch().Init();
        if (!MountDemoData()) {
            error = "no demo data set: make it with `ninja -C build/bench demo_data_set`";
            return;
        }
        particles.Init();
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CBenchWorldData(&app, std::move(sprites), std::move(places), std::move(effects));
        try {
            data->Load();
        } catch (const Ostrel::CException& exception) {
            error = std::string("the demo data set does not load: ") + exception.What();
            return;
        }
        level = std::make_unique<CLoadedLevel>(nullptr, data.get(), &offset);
    }
    ~CDemoWorld()
    {
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
        Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(false);
    }
    CDemoWorld(const CDemoWorld&) = delete;
    CDemoWorld& operator=(const CDemoWorld&) = delete;

    bool Ready() const { return level != nullptr; }

    CBenchDataApplication app;
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    Ostrel::ref_ptr<CBenchWorldData> data;
    SRenderOffset offset;
    std::unique_ptr<CLoadedLevel> level;
    std::string error;
};

} // namespace OstrelBench

#pragma once

// Place files written to a data folder of their own and loaded through the renderer's place-file
// manager on the recording renderer, with a particle system for their effects.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintParticle.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/engine/place/PlaceSamples.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace PlaceFileTest {

using namespace Ostrel::Graphics::PlaceFile;
using PlaceTool::CBytes;

inline void EnsureSceneTypes()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
}

inline PlaceTool::SObject Placed(int32_t kind, const char* name, uint32_t savedId, float x, float y)
{
    PlaceTool::SObject object;
    object.kind = kind;
    object.name = name;
    object.savedId = savedId;
    object.size[0] = 100.0f;
    object.size[1] = 50.0f;
    object.position[0] = x;
    object.position[1] = y;
    return object;
}

// Layer "Menu" (a sprite at frame 7 of "block", a group with three members, a particle object and
// a point), layer "menu" (an object "Later"), layer "Effects" (two particle objects that store the
// same emitter id); two sprites, one particle file.
inline PlaceTool::SLayout MakeMenuLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1001, "Margin", 1}, {1002, "Title", 0}};
    layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "still"}}}};
    layout.emitters = {{5, "fx/spark.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx"};

    PlaceTool::SLayer menu;
    menu.savedId = 1;
    menu.name = "Menu";
    PlaceTool::SValue margin;
    margin.definitionId = 1001;
    margin.name = "Margin";
    margin.typeName = "int";
    margin.type = 1;
    margin.intValue = 12;
    menu.values.values = {margin};
    PlaceTool::SObject button = Placed(1, "Button", 2, 200, 100);
    button.spriteId = 1;
    button.frame = 7;
    PlaceTool::SValue title;
    title.definitionId = 1002;
    title.name = "Title";
    title.typeName = "String";
    title.type = 0;
    title.text = "Play";
    button.values.values = {title};
    PlaceTool::SObject group = Placed(4, "Panel", 3, 0, 0);
    group.flags = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const std::string name = "Member" + std::to_string(i);
        PlaceTool::SObject member = Placed(1, name.c_str(), 10 + i, 1, 1);
        member.parentId = 3;
        member.spriteId = 2;
        group.members.push_back(member);
    }
    PlaceTool::SObject point = Placed(5, "Anchor", 4, 5, 6);
    menu.objects = {button, group, point};

    PlaceTool::SLayer again;
    again.savedId = 2;
    again.name = "menu";
    again.objects = {Placed(5, "Later", 20, 0, 0)};

    PlaceTool::SLayer effects;
    effects.savedId = 3;
    effects.name = "Effects";
    PlaceTool::SObject first = Placed(6, "Sparks", 30, 10, 10);
    first.emitterId = 5;
    first.opacity = 0.5f;
    PlaceTool::SObject second = Placed(6, "MoreSparks", 31, 20, 20);
    second.emitterId = 5;
    second.emitting = 0;
    second.tint = 0xFF00FF00u;
    effects.objects = {first, second};
    layout.layers = {menu, again, effects};
    return layout;
}

// A scene with the sub-scenes "LevelAnim" (2 s) and "Intro" (1 s).
inline Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeScene()
{
    EnsureSceneTypes();
    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    const std::pair<const char*, double> subScenes[] = {{"LevelAnim", 2.0}, {"Intro", 1.0}};
    for (const auto& [name, length] : subScenes) {
        Ostrel::ref_ptr<Ostrel::Scene::CSubScene> subScene(new Ostrel::Scene::CSubScene());
        subScene->SetName(name);
        subScene->SetLength(length);
        scene->AddSubScene(subScene.get());
    }
    return scene;
}

inline CBytes MakeMenuFile()
{
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = MakeScene();
    CBytes bytes = PlaceTool::WritePlaceFile(MakeMenuLayout(), scene.get());
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return bytes;
}

// Whether the effect's first texture was made.
inline bool HasTextures(const Ostrel::Particles::CGlintFile& file)
{
    const auto* runtime = static_cast<const GlintParticles::CGlintFile*>(file.GetRuntimeFile());
    return runtime->GetTextureCount() > 0 && runtime->GetTexture(0).GetFrame(0).texture != nullptr;
}

// A data folder with "sheet.spr" and "fx/spark.pfx", a recording renderer, a particle system and
// the renderer's place-file manager using it.
class CPlaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSceneTypes();
        GlintParticles::GetGlintRandom().Seed(7);
        m_root.emplace(m_folder.Path());
        ASSERT_TRUE(m_root->IsSet());
        ASSERT_TRUE(SprTool::WriteBytesToFile((m_folder / "sheet.spr").string(), SprTool::WriteSprFile(MakeSheet())));
        WriteData("fx/spark.pfx", PfxGen::WriteEffect(MakeSparkEffect()));
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_graphics->SetRecording(false);
        m_particles = std::make_unique<Ostrel::Particles::CParticleSystem>(*m_graphics);
        m_particles->Init();
        m_manager = GetPlaceFileManager(*m_graphics);
        m_manager->SetParticleFiles(m_particles->GetManager());
    }

    void TearDown() override
    {
        m_manager = nullptr;
        // Place files go with the renderer's manager, before the particle system and the renderer.
        m_graphics->SetFileManagers(nullptr, nullptr, nullptr);
        m_particles.reset();
        m_graphics.reset();
        m_root.reset();
    }

    void WriteData(const std::string& name, const CBytes& bytes)
    {
        OstrelTest::WriteBytes(m_folder / name, bytes);
    }

    // The message of the CException loading throws, or "(none)".
    std::string LoadError(const char* name, bool delayed = false)
    {
        try {
            m_manager->LoadPlaceFile(name, delayed);
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    }

    OstrelTest::CScratchFolder m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;
    std::unique_ptr<Ostrel::Particles::CParticleSystem> m_particles;
    Ostrel::ref_ptr<CPlaceFileManager> m_manager;
};

} // namespace PlaceFileTest

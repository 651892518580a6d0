#pragma once

// The demo data's level map loaded on an OpenGL renderer (SDL off screen), with the particle files
// its place particle objects play, for the world's drawing tests.

#include <filesystem>
#include <optional>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/GlintParticle.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/FileSystemRoot.h"

namespace WorldTest {

class CDemoMapOnGl {
public:
    CDemoMapOnGl() : root(std::filesystem::path(OSTREL_DEMO_DIR) / "data") {}
    CDemoMapOnGl(const CDemoMapOnGl&) = delete;
    CDemoMapOnGl& operator=(const CDemoMapOnGl&) = delete;
    ~CDemoMapOnGl()
    {
        if (placeFiles != nullptr) {
            placeFiles->SetParticleFiles(nullptr);
        }
    }

    // Registers the world's types, seeds the particles' random generator, opens a square renderer
    // and loads "place/LevelMap.place"; false when any of it fails.
    bool Open(const char* name, int size)
    {
        RegisterWorldTypes();
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        GlintParticles::GetGlintRandom().Seed(5);
        if (!root.IsSet() || !OstrelTest::OpenSpriteRenderer(gl, name, size)) {
            return false;
        }
        particles.emplace(gl);
        particles->Init();
        placeFiles = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(gl);
        placeFiles->SetParticleFiles(particles->GetManager());
        files = new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(gl);
        map = files->LoadPlaceFile("place/LevelMap.place", false);
        return map != nullptr;
    }

    OstrelTest::CFileSystemRoot root;
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> gl{nullptr};
    std::optional<Ostrel::Particles::CParticleSystem> particles;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> placeFiles;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> map;
};

} // namespace WorldTest

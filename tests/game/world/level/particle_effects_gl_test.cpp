// The particle-effects manager drawing through the OpenGL back end under SDL's offscreen video: an
// auto-drawn effect placed by the level's camera and a preloaded one played at a screen position
// land on the pixels the placement rules give.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/GlContext.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kSize = 96;
constexpr uint32_t kBlack = 0xFF000000u;

// One white 16 x 16 particle that never ages.
PfxGen::Effect OneParticle()
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1 | 0x2;
    layer.burstCount = 1;
    layer.textureId = 5;
    PfxGen::Effect effect;
    PfxGen::Emitter emitter;
    emitter.name = "spark";
    emitter.layers.push_back(layer);
    effect.emitters.push_back(emitter);
    effect.textures.push_back(PfxGen::MakeSolidTexture(5, {0xFFFFFFFFu}, 8.0f));
    return effect;
}

TEST(ParticleEffectsGLTest, EffectsLandWhereTheCameraAndThePlayedPositionPutThem)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    OstrelTest::CScratchFolder folder;
    const std::vector<uint8_t> bytes = PfxGen::WriteEffect(OneParticle());
    std::filesystem::create_directories(folder / "particles");
    std::ofstream(folder / "particles/spark.pfx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    OstrelTest::CFileSystemRoot root(folder.Path());

    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> graphics(nullptr);
    Ostrel::CDisplayMode mode;
    mode.gameWidth = kSize;
    mode.gameHeight = kSize;
    mode.colourBits = 32;
    mode.fullscreen = false;
    ASSERT_TRUE(graphics.Create("effects", mode));
    {
        Ostrel::Particles::CParticleSystem system(graphics);
        system.Init();
        Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> placeFiles =
            Ostrel::Graphics::PlaceFile::GetPlaceFileManager(graphics);
        placeFiles->SetParticleFiles(system.GetManager());
        std::optional<Ostrel::Particles::CGlintFileLocalManager> files(std::in_place, *system.GetManager());
        files->LoadGlintFile("particles/spark.pfx", true);

        CKXLevel level(nullptr, nullptr);
        level.SetCamera(300, 200);
        std::optional<CKXGameGlintManager> manager(std::in_place, &level, &graphics);
        // World (325, 159) is screen (25, 25) under the camera at (300, 200).
        CGameObjectTarget anchor;
        anchor.SetPoint(325, 159);
        const uint32_t handle = manager->CreateEffect("particles/spark.pfx", nullptr, anchor, true, 0.0f);
        manager->PreloadEffect("particles/spark.pfx", "spark");
        manager->Update(0.02f);
        manager->FindEffect(handle)->emitter->GetEmitter()->SetColorScale(1.0f, 0.0f, 0.0f, 1.0f);
        manager->GetPreloaded().front()->emitter->GetEmitter()->SetColorScale(0.0f, 1.0f, 0.0f, 1.0f);

        graphics.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        graphics.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        graphics.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        graphics.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        graphics.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        graphics.gClear(Ostrel::Graphics::ClearColor);
        manager->ClearDrawnFlags();
        manager->Render(0.0f, 0.0f);
        // The preloaded particle sits at (0, 0): played at (70, 60) on the screen.
        manager->PlayEffect("particles/spark.pfx", nullptr, false, 70.0f, 60.0f);
        graphics.gEndScene();

        glFinish();
        std::vector<uint32_t> rows(kSize * kSize);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const auto at = [&](int x, int y) { return rows[static_cast<size_t>((kSize - 1 - y) * kSize + x)]; };
        EXPECT_EQ(at(25, 25), 0xFF0000FFu);
        EXPECT_EQ(at(18, 18), 0xFF0000FFu);
        EXPECT_EQ(at(34, 25), kBlack);
        EXPECT_EQ(at(70, 60), 0xFF00FF00u);
        EXPECT_EQ(at(61, 60), kBlack);
        EXPECT_EQ(at(62, 52), 0xFF00FF00u);
        EXPECT_EQ(at(5, 90), kBlack);

        manager.reset();
        files.reset();
        placeFiles = nullptr;
        graphics.SetFileManagers(nullptr, nullptr, nullptr);
        system.Shutdown();
    }
}

} // namespace

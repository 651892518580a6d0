#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/ParticleFiles.h"
#include "fuzz/pfx_entry.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

class ParticleGLPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        Ostrel::CDisplayMode mode;
        mode.gameWidth = kSize;
        mode.gameHeight = kSize;
        mode.colourBits = 32;
        mode.fullscreen = false;
        ASSERT_TRUE(m_graphics.Create("particles", mode));
    }

    // Pixels as 0xAABBGGRR, top row first.
    std::vector<uint32_t> ReadBack()
    {
        glFinish();
        std::vector<uint32_t> rows(kSize * kSize);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint32_t> image(rows.size());
        for (int y = 0; y < kSize; ++y) {
            std::memcpy(&image[static_cast<size_t>(y * kSize)], &rows[static_cast<size_t>((kSize - 1 - y) * kSize)],
                        kSize * sizeof(uint32_t));
        }
        return image;
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> m_graphics{nullptr};
};

// Two particles of a white texture, tinted red and green by their instances' colour scales, drawn
// through the OpenGL back end into a cleared window.
TEST_F(ParticleGLPixels, TexturedParticlesLandWhereTheyShould)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1 | 0x2;
    layer.burstCount = 1;
    layer.textureId = 5;
    PfxGen::Effect effect;
    PfxGen::Emitter emitter;
    emitter.name = "emit_1";
    emitter.layers.push_back(layer);
    effect.emitters.push_back(emitter);
    effect.textures.push_back(PfxGen::MakeSolidTexture(5, {0xFFFFFFFFu}, 8.0f));
    const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);

    Ostrel::Particles::CParticleSystem system(m_graphics);
    system.Init();
    OstrelFuzz::CPfxMemoryIO source(bytes.data(), bytes.size());
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file = system.LoadRuntimeFile(source, "fx/gl.pfx");
    file->GetRuntimeFile()->CreateTextures();
    Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle = file->CreateEmitter("emit_1", 0.0f);
    handle->SetPosition(20.0f, 20.0f, 0.0f);
    handle->Advance(0.0f, 0.02f);
    handle->GetEmitter()->SetColorScale(1.0f, 0.0f, 0.0f, 1.0f);

    m_graphics.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
    m_graphics.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
    m_graphics.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
    m_graphics.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
    m_graphics.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_graphics.gClear(Ostrel::Graphics::ClearColor);
    ASSERT_EQ(file->RenderEmitter(*handle), 1);
    // A second instance further down and to the right.
    Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> green = file->CreateEmitter("emit_1", 0.0f);
    green->SetPosition(44.0f, 44.0f, 0.0f);
    green->Advance(0.0f, 0.02f);
    green->GetEmitter()->SetColorScale(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(file->RenderEmitter(*green), 1);
    m_graphics.gEndScene();

    const std::vector<uint32_t> image = ReadBack();
    auto at = [&](int x, int y) { return image[static_cast<size_t>(y * kSize + x)]; };
    // Each quad covers its position +- 8 pixels.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t expected = kBlack;
            if (x >= 12 && x < 28 && y >= 12 && y < 28) {
                expected = kRed;
            } else if (x >= 36 && x < 52 && y >= 36 && y < 52) {
                expected = kGreen;
            }
            ASSERT_EQ(at(x, y), expected) << x << ", " << y;
        }
    }
    system.Shutdown();
}

} // namespace

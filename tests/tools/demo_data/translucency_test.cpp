// The data set's sprites with transparent pixels, drawn from the mounted pack over an opaque
// picture and a cleared frame through both hardware back ends (SDL off screen, Mesa): what is
// transparent in the art shows what lies below instead of a black or white box.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/graphics/d3d8/D3D8TestSupport.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/support/GlContext.h"
#include "tests/support/ScenePainter.h"

namespace {

using namespace Ostrel::Graphics;
using Ostrel::ref_ptr;

constexpr int kSize = 128;

struct SPixel {
    int red;
    int green;
    int blue;
};

SPixel PixelAt(const std::vector<uint32_t>& frame, int x, int y)
{
    const uint32_t pixel = frame[static_cast<size_t>(y * kSize + x)];
    return {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>((pixel >> 16) & 0xFF)};
}

bool IsCleared(const SPixel& pixel)
{
    return pixel.red < 8 && pixel.green > 247 && pixel.blue < 8;
}

// The menu's picture over the top half of a green frame, a pennant standing on its lower edge and
// the loading screen's emblem (a JPEG with a separate alpha image) on the green below.
void DrawMenuScene(CGraphics& graphics)
{
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    const ref_ptr<CSprFileLocalManager> sprites = new CSprFileLocalManager(graphics);
    const ref_ptr<SprFile::CSprFile> menu = sprites->LoadSprFileNow("spr/main_menu.spr");
    const ref_ptr<SprFile::CSprFile> loading = sprites->LoadSprFileNow("spr/loading.spr");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(loading, nullptr);

    ASSERT_TRUE(graphics.gBeginScene());
    graphics.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
    graphics.RequestSwitch(SwitchDepthTest, false);
    graphics.RequestSwitch(SwitchLighting, false);
    graphics.RequestSwitch(SwitchFog, false);
    // As the application leaves it before the screens draw.
    graphics.RequestSwitch(SwitchAlphaBlend, false);
    graphics.SetCullMode(CullNone);
    graphics.SetClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    graphics.gClear(ClearColor);
    {
        // Queued as the layouts queue their pictures: default blending, in order.
        CSpriteBatch batch(graphics, false);
        const Ostrel::CColor white(0xFFFFFFFFu);
        batch.AddSprite(menu->GetSprite("menu_back", true), 0.0f, 0.0f, kSize / 1024.0f, kSize / 2 / 765.0f, white);
        // The pennant's frame is 40 x 64: pole at x 2..4, the cloth down to y 24.
        batch.AddSprite(menu->GetSprite("menu_flag", true), 10.0f, 32.0f, 1.0f, 1.0f, white);
        // 200 x 200 at a quarter.
        batch.AddSprite(loading->GetSprite("loading_emblem", true), 70.0f, 70.0f, 0.25f, 0.25f, white);
    }
    graphics.gEndScene();
}

std::vector<uint32_t> DrawThroughOpenGL()
{
    CGraphicsWithDevice<CGraphics_OGL> graphics(nullptr);
    EXPECT_TRUE(graphics.Create("translucency", OstrelTest::WindowMode(kSize, kSize)));
    DrawMenuScene(graphics);
    return OstrelTest::ReadGlBackBuffer(kSize);
}

std::vector<uint32_t> DrawThroughDirect3D8()
{
    CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr, nullptr, OstrelTest::TestServices());
    EXPECT_TRUE(graphics.Create("translucency", OstrelTest::WindowMode(kSize, kSize)));
    DrawMenuScene(graphics);
    return OstrelTest::ReadD3D8BackBuffer(graphics.BackEnd(), kSize);
}

TEST(DemoTranslucencyTest, TransparentPixelsOfTheArtShowWhatLiesBelow)
{
    OSTREL_SKIP_WITHOUT_GL();
    OstrelTest::CD3D8Hooks hooks;
    Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
    fileSystem.SetFolderMode(false);
    ASSERT_TRUE(fileSystem.MountPak((std::filesystem::path(OSTREL_DEMO_DIR) / "data.dat").string().c_str()));
    const struct {
        const char* name;
        std::function<std::vector<uint32_t>()> draw;
    } backEnds[] = {{"OpenGL", DrawThroughOpenGL}, {"Direct3D 8", DrawThroughDirect3D8}};
    for (const auto& backEnd : backEnds) {
        SCOPED_TRACE(backEnd.name);
        const std::vector<uint32_t> frame = backEnd.draw();
        ASSERT_EQ(frame.size(), static_cast<size_t>(kSize * kSize));
        // The opaque picture covers the top half; the green clear shows below it.
        const SPixel sky = PixelAt(frame, 60, 20);
        EXPECT_GT(sky.red + sky.green + sky.blue, 3 * 96);
        EXPECT_TRUE(IsCleared(PixelAt(frame, 60, 100)));
        // Beside the pole, under the cloth: the picture above the seam, the green below it.
        const SPixel overPicture = PixelAt(frame, 40, 60);
        EXPECT_GT(overPicture.red + overPicture.green + overPicture.blue, 60);
        EXPECT_FALSE(IsCleared(overPicture));
        EXPECT_TRUE(IsCleared(PixelAt(frame, 40, 80)));
        // The pole and the cloth themselves.
        const SPixel pole = PixelAt(frame, 13, 85);
        EXPECT_NEAR(pole.red, 80, 8);
        EXPECT_NEAR(pole.green, 50, 8);
        const SPixel cloth = PixelAt(frame, 20, 44);
        EXPECT_GT(cloth.red, 150);
        EXPECT_LT(cloth.green, 90);
        // The emblem's round disc on green: its corners transparent, its middle coloured.
        EXPECT_TRUE(IsCleared(PixelAt(frame, 72, 72)));
        EXPECT_TRUE(IsCleared(PixelAt(frame, 118, 118)));
        EXPECT_FALSE(IsCleared(PixelAt(frame, 95, 95)));
    }
}

} // namespace

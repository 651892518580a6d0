// The generated pictures and fonts drawn through the OpenGL back end (SDL off screen, Mesa), read
// from the mounted pack as the game reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Graphics;
using Ostrel::ref_ptr;

constexpr int kSize = 128;

int CountPixels(const std::vector<uint32_t>& pixels, bool (*test)(uint32_t))
{
    int count = 0;
    for (const uint32_t pixel : pixels) {
        count += test(pixel) ? 1 : 0;
    }
    return count;
}

class DemoGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(false);
        ASSERT_TRUE(fileSystem.MountPak((std::filesystem::path(OSTREL_DEMO_DIR) / "data.dat").string().c_str()));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "demo data", kSize));
        m_sprites = new CSprFileLocalManager(m_gl);
        m_gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        m_gl.RequestSwitch(SwitchDepthTest, false);
        m_gl.RequestSwitch(SwitchLighting, false);
        m_gl.RequestSwitch(SwitchFog, false);
        m_gl.SetCullMode(CullNone);
        m_gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_gl.gClear(ClearColor);
    }

    void TearDown() override { m_sprites.reset(); }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_gl{nullptr};
    ref_ptr<CSprFileLocalManager> m_sprites;
};

TEST_F(DemoGlTest, SplashPictureOfSeveralJpegPiecesCoversTheScreen)
{
    const ref_ptr<SprFile::CSprFile> file = m_sprites->LoadSprFileNow("spr/brand.spr");
    ASSERT_NE(file, nullptr);
    {
        CSpriteBatch batch(m_gl, true);
        batch.AddSpriteSized(file->GetSprite("splash_1", true), 0, 0, kSize, kSize, 0);
    }
    m_gl.gEndScene();
    const std::vector<uint32_t> pixels = OstrelTest::ReadGlScreenImage<kSize>().pixels;
    // Opaque scenery everywhere: no piece left black.
    EXPECT_EQ(CountPixels(pixels, [](uint32_t pixel) { return (pixel & 0x00FFFFFFu) < 0x00101010u; }), 0);
}

// The button picture is wider than its file's atlases and is stored in two pieces. Stretched half
// as wide again, as the pause menu stretches it, and filtered, its face shows no line where the
// pieces meet: each piece's filtering reaches the neighbour's pixels, not the atlas around it.
TEST_F(DemoGlTest, StretchedButtonShowsNoSeamWhereItsPiecesMeet)
{
    const ref_ptr<SprFile::CSprFile> file = m_sprites->LoadSprFileNow("spr/controls.spr");
    ASSERT_NE(file, nullptr);
    CSprite* button = file->GetSprite("menu_button", true);
    ASSERT_NE(button, nullptr);
    ASSERT_GT(button->GetFrameCount(), 0);
    button->SetFrameIndex(0);
    int width = 0;
    int height = 0;
    button->GetFrameSize(width, height, 0);
    ASSERT_GT(width, kSize) << "a button narrower than an atlas is not cut";
    // Source columns 90 and on across the screen: the cut (at an atlas's width less its border)
    // falls in the middle.
    constexpr float kStretch = 1.5f;
    {
        CSpriteBatch batch(m_gl, true);
        batch.AddSpriteWithFlags(button, static_cast<int>(-90 * kStretch), 0, kStretch, 1.0f, Ostrel::CColor(0xFFFFFFFFu),
                                 SpriteLinearFilter);
    }
    m_gl.gEndScene();
    const std::vector<uint32_t> pixels = OstrelTest::ReadGlScreenImage<kSize>().pixels;
    // Below the highlight the face is one colour from rim to rim.
    const int row = height * 2 / 3;
    const uint32_t face = pixels[static_cast<size_t>(row * kSize)];
    ASSERT_GT(face & 0x00FFFFFFu, 0x00404040u) << "the face is drawn";
    for (int x = 0; x < kSize; ++x) {
        const uint32_t pixel = pixels[static_cast<size_t>(row * kSize + x)];
        for (const int shift : {0, 8, 16}) {
            const int difference = std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((face >> shift) & 0xFF));
            EXPECT_LE(difference, 2) << "column " << x << " of the face: " << std::hex << pixel << " beside " << face;
        }
    }
}

TEST_F(DemoGlTest, LocaleFontDrawsItsBakedColour)
{
    Ostrel::CLocaleManager locales;
    locales.LoadFile("xml/locale.xml", false);
    const ref_ptr<SprFile::CSprFile> file = m_sprites->LoadSprFileNow("spr/fonts.spr");
    ASSERT_NE(file, nullptr);
    const ref_ptr<CFont> font = CreateLocaleFont(m_gl, locales, *file, "middle_white");
    {
        CSpriteBatch batch(m_gl, true);
        CTextTool tool(batch);
        tool.SetFont(font.get());
        tool.DrawText(2, 40, u"HHHH", -1, kSize, kSize, 0, 0);
    }
    m_gl.gEndScene();
    const std::vector<uint32_t> pixels = OstrelTest::ReadGlScreenImage<kSize>().pixels;
    const int white = CountPixels(pixels, [](uint32_t pixel) { return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu; });
    // Four bold capitals of a 16-pixel face: their stems alone cover well over a hundred pixels.
    EXPECT_GT(white, 100);
    EXPECT_LT(white, kSize * kSize / 4);
}

} // namespace

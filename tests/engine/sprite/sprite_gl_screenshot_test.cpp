// A sprite sheet made here, loaded through the sprite-file manager and drawn through the OpenGL back
// end (SDL off screen, Mesa): batched, expanded, tiled, turned and immediate items, checked pixel by
// pixel against the picture they must make.
#include "SprTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tools/sprtool/SprImages.h"

#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Ostrel::Graphics;
using Ostrel::CColor;
using Ostrel::ref_ptr;

namespace {

constexpr int kSize = 64;
// 0xAABBGGRR, as glReadPixels returns RGBA bytes.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A 16 x 16 sheet of four 8 x 8 squares: red, green on top; blue, white below.
SprTool::SDocument MakeQuadrantSheet()
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t colour = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            std::memcpy(&pixels[static_cast<size_t>((y * 16 + x) * 4)], &colour, 4);
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(16, 16, pixels.data());
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {
        SprTest::OneFrameSprite("red", 8, 8, {SprTest::Piece(0, 0, 8, 8, 0, 0, 2)}),
        SprTest::OneFrameSprite("white", 8, 8, {SprTest::Piece(8, 8, 16, 16, 0, 0, 2)}),
        // Green on the left, blue on the right.
        SprTest::OneFrameSprite("pair", 16, 8,
                                {SprTest::Piece(8, 0, 16, 8, 0, 0, 2), SprTest::Piece(0, 8, 8, 16, 8, 0, 2)}),
        // The top four rows of the sheet: red on the left, green on the right.
        SprTest::OneFrameSprite("strip", 16, 4, {SprTest::Piece(0, 0, 16, 4, 0, 0, 2)}),
    };
    return document;
}

using SImage = OstrelTest::TScreenImage<kSize>;

class SpriteGLScreenshotTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        WriteDocument("sheet.spr", MakeQuadrantSheet());
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "sprites", kSize));
        m_local = new CSprFileLocalManager(m_gl);
        m_file = m_local->LoadSprFileNow("sheet.spr");
    }

    void TearDown() override
    {
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    CSprite& Sprite(const char* name) { return *m_file->GetSprite(name, true); }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_gl{nullptr};
    ref_ptr<CSprFileLocalManager> m_local;
    ref_ptr<SprFile::CSprFile> m_file;
};

TEST_F(SpriteGLScreenshotTest, SheetDrawsRight)
{
    m_gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
    m_gl.RequestSwitch(SwitchDepthTest, false);
    m_gl.RequestSwitch(SwitchLighting, false);
    m_gl.RequestSwitch(SwitchFog, false);
    m_gl.SetCullMode(CullNone);
    m_gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_gl.gClear(ClearColor);
    {
        CSpriteBatch batch(m_gl, true);
        batch.AddSprite(&Sprite("red"), 0.0f, 0.0f, 2.0f, 2.0f, CColor(kWhite));
        // Mirrored, the pair shows blue then green.
        batch.AddSpriteWithFlags(&Sprite("pair"), 16, 0, 1.0f, 1.0f, CColor(kWhite), SpriteMirrorX);
        batch.AddSpriteSized(&Sprite("white"), 0, 32, 20, 8, SpriteTileX);
        // A quarter turn about its centre stands the strip up with red on top.
        batch.AddSpriteTransformed(&Sprite("strip"), {48.0f, 48.0f}, static_cast<float>(M_PI / 2), 1.0f, 1.0f,
                                   {0.0f, 0.0f}, 0.0f, 0.0f, -1.0f, -1.0f, CColor(kWhite), 0);
    }
    CSprite& white = Sprite("white");
    CSpriteDrawItem item = white.GetDefaultItem();
    item.x = 48.0f;
    item.y = 0.0f;
    item.flags = SpriteBlendAlpha;
    white.DrawItemImmediate(item);
    m_gl.gEndScene();

    SImage expected;
    expected.Fill(0, 0, 16, 16, kRed);
    expected.Fill(16, 0, 24, 8, kBlue);
    expected.Fill(24, 0, 32, 8, kGreen);
    expected.Fill(0, 32, 20, 40, kWhite);
    expected.Fill(46, 40, 50, 48, kRed);
    expected.Fill(46, 48, 50, 56, kGreen);
    expected.Fill(48, 0, 56, 8, kWhite);
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kSize>(), expected);
}

} // namespace

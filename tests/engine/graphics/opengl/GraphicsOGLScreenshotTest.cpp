/*
 * Drives the OpenGL renderer through a small off-the-shelf scene and a set of narrower calls, then
 * checks the result either as pixels read from the back buffer or as state asked of OpenGL itself.
 * The fixture opens a 64 x 64 renderer and a painter on it; DrawScene paints through both, and
 * ExpectedScene builds the same picture in memory with plain fills. Tests that disturb the device
 * (a mode change, a release and restore) draw that scene afterwards, so one reference picture
 * serves them all. Reading back must follow gEndScene, and drawing needs a successful SetUp.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Clock.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/Bitmap.h"
#include "tests/support/ScenePainter.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"

#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Ostrel::Graphics {
namespace {

constexpr int kScreenshotSize = 64;
// The lowest byte is red, so 0xFF0000FF is opaque red and 0xFFFF0000 opaque blue. The same
// constants serve as vertex colours, as texels and as expected pixels, with no conversion between
// them.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFF00FFFF;

using SImage = OstrelTest::TScreenImage<kScreenshotSize>;

// Members are destroyed in reverse order: the painter goes before the renderer it was built on,
// and under the address sanitizer the leak-check guard, declared first, goes last and so covers
// the renderer's whole life. Keep that order when adding members.
class GraphicsOGLScreenshot : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use
    // m_graphics and m_painter without checking them.
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        CDisplayMode mode;
        mode.gameWidth = kScreenshotSize;
        mode.gameHeight = kScreenshotSize;
        mode.colourBits = 32;
        mode.fullscreen = false;
        ASSERT_TRUE(m_graphics.Create("screenshot", mode));
        // Coordinates in the scene are taken as back buffer pixels, which holds only while the
        // display is as large as the game.
        ASSERT_EQ(m_graphics.GetDisplayMode().displayWidth, kScreenshotSize);
        m_painter = std::make_unique<Testing::CScenePainter>(m_graphics);
    }

    // Walks the renderer's own format list because the index of the 8-bit RGBA format is not
    // fixed. Gives -1 when the list has none, which is not a valid index for GetTextureFormat.
    int FindRgbaFormat() const
    {
        for (int index = 0; index < m_graphics.GetTextureFormatCount(); ++index) {
            if (m_graphics.GetTextureFormat(index)->GetPixelFormat().IsEqual(PixelFormatA8B8G8R8)) {
                return index;
            }
        }
        return -1;
    }

    // Solid quads, a textured quad with point filtering, lines, and a render target drawn back.
    void DrawScene(CTexture* checker, CRenderTarget* target)
    {
        // The target is filled first because the second pass samples it. Its picture is 16 x 16:
        // blue, with a red 8 x 8 square in the top left corner that shows up any flip or wrong
        // scale once it is drawn back.
        m_graphics.SetActiveRenderTarget(target);
        m_painter->Begin2D(16.0f, 16.0f);
        m_painter->Clear(0.0f, 0.0f, 1.0f);
        m_graphics.SetTextures(0, nullptr);
        m_painter->DrawQuad(0, 0, 8, 8, kRed);

        // Back to the window's own surface: the viewport and the projection were those of the 16 x
        // 16 target, and both have to be set again before 64 x 64 coordinates mean pixels.
        m_graphics.SetActiveRenderTarget(m_graphics.GetDefaultRenderTarget().get());
        m_graphics.ResetViewport();
        m_painter->Begin2D(kScreenshotSize, kScreenshotSize);
        m_painter->Clear(0.0f, 0.0f, 0.0f);
        m_graphics.SetTextures(0, nullptr);
        m_painter->DrawQuad(0, 0, 16, 16, kRed);
        m_painter->DrawQuad(16, 0, 32, 8, kBlue);
        m_graphics.SetTextures(0, checker);
        // White vertices leave the texels' colours as they are, so the checker's white and yellow
        // can be compared directly.
        m_painter->DrawQuad(32, 0, 48, 16, kWhite);
        m_graphics.SetTextures(0, nullptr);
        // The half puts the line through pixel centres: y = 40.5 lights row 40 alone, and x = 20.5
        // below lights column 20. On a whole number the line would lie on the border of two rows
        // and either could be lit.
        m_painter->DrawLine(0.0f, 40.5f, 64.0f, 40.5f, kGreen);
        m_painter->DrawLine(20.5f, 44.0f, 20.5f, 60.0f, kWhite);
        m_graphics.SetTexture(0, target);
        // The corner coordinates come from the target and are not assumed to be 1, so the quad
        // shows the part of the texture the target reports as its own.
        const SRectF used = target->GetTexCoordRect();
        m_painter->DrawQuad(0, 48, 16, 64, kWhite, used.right, used.bottom);
        // Takes the target off the texture stage, so that later drawing neither samples it nor
        // renders into a texture that is still bound for reading.
        m_graphics.SetTexture(0, nullptr);
        m_graphics.gEndScene();
    }

    // Mirrors DrawScene by hand, without using the renderer. Later fills overwrite earlier ones,
    // so the order matters where they overlap.
    static SImage ExpectedScene()
    {
        SImage image;
        image.Fill(0, 0, 16, 16, kRed);
        image.Fill(16, 0, 32, 8, kBlue);
        // The 4 x 4 checker covers 16 x 16 pixels, so a texel is a 4 x 4 block with hard edges
        // under point filtering. For tx = 1, ty = 0 the fill is (36, 0) to (40, 4), and the odd
        // sum makes it yellow.
        for (int ty = 0; ty < 4; ++ty) {
            for (int tx = 0; tx < 4; ++tx) {
                image.Fill(32 + tx * 4, ty * 4, 36 + tx * 4, ty * 4 + 4, ((tx + ty) % 2) == 0 ? kWhite : kYellow);
            }
        }
        image.Fill(0, 40, 64, 41, kGreen);
        image.Fill(20, 44, 21, 60, kWhite);
        // The target drawn at (0, 48): blue over the whole square, then its red corner, which must
        // come second or the blue would cover it.
        image.Fill(0, 48, 16, 64, kBlue);
        image.Fill(0, 48, 8, 56, kRed);
        return image;
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver strings and compiled draw states for the life of the process and unloads the
    // driver before the leak check could name it: what is allocated while GL runs is not checked.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_graphics{nullptr};
    std::unique_ptr<Testing::CScenePainter> m_painter;
};

TEST_F(GraphicsOGLScreenshot, SceneMatchesReferencePixelForPixel)
{
    ref_ptr<CTexture> checker = m_painter->MakeChecker(true);
    const int format = FindRgbaFormat();
    // Without this check a missing format would pass -1 on to GetTextureFormat.
    ASSERT_GE(format, 0);
    ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(16, 16, m_graphics.GetTextureFormat(format).get());
    ASSERT_NE(target, nullptr);
    DrawScene(checker.get(), target.get());
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kScreenshotSize>(), ExpectedScene());
}

TEST_F(GraphicsOGLScreenshot, ModeChangeKeepsTexturesWhosePixelsWereDiscarded)
{
    ref_ptr<CTexture> checker = m_painter->MakeChecker(true);
    ref_ptr<CRenderTarget> target =
        m_graphics.CreateRenderTarget(16, 16, m_graphics.GetTextureFormat(FindRgbaFormat()).get());
    CDisplayMode mode = m_graphics.GetDisplayMode();
    // The mode asked for is the current one, so the picture keeps its size and the usual reference
    // still applies. The checker and the target were made before the change and are used after it.
    ASSERT_TRUE(m_graphics.ChangeVideoMode(mode));
    DrawScene(checker.get(), target.get());
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kScreenshotSize>(), ExpectedScene());
}

// Each reading of this clock is a second after the one before.
uint64_t g_stepMilliseconds = 0;
uint64_t ReadSteppingClock()
{
    g_stepMilliseconds += 1000;
    return g_stepMilliseconds;
}

TEST_F(GraphicsOGLScreenshot, ModeChangeTimeIsLeftOutOfTheClock)
{
    CSystemClock clock(&ReadSteppingClock);
    clock.Start();
    m_graphics.BackEnd().SetClock(&clock);
    const int64_t before = clock.GetMicroseconds();
    // Worked through: with the first reading at t, the change reads t + 1 s and t + 2 s, and the
    // last reading is t + 3 s. Of those three seconds the one inside the change is taken out,
    // leaving 2,000,000 microseconds. An extra clock reading anywhere on this path changes the
    // sum.
    ASSERT_TRUE(m_graphics.ChangeVideoMode(m_graphics.GetDisplayMode()));
    // The change read the clock at its start and its end: that second is not game time.
    EXPECT_EQ(clock.GetMicroseconds() - before, 2'000'000);
    // The renderer outlives the local clock, so it must not be left pointing at it.
    m_graphics.BackEnd().SetClock(&GetSystemClock());
}

TEST_F(GraphicsOGLScreenshot, IndicesNamingMissingVerticesDrawNothing)
{
    ref_ptr<CVertexBuffer> vertices = m_graphics.CreateVertexBuffer(4, sizeof(SSpriteVertex), kSpriteVertexFormat, false);
    ref_ptr<CIndexBuffer> indices = m_graphics.CreateIndexBuffer(Index16, 6, 0);
    auto* vertex = static_cast<SSpriteVertex*>(vertices->Lock(0, 4 * sizeof(SSpriteVertex), true));
    vertex[0] = {0.0f, 0.0f, 0.0f, kRed, 0.0f, 0.0f};
    vertex[1] = {16.0f, 0.0f, 0.0f, kRed, 0.0f, 0.0f};
    vertex[2] = {16.0f, 16.0f, 0.0f, kRed, 0.0f, 0.0f};
    vertex[3] = {0.0f, 16.0f, 0.0f, kRed, 0.0f, 0.0f};
    vertices->Unlock();
    // Writes two triangles, 0-1-2 and 0-2-last. With four vertices the valid indices are 0 to 3,
    // so last = 3 completes the square and last = 4 is the first value out of range.
    auto fill = [&](uint16_t last) {
        ASSERT_TRUE(indices->Lock());
        auto* index = static_cast<uint16_t*>(indices->GetLockedData());
        const uint16_t values[6] = {0, 1, 2, 0, 2, last};
        std::copy(values, values + 6, index);
        indices->Unlock();
    };
    m_painter->Begin2D(kScreenshotSize, kScreenshotSize);
    m_painter->Clear(0.0f, 0.0f, 0.0f);
    m_graphics.SetTextures(0, nullptr);
    fill(4);
    m_graphics.DrawPrimitives(PrimitiveTriangleList, vertices.get(), 0, 2, indices.get());
    m_graphics.gEndScene();
    // The first triangle names only existing vertices, yet black is expected everywhere: one bad
    // index drops the whole draw, not just its own triangle.
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kScreenshotSize>(), SImage());

    // Nothing is cleared between the two draws; the second relies on the first having left the
    // picture black.
    fill(3);
    m_graphics.DrawPrimitives(PrimitiveTriangleList, vertices.get(), 0, 2, indices.get());
    m_graphics.gEndScene();
    SImage expected;
    expected.Fill(0, 0, 16, 16, kRed);
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kScreenshotSize>(), expected);
}

TEST_F(GraphicsOGLScreenshot, ReleaseAndRestoreRebuildsTexturesThatKeepTheirPixels)
{
    // One checker keeps its pixels and the other gives them up after upload. Only the first can be
    // filled again from memory, so it is the one drawn below. The target needs no saved content,
    // since DrawScene paints it anew.
    ref_ptr<CTexture> checker = m_painter->MakeChecker(false);
    ref_ptr<CTexture> discarded = m_painter->MakeChecker(true);
    ref_ptr<CRenderTarget> target =
        m_graphics.CreateRenderTarget(16, 16, m_graphics.GetTextureFormat(FindRgbaFormat()).get());
    m_graphics.ReleaseDeviceObjects();
    m_graphics.RestoreDeviceObjects(true);
    m_graphics.RestoreDeviceObjects(false);
    // The texture without pixels comes back empty instead of failing.
    const auto* empty = dynamic_cast<const CHardwareTexture_OGL*>(discarded->GetHardwareTexture());
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->GetName(), kNoTexture);
    DrawScene(checker.get(), target.get());
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kScreenshotSize>(), ExpectedScene());
}

TEST_F(GraphicsOGLScreenshot, UploadClampsToTheImageAndPlacesTheRectangle)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    bitmap->Create(4, 4);
    STextureDescription description;
    description.image = bitmap;
    description.freeAfterUpload = false;
    ref_ptr<CHardwareTexture> hardware = m_graphics.CreateHardwareTexture(description);
    auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
    // The bitmap turns green only after the texture was made from it, so green in the picture can
    // come only from the Upload below. This needs freeAfterUpload off, which keeps the bitmap's
    // pixels.
    for (int index = 0; index < 16; ++index) {
        texels[index] = kGreen;
    }
    hardware->Upload(2, 2, 4000, 4000);
    ref_ptr<CTexture> texture = new CTexture(hardware, nullptr);
    m_painter->Begin2D(kScreenshotSize, kScreenshotSize);
    m_painter->Clear(0.0f, 0.0f, 0.0f);
    m_graphics.SetTextures(0, texture.get());
    m_painter->DrawQuad(0, 0, 16, 16, kWhite);
    m_graphics.gEndScene();
    SImage expected;
    expected.Fill(0, 0, 16, 16, 0x00000000);
    // Four texels over 16 pixels make 4 pixels a texel, so the upload starting at texel (2, 2)
    // shows from pixel (8, 8) to the quad's end.
    expected.Fill(8, 8, 16, 16, kGreen);
    // Created pixels are transparent black; blending is off, so they are written as they are.
    SImage actual = OstrelTest::ReadGlScreenImage<kScreenshotSize>();
    // Alpha is forced to opaque on both sides and so left out of the comparison: a back buffer
    // without alpha bits reads as 255 whatever was written.
    for (uint32_t& pixel : actual.pixels) {
        pixel |= 0xFF000000u;
    }
    for (uint32_t& pixel : expected.pixels) {
        pixel |= 0xFF000000u;
    }
    OstrelTest::ExpectSameImage(actual, expected);
}

TEST_F(GraphicsOGLScreenshot, VertexBufferLockOutsideThrows)
{
    // One byte more than 64 vertices is refused, as is a negative offset. Both throw, and the lock
    // that follows still works.
    EXPECT_THROW(m_painter->Quads().Lock(0, 64 * sizeof(SSpriteVertex) + 1, false), CException);
    EXPECT_THROW(m_painter->Quads().Lock(-4, 4, false), CException);
    auto* start = static_cast<uint8_t*>(m_painter->Quads().GetLockedData());
    // Offsets count bytes, not vertices. Unlocking brings GetLockedData back to the start of the
    // buffer.
    EXPECT_EQ(m_painter->Quads().Lock(96, 24, false), start + 96);
    m_painter->Quads().Unlock();
    EXPECT_EQ(m_painter->Quads().GetLockedData(), start);
}

TEST_F(GraphicsOGLScreenshot, TexturesArePowersOfTwoAndMipMapsComeFromGlu)
{
    struct SCase {
        int width;
        int height;
        bool mipmap;
        int textureWidth;
        int textureHeight;
    };
    // Sizes round up to the next power of two, so 300 x 200 becomes 512 x 256, while 64 and 1
    // already are powers and stay.
    const SCase cases[] = {{300, 200, false, 512, 256}, {64, 64, true, 64, 64}, {1, 1, false, 1, 1}};
    for (const SCase& item : cases) {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(item.width, item.height);
        STextureDescription description;
        description.image = bitmap;
        description.mipmap = item.mipmap;
        ref_ptr<CHardwareTexture> texture = m_graphics.CreateHardwareTexture(description);
        const auto* glTexture = dynamic_cast<const CHardwareTexture_OGL*>(texture.get());
        ASSERT_NE(glTexture, nullptr);
        EXPECT_EQ(glTexture->GetTextureWidth(), item.textureWidth) << item.width;
        EXPECT_EQ(glTexture->GetTextureHeight(), item.textureHeight) << item.width;
        glBindTexture(GL_TEXTURE_2D, glTexture->GetName());
        GLint smallestLevel = 0;
        // Level 6 of a 64-texel texture is 64 / 2^6 = 1 texel wide, the end of a full mipmap
        // chain. Where no such level was made, OpenGL reports a width of 0.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &smallestLevel);
        EXPECT_EQ(smallestLevel, item.mipmap ? 1 : 0) << item.width;
    }
}

// An image wider than the context's largest texture gets a texture of that largest size.
TEST_F(GraphicsOGLScreenshot, TexturesAreCappedAtTheContextsLargestSize)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    EXPECT_EQ(m_graphics.BackEnd().GetMaxTextureSize(), largest);
    ref_ptr<CBitmap> bitmap = new CBitmap;
    // One texel too wide but only two rows high, which keeps the bitmap small even where the limit
    // is large.
    ASSERT_TRUE(bitmap->Create(largest + 1, 2));
    STextureDescription description;
    description.image = bitmap;
    ref_ptr<CHardwareTexture> texture = m_graphics.CreateHardwareTexture(description);
    const auto* glTexture = dynamic_cast<const CHardwareTexture_OGL*>(texture.get());
    ASSERT_NE(glTexture, nullptr);
    EXPECT_EQ(glTexture->GetTextureWidth(), largest);
    EXPECT_EQ(glTexture->GetTextureHeight(), 2);
    glBindTexture(GL_TEXTURE_2D, glTexture->GetName());
    GLint width = 0;
    // Asks OpenGL as well as the object: a texture image refused for its size would leave level 0
    // with width 0, whatever the object has recorded.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, largest);
}

// Rectangle uploads copy 32-bit RGBA rows: an image of any other format leaves the texture as it was.
TEST_F(GraphicsOGLScreenshot, UploadRefusesImagesThatAreNot32BitRgba)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    ASSERT_TRUE(bitmap->Create(4, 4));
    bitmap->SetFormat(PixelFormatB5G6R5);
    STextureDescription description;
    description.image = bitmap;
    description.freeAfterUpload = false;
    ref_ptr<CHardwareTexture> texture = m_graphics.CreateHardwareTexture(description);
    const auto* glTexture = dynamic_cast<const CHardwareTexture_OGL*>(texture.get());
    ASSERT_NE(glTexture, nullptr);
    // Binds the texture again at every reading, because the uploads in between may change the
    // binding. The 16 texels are the whole 4 x 4 image.
    auto readTexture = [&] {
        std::vector<uint32_t> texels(16);
        glBindTexture(GL_TEXTURE_2D, glTexture->GetName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    };
    // The content is only remembered, not checked, so the test does not depend on what creation
    // makes of a 16-bit image.
    const std::vector<uint32_t> before = readTexture();
    auto* pixels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
    for (int index = 0; index < 16; ++index) {
        pixels[index] = kGreen;
    }
    texture->Upload(0, 0, 4, 4);
    EXPECT_EQ(readTexture(), before);

    // The same rectangle from a 32-bit image goes through.
    bitmap->SetFormat(PixelFormatA8B8G8R8);
    // Only the format has changed since the refused call; the green texels are the ones written
    // before it. The format alone therefore decides whether an upload goes through.
    texture->Upload(0, 0, 4, 4);
    EXPECT_EQ(readTexture(), std::vector<uint32_t>(16, kGreen));
}

TEST_F(GraphicsOGLScreenshot, RenderStatesReachTheContext)
{
    m_graphics.gSwitch(9, true);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    m_graphics.gSwitch(11, true);
    m_graphics.gSwitch(9, false);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // Three different operations, so that arguments passed on in the wrong order would show.
    m_graphics.SetStencilOps(3, 7, 4);
    GLint fail = 0;
    GLint depthFail = 0;
    GLint pass = 0;
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
    EXPECT_EQ(fail, GL_INCR);
    EXPECT_EQ(depthFail, GL_INCR_WRAP);
    EXPECT_EQ(pass, GL_REPLACE);

    m_graphics.SetFrontFace(1);
    m_graphics.SetCullMode(CullClockwise);
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    m_graphics.SetCullMode(CullNone);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    m_graphics.SetTextures(0, m_painter->MakeChecker(false).get());
    // Wrap modes and filters belong to the bound texture in OpenGL, not to the context, so a
    // texture has to be set before these calls and still be bound when they are read back.
    m_graphics.SetTextureAddress(0, AddressClamp, AddressMirror);
    m_graphics.SetTextureFilter(0, FilterLinear, FilterLinear, 2, 0);
    GLint wrapS = 0;
    GLint wrapT = 0;
    GLint magnification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_MIRRORED_REPEAT);
    EXPECT_EQ(magnification, GL_LINEAR);
    // OpenGL keeps an error until it is asked for, so this one check covers the calls above,
    // including those whose effect is not read back.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace Ostrel::Graphics

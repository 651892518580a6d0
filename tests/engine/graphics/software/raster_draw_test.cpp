/*
 * Draws sprite quads through the software graphics device and reads the render target's bytes back
 * to check the result. SetUp fills a 3 x 3 target with one colour, makes it active, sets a 2 x 2
 * texture in slot 0 and writes a quad into a vertex buffer, so a test starts ready to draw. The
 * tests vary the index buffer, blend state, draw range and active target, then compare Pixel with
 * Texel, with sums worked out by hand or with the untouched background.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/software/DeviceObjectsSFTW.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "engine/image/Bitmap.h"

namespace Ostrel::Graphics {
namespace {

// Four equal bytes, so an additive blend raises each channel by the same 0x40.
constexpr uint32_t kBackground = 0x40404040u;

// The back end without a window: it draws into an off-screen target smaller than the quads.
class RasterDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_target = m_graphics.CreateRenderTarget(3, 3, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the members
        // without checking them again.
        ASSERT_NE(m_target, nullptr);
        m_graphics.SetActiveRenderTarget(m_target.get());
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                std::memcpy(PixelAddress(x, y), &kBackground, sizeof(kBackground));
            }
        }

        ref_ptr<CBitmap> image = new CBitmap;
        ASSERT_TRUE(image->Create(2, 2));
        for (int32_t row = 0; row < 2; ++row) {
            for (int32_t column = 0; column < 2; ++column) {
                uint8_t* texel = image->GetPixels() + (row * 2 + column) * 4;
                // Bytes 0 to 3 become the lowest to highest byte of the word Texel builds, which
                // assumes a little-endian machine.
                texel[0] = static_cast<uint8_t>(0x10 * (column + 1));
                texel[1] = static_cast<uint8_t>(0x20 * (row + 1));
                texel[2] = 0x30;
                texel[3] = 0x80;
            }
        }
        STextureDescription description;
        description.image = image;
        description.name = "raster";
        m_texture = new CTexture(m_graphics.CreateHardwareTexture(description), nullptr);
        m_graphics.SetTextures(0, m_texture.get());

        // A 4 x 4 quad over the whole 2 x 2 texture: each texel covers 2 x 2 pixels.
        m_vertices = m_graphics.CreateVertexBuffer(4, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
        auto* quad = static_cast<SSpriteVertex*>(m_vertices->Lock(0, kQuadBytes, true));
        ASSERT_NE(quad, nullptr);
        // White corners leave the texels unchanged, which lets the first test compare exact
        // values.
        quad[0] = {0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        quad[1] = {4.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        quad[2] = {4.0f, 4.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
        quad[3] = {0.0f, 4.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
        m_vertices->Unlock();
    }

    uint8_t* PixelAddress(int32_t x, int32_t y) const
    {
        // Rows are stepped by the target's own pitch, since a row may take more than 3 * 4 bytes.
        // Coordinates are not range checked.
        auto* target = static_cast<CRenderTarget_SFTW*>(m_target.get());
        return target->GetPixels() + y * target->GetPitch() + x * 4;
    }

    uint32_t Pixel(int32_t x, int32_t y) const
    {
        uint32_t value = 0;
        std::memcpy(&value, PixelAddress(x, y), sizeof(value));
        return value;
    }

    static uint32_t Texel(int32_t column, int32_t row)
    {
        const auto green = static_cast<uint32_t>(0x20 * (row + 1));
        return 0x80300000u | green << 8 | static_cast<uint32_t>(0x10 * (column + 1));
    }

    // Declared first and so destroyed last, after the references to the objects it created are
    // released.
    CGraphicsWithDevice<CGraphics_SFTW> m_graphics{nullptr};
    ref_ptr<CRenderTarget> m_target;
    ref_ptr<CTexture> m_texture;
    ref_ptr<CVertexBuffer> m_vertices;
};

TEST_F(RasterDrawTest, QuadsAreDrawnIntoTheActiveTargetClippedToItsOwnSize)
{
    ref_ptr<CIndexBuffer> indices = m_graphics.CreateIndexBuffer(Index16, 4, 0);
    ASSERT_TRUE(indices->Lock());
    const uint16_t order[4] = {0, 1, 2, 3};
    std::memcpy(indices->GetLockedData(), order, sizeof(order));
    indices->Unlock();

    m_graphics.DrawPrimitives(PrimitiveQuadList, m_vertices.get(), 0, 1, indices.get());
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            // Pixels 0 and 1 show texel 0 and pixel 2 shows texel 1; the quad's fourth column and
            // row fall outside the target.
            EXPECT_EQ(Pixel(x, y), Texel(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST_F(RasterDrawTest, BlendModeFollowsTheRequestedSwitchAndFactors)
{
    m_graphics.RequestSwitch(SwitchAlphaBlend, true);
    m_graphics.SetBlendFunc(BlendOne, BlendOne);
    m_graphics.DrawPrimitives(PrimitiveQuadList, m_vertices.get(), 0, 1, nullptr);
    // Texel (0, 0) is 0x80302010, and adding 0x40 to each byte gives 0xC0706050. Pixel (2, 2)
    // shows texel (1, 1), 0x80304020, hence 0xC0708060.
    EXPECT_EQ(Pixel(0, 0), 0xC0706050u);
    EXPECT_EQ(Pixel(2, 2), 0xC0708060u);
}

TEST_F(RasterDrawTest, NothingIsDrawnWithoutATargetOrPastTheVertexBuffer)
{
    // The start counts primitives: quad 1 would need vertices 4 to 7 and two triangles need six,
    // but the buffer holds four.
    m_graphics.DrawPrimitives(PrimitiveQuadList, m_vertices.get(), 1, 1, nullptr);
    m_graphics.DrawPrimitives(PrimitiveTriangleList, m_vertices.get(), 0, 2, nullptr);
    // The fixture's reference keeps the target's memory readable after it is detached.
    m_graphics.SetActiveRenderTarget(nullptr);
    m_graphics.DrawPrimitives(PrimitiveQuadList, m_vertices.get(), 0, 1, nullptr);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(Pixel(x, y), kBackground) << x << "," << y;
        }
    }
}

} // namespace
} // namespace Ostrel::Graphics

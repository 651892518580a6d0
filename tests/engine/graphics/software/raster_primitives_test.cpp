/*
 * Checks how batches of sprite vertices are turned into rectangles and triangles on a small
 * in-memory target. The tests build corners with AddQuad or by hand, and the fixture's Draw wraps
 * them in views and passes them to SoftwareDrawPrimitives. Results are read as a coverage map,
 * which shows the pixels that changed, or as single pixel values, which tell which texel or colour
 * was used. The boolean result matters too: false means the batch was refused as a whole, while
 * true can still mean that single primitives were skipped or that nothing was drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRasterPrimitives.h"
#include "raster_test_support.h"

namespace Ostrel::Graphics {
namespace {

using RasterTest::CTestTarget;
using RasterTest::CTestTexture;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The four corners of a sprite quad: top left, top right, bottom right, bottom left.
void AddQuad(std::vector<SSpriteVertex>& vertices, float x0, float y0, float x1, float y1, float u0 = 0.0f,
             float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f, uint32_t color = kWhite)
{
    // Texture coordinates are fractions of the texture, so the defaults spread the whole texture
    // over the quad. Passing u0 greater than u1 mirrors it.
    vertices.push_back({x0, y0, 0.0f, color, u0, v0});
    vertices.push_back({x1, y0, 0.0f, color, u1, v0});
    vertices.push_back({x1, y1, 0.0f, color, u1, v1});
    vertices.push_back({x0, y1, 0.0f, color, u0, v1});
}

SSoftwareVertexData ViewVertices(const std::vector<SSpriteVertex>& vertices, int32_t format = kSpriteVertexFormat)
{
    // The view points into the vector's own storage, so the vector must outlive it and must not
    // grow while it is in use.
    return SSoftwareVertexData{reinterpret_cast<const uint8_t*>(vertices.data()),
                               static_cast<int32_t>(vertices.size()), static_cast<int32_t>(sizeof(SSpriteVertex)),
                               format};
}

class RasterPrimitivesTest : public ::testing::Test {
protected:
    bool Draw(int32_t type, const std::vector<SSpriteVertex>& vertices, int32_t first, int32_t count,
              const SSoftwareTexture* texture, const SSoftwareIndexData* indices = nullptr)
    {
        // Fields not set here keep their defaults; the tests that compare texels rely on these
        // writing source pixels unblended.
        SSoftwareDrawState state;
        state.target = m_target.View();
        state.texture = texture;
        return SoftwareDrawPrimitives(state, type, ViewVertices(vertices), indices, first, count);
    }

    // Four by four pixels, hence the four groups of four characters in the maps below.
    CTestTarget m_target{4, 4};
};

TEST(RasterBlendModeChoice, FollowsTheBlendSwitchAndFactors)
{
    struct SCase {
        bool enabled;
        int32_t source;
        int32_t destination;
        int32_t mode;
    };
    // With blending off the factors are ignored. With it on, a pair that has no mode of its own
    // falls back to copying, as the last two rows show; the final row is the usual alpha pair
    // swapped, so the order of the factors counts.
    const SCase cases[] = {
        {false, BlendSrcAlpha, BlendInvSrcAlpha, SoftwareBlendCopy},
        {true, BlendOne, BlendOne, SoftwareBlendAdd},
        {true, BlendOne, BlendInvSrcAlpha, SoftwareBlendPremultiplied},
        {true, BlendSrcAlpha, BlendInvSrcAlpha, SoftwareBlendAlpha},
        {true, BlendSrcAlpha, BlendOne, SoftwareBlendAdditiveAlpha},
        {true, BlendZero, BlendOne, SoftwareBlendCopy},
        {true, BlendInvSrcAlpha, BlendSrcAlpha, SoftwareBlendCopy},
    };
    for (const SCase& blend : cases) {
        EXPECT_EQ(SoftwareBlendMode(blend.enabled, blend.source, blend.destination), blend.mode)
            << blend.enabled << " " << blend.source << " " << blend.destination;
    }
}

TEST_F(RasterPrimitivesTest, UntexturedRectangleQuadIsFilledWithTheFirstCornersColour)
{
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 1.0f, 1.0f, 3.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF0000FFu);
    // A different colour on the top right corner would show up in pixel (2, 1), whose centre lies
    // three quarters of the way across, if the corners were interpolated.
    vertices[1].color = 0xFF00FF00u;
    ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 0, 1, nullptr));
    EXPECT_EQ(m_target.CoverageMap(), "....|.##.|....|....");
    EXPECT_EQ(m_target.At(2, 1), 0xFF0000FFu);
}

TEST_F(RasterPrimitivesTest, TexturedRectangleIsBlittedWithinTheToleranceElseStretched)
{
    const CTestTexture texture(4, 1);
    const SSoftwareTexture view = texture.View();
    // Starting half a pixel in, a blit gives pixel 1 texel 1; a stretch over 4.04 pixels gives texel 0.
    struct SCase {
        float width;
        uint32_t pixelOne;
    };
    // The middle width tells the two methods apart: stretched over 4.02 pixels, pixel 1's centre
    // would be 1.0 / 4.02 * 4 = 0.995 texels in and give texel 0, so texel 1 means a blit. A width
    // 0.02 off the texture's is therefore within the tolerance and one 0.04 off is not.
    for (const SCase& rectangle : {SCase{4.0f, CTestTexture::Texel(1, 0)}, SCase{4.02f, CTestTexture::Texel(1, 0)},
                                   SCase{4.04f, CTestTexture::Texel(0, 0)}}) {
        // The target is shared by the three widths, so it is wiped before each draw.
        m_target.Fill(RasterTest::kBackground);
        std::vector<SSpriteVertex> vertices;
        AddQuad(vertices, 0.5f, 0.0f, 0.5f + rectangle.width, 1.0f);
        ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 0, 1, &view));
        EXPECT_EQ(m_target.At(1, 0), rectangle.pixelOne) << rectangle.width;
        EXPECT_EQ(m_target.At(0, 0), CTestTexture::Texel(0, 0)) << rectangle.width;
    }
}

TEST_F(RasterPrimitivesTest, MirroredQuadIsDrawnAsTwoTriangles)
{
    const CTestTexture texture(4, 1);
    const SSoftwareTexture view = texture.View();
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 4.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 0, 1, &view));
    for (int32_t x = 0; x < 4; ++x) {
        // At pixel 0 the centre is an eighth of the way across, so u is 0.875, which is 3.5 texels
        // in: column 3.
        EXPECT_EQ(m_target.At(x, 0), CTestTexture::Texel(3 - x, 0)) << x;
    }
}

TEST_F(RasterPrimitivesTest, EveryQuadOfATexturedBatchIsDrawn)
{
    const CTestTexture texture(1, 1);
    const SSoftwareTexture view = texture.View();
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 1.0f, 1.0f);
    // A diamond around the centre of pixel (2, 2), not a screen rectangle; its left corner is the centre
    // of pixel (1, 2).
    vertices.push_back({2.5f, 1.5f, 0.0f, kWhite, 0.5f, 0.0f});
    // This right corner sits on the centre of pixel (3, 2) and leaves it undrawn, while the left
    // corner's pixel is drawn: spans include their left end and exclude their right end.
    vertices.push_back({3.5f, 2.5f, 0.0f, kWhite, 1.0f, 0.5f});
    vertices.push_back({2.5f, 3.5f, 0.0f, kWhite, 0.5f, 1.0f});
    vertices.push_back({1.5f, 2.5f, 0.0f, kWhite, 0.0f, 0.5f});
    // The last quad shows that a textured batch carries on after a quad that is not a rectangle.
    AddQuad(vertices, 3.0f, 3.0f, 4.0f, 4.0f);
    ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 0, 3, &view));
    EXPECT_EQ(m_target.CoverageMap(), "#...|....|.##.|...#");
}

TEST_F(RasterPrimitivesTest, UntexturedTrianglesDrawNothingAndEndAQuadBatch)
{
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 4.0f, 4.0f);
    // The call still succeeds: having no texture is not an error for triangles, they just leave no
    // pixels.
    ASSERT_TRUE(Draw(PrimitiveTriangleList, vertices, 0, 1, nullptr));
    EXPECT_EQ(m_target.CoverageMap(), "....|....|....|....");

    vertices.clear();
    AddQuad(vertices, 0.0f, 0.0f, 1.0f, 1.0f);
    AddQuad(vertices, 1.0f, 1.0f, 2.0f, 2.0f);
    // Moving the top left corner of the second quad stops it from being a rectangle. Without a
    // texture the batch stops there, so the third quad is missing from the map although it is a
    // valid rectangle and the call returns true.
    vertices[4].x = 1.5f;
    AddQuad(vertices, 3.0f, 3.0f, 4.0f, 4.0f);
    ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 0, 3, nullptr));
    EXPECT_EQ(m_target.CoverageMap(), "#...|....|....|....");
}

TEST_F(RasterPrimitivesTest, StripsAndFansAreDrawnAsStripsAndFans)
{
    const CTestTexture texture(4, 4);
    const SSoftwareTexture view = texture.View();
    const SSpriteVertex topLeft{0.0f, 0.0f, 0.0f, kWhite, 0.0f, 0.0f};
    const SSpriteVertex topRight{4.0f, 0.0f, 0.0f, kWhite, 1.0f, 0.0f};
    const SSpriteVertex bottomRight{4.0f, 4.0f, 0.0f, kWhite, 1.0f, 1.0f};
    const SSpriteVertex bottomLeft{0.0f, 4.0f, 0.0f, kWhite, 0.0f, 1.0f};
    // The two orders differ so that mixing up the types leaves a hole. The strip read as a fan
    // would miss pixel (3, 1), and the fan read as a strip would miss pixel (0, 1).
    const std::vector<SSpriteVertex> strip = {topLeft, topRight, bottomLeft, bottomRight};
    const std::vector<SSpriteVertex> fan = {topLeft, topRight, bottomRight, bottomLeft};
    const std::pair<EPrimitiveType, std::vector<SSpriteVertex>> batches[] = {{PrimitiveTriangleStrip, strip},
                                                                              {PrimitiveTriangleFan, fan}};
    for (const auto& [type, vertices] : batches) {
        m_target.Fill(RasterTest::kBackground);
        ASSERT_TRUE(Draw(type, vertices, 0, 2, &view)) << type;
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                // The edge shared by the two triangles runs through four pixel centres in both
                // shapes, so this also checks that no gap opens along it.
                EXPECT_EQ(m_target.At(x, y), CTestTexture::Texel(x, y)) << type << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(RasterPrimitivesTest, PointsAndLinesDrawNothing)
{
    const CTestTexture texture(4, 4);
    const SSoftwareTexture view = texture.View();
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 4.0f, 4.0f);
    for (const int32_t type : {PrimitivePointList, PrimitiveLineList, PrimitiveLineStrip}) {
        // These types are accepted and ignored, so the result is true even though the map stays
        // empty.
        EXPECT_TRUE(Draw(type, vertices, 0, 1, &view));
    }
    EXPECT_EQ(m_target.CoverageMap(), "....|....|....|....");
}

TEST_F(RasterPrimitivesTest, BatchesReachingPastTheirBuffersDrawNothing)
{
    const CTestTexture texture(1, 1);
    const SSoftwareTexture view = texture.View();
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 4.0f, 4.0f);
    // There are four vertices. Two quads need eight, quad 1 needs vertices 4 to 7, triangle 1
    // needs 3 to 5, and three strip triangles or two fan triangles starting at 1 need five.
    EXPECT_FALSE(Draw(PrimitiveQuadList, vertices, 0, 2, &view));
    EXPECT_FALSE(Draw(PrimitiveQuadList, vertices, 1, 1, &view));
    EXPECT_FALSE(Draw(PrimitiveTriangleList, vertices, 1, 1, &view));
    EXPECT_FALSE(Draw(PrimitiveTriangleStrip, vertices, 0, 3, &view));
    EXPECT_FALSE(Draw(PrimitiveTriangleFan, vertices, 1, 2, &view));
    EXPECT_FALSE(Draw(PrimitiveQuadList, vertices, -1, 1, &view));
    const std::vector<uint16_t> indices = {0, 1, 2, 3};
    const SSoftwareIndexData indexData{reinterpret_cast<const uint8_t*>(indices.data()), 4, 2};
    // The indices are all valid here, but two triangles need six of them and the list has four.
    EXPECT_FALSE(Draw(PrimitiveTriangleList, vertices, 0, 2, &view, &indexData));

    // A vertex layout longer than the stride.
    SSoftwareDrawState state;
    state.target = m_target.View();
    state.texture = &view;
    SSoftwareVertexData narrow = ViewVertices(vertices);
    // A sprite vertex has six fields of four bytes, 24 in all, so with a stride of 20 reading the
    // last vertex would run past its end.
    narrow.stride = 20;
    EXPECT_FALSE(SoftwareDrawPrimitives(state, PrimitiveQuadList, narrow, nullptr, 0, 1));
    // An empty map shows that a refused batch is not drawn in part: the first of the two quads
    // asked for above would have fitted.
    EXPECT_EQ(m_target.CoverageMap(), "....|....|....|....");
    EXPECT_TRUE(m_target.GuardsIntact());
}

TEST_F(RasterPrimitivesTest, PrimitivesWithBadIndicesOrNonFiniteCornersAreSkipped)
{
    const CTestTexture texture(1, 1);
    const SSoftwareTexture view = texture.View();
    std::vector<SSpriteVertex> vertices;
    AddQuad(vertices, 0.0f, 0.0f, 1.0f, 1.0f);
    AddQuad(vertices, 1.0f, 1.0f, 2.0f, 2.0f);
    AddQuad(vertices, 2.0f, 2.0f, 3.0f, 3.0f);
    // A texture coordinate that is not a number drops the quad even though its position is fine.
    vertices[8].u = std::nanf("");
    AddQuad(vertices, 3.0f, 3.0f, 4.0f, 4.0f);
    // Quad 1 names vertex 99; the batch starts at primitive 1 of the index list.
    const std::vector<uint32_t> indices = {0, 0, 0, 0, 4, 5, 99, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3};
    const SSoftwareIndexData indexData{reinterpret_cast<const uint8_t*>(indices.data()),
                                       static_cast<int32_t>(indices.size()), 4};
    // Starting at 1 skips the four zeros. Of the four quads left, the first has the bad index and
    // the second the bad corner; vertices 12 to 15 then fill pixel (3, 3) and vertices 0 to 3 fill
    // pixel (0, 0). Bad primitives do not stop the batch or make the call fail.
    ASSERT_TRUE(Draw(PrimitiveQuadList, vertices, 1, 4, &view, &indexData));
    EXPECT_EQ(m_target.CoverageMap(), "#...|....|....|...#");
}

} // namespace
} // namespace Ostrel::Graphics

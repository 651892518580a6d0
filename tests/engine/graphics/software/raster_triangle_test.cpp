/*
 * Checks the textured triangle routine on both pixel paths. Corners are given as x, y, u, v, with
 * u and v counted in texels, and many tests make u and v follow x and y so that the expected texel
 * can be read off the pixel's position. The tests cover which pixel centres count as inside, the
 * limits set by the texture and the target, colour modulation with blending, and corners that are
 * huge, not finite or enclose no pixel centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/graphics/software/SoftwareRaster.h"
#include "raster_test_support.h"

namespace Ostrel::Graphics {
namespace {

using RasterTest::CTestTarget;
using RasterTest::CTestTexture;

class RasterTriangleTest : public ::testing::TestWithParam<ESoftwarePixelPath> {
protected:
    // Draws with texels equal to pixels (u = x, v = y) unless the corners say otherwise.
    void Draw(CTestTarget& target, const CTestTexture& texture, SSoftwareVertex a, SSoftwareVertex b,
              SSoftwareVertex c, uint32_t color = kSoftwareNoModulation, int32_t mode = SoftwareBlendCopy)
    {
        // The path under test comes from the suite parameter, so a test body does not mention it.
        SoftwareDrawTriangle(target.View(), texture.View(), a, b, c, color, mode, GetParam());
    }
};

TEST_P(RasterTriangleTest, CoversPixelCentresInsideAndSamplesTheirTexels)
{
    const CTestTexture texture(4, 4);
    // Every corner order gives the same pixels.
    const SSoftwareVertex corners[3] = {{0.0f, 0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 0.0f, 4.0f}};
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        CTestTarget target(5, 5);
        Draw(target, texture, corners[order[0]], corners[order[1]], corners[order[2]]);
        // The slanted edge runs along x + y = 4. Pixels with x + y = 3 have their centres exactly
        // on it and are left out, so the first row has three pixels and not four, whichever way
        // round the corners go.
        EXPECT_EQ(target.CoverageMap(), "###..|##...|#....|.....|.....");
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x + y < 3; ++x) {
                EXPECT_EQ(target.At(x, y), CTestTexture::Texel(x, y)) << x << "," << y;
            }
        }
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST_P(RasterTriangleTest, IsCutOffAtTheTextureEdgesInsteadOfRepeating)
{
    const CTestTexture texture(4, 4);
    CTestTarget target(8, 8);
    Draw(target, texture, {0.0f, 0.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 8.0f, 0.0f}, {0.0f, 8.0f, 0.0f, 8.0f});
    // The triangle itself covers pixels up to x + y = 6, which takes in the whole 4 x 4 block. The
    // missing pixels, such as (4, 0), are those whose texel would lie beyond column or row 3.
    EXPECT_EQ(target.CoverageMap(), "####....|####....|####....|####....|........|........|........|........");
    EXPECT_EQ(target.At(3, 0), CTestTexture::Texel(3, 0));
    EXPECT_EQ(target.At(0, 3), CTestTexture::Texel(0, 3));
}

TEST_P(RasterTriangleTest, IsClippedToTheTarget)
{
    const CTestTexture texture(32, 32);
    CTestTarget target(4, 3);
    // Reaches past every edge of the target; u and v follow x + 6 and y + 6.
    Draw(target, texture, {-6.0f, -6.0f, 0.0f, 0.0f}, {26.0f, -6.0f, 32.0f, 0.0f}, {-6.0f, 26.0f, 0.0f, 32.0f});
    EXPECT_EQ(target.CoverageMap(), "####|####|####");
    EXPECT_EQ(target.At(0, 0), CTestTexture::Texel(6, 6));
    // The centre (3.5, 2.5) maps to texel position (9.5, 8.5), so stepping starts from the clipped
    // pixel's true position and not from the triangle's corner.
    EXPECT_EQ(target.At(3, 2), CTestTexture::Texel(9, 8));
    EXPECT_TRUE(target.GuardsIntact());
}

TEST_P(RasterTriangleTest, ModulatesAndBlendsWithTheColour)
{
    CTestTexture texture(1, 1);
    texture.Texels()[0] = 0xFF8040C0u;
    // Starting from zero, the additive blend leaves just the modulated texel in the pixel.
    CTestTarget target(2, 2, 0x00000000u);
    // The same u and v at each corner keep the sample on the single texel across the whole
    // triangle. The 0xFF channels of the colour leave theirs unchanged.
    Draw(target, texture, {0.0f, 0.0f, 0.5f, 0.5f}, {4.0f, 0.0f, 0.5f, 0.5f}, {0.0f, 4.0f, 0.5f, 0.5f}, 0xFF7FFFFFu,
         SoftwareBlendAdditiveAlpha);
    // Channel 2 halves (0x80 x 0x80 / 256); the opaque texel then adds all of itself.
    EXPECT_EQ(target.At(0, 0), 0xFF4040C0u);
}

TEST_P(RasterTriangleTest, DrawsTexturesOfAnyHeight)
{
    CTestTexture texture(1, 5000);
    CTestTarget target(2, 2);
    Draw(target, texture, {0.0f, 0.0f, 0.5f, 4000.0f}, {4.0f, 0.0f, 0.5f, 4000.0f}, {0.0f, 4.0f, 0.5f, 4004.0f});
    // Down the left side v rises by one texel a row: the centre of row 0 gives 4000.5 and that of
    // row 1 gives 4001.5.
    EXPECT_EQ(target.At(0, 0), CTestTexture::Texel(0, 4000));
    EXPECT_EQ(target.At(0, 1), CTestTexture::Texel(0, 4001));
}

TEST_P(RasterTriangleTest, RejectsNonFiniteCornersAndClampsHugeOnes)
{
    const CTestTexture texture(1, 1);
    {
        CTestTarget target(4, 4);
        Draw(target, texture, {std::nanf(""), 0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f, 0.0f});
        // One infinite u is enough to drop the triangle, even though its position is finite and on
        // the target.
        Draw(target, texture, {0.0f, 0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, INFINITY, 0.0f}, {0.0f, 4.0f, 0.0f, 0.0f});
        EXPECT_EQ(target.CoverageMap(), "....|....|....|....");
    }
    {
        CTestTarget target(4, 4);
        // Huge finite positions are kept. The top edge lies above the target and the sides are far
        // away, so the target is still covered completely.
        Draw(target, texture, {-1e20f, -10.0f, 0.5f, 0.5f}, {1e20f, -10.0f, 0.5f, 0.5f}, {0.0f, 1e20f, 0.5f, 0.5f});
        EXPECT_EQ(target.CoverageMap(), "####|####|####|####");
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST_P(RasterTriangleTest, FlatOrOffTargetTrianglesDrawNothing)
{
    const CTestTexture texture(4, 4);
    CTestTarget target(4, 4);
    // Between two pixel centres.
    Draw(target, texture, {0.0f, 1.6f, 0.0f, 0.0f}, {4.0f, 1.6f, 4.0f, 0.0f}, {0.0f, 2.4f, 0.0f, 4.0f});
    // Below and right of the target.
    Draw(target, texture, {0.0f, 5.0f, 0.0f, 0.0f}, {4.0f, 5.0f, 4.0f, 0.0f}, {0.0f, 9.0f, 0.0f, 4.0f});
    // The leftmost corner is at x = 5, past the last pixel centre at 3.5, so clipping leaves empty
    // spans.
    Draw(target, texture, {5.0f, 0.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 4.0f, 0.0f}, {5.0f, 4.0f, 0.0f, 4.0f});
    EXPECT_EQ(target.CoverageMap(), "....|....|....|....");
}

// Both paths run against the same expected maps and texels, and the path name is added to each
// test's name to tell the runs apart.
INSTANTIATE_TEST_SUITE_P(BothPaths, RasterTriangleTest,
                         ::testing::Values(ESoftwarePixelPath::Table, ESoftwarePixelPath::Packed),
                         [](const ::testing::TestParamInfo<ESoftwarePixelPath>& info) {
                             return std::string(RasterTest::PathName(info.param));
                         });

} // namespace
} // namespace Ostrel::Graphics

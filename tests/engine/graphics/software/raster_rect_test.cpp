/*
 * Checks the rectangle fill, the one-to-one blit and the scaled stretch, each on both pixel paths.
 * A test draws on a fresh target and compares its coverage map with one built by RectMap; for
 * textured draws ExpectTexels then checks which texel each pixel holds. The cases pin three rules
 * that the functions share: a pixel belongs to a rectangle if its centre lies inside, texels
 * outside the texture are not drawn, and drawing stays within the target whatever the corners are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/graphics/software/SoftwareRaster.h"
#include "raster_test_support.h"

namespace Ostrel::Graphics {
namespace {

using RasterTest::CTestTarget;
using RasterTest::CTestTexture;

constexpr uint32_t kInk = 0xFF00FF00u;
// One whole texel in the fixed-point units, with 16 fraction bits, that the blit and stretch calls
// take for texture positions.
constexpr int32_t kTexel = 65536;

// The coverage map of a rectangle [x0, x1) x [y0, y1) of pixels on a target of the given size.
std::string RectMap(int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Builds the same text as CoverageMap, with no bar after the last row. An empty range such as
    // 0 to 0 gives a map of dots, which is how the cases say that nothing is drawn.
    std::string map;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            map += x >= x0 && x < x1 && y >= y0 && y < y1 ? '#' : '.';
        }
        map += y + 1 < height ? "|" : "";
    }
    return map;
}

class RasterRectTest : public ::testing::TestWithParam<ESoftwarePixelPath> {
protected:
    // Expects every pixel in [x0, x1) x [y0, y1) to hold the texel its offsets name, and nothing else
    // to be drawn.
    static void ExpectTexels(CTestTarget& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t (*column)(int32_t), int32_t (*row)(int32_t))
    {
        // Comparing the whole map first catches stray pixels outside the rectangle, which the loop
        // below does not visit.
        EXPECT_EQ(target.CoverageMap(), RectMap(target.Width(), target.Height(), x0, y0, x1, y1));
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                EXPECT_EQ(target.At(x, y), CTestTexture::Texel(column(x), row(y))) << x << "," << y;
            }
        }
        EXPECT_TRUE(target.GuardsIntact());
    }
};

TEST_P(RasterRectTest, FillCoversPixelsWhoseCentreLiesInside)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        float x0, y0, x1, y1;
        int32_t coveredX0, coveredY0, coveredX1, coveredY1;
    };
    // The low edge is inclusive and the high edge exclusive. In the first case x ends at 3.4,
    // short of pixel 3's centre at 3.5, and y runs from 5.5 to 7.5, which takes in rows 5 and 6
    // but not 7. The third case is more than a pixel wide, yet no row centre lies between 0.6 and
    // 1.4. Huge finite corners are cut to the target, whereas NaN or infinity drops the whole
    // rectangle, as do corners in reverse order.
    const SCase cases[] = {
        {-10.2f, 5.5f, 3.4f, 7.5f, 0, 5, 3, 7},
        {0.5f, 0.5f, 1.5f, 1.5f, 0, 0, 1, 1},
        {0.4f, 0.6f, 1.6f, 1.4f, 0, 0, 0, 0},
        {6.0f, 6.0f, 100.0f, 100.0f, 6, 6, 8, 8},
        {-1e30f, -1e30f, 1e30f, 1e30f, 0, 0, 8, 8},
        {3.0f, 3.0f, 3.0f, 5.0f, 0, 0, 0, 0},
        {5.0f, 5.0f, 3.0f, 3.0f, 0, 0, 0, 0},
        {8.0f, 0.0f, 9.0f, 1.0f, 0, 0, 0, 0},
        {-3.0f, -3.0f, 0.5f, 0.5f, 0, 0, 0, 0},
        {kNaN, 0.0f, 4.0f, 4.0f, 0, 0, 0, 0},
        {0.0f, 0.0f, std::numeric_limits<float>::infinity(), 4.0f, 0, 0, 0, 0},
    };
    for (const SCase& fill : cases) {
        CTestTarget target(8, 8);
        SoftwareFillRect(target.View(), fill.x0, fill.y0, fill.x1, fill.y1, SoftwareBlendCopy, kInk, GetParam());
        EXPECT_EQ(target.CoverageMap(),
                  RectMap(8, 8, fill.coveredX0, fill.coveredY0, fill.coveredX1, fill.coveredY1))
            << fill.x0 << "," << fill.y0 << " - " << fill.x1 << "," << fill.y1;
        EXPECT_TRUE(target.GuardsIntact());
    }
}

TEST_P(RasterRectTest, BlitCopiesOneTexelPerPixelFromTheFirstCoveredCentre)
{
    const CTestTexture texture(4, 4);
    {
        CTestTarget target(8, 6);
        SoftwareBlitRect(target.View(), texture.View(), 2.0f, 1.0f, 6.0f, 5.0f, 0, 0, SoftwareBlendCopy,
                         kSoftwareNoModulation, GetParam());
        // Column and row are given as functions of the pixel. The lambdas capture nothing, so they
        // convert to the plain function pointers ExpectTexels takes.
        ExpectTexels(target, 2, 1, 6, 5, [](int32_t x) { return x - 2; }, [](int32_t y) { return y - 1; });
    }
    {
        // Pixel 3 is the first whose centre is covered; its centre is 0.9 texels in: column 0.
        CTestTarget target(8, 6);
        SoftwareBlitRect(target.View(), texture.View(), 2.6f, 1.0f, 6.6f, 5.0f, 0, 0, SoftwareBlendCopy,
                         kSoftwareNoModulation, GetParam());
        // The right edge at 6.6 takes in pixel 6, whose centre is 6.5, so the blit is still four
        // pixels wide.
        ExpectTexels(target, 3, 1, 7, 5, [](int32_t x) { return x - 3; }, [](int32_t y) { return y - 1; });
    }
    {
        // Clipped at the target's left and top edges: the texels move on with the clipped pixels.
        CTestTarget target(8, 6);
        SoftwareBlitRect(target.View(), texture.View(), -2.0f, -1.0f, 2.0f, 3.0f, 0, 0, SoftwareBlendCopy,
                         kSoftwareNoModulation, GetParam());
        ExpectTexels(target, 0, 0, 2, 3, [](int32_t x) { return x + 2; }, [](int32_t y) { return y + 1; });
    }
}

TEST_P(RasterRectTest, BlitDrawsOnlyPixelsWhoseTexelIsInsideTheTexture)
{
    const CTestTexture texture(4, 4);
    CTestTarget target(6, 6);
    SoftwareBlitRect(target.View(), texture.View(), 0.0f, 0.0f, 6.0f, 6.0f, kTexel, -2 * kTexel, SoftwareBlendCopy,
                     kSoftwareNoModulation, GetParam());
    // The blit starts at column 1 and row -2. Columns x + 1 stay below 4 for x up to 2, and rows y
    // - 2 reach 0 at y = 2, so pixels 0 to 2 by 2 to 5 are drawn.
    ExpectTexels(target, 0, 2, 3, 6, [](int32_t x) { return x + 1; }, [](int32_t y) { return y - 2; });
}

TEST_P(RasterRectTest, StretchSamplesTheNearestTexel)
{
    {
        const CTestTexture texture(2, 2);
        CTestTarget target(4, 4);
        SoftwareStretchRect(target.View(), texture.View(), 0.0f, 0.0f, 4.0f, 4.0f, 0, 0, 2 * kTexel, 2 * kTexel,
                            SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
        // Each pixel samples at its centre: pixel 1 is 1.5 of 4 pixels in, which is 0.75 of 2
        // texels and gives texel 0, and pixel 2 gives 1.25 and so texel 1.
        ExpectTexels(target, 0, 0, 4, 4, [](int32_t x) { return x / 2; }, [](int32_t y) { return y / 2; });
    }
    {
        const CTestTexture texture(4, 4);
        CTestTarget target(4, 4);
        SoftwareStretchRect(target.View(), texture.View(), 0.0f, 0.0f, 2.0f, 2.0f, 0, 0, 4 * kTexel, 4 * kTexel,
                            SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
        // When shrinking, centre 0.5 maps to 1.0 and centre 1.5 to 3.0, so the odd texels are
        // taken and the even ones skipped.
        ExpectTexels(target, 0, 0, 2, 2, [](int32_t x) { return 2 * x + 1; }, [](int32_t y) { return 2 * y + 1; });
    }
    {
        // Clipped on the left: the first drawn pixel's centre is 4.5 of 8 pixels in.
        const CTestTexture texture(2, 2);
        CTestTarget target(4, 4);
        SoftwareStretchRect(target.View(), texture.View(), -4.0f, 0.0f, 4.0f, 4.0f, 0, 0, 2 * kTexel, 2 * kTexel,
                            SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
        // That centre maps to 4.5 / 8 * 2 = 1.125 texels and the last one to 1.875, so the four
        // columns all show texel 1.
        ExpectTexels(target, 0, 0, 4, 4, [](int32_t) { return 1; }, [](int32_t y) { return y / 2; });
    }
    {
        // Texels running backwards.
        const CTestTexture texture(4, 1);
        CTestTarget target(4, 1);
        SoftwareStretchRect(target.View(), texture.View(), 0.0f, 0.0f, 4.0f, 1.0f, 4 * kTexel, 0, 0, kTexel,
                            SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
        // Pixel 0 samples at 4 - 0.5 = 3.5 and so shows texel 3.
        ExpectTexels(target, 0, 0, 4, 1, [](int32_t x) { return 3 - x; }, [](int32_t) { return 0; });
    }
}

TEST_P(RasterRectTest, StretchDrawsOnlyPixelsWhoseTexelIsInsideTheTexture)
{
    const CTestTexture texture(2, 2);
    CTestTarget target(4, 4);
    SoftwareStretchRect(target.View(), texture.View(), 0.0f, 0.0f, 4.0f, 4.0f, 0, -2 * kTexel, 4 * kTexel, 2 * kTexel,
                        SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
    // The scale is one texel a pixel in both directions. Columns 2 and 3 lie past the two-texel
    // texture, and rows 0 and 1 would map to rows -2 and -1.
    ExpectTexels(target, 0, 2, 2, 4, [](int32_t x) { return x; }, [](int32_t y) { return y - 2; });
}

TEST_P(RasterRectTest, TexturedRectanglesWithHugeOrNonFiniteCornersStayInside)
{
    const CTestTexture texture(1, 1);
    // The three calls share this target, so the guard check below covers them together.
    CTestTarget target(4, 4);
    SoftwareBlitRect(target.View(), texture.View(), -1e30f, -1e30f, 1e30f, 1e30f, 0, 0, SoftwareBlendCopy,
                     kSoftwareNoModulation, GetParam());
    SoftwareStretchRect(target.View(), texture.View(), -1e30f, -1e30f, 1e30f, 1e30f, 0, 0, kTexel, kTexel,
                        SoftwareBlendCopy, kSoftwareNoModulation, GetParam());
    SoftwareBlitRect(target.View(), texture.View(), std::nanf(""), 0.0f, 4.0f, 4.0f, 0, 0, SoftwareBlendCopy,
                     kSoftwareNoModulation, GetParam());
    EXPECT_TRUE(target.GuardsIntact());
    // The stretch maps the whole texel over the whole (huge) rectangle.
    EXPECT_EQ(target.CoverageMap(), RectMap(4, 4, 0, 0, 4, 4));
}

// Runs each test once per pixel path, with the same expectations, so the two paths have to agree
// pixel for pixel.
INSTANTIATE_TEST_SUITE_P(BothPaths, RasterRectTest,
                         ::testing::Values(ESoftwarePixelPath::Table, ESoftwarePixelPath::Packed),
                         [](const ::testing::TestParamInfo<ESoftwarePixelPath>& info) {
                             // The path name ends the test's name and so must be unique, with only
                             // letters, digits and underscores.
                             return std::string(RasterTest::PathName(info.param));
                         });

} // namespace
} // namespace Ostrel::Graphics

/*
 * Checks the numeric routines: the random sequence, gradient noise and its integral, quaternions
 * and matrices, polygons, segments, spline fits, random points in triangle lists, and small float
 * and archive helpers. Expected values come from fixed tables, from cases small enough to work out
 * by hand, or from a slower second method, as with the midpoint sum that the noise integral is
 * held against. Values that must be exact are compared for equality, the noise tables by bit
 * pattern, and values that carry rounding within a tolerance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/GeometryArchive.h"
#include "engine/reflection/GeometryMath.h"
#include "engine/reflection/GeometryTriangles.h"
#include "engine/reflection/Matrix.h"
#include "engine/reflection/Noise.h"
#include "engine/reflection/NoiseRandom.h"
#include "engine/reflection/Quaternion.h"
#include "engine/reflection/SplineFit.h"

namespace Ostrel {
namespace {

using Geometry::CVector2;
using Geometry::CVector3;

// Comparing bits is stricter than comparing floats: it tells 0.0 from -0.0 and allows no rounding.
uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

TEST(RuntimeRandomTest, ReproducesTheClassicSequence)
{
    CRuntimeRandom generator;
    EXPECT_EQ(generator.Draw(), 41);
    EXPECT_EQ(generator.Draw(), 18467);
    EXPECT_EQ(generator.Draw(), 6334);
    // Seeding with 1 must lead back to the start of the sequence a new generator gives, so the
    // next draw is 41 again and not the fourth number.
    generator.Seed(1);
    EXPECT_EQ(generator.Draw(), 41);
}

TEST(NoiseTest, MatchesTheTablesOfTheFixedSeed)
{
    // Reference values from an independent float32 model of the table build and the blend.
    struct Case {
        float x;
        uint32_t bits;
    };
    const Case cases[] = {
        {0.25f, 0x3cd9e000u}, {0.5f, 0xbd8f0000u}, {1.3f, 0x3eaec2ebu},
        {-7.75f, 0x3e847200u}, {123.456f, 0xbe19f6f4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Bits(GradientNoise1D(c.x)), c.bits);
    }
}

TEST(NoiseTest, IsZeroOnWholeCellsAndBounded)
{
    // Gradient noise is 0 at each whole number, whatever the gradients are. The list has negative
    // numbers, both sides of the 512 period and values many periods out, where a wrong wrap of the
    // cell index would show.
    for (const float x : {0.0f, 1.0f, -3.0f, 511.0f, 512.0f, -10000.0f, 20000.0f}) {
        EXPECT_EQ(GradientNoise1D(x), 0.0f) << x;
    }
    // The step is 1/16, which a float holds exactly, so x visits 640 exact positions without
    // drift.
    for (float x = -20.0f; x < 20.0f; x += 0.0625f) {
        EXPECT_LE(std::fabs(GradientNoise1D(x)), 0.5f) << x;
    }
    // Beyond the int range and NaN the noise stays defined.
    EXPECT_EQ(GradientNoise1D(3.0e10f), 0.0f);
    EXPECT_TRUE(std::isnan(GradientNoise1D(std::nanf(""))));
}

// Midpoint rule: the noise at the middle of each of 20000 strips times the strip's width, summed
// in double so that the many small terms do not lose digits. For 10 to 17 a strip is 0.00035 wide.
// With a > b the width and so the result would be negative, unlike the tested function's, so pass
// the lower bound first.
float IntegrateNumerically(float a, float b)
{
    const int steps = 20000;
    const double h = (static_cast<double>(b) - a) / steps;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i) {
        sum += GradientNoise1D(static_cast<float>(a + (i + 0.5) * h)) * h;
    }
    return static_cast<float>(sum);
}

TEST(NoiseTest, IntegralMatchesTheNoise)
{
    const float ranges[][2] = {{0.1f, 0.9f}, {0.25f, 3.5f}, {-4.75f, 2.125f}, {10.0f, 17.0f}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[0]);
        const float exact = GradientNoiseIntegral(range[0], range[1]);
        EXPECT_NEAR(exact, IntegrateNumerically(range[0], range[1]), 2e-4f);
        // Swapped bounds give the same bits: the sign does not flip as it would for an ordinary
        // integral.
        EXPECT_EQ(Bits(GradientNoiseIntegral(range[1], range[0])), Bits(exact));
    }
    EXPECT_EQ(GradientNoiseIntegral(2.5f, 2.5f), 0.0f);
    // Two integrals that meet at a whole number add up.
    EXPECT_NEAR(GradientNoiseIntegral(0.5f, 2.0f) + GradientNoiseIntegral(2.0f, 4.5f),
                GradientNoiseIntegral(0.5f, 4.5f), 1e-6f);
}

// The noise repeats every 512 units and a whole period integrates to 0, so bounds moved apart by
// whole periods give the same integral; bounds from data as far apart as 2e9 stay cheap and finite.
TEST(NoiseTest, IntegralOverWholePeriods)
{
    // The reference, taken within a single period.
    const float near = GradientNoiseIntegral(0.25f, 3.5f);
    for (const float periods : {1.0f, 3.0f, 1000.0f}) {
        SCOPED_TRACE(periods);
        // The shifted bounds are exact floats even for 1000 periods (512003.5 and -511999.75), so
        // the shift itself adds no error and the tolerance covers only the integral.
        EXPECT_NEAR(GradientNoiseIntegral(0.25f, 3.5f + 512.0f * periods), near, 1e-4f);
        EXPECT_NEAR(GradientNoiseIntegral(0.25f - 512.0f * periods, 3.5f), near, 1e-4f);
    }
    // 1e9 still fits a 32-bit int and 3e9 does not, so the split into whole cells is tried on both
    // sides of that limit.
    for (const float bound : {1e9f, 3e9f}) {
        const float far = GradientNoiseIntegral(-bound, bound);
        EXPECT_TRUE(std::isfinite(far)) << bound;
        // Whole periods cancel, which leaves less than 512 units of noise no larger than 0.5,
        // hence the bound of 256.
        EXPECT_LT(std::fabs(far), 256.0f) << bound;
    }
}

// The tolerance is needed because the float nearest to pi / 2 has a cosine of about -4e-8 and not
// 0. Passing the array by reference keeps its size in the type, so an array of another shape does
// not compile.
void ExpectMatrixNear(const CMatrix34& actual, const float (&expected)[3][4])
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual.m[row][column], expected[row][column], 1e-6f)
                << "row " << row << " column " << column;
        }
    }
}

TEST(QuaternionTest, AngleAxisRoundTrips)
{
    // A turn by 0 has no axis. The sine of the half angle is 0, and dividing by it to get the axis
    // would give NaN, so all four fields must come out as plain zeros.
    CQuaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    const Geometry::CAXYZ none = q.ToAXYZ();
    EXPECT_EQ(none.angle, 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);

    // A half turn about z: w is cos(pi / 2), which is not quite 0 in float and so is compared with
    // the same expression, and z is sin(pi / 2) = 1.
    q.FromAXYZ({std::numbers::pi_v<float>, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(q.w, std::cos(std::numbers::pi_v<float> / 2.0f));
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 1.0f);

    // The axis has unit length (0.36 + 0.64 = 1), so it can come back unchanged.
    q.FromAXYZ({1.0f, 0.0f, 0.6f, 0.8f});
    const Geometry::CAXYZ back = q.ToAXYZ();
    EXPECT_NEAR(back.angle, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.6f, 1e-5f);
    EXPECT_NEAR(back.z, 0.8f, 1e-5f);
}

TEST(QuaternionTest, EulerAppliesXThenYThenZ)
{
    const float half = std::numbers::pi_v<float> / 2.0f;
    CQuaternion q;
    q.FromEuler(half, 0.0f, half);
    // The x turn takes y to z, which the z turn keeps; x survives the x turn and the z turn
    // takes it to y. The other order would take y to -x.
    const CMatrix34 m = q.ToMatrix34();
    // Column 1 is the image of the y axis and column 0 that of the x axis: y ends on z, x ends on
    // y.
    EXPECT_NEAR(m.m[2][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][0], 1.0f, 1e-6f);

    CQuaternion identity{1.0f, 0.0f, 0.0f, 0.0f};
    const float expected[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    ExpectMatrixNear(identity.ToMatrix34(), expected);
}

TEST(MatrixTest, Matrix34ProductAppliesTheRightOperandFirst)
{
    CMatrix34 translate;
    translate.SetIdentity();
    translate.m[0][3] = 10.0f;
    CMatrix34 rotate;
    rotate.SetIdentity();
    rotate.RotateZ(std::numbers::pi_v<float> / 2.0f);
    // Rotating (1, 0, 0) gives (0, 1, 0); translating then gives (10, 1, 0).
    const CMatrix34 product = translate.Multiply(rotate);
    // Column 3 shows the order. Had the translation acted first, it would have been turned as well
    // and the column would read (0, 10, 0).
    const float expected[3][4] = {{0, -1, 0, 10}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    ExpectMatrixNear(product, expected);

    // RotateZ multiplies on the right: the translation is kept.
    translate.RotateZ(std::numbers::pi_v<float> / 2.0f);
    ExpectMatrixNear(translate, expected);

    // Widening keeps the translation in the last column; the added bottom row starts with 0 and
    // ends with 1.
    const CMatrix44 full = CMatrix44::FromMatrix34(product);
    EXPECT_EQ(full.m[0][3], 10.0f);
    EXPECT_EQ(full.m[3][0], 0.0f);
    EXPECT_EQ(full.m[3][3], 1.0f);
}

TEST(MatrixTest, Matrix23InverseAndRotate)
{
    // Maps (x, y) to (2x + 10, 4y + 20), so the inverse is (x / 2 - 5, y / 4 - 5). The factors are
    // powers of two, which makes the exact comparison possible.
    const CMatrix23 scaled{{{2.0f, 0.0f, 10.0f}, {0.0f, 4.0f, 20.0f}}};
    const CMatrix23 inverse = scaled.Inverse();
    const float expected[2][3] = {{0.5f, 0.0f, -5.0f}, {0.0f, 0.25f, -5.0f}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(inverse.m[row][column], expected[row][column]);
        }
    }

    // The determinant is 1 * 4 - 2 * 2 = 0. There is no inverse to give, and instead of dividing
    // by 0 the matrix comes back as it was.
    const CMatrix23 singular{{{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 5.0f}}};
    const CMatrix23 unchanged = singular.Inverse();
    EXPECT_EQ(unchanged.m[0][2], 3.0f);
    EXPECT_EQ(unchanged.m[1][1], 4.0f);

    CMatrix23 rotated = scaled;
    rotated.Rotate(std::numbers::pi_v<float> / 2.0f);
    // The rotation acts first: (1, 0) turns to (0, 1), which the scale takes to (0, 4) + (10, 20).
    EXPECT_NEAR(rotated.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(rotated.m[1][0], 4.0f, 1e-6f);
    EXPECT_EQ(rotated.m[0][2], 10.0f);
    EXPECT_EQ(rotated.m[1][2], 20.0f);
}

const std::vector<CVector3> kUnitSquare = {
    {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

TEST(PolygonTest, PointInPolygon)
{
    struct Case {
        float x;
        float y;
        bool inside;
    };
    // The bottom edge counts as inside and the top edge as outside. With this half-open rule two
    // squares stacked on each other do not both claim a point on their common edge.
    const Case cases[] = {
        {0.5f, 0.5f, true},  {1.5f, 0.5f, false}, {0.5f, 0.0f, true},
        {0.5f, 1.0f, false}, {-0.1f, 0.5f, false}, {0.5f, -0.0001f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Geometry::IsPointInPolygon(kUnitSquare, c.x, c.y), c.inside)
            << c.x << ", " << c.y;
    }
    EXPECT_FALSE(Geometry::IsPointInPolygon({}, 0.0f, 0.0f));

    // A concave "U": the notch is outside.
    const std::vector<CVector3> u = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0},
                                     {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    // The point lies between x = 1 and x = 2 above y = 1. It is within the bounding box of the
    // "U", so a test of the box alone would accept it.
    EXPECT_FALSE(Geometry::IsPointInPolygon(u, 1.5f, 2.0f));
    EXPECT_TRUE(Geometry::IsPointInPolygon(u, 2.5f, 2.0f));
}

TEST(PolygonTest, AreaIgnoresWinding)
{
    EXPECT_EQ(Geometry::GetPolygonArea(kUnitSquare), 1.0f);
    const std::vector<CVector3> reversed(kUnitSquare.rbegin(), kUnitSquare.rend());
    EXPECT_EQ(Geometry::GetPolygonArea(reversed), 1.0f);
    // The area is taken in x and y: 4 * 3 / 2 = 6, and the common height of 5 adds nothing.
    const std::vector<CVector3> triangle = {{0, 0, 5}, {4, 0, 5}, {0, 3, 5}};
    EXPECT_EQ(Geometry::GetPolygonArea(triangle), 6.0f);
    // Two corners or none enclose nothing and give 0.
    EXPECT_EQ(Geometry::GetPolygonArea(std::span(triangle).first(2)), 0.0f);
    EXPECT_EQ(Geometry::GetPolygonArea({}), 0.0f);
}

TEST(SegmentTest, Intersections)
{
    // Starts at a point outside the segments below, so a hit that failed to write its result would
    // be noticed.
    CVector2 point{-1.0f, -1.0f};
    ASSERT_TRUE(Geometry::IntersectSegments({0, 0, 2, 2}, {0, 2, 2, 0}, point));
    EXPECT_EQ(point, (CVector2{1.0f, 1.0f}));

    // Segments that only touch at an end do intersect.
    ASSERT_TRUE(Geometry::IntersectSegments({0, 0, 2, 0}, {2, 0, 2, 5}, point));
    EXPECT_EQ(point, (CVector2{2.0f, 0.0f}));

    // Set back so that the last check can show that a miss leaves the output alone.
    point = {-1.0f, -1.0f};
    // These overlap along the x axis from 1 to 2; with no single point to report, the answer is
    // no.
    EXPECT_FALSE(Geometry::IntersectSegments({0, 0, 2, 0}, {1, 0, 3, 0}, point));
    // The lines would meet at x = 2 / 1.75, about 1.14, just past the first segment's end at 1.
    EXPECT_FALSE(Geometry::IntersectSegments({0, 0, 1, 1}, {0, 2, 2, 0.5f}, point));
    // A segment without length hits nothing, even though its point lies on the other segment.
    EXPECT_FALSE(Geometry::IntersectSegments({0, 0, 0, 0}, {0, 0, 1, 1}, point));
    EXPECT_EQ(point, (CVector2{-1.0f, -1.0f}));
}

// Treats p as a column with a third coordinate of 1, which is how column 2 acts as the
// translation.
CVector2 Apply(const CMatrix23& m, const CVector2& p)
{
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2], m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]};
}

void ExpectNear(const CVector2& actual, const CVector2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(SplineFitTest, TwoPointsRotateAndScale)
{
    // The ends lie 5 apart along x and their targets 10 apart along y, hence the quarter turn and
    // the factor 10 / 5 = 2. The middle target (7, 7) must have no say in the result.
    const Geometry::CSplineFitPoints spline{2, {0, 0}, {0, 0}, {5, 0}};
    const CMatrix23 m = Geometry::GetFitTransform(spline, {0, 0}, {7, 7}, {0, 10});
    // +90 degrees and twice the size.
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-6f);
    EXPECT_EQ(m.m[0][1], -2.0f);
    EXPECT_EQ(m.m[1][0], 2.0f);
    ExpectNear(Apply(m, {5, 0}), {0, 10});
}

TEST(SplineFitTest, ThreePointsCarryEveryControlPoint)
{
    // The three points do not lie on one line, so three pairs fix the six entries and one matrix
    // alone meets all of them. The targets are passed as first, middle, last.
    const Geometry::CSplineFitPoints spline{5, {1, 1}, {3, 4}, {6, 1}};
    const CVector2 a{10, 0};
    const CVector2 c{12, 8};
    const CVector2 b{20, -2};
    const CMatrix23 m = Geometry::GetFitTransform(spline, a, c, b);
    ExpectNear(Apply(m, spline.first), a);
    ExpectNear(Apply(m, spline.middle), c);
    ExpectNear(Apply(m, spline.last), b);
}

TEST(SplineFitTest, CoincidentEndsGiveATranslation)
{
    // The capture is built from the folder, so the folder comes first; destruction runs the other
    // way and ends the capture before the folder.
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CLogCapture log(folder);
    const Geometry::CSplineFitPoints spline{1, {3, 4}, {3, 4}, {3, 4}};
    const CMatrix23 m = Geometry::GetFitSimilarity(spline, {10, 20}, {30, 40});
    EXPECT_TRUE(log.Contains("WARNING: GetFitSimilarity: the spline's first and last points coincide at "
                             "(3.000000, 4.000000); only moving it"))
        << log.Text();
    // Dividing by the zero distance between the ends would leave NaN or infinity here. What
    // remains is the identity plus the move by (7, 16), which takes (3, 4) to (10, 20).
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_TRUE(std::isfinite(m.m[row][column]));
        }
    }
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[1][0], 0.0f);
    EXPECT_EQ(m.m[1][1], 1.0f);
    ExpectNear(Apply(m, {3, 4}), {10, 20});
}

// The second try lifts the point a little. Rounding can put a point of the bottom edge just below
// it, where the half-open rule of IsPointInPolygon says outside: y = -0.00005 is tried again at
// 0.00005.
bool IsInTriangle(const CTriangle& t, const CVector3& p)
{
    const std::vector<CVector3> corners(t.corners.begin(), t.corners.end());
    return Geometry::IsPointInPolygon(corners, p.x, p.y) ||
           Geometry::IsPointInPolygon(corners, p.x, p.y + 1e-4f);
}

TEST(TriangleListTest, RandomPointsFollowTheAreas)
{
    CTriangleList list;
    CRandomGenerator generator(1234);
    // With no triangles to choose from, the result is the zero vector.
    EXPECT_EQ(list.GetRandomPoint(generator), (CVector3{}));

    // The list is filled by hand, so the stored areas have to be right: 1 * 1 / 2 = 0.5 and 4 * 4
    // / 2 = 8, and totalArea must be their sum.
    const CTriangle small{{{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}, 0.5f};
    const CTriangle large{{{{10, 0, 2}, {14, 0, 2}, {10, 4, 2}}}, 8.0f};
    list.triangles = {small, large};
    list.totalArea = 8.5f;
    int inLarge = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        const CVector3 p = list.GetRandomPoint(generator);
        // The small triangle ends at x = 1 and the large one starts at 10, so x alone tells which
        // was drawn.
        const bool isLarge = p.x >= 10.0f - 1e-4f;
        EXPECT_TRUE(IsInTriangle(isLarge ? large : small, p)) << p.x << ", " << p.y;
        EXPECT_NEAR(p.z, isLarge ? 2.0f : 1.0f, 1e-5f);
        inLarge += isLarge ? 1 : 0;
    }
    // The expected share is about 0.941. Its standard deviation over 2000 draws is about 0.005, so
    // 0.03 leaves ample room, while a choice that ignored the areas would land near 0.5.
    EXPECT_NEAR(static_cast<double>(inLarge) / draws, 8.0 / 8.5, 0.03);
}

TEST(SmallRoutinesTest, FloatModKeepsTheSignOfTheDividend)
{
    EXPECT_EQ(FloatMod(5.5f, 2.0f), 1.5f);
    // -5.5 is -2 * 2.0 - 1.5: the quotient is cut towards zero. A result that followed the
    // divisor's sign would be 0.5.
    EXPECT_EQ(FloatMod(-5.5f, 2.0f), -1.5f);
    EXPECT_EQ(FloatMod(5.5f, -2.0f), 1.5f);
    EXPECT_TRUE(std::isnan(FloatMod(1.0f, 0.0f)));
}

TEST(SmallRoutinesTest, WriteFourWordsWritesLittleEndianWordsInOrder)
{
    CMemoryFile file;
    CArchive archive(file, true);
    WriteFourWords(archive, 1u, 0x01020304u, 0xFFFFFFFFu, 0u);
    // Stops the test on a wrong size, so that the loop does not read past the written bytes.
    ASSERT_EQ(file.GetSize(), 16);
    const uint8_t expected[16] = {1, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(file.GetBuffer()[i], expected[i]) << i;
    }
}

} // namespace
} // namespace Ostrel

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "engine/sdk/base/Spline.h"

using namespace PlaceSDK;
using Ostrel::Geometry::CVector3;

namespace {

// A straight segment per pair of points whose tangents lie on the line at one and two thirds, so
// that equal steps of the curve parameter are equal steps of length.
CSpline MakeStraight(std::initializer_list<CVector3> positions, bool closed)
{
    CSpline spline;
    for (const CVector3& p : positions) {
        CSplinePoint& point = spline.AppendPoint();
        point.position = p;
        point.inTangentKind = TangentFree;
        point.outTangentKind = TangentFree;
    }
    spline.SetClosed(closed);
    const int count = spline.GetPointCount();
    const auto third = [](const CVector3& from, const CVector3& to) {
        return CVector3{from.x + (to.x - from.x) / 3.0f, from.y + (to.y - from.y) / 3.0f, from.z + (to.z - from.z) / 3.0f};
    };
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        spline.EditPoint(i).outTangent = third(spline.GetPoint(i).position, spline.GetPoint(j).position);
        spline.EditPoint(j).inTangent = third(spline.GetPoint(j).position, spline.GetPoint(i).position);
    }
    spline.RebuildSamples();
    return spline;
}

struct SLookUp {
    float u;
    int segment;
    float parameter;
};

void ExpectLookUp(const CSpline& spline, float u, int segment, float parameter)
{
    int gotSegment = -1;
    float gotParameter = -1.0f;
    spline.Evaluate(u, gotSegment, gotParameter);
    EXPECT_EQ(gotSegment, segment) << "u = " << u;
    EXPECT_NEAR(gotParameter, parameter, 1e-5f) << "u = " << u;
}

} // namespace

TEST(SplineEvaluation, StraightSegmentHasEvenlySpacedSamplesAndItsLength)
{
    const CSpline spline = MakeStraight({{0, 0, 0}, {3, 4, 0}}, false);
    const CSplinePoints& data = spline.GetPointData();
    ASSERT_EQ(data.samples.size(), 32u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(data.samples[static_cast<size_t>(k)], (k + 1) / 16.0f, 1e-6f) << k;
    }
    EXPECT_FLOAT_EQ(data.samples[15], 1.0f);
    EXPECT_NEAR(spline.GetLength(), 5.0f, 1e-5f);
    const CVector3 middle = spline.EvalSegment(0.5f, 0);
    EXPECT_NEAR(middle.x, 1.5f, 1e-6f);
    EXPECT_NEAR(middle.y, 2.0f, 1e-6f);
}

TEST(SplineEvaluation, OpenSplineIsClampedAndClosedSplineWraps)
{
    const CSpline open = MakeStraight({{0, 0, 0}, {16, 0, 0}}, false);
    for (const SLookUp& c : {SLookUp{0.0f, 0, 0.0f}, {1.0f, 0, 1.0f}, {1.7f, 0, 1.0f}, {-0.3f, 0, 0.0f},
             {0.5f, 0, 0.5f}, {std::numeric_limits<float>::infinity(), 0, 1.0f}, {std::nanf(""), 0, 0.0f}}) {
        ExpectLookUp(open, c.u, c.segment, c.parameter);
    }

    // Three equal sides: the last segment runs from point 2 back to point 0.
    const CSpline closed = MakeStraight({{0, 0, 0}, {10, 0, 0}, {5, 8.660254f, 0}}, true);
    EXPECT_EQ(closed.GetPointData().GetSegmentCount(), 3);
    const CVector3 end = closed.EvalSegment(1.0f, 2);
    EXPECT_NEAR(end.x, 0.0f, 1e-5f);
    EXPECT_NEAR(end.y, 0.0f, 1e-5f);
    for (const auto& [u, same] : {std::pair{1.25f, 0.25f}, {-0.25f, 0.75f}, {3.5f, 0.5f}}) {
        int s1 = 0, s2 = 0;
        float p1 = 0, p2 = 0;
        closed.Evaluate(u, s1, p1);
        closed.Evaluate(same, s2, p2);
        EXPECT_EQ(s1, s2) << u;
        EXPECT_NEAR(p1, p2, 1e-4f) << u;
    }
    ExpectLookUp(closed, 0.5f, 1, 0.5f);
    ExpectLookUp(closed, std::nanf(""), 0, 0.0f);
}

TEST(SplineEvaluation, DegenerateSplinesGiveDefinedPoints)
{
    // No points: the origin; one point: that point; all points equal: evenly spaced fractions.
    CSpline none;
    none.RebuildSamples();
    ExpectLookUp(none, 0.5f, 0, 0.0f);
    EXPECT_EQ(none.EvaluatePoint(0.5f), (CVector3{}));

    const CSpline single = MakeStraight({{2, 3, 0}}, false);
    ExpectLookUp(single, 0.7f, 0, 0.0f);
    EXPECT_EQ(single.EvaluatePoint(0.7f), (CVector3{2, 3, 0}));
    EXPECT_EQ(single.EvalSegment(0.5f, 5), (CVector3{2, 3, 0}));

    const CSpline flat = MakeStraight({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, false);
    EXPECT_EQ(flat.GetLength(), 0.0f);
    EXPECT_NEAR(flat.GetPointData().samples[31], 1.0f, 1e-6f);
    ExpectLookUp(flat, 0.5f, 0, 1.0f);
    EXPECT_EQ(flat.EvaluatePoint(0.25f), (CVector3{1, 1, 0}));

    // A closed loop of one point has one segment back to itself.
    const CSpline loop = MakeStraight({{4, 0, 0}}, true);
    EXPECT_EQ(loop.EvaluatePoint(0.3f), (CVector3{4, 0, 0}));
}

TEST(SplineEvaluation, ZeroLengthChordGivesTheLowerSampleParameter)
{
    // The first segment is a point: its chords are all zero, the second segment carries the length.
    const CSpline spline = MakeStraight({{0, 0, 0}, {0, 0, 0}, {16, 0, 0}}, false);
    const CSplinePoints& data = spline.GetPointData();
    EXPECT_EQ(data.samples[0], 0.0f);
    EXPECT_EQ(data.samples[15], 0.0f);
    ExpectLookUp(spline, 0.0f, 0, 0.0f);
    ExpectLookUp(spline, 0.5f, 1, 0.5f);
}

TEST(SplineEvaluation, TableOlderThanThePointsIsReadAsEvenlySpaced)
{
    CSpline spline = MakeStraight({{0, 0, 0}, {16, 0, 0}}, false);
    spline.AppendPoint().position = {32, 0, 0};
    spline.AppendPoint().position = {48, 0, 0};
    // Four points, three segments, a table of two points' entries.
    ExpectLookUp(spline, 0.5f, 1, 0.5f);
    ExpectLookUp(spline, 1.0f, 2, 1.0f);
}

TEST(SplineEvaluation, FreeReleasesPointsAndTableButKeepsLengthAndFlag)
{
    CSpline spline = MakeStraight({{0, 0, 0}, {0, 8, 0}}, true);
    CSplinePoints& data = spline.EditPointData();
    const float length = data.length;
    data.Free();
    EXPECT_TRUE(data.points.empty());
    EXPECT_EQ(data.points.capacity(), 0u);
    EXPECT_EQ(data.samples.capacity(), 0u);
    EXPECT_EQ(data.length, length);
    EXPECT_TRUE(data.closed);
}

#include <gtest/gtest.h>

#include "engine/app/SharedHelpers.h"

namespace {

using Ostrel::Geometry::CPoint;
using Ostrel::Geometry::CVector3;

TEST(SharedHelpers, SizeTurnsWithTheOrientation)
{
    struct SCase {
        int orientation;
        CPoint expected;
    };
    const SCase cases[] = {{0, {1024, 768}}, {1, {768, 1024}}, {2, {1024, 768}}, {3, {768, 1024}}};
    for (const SCase& test : cases) {
        EXPECT_EQ(Ostrel::RotateSizeQuarterTurns({1024, 768}, test.orientation), test.expected) << test.orientation;
    }
}

TEST(SharedHelpers, PointTurnsBack)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        const CPoint point{10, -3};
        CPoint forward = point;
        for (int turn = 0; turn < orientation; ++turn) {
            forward = {-forward.y, forward.x};
        }
        EXPECT_EQ(Ostrel::RotatePointQuarterTurns(forward, orientation), point) << orientation;
    }
    EXPECT_EQ(Ostrel::RotatePointQuarterTurns({10, -3}, 1), (CPoint{-3, -10}));
}

TEST(SharedHelpers, AverageOfPoints)
{
    EXPECT_EQ(Ostrel::PointDeque::GetAverage({}), (CVector3{0.0f, 0.0f, 0.0f}));
    const CVector3 average = Ostrel::PointDeque::GetAverage({{1.0f, 2.0f, 3.0f}, {3.0f, 4.0f, 5.0f}});
    EXPECT_FLOAT_EQ(average.x, 2.0f);
    EXPECT_FLOAT_EQ(average.y, 3.0f);
    EXPECT_FLOAT_EQ(average.z, 4.0f);
}

} // namespace

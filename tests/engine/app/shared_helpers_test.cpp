#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(SharedHelpers, PixelConverterStartsOnTheDefaultFormatAndFreesItsBuffer)
{
    Ostrel::CPixelConverter converter;
    EXPECT_EQ(converter.GetFormat(), Ostrel::PixelFormatA8B8G8R8);
    EXPECT_EQ(converter.GetUnitTable()[0], 0.0f);
    EXPECT_EQ(converter.GetUnitTable()[255], 1.0f);
    EXPECT_FLOAT_EQ(converter.GetUnitTable()[51], 0.2f);
    EXPECT_EQ(converter.GetOwnedBuffer(), nullptr);

    converter.AdoptBuffer(std::malloc(64));
    converter.AdoptBuffer(std::malloc(32));  // the first is freed
    ASSERT_NE(converter.GetOwnedBuffer(), nullptr);
    Ostrel::FreeOwnedBuffer(converter);
    EXPECT_EQ(converter.GetOwnedBuffer(), nullptr);
    Ostrel::FreeOwnedBuffer(converter);  // nothing left to free
    converter.AdoptBuffer(std::malloc(16));  // the destructor frees this one
}

} // namespace

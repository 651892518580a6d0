// The steering vehicle: how it starts, lands on way points and spends the frame's time.
#include <gtest/gtest.h>

#include "game/world/units/LinearVehicle.h"

namespace {

using Ostrel::Geometry::CVector2;

// Already at its top speed of 100 from (0, 0).
void SetMoving(CLinearVehicle& vehicle, std::vector<CVector2> points)
{
    vehicle.speed = 100.0f;
    vehicle.path.points = std::move(points);
}

TEST(LinearVehicleTest, AWalkStartsAtFortyPercentOfTheTopSpeed)
{
    CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
    vehicle.path.points = {{0.0f, 500.0f}};
    vehicle.Update(0.1f);
    EXPECT_EQ(vehicle.position.y, 0.0f);
    EXPECT_FLOAT_EQ(vehicle.speed, 40.0f);
    EXPECT_EQ(vehicle.heading.y, 1.0f);
    vehicle.Update(0.1f);
    EXPECT_FLOAT_EQ(vehicle.position.y, 4.0f);
    EXPECT_FLOAT_EQ(vehicle.speed, 50.0f);
}

TEST(LinearVehicleTest, ItLandsOnTheWayPointAndCarriesTheRestOfTheFrame)
{
    CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
        SetMoving(vehicle, {{10.0f, 0.0f}, {10.0f, 50.0f}});
    vehicle.Update(0.05f);
    EXPECT_FLOAT_EQ(vehicle.position.x, 5.0f);
    EXPECT_FLOAT_EQ(vehicle.timeToWayPoint, 0.05f);
    vehicle.Update(0.3f);
    EXPECT_EQ(vehicle.path.index, 1);
    EXPECT_NEAR(vehicle.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(vehicle.position.y, 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vehicle.previousPosition.x, 5.0f);
}

// A frame of two seconds at the twenty-fold speed: from 100 pixels or more no cut is set, and the
// step would swing past the point and back for ever.
TEST(LinearVehicleTest, ALongFrameLandsOnAFarWayPointInsteadOfPassingIt)
{
    for (const float distance : {100.0f, 150.0f}) {
        CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
        SetMoving(vehicle, {{distance, 0.0f}});
        vehicle.Update(2.0f);
        EXPECT_TRUE(vehicle.path.IsFinished()) << distance;
        EXPECT_NEAR(vehicle.position.x, distance, 1e-3f) << distance;
    }
    // Landed with time to spare, the rest of the frame goes on to the next point.
    CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
    SetMoving(vehicle, {{100.0f, 0.0f}, {100.0f, 300.0f}});
    vehicle.Update(2.0f);
    EXPECT_EQ(vehicle.path.index, 1);
    EXPECT_NEAR(vehicle.position.x, 100.0f, 1e-3f);
    EXPECT_GT(vehicle.position.y, 50.0f);
}

TEST(LinearVehicleTest, LessThanHalfAMillisecondLeftEndsTheUpdate)
{
    struct SCase {
        float dt;
        bool movesOn;
    };
    for (const SCase test : {SCase{0.0503f, false}, SCase{0.0506f, true}}) {
        CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
        SetMoving(vehicle, {{10.0f, 0.0f}, {10.0f, 50.0f}});
        vehicle.Update(0.05f);
        vehicle.Update(test.dt);
        EXPECT_EQ(vehicle.path.index, 1) << test.dt;
        EXPECT_EQ(vehicle.position.y > 0.0f, test.movesOn) << test.dt;
    }
}

TEST(LinearVehicleTest, APointWithinTwoPixelsIsPassedWithoutSpendingTime)
{
    CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
        SetMoving(vehicle, {{1.0f, 1.0f}, {0.0f, 300.0f}});
    vehicle.Update(0.1f);
    EXPECT_EQ(vehicle.path.index, 1);
    EXPECT_FLOAT_EQ(vehicle.position.y, 10.0f);
}

TEST(LinearVehicleTest, WithoutTopSpeedItTurnsButStays)
{
    CLinearVehicle vehicle(0.0f, 0.0f, 0.0f);
    vehicle.path.points = {{-30.0f, 0.0f}};
    for (int tick = 0; tick < 3; ++tick) {
        vehicle.Update(0.1f);
    }
    EXPECT_EQ(vehicle.position.x, 0.0f);
    EXPECT_EQ(vehicle.heading.x, -1.0f);
    EXPECT_EQ(vehicle.speed, 0.0f);
}

TEST(LinearVehicleTest, AnEmptyPathOnlyMovesThePreviousPosition)
{
    CLinearVehicle vehicle(100.0f, 7.0f, 8.0f);
    vehicle.previousPosition = {0.0f, 0.0f};
    vehicle.Update(0.1f);
    EXPECT_EQ(vehicle.previousPosition.x, 7.0f);
    EXPECT_EQ(vehicle.position.x, 7.0f);
    EXPECT_EQ(vehicle.speed, 0.0f);
}

TEST(LinearVehicleTest, ALoopingPathStartsAgainAtItsFirstPoint)
{
    CLinearVehicle vehicle(100.0f, 0.0f, 0.0f);
        SetMoving(vehicle, {{0.0f, 100.0f}, {1.0f, 0.0f}});
    vehicle.path.loop = true;
    vehicle.path.index = 1;
    vehicle.position = {1.0f, 0.0f};
    vehicle.timeToWayPoint = 0.0f;
    vehicle.Update(0.0f);
    EXPECT_EQ(vehicle.path.index, 0);
}

} // namespace

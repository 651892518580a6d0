#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/reflection/Geometry.h"

// The way points a vehicle follows in straight lines. The path is finished when the index has run
// outside the points.
class CLinearPath {
public:
    virtual ~CLinearPath() = default;

    bool IsFinished() const noexcept { return index < 0 || index >= static_cast<int32_t>(points.size()); }
    // The route a path search delivered: integer pixels, the walk starts at the first point.
    void Assign(const std::vector<Ostrel::Geometry::CPoint>& route);
    // A stopped walk: no points, index 0.
    void Clear() noexcept;

    std::vector<Ostrel::Geometry::CVector2> points;
    int32_t index = 0;
    bool loop = false;
};

// The steering of a unit: turns at once toward the next way point, accelerates from a share of its
// top speed, never overshoots a point and spends the whole frame even across several close points.
class CLinearVehicle {
public:
    static constexpr float kUnlimitedTime = std::numeric_limits<float>::max();
    // Within this squared distance a way point counts as reached.
    static constexpr float kArrivalDistanceSq = 4.0f;
    // From this squared distance on the step is never cut short.
    static constexpr float kFarDistanceSq = 10000.0f;
    // Frame time below this is not worth another step.
    static constexpr double kMinimumStep = 0.0005;

    CLinearVehicle(float topSpeed, float x, float y) noexcept;
    virtual ~CLinearVehicle() = default;
    CLinearVehicle(const CLinearVehicle&) = delete;
    CLinearVehicle& operator=(const CLinearVehicle&) = delete;

    // Moves along the path by dt seconds; no allocation.
    void Update(float dt) noexcept;

    Ostrel::Geometry::CVector2 position;
    Ostrel::Geometry::CVector2 previousPosition;
    Ostrel::Geometry::CVector2 heading{0.0f, 1.0f};
    float speed = 0.0f;
    float maxSpeed;
    float acceleration = 100.0f;
    CLinearPath path;
    float timeToWayPoint = kUnlimitedTime;
    float minSpeedFraction = 0.4f;

private:
    void PassWayPoint() noexcept;
};

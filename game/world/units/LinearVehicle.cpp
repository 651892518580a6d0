#include "game/world/units/LinearVehicle.h"

#include <cmath>

void CLinearPath::Assign(const std::vector<Ostrel::Geometry::CPoint>& route)
{
    points.clear();
    points.reserve(route.size());
    for (const Ostrel::Geometry::CPoint& point : route) {
        points.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
    }
    index = 0;
    loop = false;
}

void CLinearPath::Clear() noexcept
{
    points.clear();
    index = 0;
}

CLinearVehicle::CLinearVehicle(float topSpeed, float x, float y) noexcept
    : position{x, y}, previousPosition{x, y}, maxSpeed(topSpeed)
{
}

void CLinearVehicle::PassWayPoint() noexcept
{
    ++path.index;
    if (path.loop && path.index >= static_cast<int32_t>(path.points.size())) {
        path.index = 0;
    }
}

void CLinearVehicle::Update(float dt) noexcept
{
    previousPosition = position;
    for (;;) {
        if (path.IsFinished()) {
            return;
        }
        const Ostrel::Geometry::CVector2 target = path.points[static_cast<size_t>(path.index)];
        float dx = target.x - position.x;
        float dy = target.y - position.y;
        if (dx * dx + dy * dy <= kArrivalDistanceSq) {
            // Reached without spending time: the same dt goes to the next point.
            PassWayPoint();
            continue;
        }
        float step = dt;
        if (dt > timeToWayPoint) {
            step = timeToWayPoint;
            timeToWayPoint = kUnlimitedTime;
        }
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > std::numeric_limits<float>::min()) {
            dx /= length;
            dy /= length;
        }
        // A long frame (the game's twenty-fold speed) would carry the vehicle past a point that was
        // still 100 pixels or more away, where no cut was set, and as far back the next frame: from
        // exactly 100 pixels it would swing round the point for ever. The step ends on the point.
        if (speed > 0.0f && step * speed > length) {
            step = length / speed;
        }
        heading = {dx, dy};
        position.x += dx * (step * speed);
        position.y += dy * (step * speed);

        speed += acceleration * step;
        const float minimum = minSpeedFraction * maxSpeed;
        if (speed < minimum) {
            speed = minimum;
        }
        if (speed < 0.0f) {
            speed = 0.0f;
        }
        if (speed > maxSpeed) {
            speed = maxSpeed;
        }

        const float restX = target.x - position.x;
        const float restY = target.y - position.y;
        const float restSq = restX * restX + restY * restY;
        if (restSq >= kFarDistanceSq) {
            timeToWayPoint = kUnlimitedTime;
        } else if (restSq < kArrivalDistanceSq) {
            PassWayPoint();
            timeToWayPoint = kUnlimitedTime;
        } else {
            // A vehicle that cannot move never arrives: no cut.
            timeToWayPoint = speed > 0.0f ? std::sqrt(restSq) / speed : kUnlimitedTime;
        }

        dt -= step;
        if (!(static_cast<double>(dt) >= kMinimumStep)) {
            return;
        }
    }
}

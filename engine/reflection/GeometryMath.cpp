/*
 * Decides point and segment tests by exact single-precision comparisons without a tolerance, and
 * sums polygon area in one pass over the vertices.
 */
#include "engine/reflection/GeometryMath.h"

#include <cmath>
#include <cstddef>

namespace Ostrel::Geometry {

bool IsPointInPolygon(std::span<const CVector3> polygon, float x, float y) noexcept
{
    if (polygon.empty()) {
        return false;
    }
    bool inside = false;
    const CVector3* previous = &polygon.back();
    bool previousAbove = y >= previous->y;
    for (const CVector3& current : polygon) {
        const bool currentAbove = y >= current.y;
        if (currentAbove != previousAbove) {
            // The edge counts when it meets the point's row to the left of the point. Multiplying
            // out the division makes the test's sense depend on whether the edge runs up or down,
            // hence the comparison with currentAbove. For point (0, 1) and the edge from (-1, 2)
            // to (-1, 0), 0 >= -2 agrees with true, so inside flips.
            const bool crossesRight = (current.y - y) * (previous->x - current.x) >=
                                      (current.x - x) * (previous->y - current.y);
            if (crossesRight == currentAbove) {
                inside = !inside;
            }
        }
        previous = &current;
        previousAbove = currentAbove;
    }
    return inside;
}

float GetPolygonArea(std::span<const CVector3> polygon) noexcept
{
    const size_t count = polygon.size();
    if (count < 3) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const CVector3& next = polygon[(i + 1) % count];
        // Adding count first keeps the unsigned index from wrapping below zero at i = 0.
        const CVector3& previous = polygon[(i + count - 1) % count];
        sum += polygon[i].x * (next.y - previous.y);
    }
    return 0.5f * std::fabs(sum);
}

bool IntersectSegments(const CSegment& a, const CSegment& b, CVector2& point) noexcept
{
    const float aDeltaX = a.x2 - a.x1;
    const float aDeltaY = a.y2 - a.y1;
    const float bDeltaX = b.x2 - b.x1;
    const float bDeltaY = b.y2 - b.y1;
    // Zero when the directions are parallel or a segment has no length.
    const float denominator = bDeltaY * aDeltaX - bDeltaX * aDeltaY;
    if (denominator == 0.0f) {
        return false;
    }
    const float ua = (bDeltaX * (a.y1 - b.y1) - bDeltaY * (a.x1 - b.x1)) / denominator;
    const float ub = (aDeltaX * (a.y1 - b.y1) - aDeltaY * (a.x1 - b.x1)) / denominator;
    const bool onA = ua >= 0.0f && ua <= 1.0f;
    const bool onB = ub >= 0.0f && ub <= 1.0f;
    if (!onA || !onB) {
        return false;
    }
    point = {a.x1 + ua * aDeltaX, a.y1 + ua * aDeltaY};
    return true;
}

} // namespace Ostrel::Geometry

namespace Ostrel {

float FloatMod(float a, float b) noexcept
{
    return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
}

} // namespace Ostrel

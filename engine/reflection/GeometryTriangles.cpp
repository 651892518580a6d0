/*
 * Picks a triangle by walking down the areas, then mixes its corners with three weights that sum
 * to 1.
 */
#include "engine/reflection/GeometryTriangles.h"

#include <cstddef>
#include <cstdint>

namespace Ostrel {

namespace {

// A number in [0, 1] from the next 32-bit value.
float DrawUnit(CRandomGenerator& generator) noexcept
{
    return static_cast<float>(static_cast<double>(generator.Next()) / 4294967295.0);
}

} // namespace

Geometry::CVector3 CTriangleList::GetRandomPoint(CRandomGenerator& generator) const noexcept
{
    if (triangles.empty()) {
        return {};
    }
    float target = totalArea * DrawUnit(generator);
    size_t chosen = 0;
    // The last triangle is taken without a test, so rounding cannot push the index past the end.
    while (chosen + 1 < triangles.size() && !(triangles[chosen].area > target)) {
        target -= triangles[chosen].area;
        ++chosen;
    }
    float r = DrawUnit(generator);
    float t = DrawUnit(generator);
    // Folds the pair back into the triangle: 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the
    // third corner.
    if (r + t > 1.0f) {
        r = 1.0f - r;
        t = 1.0f - t;
    }
    const float rest = 1.0f - r - t;
    const std::array<Geometry::CVector3, 3>& c = triangles[chosen].corners;
    return {c[0].x * r + c[1].x * t + c[2].x * rest, c[0].y * r + c[1].y * t + c[2].y * rest,
            c[0].z * r + c[1].z * t + c[2].z * rest};
}

} // namespace Ostrel

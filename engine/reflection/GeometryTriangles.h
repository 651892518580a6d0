#pragma once

#include <array>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/reflection/Geometry.h"

namespace Ostrel {

struct CTriangle {
    std::array<Geometry::CVector3, 3> corners;
    float area = 0.0f;
};

// The triangulated area of a place object: the place-object code fills the triangles with their
// areas and keeps the sum of the areas beside them.
struct CTriangleList {
    std::vector<CTriangle> triangles;
    float totalArea = 0.0f;

    // A point spread uniformly over the area, each triangle chosen in proportion to its area;
    // (0, 0, 0) for an empty list. Draws three numbers from the generator.
    Geometry::CVector3 GetRandomPoint(CRandomGenerator& generator) const noexcept;
};

} // namespace Ostrel

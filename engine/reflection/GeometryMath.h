#pragma once

#include <span>

#include "engine/reflection/Geometry.h"

// Tests on 2-D polygons and segments. A polygon is its vertices in order, the last joined back to
// the first; each vertex carries a third coordinate that these routines ignore.
namespace Ostrel::Geometry {

struct CSegment {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// The crossings test: a point on a bottom edge is inside, on a top edge outside, so that polygons
// that share an edge never both claim a point on it. An empty polygon contains nothing.
bool IsPointInPolygon(std::span<const CVector3> polygon, float x, float y) noexcept;

// Never negative, whatever the winding; 0 for fewer than three vertices.
float GetPolygonArea(std::span<const CVector3> polygon) noexcept;

// End points included. Parallel and collinear segments never intersect. `point` is written only
// when the result is true.
bool IntersectSegments(const CSegment& a, const CSegment& b, CVector2& point) noexcept;

} // namespace Ostrel::Geometry

namespace Ostrel {

// The remainder of a ÷ b with the sign of a, computed in double precision.
float FloatMod(float a, float b) noexcept;

} // namespace Ostrel

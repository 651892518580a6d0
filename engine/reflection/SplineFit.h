#pragma once

#include "engine/reflection/Geometry.h"
#include "engine/reflection/Matrix.h"

// Fitting a 2-D transform to a layout spline, so that a shape drawn along the spline can be
// carried onto given points. The fits read only three control points of the spline; the layout
// code hands them over here.
namespace Ostrel::Geometry {

struct CSplineFitPoints {
    // Number of control points, at least 1.
    int count = 0;
    CVector2 first;
    // The control point at index (count - 1) / 2.
    CVector2 middle;
    CVector2 last;
};

// The affine transform carrying the spline's first point to a, its middle point to c and its last
// point to b. Splines of up to two points get GetFitSimilarity (spline, a, b). When the spline's
// three points are collinear its frame has no inverse and is used as it is, as the layouts were
// made with.
CMatrix23 GetFitTransform(const CSplineFitPoints& spline, const CVector2& a, const CVector2& c,
                          const CVector2& b);

// The rotation, uniform scale and translation carrying the spline's first point to a and its last
// point to b. When the spline's first and last points coincide there is no direction or length to
// fit: the result is the translation from the first point to a, and a warning is logged.
CMatrix23 GetFitSimilarity(const CSplineFitPoints& spline, const CVector2& a, const CVector2& b);

} // namespace Ostrel::Geometry

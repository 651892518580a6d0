/*
 * Computes 2-D transforms that carry a spline's control points onto given targets. GetFitTransform
 * matches three points by way of two frames, and GetFitSimilarity matches the two ends, also
 * standing in when the spline is too short for three.
 */
#include "engine/reflection/SplineFit.h"

#include <cmath>

#include "engine/foundation/Log.h"

namespace Ostrel::Geometry {

namespace {

// The transform with linear columns `u` and `v` and translation `origin`.
CMatrix23 MakeFrame(const CVector2& u, const CVector2& v, const CVector2& origin) noexcept
{
    CMatrix23 frame;
    frame.m[0][0] = u.x;
    frame.m[0][1] = v.x;
    frame.m[0][2] = origin.x;
    frame.m[1][0] = u.y;
    frame.m[1][1] = v.y;
    frame.m[1][2] = origin.y;
    return frame;
}

float GetLength(const CVector2& v) noexcept
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float GetDirection(const CVector2& v) noexcept
{
    return static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
}

} // namespace

CMatrix23 GetFitTransform(const CSplineFitPoints& spline, const CVector2& a, const CVector2& c,
                          const CVector2& b)
{
    // With one or two points the middle index (count - 1) / 2 is 0, so middle equals first and the
    // source frame would have a zero column and no inverse.
    if (spline.count <= 2) {
        return GetFitSimilarity(spline, a, b);
    }
    const CMatrix23 source =
        MakeFrame(spline.middle - spline.first, spline.last - spline.first, spline.first);
    const CMatrix23 target = MakeFrame(c - a, b - a, a);
    // The inverse takes first, middle and last to (0,0), (1,0) and (0,1); the target frame then
    // takes those to a, c and b.
    return target.Multiply(source.Inverse());
}

CMatrix23 GetFitSimilarity(const CSplineFitPoints& spline, const CVector2& a, const CVector2& b)
{
    const CVector2& p = spline.first;
    const CVector2& q = spline.last;
    const float sourceLength = GetLength(q - p);
    // Guards the division by sourceLength below; b has no influence on this result.
    if (sourceLength == 0.0f) {
        LogError("WARNING: GetFitSimilarity: the spline's first and last points coincide at "
                 "(%f, %f); only moving it",
                 static_cast<double>(p.x), static_cast<double>(p.y));
        return MakeFrame({1.0f, 0.0f}, {0.0f, 1.0f}, a - p);
    }
    const float angle = GetDirection(b - a) - GetDirection(q - p);
    const float scale = GetLength(b - a) / sourceLength;
    const float cs = std::cos(angle) * scale;
    const float sn = std::sin(angle) * scale;
    CMatrix23 result;
    result.m[0][0] = cs;
    result.m[0][1] = -sn;
    // Chosen so that p lands on a after turning and scaling. For p (1,0), q (3,0), a (0,0), b
    // (0,4): scale 2, a quarter turn, translation (0,-2), and q arrives at (0,4).
    result.m[0][2] = a.x - (cs * p.x - sn * p.y);
    result.m[1][0] = sn;
    result.m[1][1] = cs;
    result.m[1][2] = a.y - (sn * p.x + cs * p.y);
    return result;
}

} // namespace Ostrel::Geometry

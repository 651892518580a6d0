#pragma once

#include <deque>

#include "engine/reflection/Geometry.h"

// Small geometry helpers of the application frame that several subsystems share.
namespace Ostrel {

// The size turned by the screen's orientation (quarter turns, 0 to 3, taken modulo 4), both
// components made non-negative.
Geometry::CPoint RotateSizeQuarterTurns(Geometry::CPoint size, int orientation) noexcept;
// The point turned back: the inverse of the orientation's turns; signs stay as they come out.
Geometry::CPoint RotatePointQuarterTurns(Geometry::CPoint point, int orientation) noexcept;

namespace PointDeque {

// The component-wise mean; the zero point for an empty queue.
Geometry::CVector3 GetAverage(const std::deque<Geometry::CVector3>& points) noexcept;

} // namespace PointDeque

} // namespace Ostrel

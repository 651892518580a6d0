#pragma once

#include "engine/reflection/Geometry.h"
#include "engine/reflection/Matrix.h"

namespace Ostrel {

// A rotation quaternion, scalar part first. The routines assume unit length and never normalise.
// All angles are in radians.
struct CQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The rotation about x first, then about y, then about z (the product qz · qy · qx).
    void FromEuler(float angleX, float angleY, float angleZ) noexcept;
    // Uses the axis as stored, without normalising it.
    void FromAXYZ(const Geometry::CAXYZ& rotation) noexcept;
    // A rotation too close to none gives all four fields 0, not the default axis.
    Geometry::CAXYZ ToAXYZ() const noexcept;
    // The rotation matrix with zero translation.
    CMatrix34 ToMatrix34() const noexcept;
};

} // namespace Ostrel

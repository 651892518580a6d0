#include "engine/reflection/Quaternion.h"

#include <cmath>

namespace Ostrel {

void CQuaternion::FromEuler(float angleX, float angleY, float angleZ) noexcept
{
    const float cx = std::cos(angleX / 2.0f);
    const float sx = std::sin(angleX / 2.0f);
    const float cy = std::cos(angleY / 2.0f);
    const float sy = std::sin(angleY / 2.0f);
    const float cz = std::cos(angleZ / 2.0f);
    const float sz = std::sin(angleZ / 2.0f);
    w = cx * cy * cz + sx * sy * sz;
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
}

void CQuaternion::FromAXYZ(const Geometry::CAXYZ& rotation) noexcept
{
    const float halfSine = std::sin(rotation.angle / 2.0f);
    w = std::cos(rotation.angle / 2.0f);
    x = rotation.x * halfSine;
    y = rotation.y * halfSine;
    z = rotation.z * halfSine;
}

Geometry::CAXYZ CQuaternion::ToAXYZ() const noexcept
{
    const float halfAngle = std::acos(w);
    const float sine = std::sin(halfAngle);
    if (std::fabs(sine) > 0.0001f) {
        return {2.0f * halfAngle, x / sine, y / sine, z / sine};
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

CMatrix34 CQuaternion::ToMatrix34() const noexcept
{
    CMatrix34 result;
    result.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    result.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    result.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    result.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    result.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    result.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    result.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    result.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    result.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return result;
}

} // namespace Ostrel

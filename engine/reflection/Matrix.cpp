#include "engine/reflection/Matrix.h"

#include <cmath>

namespace Ostrel {

void CMatrix34::SetIdentity() noexcept
{
    *this = CMatrix34{};
    m[0][0] = 1.0f;
    m[1][1] = 1.0f;
    m[2][2] = 1.0f;
}

CMatrix34 CMatrix34::Multiply(const CMatrix34& other) const noexcept
{
    CMatrix34 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = m[row][0] * other.m[0][column] + m[row][1] * other.m[1][column] +
                        m[row][2] * other.m[2][column];
            if (column == 3) {
                sum += m[row][3];
            }
            result.m[row][column] = sum;
        }
    }
    return result;
}

void CMatrix34::RotateZ(float angle) noexcept
{
    CMatrix34 rotation;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    rotation.m[0][0] = cosine;
    rotation.m[0][1] = -sine;
    rotation.m[1][0] = sine;
    rotation.m[1][1] = cosine;
    rotation.m[2][2] = 1.0f;
    *this = Multiply(rotation);
}

CMatrix44 CMatrix44::FromMatrix34(const CMatrix34& source) noexcept
{
    CMatrix44 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            result.m[row][column] = source.m[row][column];
        }
    }
    result.m[3][3] = 1.0f;
    return result;
}

CMatrix23 CMatrix23::Multiply(const CMatrix23& other) const noexcept
{
    CMatrix23 result;
    for (int row = 0; row < 2; ++row) {
        result.m[row][0] = m[row][0] * other.m[0][0] + m[row][1] * other.m[1][0];
        result.m[row][1] = m[row][0] * other.m[0][1] + m[row][1] * other.m[1][1];
        result.m[row][2] = m[row][0] * other.m[0][2] + m[row][1] * other.m[1][2] + m[row][2];
    }
    return result;
}

CMatrix23 CMatrix23::Inverse() const noexcept
{
    const float determinant = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (std::fabs(static_cast<double>(determinant)) < 0.00001) {
        return *this;
    }
    const float k = 1.0f / determinant;
    CMatrix23 result;
    result.m[0][0] = m[1][1] * k;
    result.m[0][1] = -m[0][1] * k;
    result.m[0][2] = -(m[0][2] * m[1][1] * k - m[1][2] * m[0][1] * k);
    result.m[1][0] = -m[1][0] * k;
    result.m[1][1] = m[0][0] * k;
    result.m[1][2] = -(m[1][2] * m[0][0] * k - m[0][2] * m[1][0] * k);
    return result;
}

void CMatrix23::Rotate(float angle) noexcept
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float m00 = m[0][0];
    const float m01 = m[0][1];
    const float m10 = m[1][0];
    const float m11 = m[1][1];
    m[0][0] = m00 * c + m01 * s;
    m[0][1] = m01 * c - m00 * s;
    m[1][0] = m10 * c + m11 * s;
    m[1][1] = m11 * c - m10 * s;
}

} // namespace Ostrel

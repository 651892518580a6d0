#pragma once

namespace Ostrel {

// An affine 3-D transform: three rows of four floats, the fourth row implicitly (0, 0, 0, 1).
// Points are column vectors: (x, y, z) maps to row_i . (x, y, z, 1), so the first three columns
// are the linear part and the fourth the translation.
struct CMatrix34 {
    float m[3][4] = {};

    void SetIdentity() noexcept;
    // This × other: applying the product applies `other` first.
    CMatrix34 Multiply(const CMatrix34& other) const noexcept;
    // This becomes this × Rz(angle): the rotation acts before the matrix's own transform.
    void RotateZ(float angle) noexcept;
};

// A full 4 × 4 matrix, row by row.
struct CMatrix44 {
    float m[4][4] = {};

    // Appends the implicit row (0, 0, 0, 1).
    static CMatrix44 FromMatrix34(const CMatrix34& source) noexcept;
};

// An affine 2-D transform: (x, y) maps to (m00 x + m01 y + m02, m10 x + m11 y + m12).
struct CMatrix23 {
    float m[2][3] = {};

    // This × other with the implicit third rows (0, 0, 1): applying it applies `other` first.
    CMatrix23 Multiply(const CMatrix23& other) const noexcept;
    // A matrix too close to singular (|determinant| below 0.00001) is returned unchanged.
    CMatrix23 Inverse() const noexcept;
    // This becomes this × R(angle): the rotation acts before the matrix's own transform.
    void Rotate(float angle) noexcept;
};

} // namespace Ostrel

#pragma once

#include <cstdint>

// The small geometry values that the whole engine passes by value. They are plain records: the
// comparisons and arithmetic below are what reflection offers on them.
namespace Ostrel::Geometry {

// An integer point. Sums wrap in two's complement like the 32-bit arithmetic they stand for.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CPoint& a, const CPoint& b) noexcept
    {
        return a.x == b.x && a.y == b.y;
    }
    friend CPoint operator+(const CPoint& a, const CPoint& b) noexcept
    {
        return {WrapInt(static_cast<uint32_t>(a.x) + static_cast<uint32_t>(b.x)),
                WrapInt(static_cast<uint32_t>(a.y) + static_cast<uint32_t>(b.y))};
    }
    friend CPoint operator-(const CPoint& a, const CPoint& b) noexcept
    {
        return {WrapInt(static_cast<uint32_t>(a.x) - static_cast<uint32_t>(b.x)),
                WrapInt(static_cast<uint32_t>(a.y) - static_cast<uint32_t>(b.y))};
    }

private:
    static constexpr int32_t WrapInt(uint32_t bits) noexcept { return static_cast<int32_t>(bits); }
};

// Float vectors compare component by component as IEEE singles: 0 equals -0 and a NaN component
// makes two vectors unequal, the vector itself included.
struct CVector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const CVector2& a, const CVector2& b) noexcept
    {
        return a.x == b.x && a.y == b.y;
    }
    friend CVector2 operator+(const CVector2& a, const CVector2& b) noexcept
    {
        return {a.x + b.x, a.y + b.y};
    }
    friend CVector2 operator-(const CVector2& a, const CVector2& b) noexcept
    {
        return {a.x - b.x, a.y - b.y};
    }
};

struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const CVector3& a, const CVector3& b) noexcept
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend CVector3 operator+(const CVector3& a, const CVector3& b) noexcept
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend CVector3 operator-(const CVector3& a, const CVector3& b) noexcept
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
};

struct CVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    friend bool operator==(const CVector4& a, const CVector4& b) noexcept
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend CVector4 operator+(const CVector4& a, const CVector4& b) noexcept
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend CVector4 operator-(const CVector4& a, const CVector4& b) noexcept
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
};

// A rotation by `angle` radians about the axis (x, y, z). The axis need not be of unit length.
// Rotations do not add up component by component, so the sum and the difference that reflection
// asks for are the unrotated default.
struct CAXYZ {
    float angle = 0.0f;
    float x = 1.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const CAXYZ& a, const CAXYZ& b) noexcept
    {
        return a.angle == b.angle && a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend CAXYZ operator+(const CAXYZ& /*a*/, const CAXYZ& /*b*/) noexcept { return {}; }
    friend CAXYZ operator-(const CAXYZ& /*a*/, const CAXYZ& /*b*/) noexcept { return {}; }
};

} // namespace Ostrel::Geometry

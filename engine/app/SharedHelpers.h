#pragma once

#include <array>
#include <deque>

#include "engine/image/PixelFormat.h"
#include "engine/reflection/Geometry.h"

// Small geometry helpers of the application frame that several subsystems share.
namespace Ostrel {

// The size turned by the screen's orientation (quarter turns, 0 to 3, taken modulo 4), both
// components made non-negative.
Geometry::CPoint RotateSizeQuarterTurns(Geometry::CPoint size, int orientation) noexcept;
// The point turned back: the inverse of the orientation's turns; signs stay as they come out.
Geometry::CPoint RotatePointQuarterTurns(Geometry::CPoint point, int orientation) noexcept;

// The set-up the image codecs and the back ends share when they convert pixels: the description
// converted to (the engine's default 32-bit format until changed), the channel values 0 to 255 as
// fractions of 1, and a scratch buffer from the C runtime that the converter owns.
class CPixelConverter {
public:
    CPixelConverter() noexcept;
    // Frees the owned buffer.
    ~CPixelConverter();
    CPixelConverter(const CPixelConverter&) = delete;
    CPixelConverter& operator=(const CPixelConverter&) = delete;

    const CPixelFormat& GetFormat() const noexcept { return m_format; }
    void SetFormat(const CPixelFormat& format) noexcept { m_format = format; }
    // Entry i is i / 255.
    const std::array<float, 256>& GetUnitTable() const noexcept { return m_unitTable; }

    // Takes a buffer allocated with malloc; a buffer already owned is freed first.
    void AdoptBuffer(void* buffer) noexcept;
    void* GetOwnedBuffer() const noexcept { return m_ownedBuffer; }

private:
    friend void FreeOwnedBuffer(CPixelConverter& converter) noexcept;

    void* m_ownedBuffer = nullptr;
    std::array<float, 256> m_unitTable{};
    CPixelFormat m_format;
};

// Frees the converter's buffer when it holds one; it holds none afterwards.
void FreeOwnedBuffer(CPixelConverter& converter) noexcept;

namespace PointDeque {

// The component-wise mean; the zero point for an empty queue.
Geometry::CVector3 GetAverage(const std::deque<Geometry::CVector3>& points) noexcept;

} // namespace PointDeque

} // namespace Ostrel

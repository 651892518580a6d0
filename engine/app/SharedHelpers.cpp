/*
 * Implements quarter-turn rotation of points and sizes, the pixel converter's fraction table and
 * buffer ownership, and the averaging of points. Both rotation functions go through Turn, and each
 * release of the converter's buffer goes through FreeOwnedBuffer.
 */
#include "engine/app/SharedHelpers.h"

#include <cstdlib>

namespace Ostrel {

namespace {

// Each quarter turn maps (x, y) to (-y, x).
Geometry::CPoint Turn(Geometry::CPoint point, int turns) noexcept
{
    // The mask accepts any integer: 5 gives one turn and -1 gives three.
    for (int turn = 0; turn < (turns & 3); ++turn) {
        const int32_t x = point.x;
        point.x = -point.y;
        point.y = x;
    }
    return point;
}

} // namespace

Geometry::CPoint RotateSizeQuarterTurns(Geometry::CPoint size, int orientation) noexcept
{
    // One turn takes (800, 600) to (-600, 800); dropping the signs leaves the size (600, 800).
    Geometry::CPoint turned = Turn(size, orientation);
    turned.x = std::abs(turned.x);
    turned.y = std::abs(turned.y);
    return turned;
}

Geometry::CPoint RotatePointQuarterTurns(Geometry::CPoint point, int orientation) noexcept
{
    // Completes the full circle: orientation 1 needs three more turns. The outer mask turns the 4
    // that orientation 0 yields into none.
    return Turn(point, (4 - (orientation & 3)) & 3);
}

CPixelConverter::CPixelConverter() noexcept : m_format(PixelFormatA8B8G8R8)
{
    for (size_t value = 0; value < m_unitTable.size(); ++value) {
        m_unitTable[value] = static_cast<float>(value) / 255.0f;
    }
}

CPixelConverter::~CPixelConverter()
{
    FreeOwnedBuffer(*this);
}

void CPixelConverter::AdoptBuffer(void* buffer) noexcept
{
    FreeOwnedBuffer(*this);
    m_ownedBuffer = buffer;
}

void FreeOwnedBuffer(CPixelConverter& converter) noexcept
{
    std::free(converter.m_ownedBuffer);
    // Cleared so that a later call, such as the destructor's, does not free the same block twice.
    converter.m_ownedBuffer = nullptr;
}

Geometry::CVector3 PointDeque::GetAverage(const std::deque<Geometry::CVector3>& points) noexcept
{
    Geometry::CVector3 sum;
    if (points.empty()) {
        return sum;
    }
    for (const Geometry::CVector3& point : points) {
        sum.x += point.x;
        sum.y += point.y;
        sum.z += point.z;
    }
    // The early return above keeps this from dividing by zero.
    const float scale = 1.0f / static_cast<float>(points.size());
    return {sum.x * scale, sum.y * scale, sum.z * scale};
}

} // namespace Ostrel

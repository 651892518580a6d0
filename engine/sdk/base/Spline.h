#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"

// Cubic Bezier splines of place layouts: the outline of placed objects, the shape of spline objects
// and the masks of sprite files all store one in the same chunk.
namespace PlaceSDK {

enum ETangentKind : int32_t {
    TangentFree = 0,
    // One third of the way towards the neighbouring point of the segment.
    TangentAutomatic = 1,
    // The out tangent is the in tangent reflected through the position.
    TangentMirrored = 2,
};

struct CSplinePoint {
    Ostrel::Geometry::CVector3 position;
    // Absolute control point of the segment that ends at this point.
    Ostrel::Geometry::CVector3 inTangent;
    // Absolute control point of the segment that starts at this point.
    Ostrel::Geometry::CVector3 outTangent;
    int32_t inTangentKind = TangentMirrored;
    int32_t outTangentKind = TangentMirrored;
};

class CSpline {
public:
    static constexpr int32_t CHUNK_ID = 0xCACA;
    static constexpr int32_t CHUNK_VERSION = 0x102;
    // Points without z values.
    static constexpr int32_t CHUNK_VERSION_2D = 0x101;
    static constexpr int32_t RESERVED_CHUNK_ID = 0x100;
    static constexpr int32_t RESERVED_CHUNK_VERSION = 1;
    static constexpr int POINT_BYTES_2D = 32;
    static constexpr int POINT_BYTES = 44;

    CSpline() = default;
    virtual ~CSpline() = default;

    // Writes the spline chunk, or reads one and appends its points. A wrong chunk id throws
    // CPlaceException; a short or damaged stream the archive's CException.
    void Serialize(Ostrel::CArchive& archive);
    // Reads a spline chunk that must end by the stream position `limit` (the end of the record
    // that holds it); its point count must fit in the chunk. Either fault throws CPlaceException.
    void ReadWithin(Ostrel::CArchive& archive, int64_t limit);

    // Maps every position and both tangents by a 3 x 4 matrix stored row by row.
    void Transform(const float matrix[12]) noexcept;

    int GetPointCount() const noexcept { return static_cast<int>(m_points.size()); }
    // The index must be below the point count.
    const CSplinePoint& GetPoint(int index) const { return m_points[static_cast<size_t>(index)]; }
    CSplinePoint& EditPoint(int index) { return m_points[static_cast<size_t>(index)]; }
    // A point at the origin with mirrored tangents, at the end of the list.
    CSplinePoint& AppendPoint();

    // Recomputes the automatic tangents of the segment that starts at the point.
    void UpdateSegmentHandles(int index);
    // Recomputes every automatic and mirrored tangent.
    void UpdateHandles();

    bool IsClosed() const noexcept { return m_closed; }
    void SetClosed(bool closed) noexcept { m_closed = closed; }
    const Ostrel::CString& GetName() const noexcept { return m_name; }
    void SetName(const Ostrel::CString& name) { m_name = name; }

private:
    void Write(Ostrel::CArchive& archive) const;

    Ostrel::CString m_name;
    bool m_closed = false;
    std::vector<CSplinePoint> m_points;
};

} // namespace PlaceSDK

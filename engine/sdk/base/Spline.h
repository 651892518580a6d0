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

// A spline's point data with its arc-length table, kept apart from the stored record so that game
// code can hold mapped copies of its own.
class CSplinePoints {
public:
    static constexpr int SAMPLES_PER_SEGMENT = 16;

    // Point count when closed, one less when open (never below 0).
    int GetSegmentCount() const noexcept;
    // The point of segment `segment` at local parameter t in [0, 1]. Where the segment does not
    // exist (too few points, an index outside) the answer is the first point's position, or the
    // origin when there are no points.
    Ostrel::Geometry::CVector3 EvalSegment(float t, int segment) const noexcept;
    // Rebuilds the table and the length from the points. A spline of no length gets evenly spaced
    // fractions, so that look-ups still move along it.
    void RebuildSamples();
    // The segment and local parameter of the point at arc-length fraction u: clamped to [0, 1] on
    // an open spline, wrapped on a closed one; NaN counts as 0. Without segments the answer is
    // segment 0 at parameter 0. A table older than the points is read as evenly spaced.
    void Evaluate(float u, int& segment, float& parameter) const noexcept;
    // Maps every position and both tangents by a 3 x 4 matrix stored row by row; the table and
    // the length stay as they are.
    void Transform(const float matrix[12]) noexcept;
    // Releases the storage of the points and the table; length and closed flag stay.
    void Free() noexcept;

    float length = 0.0f;
    bool closed = false;
    std::vector<CSplinePoint> points;
    std::vector<float> samples;

private:
    float SampleAt(int index, int segments) const noexcept;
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
    virtual ~CSpline() { m_data.Free(); }

    // Writes the spline chunk, or reads one and appends its points. A wrong chunk id throws
    // CPlaceException; a short or damaged stream the archive's CException.
    void Serialize(Ostrel::CArchive& archive);
    // Reads a spline chunk that must end by the stream position `limit` (the end of the record
    // that holds it); its point count must fit in the chunk. Either fault throws CPlaceException.
    void ReadWithin(Ostrel::CArchive& archive, int64_t limit);

    // Maps every position and both tangents by a 3 x 4 matrix stored row by row.
    void Transform(const float matrix[12]) noexcept { m_data.Transform(matrix); }

    Ostrel::Geometry::CVector3 EvalSegment(float t, int segment) const noexcept { return m_data.EvalSegment(t, segment); }
    void RebuildSamples() { m_data.RebuildSamples(); }
    void Evaluate(float u, int& segment, float& parameter) const noexcept { m_data.Evaluate(u, segment, parameter); }
    // The point at arc-length fraction u.
    Ostrel::Geometry::CVector3 EvaluatePoint(float u) const noexcept;
    float GetLength() const noexcept { return m_data.length; }
    const CSplinePoints& GetPointData() const noexcept { return m_data; }
    CSplinePoints& EditPointData() noexcept { return m_data; }

    int GetPointCount() const noexcept { return static_cast<int>(m_data.points.size()); }
    // The index must be below the point count.
    const CSplinePoint& GetPoint(int index) const { return m_data.points[static_cast<size_t>(index)]; }
    CSplinePoint& EditPoint(int index) { return m_data.points[static_cast<size_t>(index)]; }
    // A point at the origin with mirrored tangents, at the end of the list.
    CSplinePoint& AppendPoint();

    // Recomputes the automatic tangents of the segment that starts at the point.
    void UpdateSegmentHandles(int index);
    // Recomputes every automatic and mirrored tangent.
    void UpdateHandles();

    bool IsClosed() const noexcept { return m_data.closed; }
    void SetClosed(bool closed) noexcept { m_data.closed = closed; }
    const Ostrel::CString& GetName() const noexcept { return m_name; }
    void SetName(const Ostrel::CString& name) { m_name = name; }

private:
    void Write(Ostrel::CArchive& archive) const;

    Ostrel::CString m_name;
    CSplinePoints m_data;
};

} // namespace PlaceSDK

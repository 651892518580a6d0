#include "engine/sdk/base/Spline.h"

#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/base/PlaceException.h"

namespace PlaceSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::Geometry::CVector3;

constexpr float ONE_THIRD = 0.33333334f;

CVector3 TwoThirdsTowards(const CVector3& from, const CVector3& to) noexcept
{
    return {(2.0f * from.x + to.x) * ONE_THIRD, (2.0f * from.y + to.y) * ONE_THIRD,
            (2.0f * from.z + to.z) * ONE_THIRD};
}

void WriteVector(CArchive& archive, const CVector3& vector)
{
    const float values[3] = {vector.x, vector.y, vector.z};
    archive.Write(values, sizeof(values));
}

// Stored documents keep only x and y of a point: a z in the record is read past and dropped.
CVector3 ReadVector(CArchive& archive, bool withZ)
{
    CVector3 vector;
    vector.x = Ostrel::ChunkReading::ReadFloat(archive);
    vector.y = Ostrel::ChunkReading::ReadFloat(archive);
    if (withZ) {
        Ostrel::ChunkReading::ReadFloat(archive);
    }
    return vector;
}

} // namespace

void CSpline::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        ReadWithin(archive, archive.GetStream().GetSize());
    }
}

CSplinePoint& CSpline::AppendPoint()
{
    return m_points.emplace_back();
}

void CSpline::Write(CArchive& archive) const
{
    archive.BeginChunk(Ostrel::CFileChunk(CHUNK_ID, CHUNK_VERSION));
    int32_t count = GetPointCount();
    archive.SerializeInt(count);
    int32_t closed = m_closed ? 1 : 0;
    archive.SerializeInt(closed);
    archive.BeginChunk(Ostrel::CFileChunk(RESERVED_CHUNK_ID, RESERVED_CHUNK_VERSION));
    archive.EndChunk();
    for (const CSplinePoint& point : m_points) {
        WriteVector(archive, point.inTangent);
        WriteVector(archive, point.outTangent);
        WriteVector(archive, point.position);
        int32_t kinds[2] = {point.inTangentKind, point.outTangentKind};
        archive.Write(kinds, sizeof(kinds));
    }
    archive.EndChunk();
}

void CSpline::ReadWithin(CArchive& archive, int64_t limit)
{
    using namespace Ostrel::ChunkReading;
    Ostrel::CFileChunk chunk;
    ReadHeader(archive, chunk);
    if (chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    const int64_t end = chunk.GetEnd();
    if (chunk.GetSize() < 0 || end > limit) {
        throw CPlaceException(Ostrel::FormatString("Spline: chunk of %d bytes runs past its record", chunk.GetSize()));
    }
    const bool withZ = chunk.GetVersion() > CHUNK_VERSION_2D;
    const uint32_t count = ReadUInt32(archive);
    const bool closed = ReadInt32(archive) != 0;
    Ostrel::CFileChunk reserved;
    ReadHeader(archive, reserved);
    if (reserved.GetEnd() > end) {
        throw CPlaceException("Spline: reserved chunk runs past the spline");
    }
    SkipChunk(archive, reserved);
    const int64_t left = end - archive.GetStream().Tell();
    if (int64_t{count} * (withZ ? POINT_BYTES : POINT_BYTES_2D) > left) {
        throw CPlaceException(Ostrel::FormatString("Spline: %u points do not fit in its chunk", count));
    }
    for (uint32_t i = 0; i < count; ++i) {
        CSplinePoint point;
        point.inTangent = ReadVector(archive, withZ);
        point.outTangent = ReadVector(archive, withZ);
        point.position = ReadVector(archive, withZ);
        point.inTangentKind = ReadInt32(archive);
        point.outTangentKind = ReadInt32(archive);
        // The flag comes with the points: a spline stored without any keeps the one it had.
        m_closed = closed;
        m_points.push_back(point);
    }
    UpdateHandles();
}

void CSpline::Transform(const float matrix[12]) noexcept
{
    const auto map = [matrix](CVector3& v) {
        const CVector3 p = v;
        v.x = matrix[0] * p.x + matrix[1] * p.y + matrix[2] * p.z + matrix[3];
        v.y = matrix[4] * p.x + matrix[5] * p.y + matrix[6] * p.z + matrix[7];
        v.z = matrix[8] * p.x + matrix[9] * p.y + matrix[10] * p.z + matrix[11];
    };
    for (CSplinePoint& point : m_points) {
        map(point.position);
        map(point.inTangent);
        map(point.outTangent);
    }
}

void CSpline::UpdateSegmentHandles(int index)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count) {
        return;
    }
    int next = index + 1;
    if (next >= count) {
        next = m_closed ? 0 : count - 1;
    }
    CSplinePoint& start = EditPoint(index);
    CSplinePoint& end = EditPoint(next);
    if (end.inTangentKind == TangentAutomatic) {
        end.inTangent = TwoThirdsTowards(end.position, start.position);
    }
    if (start.outTangentKind == TangentAutomatic) {
        start.outTangent = TwoThirdsTowards(start.position, end.position);
    }
}

void CSpline::UpdateHandles()
{
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        const int32_t inKind = m_points[static_cast<size_t>(i)].inTangentKind;
        const int32_t outKind = m_points[static_cast<size_t>(i)].outTangentKind;
        if (inKind == TangentAutomatic) {
            int previous = i - 1;
            if (i == 0) {
                previous = m_closed ? count - 1 : 0;
            }
            UpdateSegmentHandles(previous);
        }
        if (outKind == TangentAutomatic) {
            UpdateSegmentHandles(i);
        }
        if (inKind == TangentMirrored || outKind == TangentMirrored) {
            CSplinePoint& point = EditPoint(i);
            point.outTangent = {2.0f * point.position.x - point.inTangent.x, 2.0f * point.position.y - point.inTangent.y,
                                2.0f * point.position.z - point.inTangent.z};
        }
    }
}

} // namespace PlaceSDK

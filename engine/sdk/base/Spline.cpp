/*
 * Stores cubic Bezier splines as chunks and finds points on them by arc length. Reading appends to
 * the points already held, then recomputes the automatic and mirrored tangents, so evaluation can
 * take the control points as they stand. Look-up by arc length goes through a table of cumulative
 * fractions: Evaluate turns a fraction into a segment and a local parameter, and EvalSegment turns
 * those into a position. Only RebuildSamples fills the table, so it has to run again after points
 * change.
 */
#include "engine/sdk/base/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/base/PlaceException.h"

namespace PlaceSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::Geometry::CVector3;

constexpr float ONE_THIRD = 0.33333334f;

// The result lies one third of the way from `from` to `to`, because `from` weighs double: between
// 0 and 9 it is 3.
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
        // No enclosing record is known here, so the end of the stream is the limit.
        ReadWithin(archive, archive.GetStream().GetSize());
    }
}

// The reference holds only until the next append, which may move the points to new storage.
CSplinePoint& CSpline::AppendPoint()
{
    return m_data.points.emplace_back();
}

void CSpline::Write(CArchive& archive) const
{
    archive.BeginChunk(Ostrel::CFileChunk(CHUNK_ID, CHUNK_VERSION));
    int32_t count = GetPointCount();
    archive.SerializeInt(count);
    int32_t closed = m_data.closed ? 1 : 0;
    archive.SerializeInt(closed);
    // ReadWithin expects a chunk header at this place, between the closed flag and the points, and
    // skips its body whatever its size.
    archive.BeginChunk(Ostrel::CFileChunk(RESERVED_CHUNK_ID, RESERVED_CHUNK_VERSION));
    archive.EndChunk();
    for (const CSplinePoint& point : m_data.points) {
        // Three vectors of 12 bytes and two kinds of 4 make up POINT_BYTES. The reader takes them
        // in the same order, tangents before the position.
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
    // Checked before the loop, on what is left once the reserved chunk is skipped. The product is
    // formed in 64 bits and cannot wrap for a 32-bit count. With 100 bytes left, three points of
    // 32 bytes fit, but only two of 44.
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
        m_data.closed = closed;
        m_data.points.push_back(point);
    }
    // Covers the points held before the read too, since a neighbour appended after them can change
    // their automatic tangents.
    UpdateHandles();
}

void CSpline::UpdateSegmentHandles(int index)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count) {
        return;
    }
    int next = index + 1;
    // The last point of a closed spline starts the segment that leads back to point 0. An open
    // spline has no such segment, so the index is held at the last point.
    if (next >= count) {
        next = m_data.closed ? 0 : count - 1;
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
        const int32_t inKind = m_data.points[static_cast<size_t>(i)].inTangentKind;
        const int32_t outKind = m_data.points[static_cast<size_t>(i)].outTangentKind;
        if (inKind == TangentAutomatic) {
            int previous = i - 1;
            if (i == 0) {
                previous = m_data.closed ? count - 1 : 0;
            }
            // An in tangent belongs to the segment before its point, so it is refreshed through
            // the previous point; on a closed spline point 0 is reached from the last one.
            UpdateSegmentHandles(previous);
        }
        if (outKind == TangentAutomatic) {
            UpdateSegmentHandles(i);
        }
        // Comes after the automatic step because it reads the in tangent, which that step may just
        // have moved. One mirrored kind is enough, and it is the out tangent that follows:
        // position 10 with in tangent 7 gives 13.
        if (inKind == TangentMirrored || outKind == TangentMirrored) {
            CSplinePoint& point = EditPoint(i);
            point.outTangent = {2.0f * point.position.x - point.inTangent.x, 2.0f * point.position.y - point.inTangent.y,
                                2.0f * point.position.z - point.inTangent.z};
        }
    }
}

CVector3 CSpline::EvaluatePoint(float u) const noexcept
{
    int segment = 0;
    float parameter = 0.0f;
    m_data.Evaluate(u, segment, parameter);
    return m_data.EvalSegment(parameter, segment);
}

int CSplinePoints::GetSegmentCount() const noexcept
{
    const int count = static_cast<int>(points.size());
    return closed ? count : std::max(count - 1, 0);
}

CVector3 CSplinePoints::EvalSegment(float t, int segment) const noexcept
{
    if (points.empty()) {
        return {};
    }
    if (segment < 0 || segment >= GetSegmentCount()) {
        return points.front().position;
    }
    const size_t i = static_cast<size_t>(segment);
    // Only a closed spline gets past the last point here, as the segment check has already turned
    // away that index on an open one.
    const size_t j = i + 1 < points.size() ? i + 1 : 0;
    const CVector3& p0 = points[i].position;
    const CVector3& p1 = points[i].outTangent;
    const CVector3& p2 = points[j].inTangent;
    const CVector3& p3 = points[j].position;
    const float s = 1.0f - t;
    // The four weights sum to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125; at t = 0 and t
    // = 1 one end position has all the weight.
    const float b0 = s * s * s;
    const float b1 = 3.0f * s * s * t;
    const float b2 = 3.0f * s * t * t;
    const float b3 = t * t * t;
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
            b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z};
}

void CSplinePoints::RebuildSamples()
{
    // Sized by points rather than segments: an open spline of 3 points gets 48 entries, of which
    // the first 32 are filled and read.
    samples.resize(points.size() * SAMPLES_PER_SEGMENT, 0.0f);
    const int segments = GetSegmentCount();
    float total = 0.0f;
    for (int i = 0; i < segments; ++i) {
        CVector3 previous = points[static_cast<size_t>(i)].position;
        float t = 0.0f;
        for (int k = 0; k < SAMPLES_PER_SEGMENT; ++k) {
            // One sixteenth is exact in binary, so the last of the 16 steps lands on t = 1 without
            // rounding error.
            t += 0.0625f;
            const CVector3 p = EvalSegment(t, i);
            const CVector3 d = p - previous;
            // The length is a sum of straight chords, which approximates the curve.
            total += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            samples[static_cast<size_t>(i * SAMPLES_PER_SEGMENT + k)] = total;
            previous = p;
        }
    }
    length = total;
    const int used = segments * SAMPLES_PER_SEGMENT;
    // Scaling turns running lengths into fractions: segments of length 30 and 10 end at 0.75 and
    // 1. A zero or non-finite total cannot be divided by, so the entries then rise in equal steps.
    if (total > 0.0f && std::isfinite(total)) {
        const float scale = 1.0f / total;
        for (int k = 0; k < used; ++k) {
            samples[static_cast<size_t>(k)] *= scale;
        }
    } else {
        for (int k = 0; k < used; ++k) {
            samples[static_cast<size_t>(k)] = static_cast<float>(k + 1) / static_cast<float>(used);
        }
    }
}

float CSplinePoints::SampleAt(int index, int segments) const noexcept
{
    const int used = segments * SAMPLES_PER_SEGMENT;
    // Only the size of the table is checked. Points that were moved without a rebuild are still
    // looked up by their old fractions.
    if (samples.size() >= static_cast<size_t>(used)) {
        return samples[static_cast<size_t>(index)];
    }
    return static_cast<float>(index + 1) / static_cast<float>(used);
}

void CSplinePoints::Evaluate(float u, int& segment, float& parameter) const noexcept
{
    segment = 0;
    parameter = 0.0f;
    const int segments = GetSegmentCount();
    if (segments < 1) {
        return;
    }
    if (!std::isfinite(u)) {
        // Infinities have no place on a closed loop; on an open spline they are its ends.
        u = std::isnan(u) || closed ? 0.0f : (u > 0.0f ? 1.0f : 0.0f);
    }
    if (closed) {
        // fmod keeps the sign, so -0.25 stays -0.25 and becomes 0.75 below. A fraction of exactly
        // 1 wraps to 0, the start of the loop.
        u = std::fmod(u, 1.0f);
        if (u < 0.0f) {
            u += 1.0f;
        }
    } else {
        u = std::clamp(u, 0.0f, 1.0f);
    }
    const int used = segments * SAMPLES_PER_SEGMENT;
    // Remains the answer when rounding leaves the final entry slightly below a u of 1.
    int s = used - 1;
    for (int k = 0; k < used; ++k) {
        if (SampleAt(k, segments) >= u) {
            s = k;
            break;
        }
    }
    const float previous = s == 0 ? 0.0f : SampleAt(s - 1, segments);
    const float current = SampleAt(s, segments);
    // Interpolates between two entries; equal ones, from a stretch of no length, would divide by
    // zero. With two evenly spaced segments, u = 0.75 finds s = 23 and within = 1, hence segment 1
    // at parameter (7 + 1) / 16 = 0.5.
    const float within = current != previous ? (u - previous) / (current - previous) : 0.0f;
    segment = s / SAMPLES_PER_SEGMENT;
    parameter = (static_cast<float>(s % SAMPLES_PER_SEGMENT) + within) * 0.0625f;
}

void CSplinePoints::Transform(const float matrix[12]) noexcept
{
    const auto map = [matrix](CVector3& v) {
        // Copied first, because v.x is overwritten before the rows for y and z need it.
        const CVector3 p = v;
        v.x = matrix[0] * p.x + matrix[1] * p.y + matrix[2] * p.z + matrix[3];
        v.y = matrix[4] * p.x + matrix[5] * p.y + matrix[6] * p.z + matrix[7];
        v.z = matrix[8] * p.x + matrix[9] * p.y + matrix[10] * p.z + matrix[11];
    };
    for (CSplinePoint& point : points) {
        // Tangents are absolute points, so the matrix's translation applies to them as it does to
        // the position.
        map(point.position);
        map(point.inTangent);
        map(point.outTangent);
    }
}

void CSplinePoints::Free() noexcept
{
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<CSplinePoint>().swap(points);
    std::vector<float>().swap(samples);
}

} // namespace PlaceSDK

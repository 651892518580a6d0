#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/base/Spline.h"
#include "fuzz/seeds/SplineChunk.h"
#include "fuzz/spline_entry.h"

using namespace PlaceSDK;
using Ostrel::CArchive;
using Ostrel::CMemoryFile;

namespace {

using CBytes = std::vector<uint8_t>;

using FuzzSeeds::SStoredPoint;

CBytes MakeChunk(int32_t version, bool closed, const std::vector<SStoredPoint>& points, int32_t id = CSpline::CHUNK_ID,
                 int32_t reservedId = 0x100, const CBytes& reservedBody = {})
{
    return FuzzSeeds::MakeSplineChunk(version, closed, points, id, reservedId, reservedBody);
}

void ReadInto(CSpline& spline, const CBytes& bytes)
{
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    CArchive archive(file, false);
    spline.Serialize(archive);
}

SStoredPoint At(float x, float y, int32_t inKind, int32_t outKind)
{
    return FuzzSeeds::StoredPointAt(x, y, inKind, outKind);
}

} // namespace

TEST(SplineChunk, BodySizesOfBothVersions)
{
    const std::vector<SStoredPoint> points = {At(0, 0, 0, 0), At(4, 0, 0, 0)};
    EXPECT_EQ(MakeChunk(0x101, false, points).size(), 12u + (4 + 4 + 12 + 2 * 32));

    CSpline spline;
    for (const SStoredPoint& stored : points) {
        CSplinePoint& point = spline.AppendPoint();
        point.position = {stored.position[0], stored.position[1], 0.0f};
        point.inTangentKind = 0;
        point.outTangentKind = 0;
    }
    CMemoryFile file;
    CArchive archive(file, true);
    spline.Serialize(archive);
    EXPECT_EQ(file.GetSize(), 12 + (4 + 4 + 12 + 2 * 44));
}

TEST(SplineChunk, WrittenSplineReadsBackWithZDropped)
{
    CSpline written;
    written.SetClosed(true);
    CSplinePoint& first = written.AppendPoint();
    first.position = {1.0f, 2.0f, 3.0f};
    first.inTangent = {0.5f, 1.5f, 3.0f};
    first.outTangent = {7.0f, 8.0f, 9.0f};
    first.inTangentKind = TangentFree;
    first.outTangentKind = TangentFree;
    CMemoryFile file;
    CArchive writer(file, true);
    written.Serialize(writer);

    CBytes bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    CSpline read;
    ReadInto(read, bytes);
    ASSERT_EQ(read.GetPointCount(), 1);
    EXPECT_TRUE(read.IsClosed());
    const CSplinePoint& point = read.GetPoint(0);
    EXPECT_EQ(point.position, (Ostrel::Geometry::CVector3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(point.inTangent, (Ostrel::Geometry::CVector3{0.5f, 1.5f, 0.0f}));
    EXPECT_EQ(point.outTangent, (Ostrel::Geometry::CVector3{7.0f, 8.0f, 0.0f}));
}

TEST(SplineChunk, VersionWithoutZReadsTwoValuesPerVector)
{
    CSpline spline;
    ReadInto(spline, MakeChunk(0x101, false, {At(3, 4, 0, 0), At(10, 20, 0, 0)}));
    ASSERT_EQ(spline.GetPointCount(), 2);
    EXPECT_EQ(spline.GetPoint(1).position, (Ostrel::Geometry::CVector3{10.0f, 20.0f, 0.0f}));
    EXPECT_EQ(spline.GetPoint(1).outTangent, (Ostrel::Geometry::CVector3{11.0f, 21.0f, 0.0f}));
}

TEST(SplineChunk, NoPointsLeaveTheClosedFlagAsItWas)
{
    CSpline spline;
    spline.SetClosed(false);
    ReadInto(spline, MakeChunk(0x102, true, {}));
    EXPECT_FALSE(spline.IsClosed());
    ReadInto(spline, MakeChunk(0x102, true, {At(0, 0, 0, 0)}));
    EXPECT_TRUE(spline.IsClosed());
}

TEST(SplineChunk, ReservedChunkIsSkippedWhateverItsIdAndBody)
{
    CSpline spline;
    ReadInto(spline, MakeChunk(0x102, false, {At(6, 7, 0, 0)}, CSpline::CHUNK_ID, 0x7777, CBytes{1, 2, 3, 4, 5}));
    ASSERT_EQ(spline.GetPointCount(), 1);
    EXPECT_EQ(spline.GetPoint(0).position, (Ostrel::Geometry::CVector3{6.0f, 7.0f, 0.0f}));
}

TEST(SplineChunk, AutomaticAndMirroredTangentsAreRecomputed)
{
    // Open spline; the last point has both kinds automatic: both tangents end on its position.
    CSpline open;
    ReadInto(open, MakeChunk(0x102, false, {At(0, 0, 0, 0), At(3, 0, 1, 1)}));
    EXPECT_EQ(open.GetPoint(1).inTangent, (Ostrel::Geometry::CVector3{3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(open.GetPoint(1).outTangent, (Ostrel::Geometry::CVector3{3.0f, 0.0f, 0.0f}));

    // Only the in tangent automatic: one third of the way towards the previous point.
    CSpline inOnly;
    ReadInto(inOnly, MakeChunk(0x102, false, {At(0, 0, 0, 0), At(3, 0, 1, 0)}));
    EXPECT_FLOAT_EQ(inOnly.GetPoint(1).inTangent.x, 2.0f);

    // Closed: point 0's automatic in tangent comes from the last point around the loop.
    CSpline closed;
    ReadInto(closed, MakeChunk(0x102, true, {At(0, 0, 1, 0), At(3, 0, 0, 0), At(0, 6, 0, 0)}));
    EXPECT_FLOAT_EQ(closed.GetPoint(0).inTangent.y, 2.0f);
    EXPECT_FLOAT_EQ(closed.GetPoint(0).inTangent.x, 0.0f);

    // Kinds (0, 2) mirror the stored in tangent; kinds (0, 0) keep both tangents.
    CSpline mirrored;
    ReadInto(mirrored, MakeChunk(0x102, false, {At(5, 5, 0, 2), At(9, 9, 0, 0)}));
    EXPECT_EQ(mirrored.GetPoint(0).outTangent, (Ostrel::Geometry::CVector3{6.0f, 6.0f, 0.0f}));
    EXPECT_EQ(mirrored.GetPoint(1).inTangent, (Ostrel::Geometry::CVector3{8.0f, 8.0f, 0.0f}));
    EXPECT_EQ(mirrored.GetPoint(1).outTangent, (Ostrel::Geometry::CVector3{10.0f, 10.0f, 0.0f}));
}

TEST(SplineChunk, WrongIdThrowsThePlaceExceptionWithoutMessage)
{
    CSpline spline;
    try {
        ReadInto(spline, MakeChunk(0x102, false, {}, 0xCACB));
        FAIL() << "no exception";
    } catch (const CPlaceException& exception) {
        EXPECT_TRUE(exception.GetMessage().IsEmpty());
    }
}

TEST(SplineChunk, DamagedChunksThrowTheShortRead)
{
    const CBytes whole = MakeChunk(0x102, false, {At(1, 1, 1, 1), At(2, 2, 2, 2)});
    for (size_t length = 0; length < whole.size(); ++length) {
        CSpline spline;
        const CBytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
        EXPECT_THROW(ReadInto(spline, cut), Ostrel::CException) << length;
    }
    CBytes hugeCount = whole;
    const int32_t count = -1;
    std::memcpy(hugeCount.data() + 12, &count, sizeof(count));
    CSpline spline;
    EXPECT_THROW(ReadInto(spline, hugeCount), Ostrel::CException);
    CBytes hugeReserved = whole;
    const int32_t reservedSize = 0x7FFFFFF0;
    std::memcpy(hugeReserved.data() + 12 + 8 + 8, &reservedSize, sizeof(reservedSize));
    EXPECT_THROW(ReadInto(spline, hugeReserved), Ostrel::CException);
}

TEST(SplineChunk, TransformMapsPositionsAndBothTangents)
{
    CSpline spline;
    ReadInto(spline, MakeChunk(CSpline::CHUNK_VERSION, false, {At(1, 2, 0, 0), At(3, 4, 0, 0)}));
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    spline.Transform(identity);
    EXPECT_EQ(spline.GetPoint(1).position.x, 3.0f);
    EXPECT_EQ(spline.GetPoint(1).inTangent.y, 3.0f);
    const float shift[12] = {1, 0, 0, 5, 0, 2, 0, 0, 0, 0, 1, 1};
    spline.Transform(shift);
    const CSplinePoint& point = spline.GetPoint(0);
    EXPECT_EQ(point.position.x, 6.0f);
    EXPECT_EQ(point.position.y, 4.0f);
    EXPECT_EQ(point.position.z, 1.0f);
    EXPECT_EQ(point.inTangent.x, 5.0f);
    EXPECT_EQ(point.outTangent.x, 7.0f);
    EXPECT_EQ(point.outTangent.y, 6.0f);
    EXPECT_EQ(point.inTangentKind, 0);
}

TEST(SplineChunk, ChunkMustEndWithinItsRecord)
{
    const CBytes chunk = MakeChunk(CSpline::CHUNK_VERSION, true, {At(1, 2, 0, 0)});
    CMemoryFile file(chunk.data(), static_cast<int>(chunk.size()));
    CArchive archive(file, false);
    CSpline spline;
    EXPECT_THROW(spline.ReadWithin(archive, static_cast<int64_t>(chunk.size()) - 1), CPlaceException);
}

namespace {

const std::string kSplineCorpusFolder = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/spline";

} // namespace

TEST(SplineFuzzCorpus, ReplaysEveryFile)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSplineCorpusFolder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const CBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunSplineInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 4);
}

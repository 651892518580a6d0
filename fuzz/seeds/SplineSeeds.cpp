// Seeds of the spline chunk reader: one chunk as the spline writes it, and the older layouts.
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/sdk/base/Spline.h"
#include "fuzz/seeds/SeedFiles.h"
#include "fuzz/seeds/SplineChunk.h"

namespace FuzzSeeds {

bool WriteSplineSeeds(const CFolder& folder)
{
    using namespace PlaceSDK;
    CSpline written;
    written.SetClosed(true);
    for (const float x : {0.0f, 10.0f, 10.0f}) {
        CSplinePoint& point = written.AppendPoint();
        point.position = {x, x * 0.5f, 1.0f};
        point.inTangentKind = TangentAutomatic;
    }
    written.EditPoint(1).outTangentKind = TangentFree;
    written.UpdateHandles();
    Ostrel::CMemoryFile file;
    Ostrel::CArchive writer(file, true);
    written.Serialize(writer);
    const auto at = StoredPointAt;
    return SaveSeed(folder, "closed_3d", CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize())) &&
           SaveSeed(folder, "open_2d", MakeSplineChunk(0x101, false, {at(3, 4, 0, 0), at(10, 20, 1, 2), at(10, 20, 2, 1)})) &&
           SaveSeed(folder, "reserved_body",
                    MakeSplineChunk(0x102, false, {at(6, 7, 0, 0)}, CSpline::CHUNK_ID, 0x7777, CBytes{1, 2, 3, 4, 5})) &&
           SaveSeed(folder, "empty_closed", MakeSplineChunk(0x102, true, {}));
}

} // namespace FuzzSeeds

#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/base/Spline.h"

// The spline chunk on its own, as place layouts, spline objects and sprite masks store it: read,
// its tangents recomputed, written and read back. Shared by the libFuzzer target and the test
// that replays its corpus.
namespace OstrelFuzz {

inline int RunSplineInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    Ostrel::CArchive archive(file, false);
    PlaceSDK::CSpline spline;
    try {
        spline.Serialize(archive);
    } catch (const Ostrel::CException&) {
        // A damaged chunk: the place's reader refuses the file.
        return 0;
    }
    spline.UpdateHandles();
    for (int i = 0; i < spline.GetPointCount(); ++i) {
        spline.UpdateSegmentHandles(i);
    }
    Ostrel::CMemoryFile written;
    Ostrel::CArchive writer(written, true);
    spline.Serialize(writer);
    // What was written reads back with as many points (a spline without points keeps the closed
    // flag of the one it is read into).
    Ostrel::CMemoryFile again(written.GetBuffer(), written.GetSize());
    Ostrel::CArchive reader(again, false);
    PlaceSDK::CSpline copy;
    copy.Serialize(reader);
    if (copy.GetPointCount() != spline.GetPointCount() || (copy.GetPointCount() > 0 && copy.IsClosed() != spline.IsClosed())) {
        std::abort();
    }
    return 0;
}

} // namespace OstrelFuzz

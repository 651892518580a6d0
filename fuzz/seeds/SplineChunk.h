#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sdk/base/Spline.h"
#include "fuzz/byte_append.h"

// Spline chunks laid out by hand, field by field as the older and current versions store them:
// the seeds of the spline fuzz target and the spline tests build them.
namespace FuzzSeeds {

struct SStoredPoint {
    float in[3];
    float out[3];
    float position[3];
    int32_t inKind;
    int32_t outKind;
};

inline void AppendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    OstrelFuzz::AppendBytes(bytes, &value, sizeof(value));
}

// Version 0x101 leaves out every z.
inline std::vector<uint8_t> MakeSplineChunk(int32_t version, bool closed, const std::vector<SStoredPoint>& points,
                                            int32_t id = PlaceSDK::CSpline::CHUNK_ID, int32_t reservedId = 0x100,
                                            const std::vector<uint8_t>& reservedBody = {})
{
    std::vector<uint8_t> body;
    AppendInt32(body, static_cast<int32_t>(points.size()));
    AppendInt32(body, closed ? 1 : 0);
    AppendInt32(body, reservedId);
    AppendInt32(body, 1);
    AppendInt32(body, static_cast<int32_t>(reservedBody.size()));
    OstrelFuzz::AppendBytes(body, reservedBody);
    const bool withZ = version > PlaceSDK::CSpline::CHUNK_VERSION_2D;
    for (const SStoredPoint& point : points) {
        for (const float* vector : {point.in, point.out, point.position}) {
            OstrelFuzz::AppendBytes(body, vector, (withZ ? 3 : 2) * sizeof(float));
        }
        AppendInt32(body, point.inKind);
        AppendInt32(body, point.outKind);
    }
    std::vector<uint8_t> chunk;
    AppendInt32(chunk, id);
    AppendInt32(chunk, version);
    AppendInt32(chunk, static_cast<int32_t>(body.size()));
    OstrelFuzz::AppendBytes(chunk, body);
    return chunk;
}

// A point at (x, y, 5) with its handles one unit before and after it.
inline SStoredPoint StoredPointAt(float x, float y, int32_t inKind, int32_t outKind)
{
    return {{x - 1.0f, y - 1.0f, 5.0f}, {x + 1.0f, y + 1.0f, 5.0f}, {x, y, 5.0f}, inKind, outKind};
}

} // namespace FuzzSeeds

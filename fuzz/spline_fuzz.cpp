// libFuzzer target: the spline chunk.
#include <cstddef>
#include <cstdint>

#include "fuzz/spline_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSplineInput(data, size);
}

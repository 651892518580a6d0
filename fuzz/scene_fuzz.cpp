#include <cstddef>
#include <cstdint>

#include "fuzz/scene_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSceneFuzzInput(data, size);
}

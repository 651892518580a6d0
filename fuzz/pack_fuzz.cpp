#include <cstddef>
#include <cstdint>

#include "fuzz/pack_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPackFuzzInput(data, size);
}

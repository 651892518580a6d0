/*
 * Feeds each libFuzzer input to RunSprFuzzInput, which ignores anything over 1 MiB.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/spr_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSprFuzzInput(data, size);
}

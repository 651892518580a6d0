// libFuzzer target: sprite files whose images the loading screen decodes.
#include <cstddef>
#include <cstdint>

#include "fuzz/spr_delayed_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSprDelayedInput(data, size);
}

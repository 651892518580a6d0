// libFuzzer target: particle files loaded by name on the engine's drawing device.
#include <cstddef>
#include <cstdint>

#include "fuzz/pfx_path_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPfxPathEntry(data, size);
}

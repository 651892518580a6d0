// libFuzzer target of the particle-effect (.pfx) reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/pfx_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPfxEntry(data, size);
}

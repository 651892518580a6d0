// libFuzzer target of the place document reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/place_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPlaceFuzzInput(data, size);
}

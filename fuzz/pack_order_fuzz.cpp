// libFuzzer target: a language pack mounted over the data pack, and the order names are found in.
#include <cstddef>
#include <cstdint>

#include "fuzz/pack_order_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPackOrderInput(data, size);
}

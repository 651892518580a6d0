// libFuzzer target of the sprite library chunk reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/sprlib_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSpriteLibraryFuzzInput(data, size);
}

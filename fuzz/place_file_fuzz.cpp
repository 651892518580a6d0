// libFuzzer target of the whole place-file load through the place-file manager.
#include <cstddef>
#include <cstdint>

#include "fuzz/place_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunPlaceFileInput(data, size);
}

// libFuzzer target of the place document reader, and of building every layer it read into controls.
#include <cstddef>
#include <cstdint>

#include "fuzz/place_controls_entry.h"
#include "fuzz/place_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OstrelFuzz::RunPlaceFuzzInput(data, size);
    return OstrelFuzz::RunPlaceControlsFuzzInput(data, size);
}

// libFuzzer target of the whole place-file load through the place-file manager, and of building
// every layer of the document into controls.
#include <cstddef>
#include <cstdint>

#include "fuzz/place_controls_entry.h"
#include "fuzz/place_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OstrelFuzz::RunPlaceFileInput(data, size);
    return OstrelFuzz::RunPlaceControlsFuzzInput(data, size);
}

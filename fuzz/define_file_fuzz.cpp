// libFuzzer target: the game's define file through its loader, and the saved defines.
#include <cstddef>
#include <cstdint>

#include "fuzz/define_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunDefineFileInput(data, size);
}

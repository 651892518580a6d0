// libFuzzer target: the level script's file reader and the script's save record.
#include <cstddef>
#include <cstdint>

#include "fuzz/script_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunScriptInput(data, size);
}

// libFuzzer target: the interior's record read out of a save as the main menu reads it.
#include <cstddef>
#include <cstdint>

#include "fuzz/interier_save_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunInterierSaveInput(data, size);
}

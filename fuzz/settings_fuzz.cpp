// libFuzzer target: the settings file and its window size.
#include <cstddef>
#include <cstdint>

#include "fuzz/settings_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSettingsInput(data, size);
}

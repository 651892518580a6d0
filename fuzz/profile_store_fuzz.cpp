// libFuzzer target: the profile store's main and backup files on disk.
#include <cstddef>
#include <cstdint>

#include "fuzz/profile_store_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunProfileStoreInput(data, size);
}

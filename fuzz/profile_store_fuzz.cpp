// libFuzzer target: the profile store's main and backup files on disk, read as the engine's store
// and as the game's, with its own chunks.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_profile_entry.h"
#include "fuzz/profile_store_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OstrelFuzz::RunProfileStoreInput(data, size);
    return OstrelFuzz::RunProfileStoreInput<OstrelFuzz::SGameFuzzConfig>(data, size);
}

// libFuzzer target: a save game read from memory into a level loaded from a small map.
#include <cstddef>
#include <cstdint>

#include "fuzz/save_game_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSaveGameInput(data, size);
}

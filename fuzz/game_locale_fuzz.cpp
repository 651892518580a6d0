// libFuzzer target: the locale file through the game's wrapper, with its villager name lists.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_locale_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunGameLocaleInput(data, size);
}

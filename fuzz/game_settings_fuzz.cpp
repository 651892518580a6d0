// libFuzzer target: the settings file as the game's application reads it, with its own element.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_settings_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunGameSettingsInput(data, size);
}

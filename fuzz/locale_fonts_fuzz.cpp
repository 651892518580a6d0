// libFuzzer target: BBCode strings and font records of the locale file against a sprite file.
#include <cstddef>
#include <cstdint>

#include "fuzz/locale_fonts_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunLocaleFontsInput(data, size);
}

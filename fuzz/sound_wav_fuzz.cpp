#include <cstddef>
#include <cstdint>

#include "fuzz/sound_decoder_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return OstrelFuzz::RunSoundDecoderInput(data, size);
}

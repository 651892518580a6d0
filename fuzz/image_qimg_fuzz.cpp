// libFuzzer target: the reader of the engine's own image format (QIMG).
#include "fuzz/image_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageFuzz::RunImageReader(Ostrel::ImageFormatEngine, data, size);
    return 0;
}

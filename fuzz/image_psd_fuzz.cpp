// libFuzzer target: the PSD image reader.
#include "fuzz/image_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageFuzz::RunImageReader(Ostrel::ImageFormatPSD, data, size);
    return 0;
}

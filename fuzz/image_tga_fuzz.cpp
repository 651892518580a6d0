// libFuzzer target: the TGA image reader.
#include "fuzz/image_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageFuzz::RunImageReader(Ostrel::ImageFormatTGA, data, size);
    return 0;
}

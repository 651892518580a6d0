/*
 * Passes each word's in-memory bytes to the archive separately, adding no count or padding between
 * them.
 */
#include "engine/reflection/GeometryArchive.h"

namespace Ostrel {

void WriteFourWords(CArchive& archive, uint32_t first, uint32_t second, uint32_t third,
                    uint32_t fourth)
{
    for (const uint32_t word : {first, second, third, fourth}) {
        archive.Write(&word, sizeof(word));
    }
}

} // namespace Ostrel

#pragma once

#include <cstdint>

#include "engine/foundation/Archive.h"

namespace Ostrel {

// Writes the four values in order, each as one 4-byte write. The base game object stores four of
// its fields this way.
void WriteFourWords(CArchive& archive, uint32_t first, uint32_t second, uint32_t third,
                    uint32_t fourth);

} // namespace Ostrel

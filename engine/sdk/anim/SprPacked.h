#pragma once

#include <cstdint>

#include "engine/foundation/File.h"

namespace AnimSDK {

// Whether a packed image of `size` bytes at `position` lies within the file. Sizes and positions
// come from the file itself: they are checked before anything is read or allocated for them.
inline bool IsPackedRangeInFile(Ostrel::CAbstractFile& file, int64_t position, int64_t size)
{
    return position >= 0 && size >= 0 && position + size <= file.GetSize();
}

} // namespace AnimSDK

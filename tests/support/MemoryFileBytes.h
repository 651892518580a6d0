#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/File.h"

namespace OstrelTest {

// What the memory file holds, from its start whatever its position.
inline std::vector<uint8_t> Bytes(Ostrel::CMemoryFile& file)
{
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

} // namespace OstrelTest

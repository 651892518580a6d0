#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Byte appends for the fuzz inputs and seeds. A range insert into a byte vector does the same, but
// GCC 12, once it has inlined one into an optimised build, takes its copy for a write past the new
// buffer's end and warns; growing the vector and copying into the new tail says the same plainly.
namespace OstrelFuzz {

inline void AppendBytes(std::vector<uint8_t>& bytes, const void* data, size_t count)
{
    if (count == 0) {
        return;
    }
    const size_t at = bytes.size();
    bytes.resize(at + count);
    std::memcpy(bytes.data() + at, data, count);
}

inline void AppendBytes(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail)
{
    AppendBytes(bytes, tail.data(), tail.size());
}

} // namespace OstrelFuzz

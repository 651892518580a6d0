#pragma once

#include <cstdint>

// Fields of the stored formats, which are little-endian, read out of a byte buffer whatever its
// alignment.
namespace Ostrel {

inline uint16_t ReadLittleEndian16(const uint8_t* bytes) noexcept
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLittleEndian32(const uint8_t* bytes) noexcept
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

} // namespace Ostrel

#pragma once

#include <cstdint>
#include <vector>

namespace ShopTest {

// A 32-bit value of a golden record, little-endian as the saves hold it.
inline void Int(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
}

} // namespace ShopTest

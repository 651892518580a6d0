#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GlintParticles {

// Decodes an image embedded in an effect file into 32-bit pixels; false when it is no image the
// engine reads or does not decode to 32 bits.
bool DecodeImage32(const std::vector<uint8_t>& data, std::unique_ptr<uint8_t[]>& pixels, int32_t& width,
                   int32_t& height);

} // namespace GlintParticles

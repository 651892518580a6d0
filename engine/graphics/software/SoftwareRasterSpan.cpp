/*
 * Blends runs of 32-bit pixels, the step that the rectangle and triangle code end in. BlendSpan
 * settles a plain copy at once, otherwise tries the packed version if the path asks for it, and
 * falls back to the table version. FillSpan does the same for a single colour by feeding BlendSpan
 * a constant run. The table version works channel by channel through two lookup tables, one for
 * scaling and one for saturation.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/foundation/CpuInfo.h"
#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRaster_local.h"

namespace Ostrel::Graphics {

namespace {

// Adding 1 to y makes 255 an exact identity and 0 an exact zero without a division by 255. The
// operands are not interchangeable: [200][1] is 400 >> 8 = 1, but [1][200] is 201 >> 8 = 0. Keep
// the channel first and the factor second.
constexpr std::array<std::array<uint8_t, 256>, 256> MakeMulTable()
{
    std::array<std::array<uint8_t, 256>, 256> table{};
    for (uint32_t x = 0; x < 256; ++x) {
        for (uint32_t y = 0; y < 256; ++y) {
            table[x][y] = static_cast<uint8_t>((x * (y + 1)) >> 8);
        }
    }
    return table;
}

// Indexed by the sum of two bytes, at most 510, so 512 entries suffice without a range test.
constexpr std::array<uint8_t, 512> MakeSatTable()
{
    std::array<uint8_t, 512> table{};
    for (uint32_t i = 0; i < 512; ++i) {
        table[i] = static_cast<uint8_t>(std::min<uint32_t>(i, 255));
    }
    return table;
}

} // namespace

// Built at compile time, so that no drawing can ever see them unfilled.
constexpr std::array<std::array<uint8_t, 256>, 256> BlendMulTable = MakeMulTable();
constexpr std::array<uint8_t, 512> BlendSatTable = MakeSatTable();

namespace {

inline uint32_t Channel(uint32_t pixel, int k) noexcept
{
    return (pixel >> (8 * k)) & 0xFFu;
}

// The top byte is scaled too, so the colour's alpha fades the texel's alpha before blending.
inline uint32_t Modulate(uint32_t texel, uint32_t color) noexcept
{
    uint32_t result = 0;
    for (int k = 0; k < 4; ++k) {
        result |= static_cast<uint32_t>(BlendMulTable[Channel(texel, k)][Channel(color, k)]) << (8 * k);
    }
    return result;
}

inline uint32_t BlendTablePixel(uint32_t d, uint32_t s, int32_t mode) noexcept
{
    const uint32_t a = s >> 24;
    uint32_t result = 0;
    switch (mode) {
    case SoftwareBlendAdd:
        for (int k = 0; k < 4; ++k) {
            result |= static_cast<uint32_t>(BlendSatTable[Channel(d, k) + Channel(s, k)]) << (8 * k);
        }
        return result;
    case SoftwareBlendPremultiplied:
        for (int k = 0; k < 4; ++k) {
            // With d 200 and a 128, [200][127] keeps 100. Saturation is still needed, since a
            // source channel may exceed its alpha: a 0, s 100 and d 200 add up to 300, held at
            // 255.
            const uint32_t kept = BlendMulTable[Channel(d, k)][255 - a];
            result |= static_cast<uint32_t>(BlendSatTable[kept + Channel(s, k)]) << (8 * k);
        }
        return result;
    case SoftwareBlendAlpha:
        for (int k = 0; k < 3; ++k) {
            // Needs no saturation: the two weights, a + 1 and 256 - a, add up to 257, and 255 *
            // 257 / 256 is below 256. The top byte is left out of the mix and takes the source
            // alpha.
            const uint32_t mixed = BlendMulTable[Channel(s, k)][a] + BlendMulTable[Channel(d, k)][255 - a];
            result |= mixed << (8 * k);
        }
        return result | (a << 24);
    case SoftwareBlendAdditiveAlpha:
        for (int k = 0; k < 4; ++k) {
            const uint32_t added = BlendMulTable[Channel(s, k)][a] + Channel(d, k);
            result |= static_cast<uint32_t>(BlendSatTable[added]) << (8 * k);
        }
        return result;
    // Reached by a copy with modulation, where s already carries the colour.
    default:
        return s;
    }
}

void BlendSpanTable(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode, uint32_t color) noexcept
{
    const bool modulate = color != kSoftwareNoModulation;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t s = modulate ? Modulate(source[i], color) : source[i];
        target[i] = BlendTablePixel(target[i], s, mode);
    }
}

} // namespace

ESoftwarePixelPath ChooseSoftwarePixelPath() noexcept
{
    const bool packed = GetCpuInfo().HasFeature(CCpuInfo::FEATURE_MMX) && IsPackedPixelPathAvailable();
    return packed ? ESoftwarePixelPath::Packed : ESoftwarePixelPath::Table;
}

namespace SoftwareRaster {

void BlendSpan(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode, uint32_t color,
               ESoftwarePixelPath path) noexcept
{
    if (count <= 0) {
        return;
    }
    if (mode == SoftwareBlendCopy && color == kSoftwareNoModulation) {
        std::memmove(target, source, static_cast<size_t>(count) * sizeof(uint32_t));
        return;
    }
    // A false return sends the same span through the table version, so the packed one must not
    // have changed the target by then.
    if (path == ESoftwarePixelPath::Packed && BlendSpanPacked(target, source, count, mode, color)) {
        return;
    }
    BlendSpanTable(target, source, count, mode, color);
}

void FillSpan(uint32_t* target, uint32_t source, int32_t count, int32_t mode, ESoftwarePixelPath path) noexcept
{
    if (count <= 0) {
        return;
    }
    if (mode == SoftwareBlendCopy) {
        std::fill(target, target + count, source);
        return;
    }
    constexpr int32_t kChunk = 256;
    uint32_t chunk[kChunk];
    // The first chunk is the longest, so filling that much is enough: a count of 600 runs as 256,
    // 256 and 88, a count of 10 fills and reads only 10 entries.
    std::fill(chunk, chunk + std::min(count, kChunk), source);
    for (int32_t done = 0; done < count; done += kChunk) {
        BlendSpan(target + done, chunk, std::min(kChunk, count - done), mode, kSoftwareNoModulation, path);
    }
}

} // namespace SoftwareRaster

} // namespace Ostrel::Graphics

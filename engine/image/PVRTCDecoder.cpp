#include "engine/image/BlockDecoders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/foundation/ByteOrder.h"

namespace Ostrel {

namespace {

constexpr int32_t kBlockHeight = 4;
constexpr int kModulationRows = 8;
constexpr int kModulationColumns = 16;

// Modulation weights (in eighths) of the stored 2-bit values; the second set is the punch-through one.
constexpr int32_t kModulationWeights[4] = {0, 3, 5, 8};
constexpr int32_t kPunchThroughWeights[4] = {0, 4, 4, 8};
constexpr int32_t kPunchThroughValue = 2;

enum EModulationMode : int32_t
{
    ModulationDirect = 0,
    ModulationBothDirections = 1,
    ModulationHorizontalOnly = 2,
    ModulationVerticalOnly = 3,
};

// A colour of 5 bits red, green and blue and 4 bits alpha.
struct CPVRTCColour
{
    int32_t channels[4];
};

// The 2 x 2 block neighbourhood of a pixel, unpacked: blocks P Q on top, R S below.
struct CNeighbourhood
{
    int32_t values[kModulationRows][kModulationColumns];
    int32_t modes[kModulationRows][kModulationColumns];
    CPVRTCColour colourA[2][2];
    CPVRTCColour colourB[2][2];
};

struct CDecodeLayout
{
    bool twoBitMode;
    int32_t blockWidth;
    uint32_t blocksWide;
    uint32_t blocksHigh;
};

bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int32_t PositiveModulo(int32_t value, int32_t modulus)
{
    const int32_t remainder = value % modulus;
    return remainder < 0 ? remainder + modulus : remainder;
}

// Blocks are stored in Morton order over the square part of the block grid; the remaining high bits of
// the longer side's coordinate come above.
uint32_t TwiddleIndex(uint32_t blockX, uint32_t blockY, uint32_t blocksWide, uint32_t blocksHigh)
{
    const uint32_t smaller = std::min(blocksWide, blocksHigh);
    uint32_t index = 0;
    int bitCount = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++bitCount) {
        if ((blockY & bit) != 0) {
            index |= 1u << (2 * bitCount);
        }
        if ((blockX & bit) != 0) {
            index |= 1u << (2 * bitCount + 1);
        }
    }
    const uint32_t longer = blocksHigh < blocksWide ? blockX : blockY;
    return index | ((longer >> bitCount) << (2 * bitCount));
}

CPVRTCColour UnpackColour(uint32_t value, bool isColourA)
{
    CPVRTCColour colour;
    int32_t* c = colour.channels;
    if ((value & 0x8000) != 0) {
        c[0] = (value >> 10) & 0x1F;
        c[1] = (value >> 5) & 0x1F;
        c[2] = value & 0x1F;
        if (isColourA) {
            c[2] |= c[2] >> 4;
        }
        c[3] = 0xF;
    } else {
        c[0] = (value >> 7) & 0x1E;
        c[0] |= c[0] >> 4;
        c[1] = (value >> 3) & 0x1E;
        c[1] |= c[1] >> 4;
        c[2] = (value & 0xF) << 1;
        c[2] |= isColourA ? c[2] >> 3 : c[2] >> 4;
        c[3] = (value >> 11) & 0xE;
    }
    return colour;
}

void UnpackModulation(uint32_t modulation, uint32_t colourData, const CDecodeLayout& layout,
                      CNeighbourhood& target, int startX, int startY)
{
    int32_t mode = static_cast<int32_t>(colourData & 1);
    if (layout.twoBitMode && mode != ModulationDirect) {
        if ((modulation & 1) != 0) {
            mode = (modulation & (1u << 24)) != 0 ? ModulationVerticalOnly : ModulationHorizontalOnly;
            modulation = (modulation & ~(1u << 20)) | (((modulation >> 21) & 1) << 20);
        }
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
        for (int row = 0; row < kBlockHeight; ++row) {
            for (int column = 0; column < layout.blockWidth; ++column) {
                target.modes[startY + row][startX + column] = mode;
                if (((column ^ row) & 1) == 0) {
                    target.values[startY + row][startX + column] = static_cast<int32_t>(modulation & 3);
                    modulation >>= 2;
                }
            }
        }
        return;
    }
    const int bitsPerValue = layout.twoBitMode ? 1 : 2;
    for (int row = 0; row < kBlockHeight; ++row) {
        for (int column = 0; column < layout.blockWidth; ++column) {
            target.modes[startY + row][startX + column] = mode;
            const int32_t value = static_cast<int32_t>(modulation & ((1u << bitsPerValue) - 1));
            target.values[startY + row][startX + column] = layout.twoBitMode ? value * 3 : value;
            modulation >>= bitsPerValue;
        }
    }
}

void UnpackNeighbourhood(const uint8_t* data, const CDecodeLayout& layout, uint32_t blockX, uint32_t blockY,
                         CNeighbourhood& target)
{
    for (uint32_t row = 0; row < 2; ++row) {
        for (uint32_t column = 0; column < 2; ++column) {
            const uint32_t x = (blockX + column) % layout.blocksWide;
            const uint32_t y = (blockY + row) % layout.blocksHigh;
            const uint8_t* block = data + static_cast<size_t>(TwiddleIndex(x, y, layout.blocksWide, layout.blocksHigh)) * 8;
            const uint32_t modulation = ReadLittleEndian32(block);
            const uint32_t colourData = ReadLittleEndian32(block + 4);
            target.colourA[row][column] = UnpackColour(colourData & 0xFFFE, true);
            target.colourB[row][column] = UnpackColour(colourData >> 16, false);
            UnpackModulation(modulation, colourData, layout, target,
                             static_cast<int>(column) * layout.blockWidth, static_cast<int>(row) * kBlockHeight);
        }
    }
}

// Bilinear interpolation of one of the two colours over the neighbourhood, widened to 8 bits.
CPVRTCColour InterpolateColour(const CPVRTCColour quad[2][2], bool twoBitMode, int32_t u, int32_t v)
{
    const int32_t scale = twoBitMode ? 8 : 4;
    const int32_t du = u - (twoBitMode ? 4 : 2);
    const int32_t dv = v - 2;
    CPVRTCColour result;
    for (int k = 0; k < 4; ++k) {
        const int32_t p = quad[0][0].channels[k];
        const int32_t q = quad[0][1].channels[k];
        const int32_t r = quad[1][0].channels[k];
        const int32_t s = quad[1][1].channels[k];
        const int32_t top = p * scale + du * (q - p);
        const int32_t bottom = r * scale + du * (s - r);
        result.channels[k] = top * 4 + dv * (bottom - top);
    }
    for (int k = 0; k < 3; ++k) {
        result.channels[k] >>= twoBitMode ? 2 : 1;
        result.channels[k] += result.channels[k] >> 5;
    }
    if (twoBitMode) {
        result.channels[3] >>= 1;
    }
    result.channels[3] += result.channels[3] >> 4;
    return result;
}

int32_t StoredWeight(const CNeighbourhood& n, int32_t v, int32_t u)
{
    return kModulationWeights[n.values[v][u]];
}

// The modulation weight (0..8) of the pixel at (u, v) of the neighbourhood and its punch-through flag.
int32_t ModulationWeight(const CNeighbourhood& n, bool twoBitMode, int32_t u, int32_t v, bool& punchThrough)
{
    punchThrough = false;
    const int32_t mode = n.modes[v][u];
    if (mode == ModulationDirect) {
        return StoredWeight(n, v, u);
    }
    if (!twoBitMode) {
        const int32_t value = n.values[v][u];
        punchThrough = value == kPunchThroughValue;
        return kPunchThroughWeights[value];
    }
    if (((u ^ v) & 1) == 0) {
        return StoredWeight(n, v, u);
    }
    if (mode == ModulationBothDirections) {
        return (StoredWeight(n, v - 1, u) + StoredWeight(n, v + 1, u) + StoredWeight(n, v, u - 1) +
                StoredWeight(n, v, u + 1) + 2) / 4;
    }
    if (mode == ModulationHorizontalOnly) {
        return (StoredWeight(n, v, u - 1) + StoredWeight(n, v, u + 1) + 1) / 2;
    }
    return (StoredWeight(n, v - 1, u) + StoredWeight(n, v + 1, u) + 1) / 2;
}

} // namespace

bool IsPVRTCSizeValid(int32_t width, int32_t height)
{
    return IsPowerOfTwo(width) && IsPowerOfTwo(height);
}

uint64_t GetPVRTCDataSize(int32_t width, int32_t height, bool twoBitMode)
{
    if (!IsPVRTCSizeValid(width, height)) {
        return 0;
    }
    const uint64_t blockWidth = twoBitMode ? 8 : 4;
    const uint64_t blocksWide = std::max<uint64_t>(2, static_cast<uint64_t>(width) / blockWidth);
    const uint64_t blocksHigh = std::max<uint64_t>(2, static_cast<uint64_t>(height) / kBlockHeight);
    return blocksWide * blocksHigh * 8;
}

bool DecodePVRTC(const uint8_t* data, bool twoBitMode, int32_t width, int32_t height, uint8_t* out)
{
    if (!IsPVRTCSizeValid(width, height)) {
        return false;
    }
    CDecodeLayout layout;
    layout.twoBitMode = twoBitMode;
    layout.blockWidth = twoBitMode ? 8 : 4;
    layout.blocksWide = static_cast<uint32_t>(std::max(2, width / layout.blockWidth));
    layout.blocksHigh = static_cast<uint32_t>(std::max(2, height / kBlockHeight));

    CNeighbourhood neighbourhood;
    std::memset(&neighbourhood, 0, sizeof(neighbourhood));
    bool unpacked = false;
    uint32_t currentX = 0;
    uint32_t currentY = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t blockY = static_cast<uint32_t>(PositiveModulo(y - kBlockHeight / 2, height) / kBlockHeight);
        const int32_t v = (y & 3) | ((~y & 2) << 1);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t blockX =
                static_cast<uint32_t>(PositiveModulo(x - layout.blockWidth / 2, width) / layout.blockWidth);
            if (!unpacked || blockX != currentX || blockY != currentY) {
                UnpackNeighbourhood(data, layout, blockX, blockY, neighbourhood);
                unpacked = true;
                currentX = blockX;
                currentY = blockY;
            }
            const int32_t u = twoBitMode ? ((x & 7) | ((~x & 4) << 1)) : ((x & 3) | ((~x & 2) << 1));
            const CPVRTCColour a = InterpolateColour(neighbourhood.colourA, twoBitMode, u, v);
            const CPVRTCColour b = InterpolateColour(neighbourhood.colourB, twoBitMode, u, v);
            bool punchThrough = false;
            const int32_t weight = ModulationWeight(neighbourhood, twoBitMode, u, v, punchThrough);
            uint8_t* target = out + (static_cast<size_t>(y) * width + x) * 4;
            for (int k = 0; k < 4; ++k) {
                target[k] = static_cast<uint8_t>((a.channels[k] * 8 + weight * (b.channels[k] - a.channels[k])) >> 3);
            }
            if (punchThrough) {
                target[3] = 0;
            }
        }
    }
    return true;
}

} // namespace Ostrel

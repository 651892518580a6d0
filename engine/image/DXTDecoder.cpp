/*
 * Decodes DXT blocks into 32-bit pixels and computes how much data an image of a given size needs.
 * DecodeDXT walks the blocks row by row, builds a table of four colours for each and, for variants
 * 1 to 4, sixteen alpha values from the first half of the block, then picks a colour per pixel by
 * a 2-bit index. GetDXTDataSize also serves it as the check of its arguments. Premultiplied
 * variants are corrected in a final pass over the whole output.
 */
#include "engine/image/BlockDecoders.h"

#include <algorithm>
#include <cstddef>

#include "engine/foundation/ByteOrder.h"

namespace Ostrel {

namespace {

constexpr int32_t kVariantCount = 5;

struct CDXTColour
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

// The low bits stay zero, so full red is 248, not 255.
CDXTColour ExpandEndpoint(uint16_t packed)
{
    return {static_cast<uint8_t>((packed >> 11) << 3), static_cast<uint8_t>(((packed >> 5) & 0x3F) << 2),
            static_cast<uint8_t>((packed & 0x1F) << 3), 255};
}

// Rounds to the nearest value; the first argument has the double weight, so 248 and 0 give 165.
uint8_t TwoThirds(int a, int b)
{
    return static_cast<uint8_t>((2 * a + b + 1) / 3);
}

uint8_t Half(int a, int b)
{
    return static_cast<uint8_t>((a + b) / 2);
}

// The four entries of a colour block. Only DXT1 has the three-colour form with a transparent entry.
void DecodeColourTable(const uint8_t* block, bool allowThreeColourForm, CDXTColour table[4])
{
    const uint16_t c0 = ReadLittleEndian16(block);
    const uint16_t c1 = ReadLittleEndian16(block + 2);
    const CDXTColour a = ExpandEndpoint(c0);
    const CDXTColour b = ExpandEndpoint(c1);
    table[0] = a;
    table[1] = b;
    // The order of the two packed endpoints selects the form, and equal endpoints fall into the
    // three-colour one.
    if (!allowThreeColourForm || c0 > c1) {
        table[2] = {TwoThirds(a.r, b.r), TwoThirds(a.g, b.g), TwoThirds(a.b, b.b), 255};
        table[3] = {TwoThirds(b.r, a.r), TwoThirds(b.g, a.g), TwoThirds(b.b, a.b), 255};
    } else {
        table[2] = {Half(a.r, b.r), Half(a.g, b.g), Half(a.b, b.b), 255};
        table[3] = {TwoThirds(b.r, a.r), TwoThirds(b.g, a.g), TwoThirds(b.b, a.b), 0};
    }
}

// Per-pixel alpha of a DXT2/DXT3 block: four rows of four 4-bit values.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t alpha[16])
{
    for (int row = 0; row < 4; ++row) {
        const uint16_t bits = ReadLittleEndian16(block + 2 * row);
        for (int column = 0; column < 4; ++column) {
            // Multiplying by 17 spreads 0..15 over the full 0..255: 10 becomes 170 and 15 becomes
            // 255.
            alpha[4 * row + column] = static_cast<uint8_t>(((bits >> (4 * column)) & 0xF) * 17);
        }
    }
}

// Per-pixel alpha of a DXT4/DXT5 block: two endpoints and 3-bit indices into eight entries.
void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t alpha[16])
{
    const int a0 = block[0];
    const int a1 = block[1];
    uint8_t entries[8];
    entries[0] = static_cast<uint8_t>(a0);
    entries[1] = static_cast<uint8_t>(a1);
    // A larger first endpoint gives six steps between the two, otherwise four steps plus fixed 0
    // and 255. With 255 and 0 the first step is (6 * 255 + 3) / 7 = 219.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) {
            entries[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            entries[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        }
        entries[6] = 0;
        entries[7] = 255;
    }
    // The sixteen indices fill 48 bits and some cross byte borders, so the bytes are joined first.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int pixel = 0; pixel < 16; ++pixel) {
        alpha[pixel] = entries[(indices >> (3 * pixel)) & 7];
    }
}

// DXT2 and DXT4 store colour multiplied by alpha; the output holds straight colour.
void UndoPremultipliedAlpha(uint8_t* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + 4 * i;
        const unsigned alpha = pixel[3];
        // Nothing can be recovered where alpha is 0, and dividing by it would fail.
        if (alpha == 0) {
            continue;
        }
        for (int channel = 0; channel < 3; ++channel) {
            // A colour of 100 with alpha 128 becomes 200. The limit is needed even at full alpha,
            // where 255 * 256 / 255 is 256.
            pixel[channel] = static_cast<uint8_t>(std::min(255u, pixel[channel] * 256u / alpha));
        }
    }
}

} // namespace

uint64_t GetDXTDataSize(int32_t width, int32_t height, int32_t variant)
{
    if (width <= 0 || height <= 0 || variant < 0 || variant >= kVariantCount) {
        return 0;
    }
    const uint64_t blockBytes = variant == 0 ? 8 : 16;
    // Partly covered blocks count in full: 5 x 4 pixels take two blocks. Widening before the
    // addition avoids overflow for the largest sizes.
    return ((static_cast<uint64_t>(width) + 3) / 4) * ((static_cast<uint64_t>(height) + 3) / 4) * blockBytes;
}

bool DecodeDXT(int32_t width, int32_t height, const uint8_t* blocks, int32_t variant, uint8_t* out)
{
    if (GetDXTDataSize(width, height, variant) == 0) {
        return false;
    }
    const bool hasAlphaBlock = variant != 0;
    const bool explicitAlpha = variant == 1 || variant == 2;
    const size_t blockBytes = hasAlphaBlock ? 16 : 8;
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    const uint8_t* block = blocks;
    for (int32_t blockY = 0; blockY < blocksHigh; ++blockY) {
        for (int32_t blockX = 0; blockX < blocksWide; ++blockX, block += blockBytes) {
            const uint8_t* colourBlock = hasAlphaBlock ? block + 8 : block;
            CDXTColour table[4];
            DecodeColourTable(colourBlock, !hasAlphaBlock, table);
            uint8_t alpha[16];
            if (explicitAlpha) {
                DecodeExplicitAlpha(block, alpha);
            } else if (hasAlphaBlock) {
                DecodeInterpolatedAlpha(block, alpha);
            }
            const uint32_t indices = ReadLittleEndian32(colourBlock + 4);
            // Edge blocks hold pixels beyond the image; with a width of 6 the second block gives
            // two columns.
            const int32_t rows = std::min(4, height - 4 * blockY);
            const int32_t columns = std::min(4, width - 4 * blockX);
            for (int32_t row = 0; row < rows; ++row) {
                uint8_t* target = out + (static_cast<size_t>(4 * blockY + row) * width + 4 * blockX) * 4;
                for (int32_t column = 0; column < columns; ++column, target += 4) {
                    const int pixel = 4 * row + column;
                    const CDXTColour& colour = table[(indices >> (2 * pixel)) & 3];
                    target[0] = colour.r;
                    target[1] = colour.g;
                    target[2] = colour.b;
                    target[3] = hasAlphaBlock ? alpha[pixel] : colour.a;
                }
            }
        }
    }
    if (variant == 1 || variant == 3) {
        UndoPremultipliedAlpha(out, static_cast<size_t>(width) * height);
    }
    return true;
}

} // namespace Ostrel

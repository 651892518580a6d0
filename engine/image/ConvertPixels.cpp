/*
 * Converts rectangles of pixels between plain 16, 24 and 32-bit formats and unpacks DXT and PVRTC
 * data into them. ConvertPixels tries the cheap ways first: block copies, direct decoding and two
 * hand-written loops. What remains goes through MakeConversion, which turns the two formats into
 * one shift-and-mask rule per channel, and ConvertGeneral, which applies those rules to every
 * pixel and then dithers. Compressed sources for other plain targets are decoded to 32 bits and
 * sent through ConvertPixels again. Pairs that are not supported end in RefuseConversion, which
 * zeroes the destination.
 */
#include "engine/image/ConvertPixels.h"

#include "engine/image/BlockDecoders.h"
#include "engine/image/DitherMatrix.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace Ostrel {

namespace {

constexpr int kChannelCount = 4;
constexpr int kAlphaChannel = 3;

// Each channel reads the dither table at its own offset so that the channels' patterns do not line up.
constexpr int32_t kDitherRowOffsets[kChannelCount] = {33, 117, 177, 123};
constexpr int32_t kDitherColumnOffsets[kChannelCount] = {123, 177, 117, 33};

struct CChannel
{
    int32_t bits;
    int32_t shift;
};

void GetChannels(const CPixelFormat& format, CChannel channels[kChannelCount])
{
    channels[0] = {format.m_RBits, format.m_RShift};
    channels[1] = {format.m_GBits, format.m_GShift};
    channels[2] = {format.m_BBits, format.m_BShift};
    channels[3] = {format.m_ABits, format.m_AShift};
}

// Guards the general path: the shifts made from an accepted format stay below 32 and every channel
// lies within the bytes that are read or written. The shift of an absent channel (0 bits) needs
// only to be non-negative.
bool IsConvertiblePlainFormat(const CPixelFormat& format)
{
    if (format.m_Kind != PixelKindPlain) {
        return false;
    }
    const int32_t bits = format.m_BitsPerPixel;
    if (bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    CChannel channels[kChannelCount];
    GetChannels(format, channels);
    for (const CChannel& channel : channels) {
        if (channel.bits < 0 || channel.shift < 0 || (channel.bits > 0 && channel.bits + channel.shift > bits)) {
            return false;
        }
    }
    return true;
}

uint32_t LowMask(int32_t bits)
{
    // The shift is done in 64 bits because a channel may be 32 bits wide, and shifting a 32-bit
    // value by 32 is undefined.
    return static_cast<uint32_t>((uint64_t{1} << bits) - 1);
}

// How one channel moves from the source pixel to the destination pixel.
struct CChannelRule
{
    bool present = false;
    int32_t rightShift = 0;
    int32_t leftShift = 0;
    uint32_t destinationMask = 0;
    bool dither = false;
    int32_t sourceShift = 0;
    uint32_t droppedMask = 0;
    // Right shift of the table value that gives the threshold; 6 or more makes it 0.
    int32_t thresholdShift = 0;
    uint32_t increment = 0;
    bool largeTable = false;
    int32_t rowOffset = 0;
    int32_t columnOffset = 0;
};

struct CConversion
{
    CChannelRule channels[kChannelCount];
};

// Works out once per call what would otherwise be decided for each pixel. A channel of 8 bits at
// shift 0 that goes to 4 bits at shift 8 gets a right shift of 4, a left shift of 8 and the mask
// 0xF00.
CConversion MakeConversion(const CPixelFormat& source, const CPixelFormat& destination, int32_t ditherColor,
                           int32_t ditherAlpha)
{
    CChannel sourceChannels[kChannelCount];
    CChannel destinationChannels[kChannelCount];
    GetChannels(source, sourceChannels);
    GetChannels(destination, destinationChannels);
    CConversion conversion;
    for (int c = 0; c < kChannelCount; ++c) {
        const CChannel& from = sourceChannels[c];
        const CChannel& to = destinationChannels[c];
        CChannelRule& rule = conversion.channels[c];
        // A channel missing on either side comes out 0.
        if (from.bits == 0 || to.bits == 0) {
            continue;
        }
        rule.present = true;
        rule.rightShift = from.shift + std::max(0, from.bits - to.bits);
        // A channel that gains bits gets zeros below, so 15 of 4 bits becomes 240 of 8, not 255.
        rule.leftShift = to.shift + std::max(0, to.bits - from.bits);
        // The mask is needed because the shifts carry the neighbouring source channels along.
        rule.destinationMask = LowMask(to.bits) << to.shift;
        const int32_t ditherMode = c == kAlphaChannel ? ditherAlpha : ditherColor;
        if (ditherMode == DitherNone || from.bits <= to.bits) {
            continue;
        }
        const int32_t dropped = from.bits - to.bits;
        rule.dither = true;
        rule.sourceShift = from.shift;
        rule.droppedMask = LowMask(dropped);
        // Scales the table value to the range of the dropped bits: with 4 of them the shift is 2,
        // so a table value of 40 gives a threshold of 10.
        rule.thresholdShift = dropped > 6 ? 6 : 6 - dropped;
        rule.increment = 1u << to.shift;
        rule.largeTable = ditherMode == DitherTable128;
        rule.rowOffset = kDitherRowOffsets[c];
        rule.columnOffset = kDitherColumnOffsets[c];
    }
    return conversion;
}

// The row of a channel's dither table that serves image row y, and how columns wrap in it.
struct CDitherRow
{
    const uint8_t* values;
    uint32_t columnMask;
};

CDitherRow DitherRowFor(const CChannelRule& rule, int32_t y)
{
    // Both table sizes are powers of two, so masking repeats the pattern across the image.
    const auto row = static_cast<uint32_t>(y + rule.rowOffset);
    if (rule.largeTable) {
        return {DitherMatrix128[row & 127].data(), 127};
    }
    return {DitherMatrix4x4[row & 3].data(), 3};
}

uint32_t DitherThreshold(const CChannelRule& rule, const CDitherRow& row, int32_t x)
{
    const uint8_t value = row.values[static_cast<uint32_t>(x + rule.columnOffset) & row.columnMask];
    return static_cast<uint32_t>(value) >> rule.thresholdShift;
}

// Puts the bytes together lowest first whatever the byte order of the machine, and touches no byte
// beyond the pixel, which matters for the last pixel of a 3-byte row.
template <int Bytes>
uint32_t ReadPixel(const uint8_t* bytes)
{
    uint32_t value = bytes[0] | (bytes[1] << 8);
    if constexpr (Bytes >= 3) {
        value |= static_cast<uint32_t>(bytes[2]) << 16;
    }
    if constexpr (Bytes == 4) {
        value |= static_cast<uint32_t>(bytes[3]) << 24;
    }
    return value;
}

template <int Bytes>
void WritePixel(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    if constexpr (Bytes >= 3) {
        bytes[2] = static_cast<uint8_t>(value >> 16);
    }
    if constexpr (Bytes == 4) {
        bytes[3] = static_cast<uint8_t>(value >> 24);
    }
}

// Pitches are signed byte distances between rows; the pointers address row 0, so a negative pitch
// walks back through memory.
struct CRectangle
{
    int32_t width;
    int32_t height;
    const uint8_t* source;
    ptrdiff_t sourcePitch;
    uint8_t* destination;
    ptrdiff_t destinationPitch;
};

template <int SourceBytes, int DestinationBytes>
void ConvertGeneral(const CRectangle& rect, const CConversion& conversion)
{
    for (int32_t y = 0; y < rect.height; ++y) {
        const uint8_t* from = rect.source + y * rect.sourcePitch;
        uint8_t* to = rect.destination + y * rect.destinationPitch;
        // The dithered channels in their fixed order, each with its table row for this image row.
        const CChannelRule* dithered[kChannelCount];
        CDitherRow ditherRows[kChannelCount];
        int ditheredCount = 0;
        for (const CChannelRule& rule : conversion.channels) {
            if (rule.dither) {
                dithered[ditheredCount] = &rule;
                ditherRows[ditheredCount++] = DitherRowFor(rule, y);
            }
        }
        for (int32_t x = 0; x < rect.width; ++x, from += SourceBytes, to += DestinationBytes) {
            const uint32_t pixel = ReadPixel<SourceBytes>(from);
            uint32_t result = 0;
            // First pass: each channel is cut down or widened by itself, and absent channels stay
            // 0. The dither pass needs this finished result, since it compares and raises the
            // channels in place.
            for (const CChannelRule& rule : conversion.channels) {
                if (rule.present) {
                    result |= ((pixel >> rule.rightShift) << rule.leftShift) & rule.destinationMask;
                }
            }
            for (int i = 0; i < ditheredCount; ++i) {
                const CChannelRule& rule = *dithered[i];
                // With 8 bits going to 4, the value 0x5A is cut to 5 and drops 10: a threshold of
                // 9 raises it to 6, one of 10 leaves it at 5.
                const uint32_t dropped = (pixel >> rule.sourceShift) & rule.droppedMask;
                // Without branches: whether a channel rounds up follows the picture, not a pattern.
                const bool roundUp = (dropped > DitherThreshold(rule, ditherRows[i], x)) &
                                     ((result & rule.destinationMask) < rule.destinationMask);
                // A channel already at its maximum was excluded above, since the addition would
                // carry into its neighbour.
                result += rule.increment * static_cast<uint32_t>(roundUp);
            }
            WritePixel<DestinationBytes>(to, result);
        }
    }
}

// Picks the instance for the destination size. Sizes other than 2 and 3 are taken for 4, so the
// formats must have passed IsConvertiblePlainFormat.
template <int SourceBytes>
void ConvertGeneralTo(int destinationBytes, const CRectangle& rect, const CConversion& conversion)
{
    switch (destinationBytes) {
    case 2:
        ConvertGeneral<SourceBytes, 2>(rect, conversion);
        break;
    case 3:
        ConvertGeneral<SourceBytes, 3>(rect, conversion);
        break;
    default:
        ConvertGeneral<SourceBytes, 4>(rect, conversion);
        break;
    }
}

// Exchanging bytes 0 and 2 is its own inverse, so the one loop serves both directions.
void SwapRedBlueRows(const CRectangle& rect)
{
    for (int32_t y = 0; y < rect.height; ++y) {
        const uint8_t* from = rect.source + y * rect.sourcePitch;
        uint8_t* to = rect.destination + y * rect.destinationPitch;
        for (int32_t x = 0; x < rect.width; ++x, from += 4, to += 4) {
            // Kept aside so that the swap also works when source and destination are the same
            // memory.
            const uint8_t red = from[0];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = red;
            to[3] = from[3];
        }
    }
}

void ConvertToR4G4B4A4(const CRectangle& rect)
{
    for (int32_t y = 0; y < rect.height; ++y) {
        const uint8_t* from = rect.source + y * rect.sourcePitch;
        uint8_t* to = rect.destination + y * rect.destinationPitch;
        for (int32_t x = 0; x < rect.width; ++x, from += 4, to += 2) {
            const uint32_t p = ReadPixel<4>(from);
            // Keeps the high four bits of each channel: the bytes 12 34 56 78 (hexadecimal) are
            // read as 0x78563412 and give 0x1357, red on top and alpha at the bottom.
            const uint32_t result = ((p >> 4) & 0x0F00) | ((p >> 16) & 0x00F0) | (p >> 28) | ((p & 0xF0) << 8);
            WritePixel<2>(to, result);
        }
    }
}

uint64_t CompressedDataSize(const CPixelFormat& format, int32_t width, int32_t height)
{
    if (format.m_Kind == PixelKindDXT) {
        return GetDXTDataSize(width, height, format.m_DXTVariant);
    }
    if (format.m_Kind == PixelKindPVRTC) {
        return GetPVRTCDataSize(width, height, format.m_PVRTC4 == 0);
    }
    return 0;
}

// Returns false in every case, so that callers can return its result directly. Compressed
// destinations are cleared as one block, plain ones row by row, which leaves the bytes between
// rows alone.
bool RefuseConversion(int32_t width, int32_t height, const CPixelFormat& destinationFormat, uint8_t* destination,
                      ptrdiff_t destinationPitch)
{
    if (destinationFormat.IsCompressed()) {
        std::memset(destination, 0, CompressedDataSize(destinationFormat, width, height));
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * std::max(0, destinationFormat.BytesPerPixel());
    for (int32_t y = 0; y < height; ++y) {
        std::memset(destination + y * destinationPitch, 0, rowBytes);
    }
    return false;
}

bool DecodeBlocks(const CPixelFormat& format, int32_t width, int32_t height, const uint8_t* blocks, uint8_t* out)
{
    if (format.m_Kind == PixelKindPVRTC) {
        return DecodePVRTC(blocks, format.m_PVRTC4 == 0, width, height, out);
    }
    return DecodeDXT(width, height, blocks, format.m_DXTVariant, out);
}

} // namespace

bool ConvertPixels(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const void* sourcePixels,
                   int32_t sourcePitch, const CPixelFormat& destinationFormat, void* destinationPixels,
                   int32_t destinationPitch, int32_t ditherColor, int32_t ditherAlpha)
{
    // An empty rectangle counts as done, and the pointers are not touched.
    if (width <= 0 || height <= 0) {
        return true;
    }
    const auto* source = static_cast<const uint8_t*>(sourcePixels);
    auto* destination = static_cast<uint8_t*>(destinationPixels);
    const ptrdiff_t fromPitch =
        sourcePitch != 0 ? sourcePitch : static_cast<ptrdiff_t>(width) * sourceFormat.BytesPerPixel();
    const ptrdiff_t toPitch =
        destinationPitch != 0 ? destinationPitch : static_cast<ptrdiff_t>(width) * destinationFormat.BytesPerPixel();

    if (sourceFormat.m_Kind == PixelKindDXT && destinationFormat.m_Kind == PixelKindDXT) {
        const uint64_t bytes = GetDXTDataSize(width, height, sourceFormat.m_DXTVariant);
        // DXT data is copied but not recoded between variants; a size of 0 here means an unknown
        // variant.
        if (sourceFormat.m_DXTVariant != destinationFormat.m_DXTVariant || bytes == 0) {
            return RefuseConversion(width, height, destinationFormat, destination, toPitch);
        }
        std::memcpy(destination, source, bytes);
        return true;
    }
    if (sourceFormat.IsCompressed()) {
        if (!IsConvertiblePlainFormat(destinationFormat)) {
            return RefuseConversion(width, height, destinationFormat, destination, toPitch);
        }
        const ptrdiff_t tightPitch = static_cast<ptrdiff_t>(width) * 4;
        // The decoders write rows without gaps, so they can fill the destination directly only
        // when its pitch is tight.
        if (destinationFormat.IsEqual(PixelFormatA8B8G8R8) && toPitch == tightPitch) {
            return DecodeBlocks(sourceFormat, width, height, source, destination) ||
                   RefuseConversion(width, height, destinationFormat, destination, toPitch);
        }
        // A failed allocation must end as a refusal with a zeroed destination, not as an
        // exception.
        std::unique_ptr<uint8_t[]> decoded(new (std::nothrow) uint8_t[static_cast<size_t>(tightPitch) * height]);
        if (!decoded || !DecodeBlocks(sourceFormat, width, height, source, decoded.get())) {
            return RefuseConversion(width, height, destinationFormat, destination, toPitch);
        }
        // The source is plain now, so this goes one level deep; the caller's pitch and dither
        // settings apply in this step.
        return ConvertPixels(width, height, PixelFormatA8B8G8R8, decoded.get(), 0, destinationFormat, destination,
                             destinationPitch, ditherColor, ditherAlpha);
    }
    const int32_t sourceBytes = sourceFormat.BytesPerPixel();
    // Stands before the format check, so equal formats of other whole-byte sizes, such as 8 bits,
    // are copied too. Padded rows are left out because a single copy would also overwrite the
    // padding.
    if (sourceFormat.m_Kind == PixelKindPlain && sourceFormat.IsEqual(destinationFormat) && fromPitch == toPitch &&
        fromPitch == static_cast<ptrdiff_t>(width) * sourceBytes && sourceFormat.m_BitsPerPixel > 0 &&
        sourceFormat.m_BitsPerPixel % 8 == 0) {
        std::memcpy(destination, source, static_cast<size_t>(fromPitch) * height);
        return true;
    }
    if (!IsConvertiblePlainFormat(sourceFormat) || !IsConvertiblePlainFormat(destinationFormat)) {
        return RefuseConversion(width, height, destinationFormat, destination, toPitch);
    }

    const CRectangle rect{width, height, source, fromPitch, destination, toPitch};
    if ((sourceFormat.IsEqual(PixelFormatA8B8G8R8) && destinationFormat.IsEqual(PixelFormatA8R8G8B8)) ||
        (sourceFormat.IsEqual(PixelFormatA8R8G8B8) && destinationFormat.IsEqual(PixelFormatA8B8G8R8))) {
        SwapRedBlueRows(rect);
        return true;
    }
    // This loop only cuts bits off, so it may run only with both dither settings off.
    if (ditherColor == DitherNone && ditherAlpha == DitherNone && sourceFormat.IsEqual(PixelFormatA8B8G8R8) &&
        destinationFormat.IsEqual(PixelFormatR4G4B4A4)) {
        ConvertToR4G4B4A4(rect);
        return true;
    }

    const CConversion conversion = MakeConversion(sourceFormat, destinationFormat, ditherColor, ditherAlpha);
    const int32_t destinationBytes = destinationFormat.BytesPerPixel();
    switch (sourceBytes) {
    case 2:
        ConvertGeneralTo<2>(destinationBytes, rect, conversion);
        break;
    case 3:
        ConvertGeneralTo<3>(destinationBytes, rect, conversion);
        break;
    default:
        ConvertGeneralTo<4>(destinationBytes, rect, conversion);
        break;
    }
    return true;
}

} // namespace Ostrel

/*
 * Reads the flattened image of a PSD file, grey, indexed, RGB or CMYK with 8 or 16 bits per
 * sample, into R, G, B, A pixels. LoadPSD checks the fixed header, takes the palette from the
 * colour data if the mode is indexed, skips two sections, and reads the channels one after another
 * through CPSDChannelReader. Each channel is a full plane, so pixels are put together after the
 * last one has been read. One CBufferedReader serves all these steps, and their order must follow
 * the file layout.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kHeaderSize = 26;
constexpr uint16_t kMaxChannels = 24;

enum EPSDColourMode : uint16_t
{
    PSDModeGrey = 1,
    PSDModeIndexed = 2,
    PSDModeRGB = 3,
    PSDModeCMYK = 4,
};

struct CPSDHeader
{
    uint16_t version;
    uint16_t channels;
    uint32_t height;
    uint32_t width;
    uint16_t depth;
    uint16_t mode;
};

// Channel data, raw or PackBits-coded; PackBits runs continue across rows but never past the channel.
class CPSDChannelReader
{
public:
    CPSDChannelReader(CBufferedReader& reader, bool packBits)
        : m_reader(reader)
        , m_packBits(packBits)
    {
    }

    bool ReadChannel(uint8_t* target, size_t count)
    {
        if (!m_packBits) {
            return m_reader.Read(target, count);
        }
        size_t filled = 0;
        while (filled < count) {
            uint8_t header;
            if (!m_reader.ReadByte(header)) {
                return false;
            }
            if (header == 128) {
                // A no-op byte: encoders pad rows with it.
                continue;
            }
            if (header < 128) {
                const size_t literal = header + 1u;
                // A run longer than the channel has room for is cut, but its surplus literals are
                // still consumed so that the next channel starts at the right byte.
                const size_t kept = std::min(literal, count - filled);
                if (!m_reader.Read(target + filled, kept) || !m_reader.Skip(literal - kept)) {
                    return false;
                }
                filled += kept;
            } else {
                uint8_t value;
                if (!m_reader.ReadByte(value)) {
                    return false;
                }
                // With count 5, the bytes 2, 10, 11, 12, 254, 7 store the literals 10, 11, 12;
                // then 257 - 254 = 3 copies of 7 are due and the two that fit are kept.
                const size_t kept = std::min<size_t>(257u - header, count - filled);
                std::memset(target + filled, value, kept);
                filled += kept;
            }
        }
        return true;
    }

private:
    CBufferedReader& m_reader;
    bool m_packBits;
};

// An index past the palette gives 0, which StoreEntry writes as transparent black.
uint32_t PaletteEntry(const std::vector<uint32_t>& palette, uint32_t index)
{
    return index < palette.size() ? palette[index] : 0;
}

// Red sits in the lowest byte of an entry, the order in which LoadPSD packs the palette.
void StoreEntry(uint8_t* pixel, uint32_t entry)
{
    StorePixel(pixel, static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry >> 16),
               static_cast<uint8_t>(entry >> 24));
}

// How many channels the mode reads, or 0 when the file cannot be shown.
uint32_t ChannelsToRead(const CPSDHeader& header)
{
    switch (header.mode) {
    case PSDModeGrey:
    case PSDModeIndexed:
        // Grey and indexed images use their first channel; with 16-bit samples they are accepted
        // only if it is the sole one.
        return header.channels == 1 || header.depth == 8 ? 1 : 0;
    case PSDModeRGB:
        // A fourth RGB channel, like a fifth CMYK channel below, is taken as alpha; further ones
        // are not used for pixels.
        return header.channels >= 3 ? std::min<uint32_t>(header.channels, 4) : 0;
    case PSDModeCMYK:
        return header.channels >= 4 ? std::min<uint32_t>(header.channels, 5) : 0;
    default:
        return 0;
    }
}

// A section is a big-endian 32-bit length followed by that many bytes.
bool SkipSection(CBufferedReader& reader)
{
    uint8_t length[4];
    return reader.Read(length, 4) && reader.Skip(ReadBE32(length));
}

} // namespace

bool CBitmapIO::LoadPSD(CFile& file)
{
    Clear();
    uint8_t bytes[kHeaderSize];
    if (!ReadExact(file, bytes, kHeaderSize) || std::memcmp(bytes, "8BPS", 4) != 0) {
        return false;
    }
    CPSDHeader header;
    header.version = ReadBE16(bytes + 4);
    header.channels = ReadBE16(bytes + 12);
    header.height = ReadBE32(bytes + 14);
    header.width = ReadBE32(bytes + 18);
    header.depth = ReadBE16(bytes + 22);
    header.mode = ReadBE16(bytes + 24);
    if (header.version != 1 || header.channels < 1 || header.channels > kMaxChannels ||
        (header.depth != 8 && header.depth != 16)) {
        return false;
    }
    const uint32_t channelsToRead = ChannelsToRead(header);
    if (channelsToRead == 0 || !IsImageSizeAllowed(header.width, header.height)) {
        return false;
    }

    // Taken before the buffered reader exists, because its read-ahead moves the file position.
    const uint64_t fileRemaining = static_cast<uint64_t>(RemainingBytes(file));
    CBufferedReader reader(file);
    uint8_t lengthBytes[4];
    if (!reader.Read(lengthBytes, 4)) {
        return false;
    }
    const uint32_t colourDataLength = ReadBE32(lengthBytes);
    std::vector<uint32_t> palette;
    if (header.mode == PSDModeIndexed) {
        // The length comes from the file, so it is checked against the bytes left before it sizes
        // a vector.
        if (colourDataLength % 3 != 0 || colourDataLength > fileRemaining) {
            return false;
        }
        std::vector<uint8_t> planes(colourDataLength);
        if (!reader.Read(planes.data(), planes.size())) {
            return false;
        }
        const size_t entries = colourDataLength / 3;
        palette.resize(entries);
        for (size_t i = 0; i < entries; ++i) {
            // The palette is stored as planes: with 256 entries, colour 5 has red at byte 5, green
            // at 261 and blue at 517.
            palette[i] = planes[i] | (planes[entries + i] << 8) | (planes[2 * entries + i] << 16) | 0xFF000000u;
        }
    } else if (!reader.Skip(colourDataLength)) {
        return false;
    }
    uint8_t compression[2];
    if (!SkipSection(reader) || !SkipSection(reader) || !reader.Read(compression, 2)) {
        return false;
    }
    const bool packBits = ReadBE16(compression) != 0;
    const uint64_t pixelCount = static_cast<uint64_t>(header.width) * header.height;
    const uint64_t sampleBytes = header.depth / 8;
    const uint64_t channelBytes = pixelCount * sampleBytes;
    // Each PackBits pair of bytes gives at most 128 bytes.
    const uint64_t leastChannelBytes = packBits ? (channelBytes + 127) / 128 * 2 : channelBytes;
    // PackBits data starts with a 16-bit byte count for each row of each channel. The counts are
    // skipped because ReadChannel decodes until the plane is full.
    const uint64_t rowCounts = packBits ? uint64_t{header.channels} * header.height * 2 : 0;
    if (rowCounts + leastChannelBytes * header.channels > fileRemaining || !reader.Skip(rowCounts)) {
        return false;
    }

    // Every channel is read, so that a file cut short fails; those past the used ones share one plane.
    std::vector<std::unique_ptr<uint8_t[]>> planes(std::min<uint32_t>(channelsToRead + 1, header.channels));
    CPSDChannelReader channelReader(reader, packBits);
    for (uint32_t channel = 0; channel < header.channels; ++channel) {
        auto& plane = planes[std::min<size_t>(channel, planes.size() - 1)];
        if (!plane) {
            plane = AllocateBytes(static_cast<size_t>(channelBytes));
        }
        if (!plane || !channelReader.ReadChannel(plane.get(), static_cast<size_t>(channelBytes))) {
            return false;
        }
    }
    if (!AllocatePixels(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                        static_cast<size_t>(pixelCount) * 4, PixelFormatA8B8G8R8)) {
        return false;
    }
    // A sample's first byte is its high byte.
    auto sample = [&](uint32_t channel, uint64_t pixel) { return planes[channel][pixel * sampleBytes]; };
    for (uint64_t i = 0; i < pixelCount; ++i) {
        uint8_t* target = m_Pixels.get() + i * 4;
        switch (header.mode) {
        case PSDModeGrey:
            StorePixel(target, sample(0, i), sample(0, i), sample(0, i), 255);
            break;
        case PSDModeIndexed: {
            // A 16-bit index needs both bytes, so it does not go through sample, which returns the
            // high byte alone.
            const uint32_t index = sampleBytes == 2 ? ReadBE16(&planes[0][i * 2]) : planes[0][i];
            StoreEntry(target, PaletteEntry(palette, index));
            break;
        }
        case PSDModeRGB:
            StorePixel(target, sample(0, i), sample(1, i), sample(2, i), channelsToRead > 3 ? sample(3, i) : 255);
            break;
        default: {
            // ChannelsToRead has refused other modes, so this is CMYK. Samples act as brightness:
            // a colour of 200 with a black of 128 gives 200 * 128 >> 8 = 100, and a black of 0
            // gives black.
            const unsigned black = sample(3, i);
            StorePixel(target, static_cast<uint8_t>(black * sample(0, i) >> 8), static_cast<uint8_t>(black * sample(1, i) >> 8),
                       static_cast<uint8_t>(black * sample(2, i) >> 8), channelsToRead > 4 ? sample(4, i) : 255);
            break;
        }
        }
    }
    return true;
}

} // namespace Ostrel

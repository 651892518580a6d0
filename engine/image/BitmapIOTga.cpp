/*
 * Reads a TGA image, raw or run-length coded, with 8, 16, 24 or 32 bits per pixel, into R, G, B, A
 * pixels. LoadTGA parses the header, checks that the file could hold the image, skips the
 * identification field and reads the colour map if one is used. It then asks CTGAPixelSource for
 * one pixel at a time in file order and places each by the orientation bits of the descriptor. The
 * colour map and the pixel source share one CBufferedReader, so they must run in that order.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <algorithm>
#include <cstring>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRunLengthFlag = 0x08;
constexpr uint8_t kGreyType = 3;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
constexpr size_t kColourMapEntries = 256;
constexpr int64_t kMaxPacketPixels = 128;

struct CTGAHeader
{
    uint8_t idLength;
    uint8_t imageType;
    bool runLength;
    uint16_t colourMapLength;
    uint8_t colourMapEntryBits;
    int32_t width;
    int32_t height;
    uint8_t depth;
    uint8_t descriptor;
};

CTGAHeader ParseHeader(const uint8_t bytes[kHeaderSize])
{
    CTGAHeader header;
    header.idLength = bytes[0];
    header.runLength = (bytes[2] & kRunLengthFlag) != 0;
    header.imageType = static_cast<uint8_t>(bytes[2] & ~kRunLengthFlag);
    header.colourMapLength = ReadLittleEndian16(bytes + 5);
    header.colourMapEntryBits = bytes[7];
    // Read as signed, so a stored width of 40000 becomes -25536 and IsImageSizeAllowed refuses it.
    header.width = static_cast<int16_t>(ReadLittleEndian16(bytes + 12));
    header.height = static_cast<int16_t>(ReadLittleEndian16(bytes + 14));
    header.depth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

// Five bits per channel are moved to the top of a byte, so 31 becomes 248 and 0x7C00 gives (248,
// 0, 0). The highest bit is ignored and alpha is opaque.
void Store555(uint8_t* pixel, uint16_t value)
{
    StorePixel(pixel, static_cast<uint8_t>(((value >> 10) & 0x1F) << 3), static_cast<uint8_t>(((value >> 5) & 0x1F) << 3),
               static_cast<uint8_t>((value & 0x1F) << 3), 255);
}

// The colour map as RGBA; entries past 256 cannot be indexed by 8-bit pixels and are skipped, and
// indices past the map find transparent black.
bool ReadColourMap(CBufferedReader& reader, const CTGAHeader& header, uint8_t table[kColourMapEntries][4])
{
    std::memset(table, 0, kColourMapEntries * 4);
    size_t entryBytes;
    switch (header.colourMapEntryBits) {
    case 15:
    case 16:
        entryBytes = 2;
        break;
    case 24:
        entryBytes = 3;
        break;
    case 32:
        entryBytes = 4;
        break;
    default:
        return false;
    }
    for (size_t i = 0; i < header.colourMapLength; ++i) {
        uint8_t entry[4];
        if (!reader.Read(entry, entryBytes)) {
            return false;
        }
        // The entry has been read even though it is dropped, so the reader still ends up at the
        // start of the pixel data.
        if (i >= kColourMapEntries) {
            continue;
        }
        if (entryBytes == 2) {
            Store555(table[i], ReadLittleEndian16(entry));
        } else {
            // File order is blue, green, red and then alpha if there are four bytes.
            StorePixel(table[i], entry[2], entry[1], entry[0], entryBytes == 4 ? entry[3] : 255);
        }
    }
    return true;
}

class CTGAPixelSource
{
public:
    CTGAPixelSource(CBufferedReader& reader, const CTGAHeader& header)
        : m_reader(reader)
        , m_bytes(header.depth / 8u)
        , m_runLength(header.runLength)
    {
    }

    // The next pixel's bytes in file order.
    bool Next(uint8_t pixel[4])
    {
        if (!m_runLength) {
            return m_reader.Read(pixel, m_bytes);
        }
        if (m_left == 0) {
            uint8_t packet;
            if (!m_reader.ReadByte(packet)) {
                return false;
            }
            m_repeat = (packet & 0x80) != 0;
            // A packet byte of 0x83 means 131 - 127 = 4 copies of the one pixel that follows; 0x03
            // means four separate pixels. The count is at least 1, so the decrement below cannot
            // wrap.
            m_left = m_repeat ? packet - 127u : packet + 1u;
            if (m_repeat && !m_reader.Read(m_repeated, m_bytes)) {
                return false;
            }
        }
        --m_left;
        if (m_repeat) {
            std::memcpy(pixel, m_repeated, m_bytes);
            return true;
        }
        return m_reader.Read(pixel, m_bytes);
    }

private:
    CBufferedReader& m_reader;
    size_t m_bytes;
    bool m_runLength;
    bool m_repeat = false;
    // Pixels left in the current packet. It survives between calls, so a packet may run from one
    // row into the next.
    unsigned m_left = 0;
    uint8_t m_repeated[4] = {};
};

} // namespace

bool CBitmapIO::LoadTGA(CFile& file)
{
    Clear();
    uint8_t headerBytes[kHeaderSize];
    if (!ReadExact(file, headerBytes, kHeaderSize)) {
        return false;
    }
    const CTGAHeader header = ParseHeader(headerBytes);
    if (header.depth != 8 && header.depth != 16 && header.depth != 24 && header.depth != 32) {
        return false;
    }
    if (!IsImageSizeAllowed(header.width, header.height)) {
        return false;
    }
    const int64_t pixelCount = static_cast<int64_t>(header.width) * header.height;
    const int64_t pixelBytes = header.depth / 8;
    // A packet covers at most 128 pixels and costs at least one header byte and one pixel. For 100
    // x 100 pixels of 24 bits that is 79 * 4 = 316 bytes, against 30000 when raw.
    const int64_t leastBytes = header.runLength ? (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + pixelBytes)
                                                : pixelCount * pixelBytes;
    // Must come before the buffered reader is used, since reading ahead would lower the count.
    if (leastBytes > RemainingBytes(file)) {
        return false;
    }

    CBufferedReader reader(file);
    // Eight-bit pixels are colour map indices unless the type says grey.
    const bool mapped = header.depth == 8 && header.imageType != kGreyType;
    uint8_t colourMap[kColourMapEntries][4];
    if (!reader.Skip(header.idLength) || (mapped && !ReadColourMap(reader, header, colourMap))) {
        return false;
    }
    if (!AllocatePixels(header.width, header.height, static_cast<size_t>(pixelCount) * 4, PixelFormatA8B8G8R8)) {
        return false;
    }
    const bool topDown = (header.descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (header.descriptor & kRightToLeft) != 0;
    const size_t rowBytes = static_cast<size_t>(header.width) * 4;
    CTGAPixelSource source(reader, header);
    for (int32_t fileRow = 0; fileRow < header.height; ++fileRow) {
        // Rows are stored bottom first unless the flag is set: with a height of 4, file row 0 goes
        // to row 3.
        const int32_t row = topDown ? fileRow : header.height - 1 - fileRow;
        uint8_t* rowStart = m_Pixels.get() + static_cast<size_t>(row) * rowBytes;
        for (int32_t fileColumn = 0; fileColumn < header.width; ++fileColumn) {
            const int32_t column = rightToLeft ? header.width - 1 - fileColumn : fileColumn;
            uint8_t* target = rowStart + static_cast<size_t>(column) * 4;
            uint8_t value[4];
            if (!source.Next(value)) {
                // The pixels are already allocated and partly written here, so the failure goes
                // through Fail instead of a bare false.
                return Fail();
            }
            switch (header.depth) {
            case 8:
                if (mapped) {
                    std::memcpy(target, colourMap[value[0]], 4);
                } else {
                    StorePixel(target, value[0], value[0], value[0], 255);
                }
                break;
            case 16:
                Store555(target, ReadLittleEndian16(value));
                break;
            case 24:
                StorePixel(target, value[2], value[1], value[0], 255);
                break;
            default:
                StorePixel(target, value[2], value[1], value[0], value[3]);
                break;
            }
        }
    }
    return true;
}

} // namespace Ostrel

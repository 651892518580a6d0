/*
 * Recognises an image file by its first bytes, hands it to the matching reader and manages the
 * pixel buffer those readers fill. Load calls DetectFormat, which puts the file back where it was,
 * so the reader starts at the same position. Buffer, byte size, dimensions and format change
 * together through AllocatePixels, SetImage and Clear, and a failed load goes through Fail to end
 * up empty. CMemoryFile offers a block of memory through the same file interface.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Ostrel {

using namespace ImageReading;

namespace {

constexpr uint32_t kPNGMagic = 0x474E5089;
constexpr size_t kTGAHeaderSize = 18;
constexpr uint32_t kPVRHeaderSize = 52;
constexpr size_t kPVRTagOffset = 44;

bool HasBytes(const uint8_t* bytes, const char* text)
{
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

// TGA files carry no signature at their start, so a plausible header has to do. The sizes are read
// as signed 16-bit values, so a side of 32768 or more turns negative and is refused.
bool LooksLikeTGA(const uint8_t header[kTGAHeaderSize])
{
    const uint8_t depth = header[16];
    const auto width = static_cast<int16_t>(ReadLittleEndian16(header + 12));
    const auto height = static_cast<int16_t>(ReadLittleEndian16(header + 14));
    return (depth == 8 || depth == 16 || depth == 24 || depth == 32) && width > 0 && height > 0;
}

} // namespace

CBitmapIO::CMemoryFile::CMemoryFile(const void* data, size_t size)
    : m_size(size)
    , m_capacity(size)
    , m_data(static_cast<const uint8_t*>(data))
{
}

size_t CBitmapIO::CMemoryFile::Read(void* buffer, size_t count)
{
    // The position never exceeds the size, so this subtraction cannot wrap.
    const size_t available = m_size - m_position;
    const size_t chunk = std::min(count, available);
    if (chunk > 0) {
        std::memcpy(buffer, m_data + m_position, chunk);
        m_position += chunk;
    }
    return chunk;
}

bool CBitmapIO::CMemoryFile::MakeOwnedCopy(size_t capacity)
{
    std::unique_ptr<uint8_t[]> data = AllocateBytes(capacity);
    if (!data) {
        return false;
    }
    // The old bytes are copied before m_ownedData is replaced, because m_data may point into the
    // buffer that the move frees. If the allocation fails, the file is unchanged.
    if (m_size > 0) {
        std::memcpy(data.get(), m_data, m_size);
    }
    m_ownedData = std::move(data);
    m_data = m_ownedData.get();
    m_capacity = capacity;
    return true;
}

size_t CBitmapIO::CMemoryFile::Write(const void* buffer, size_t count)
{
    if (count == 0) {
        return 0;
    }
    if (count > SIZE_MAX - m_position) {
        return 0;
    }
    const size_t end = m_position + count;
    // A borrowed block has no owned buffer behind it, so even a write that would fit makes a copy
    // first.
    const bool owned = m_ownedData && m_data == m_ownedData.get();
    if (!owned || end > m_capacity) {
        // Doubling keeps a run of small writes from copying each time. With capacity 100 and
        // position 90, writing 20 bytes needs 110 and allocates 200. If doubling would overflow,
        // only the needed size is taken.
        const size_t grown = std::max(end, m_capacity <= SIZE_MAX / 2 ? m_capacity * 2 : end);
        if (!MakeOwnedCopy(grown)) {
            return 0;
        }
    }
    std::memcpy(m_ownedData.get() + m_position, buffer, count);
    m_position = end;
    m_size = std::max(m_size, end);
    return count;
}

int64_t CBitmapIO::CMemoryFile::GetSize()
{
    return static_cast<int64_t>(m_size);
}

int64_t CBitmapIO::CMemoryFile::Seek(int64_t offset, int origin)
{
    int64_t base;
    switch (origin) {
    case SeekStart:
        base = 0;
        break;
    case SeekCurrent:
        base = static_cast<int64_t>(m_position);
        break;
    case SeekEnd:
        base = static_cast<int64_t>(m_size);
        break;
    default:
        return static_cast<int64_t>(m_position);
    }
    const auto size = static_cast<int64_t>(m_size);
    int64_t target;
    // Comparing with size - offset avoids adding two large numbers. With size 100 and base 90, an
    // offset of 20 gives 90 > 80 and stops at 100.
    if (offset > 0 && base > size - offset) {
        target = size;
    } else {
        // A negative offset is limited to -base, so the sum cannot fall below zero: from 90, an
        // offset of -200 becomes -90 and lands on 0.
        target = std::clamp<int64_t>(base + std::max(offset, -base), 0, size);
    }
    m_position = static_cast<size_t>(target);
    return target;
}

int64_t CBitmapIO::CMemoryFile::Tell()
{
    return static_cast<int64_t>(m_position);
}

int32_t CBitmapIO::DetectFormat(CFile& file)
{
    const int64_t start = file.Tell();
    uint8_t words[8];
    const bool haveWords = ReadExact(file, words, sizeof(words));
    file.Seek(start, SeekStart);
    // Fewer than eight bytes are never matched, since the tests below read the whole array.
    if (!haveWords) {
        return ImageFormatUnknown;
    }
    if (ReadLittleEndian32(words) == kPNGMagic) {
        return ImageFormatPNG;
    }
    if (words[0] == 0xFF && words[1] == 0xD8) {
        return ImageFormatJPEG;
    }
    if (HasBytes(words, "8BPS")) {
        return ImageFormatPSD;
    }
    if (HasBytes(words, "DDS ")) {
        return ImageFormatDDS;
    }
    if (HasBytes(words, "QIMG")) {
        return ImageFormatEngine;
    }
    if (HasBytes(words + 4, "jP  ")) {
        // JPEG 2000 is recognised but has no reader, so Load refuses it.
        return ImageFormatJPEG2000;
    }
    // The TGA guess comes after the signatures above because it is much weaker than they are. A
    // file shorter than 18 bytes just skips it.
    uint8_t header[kTGAHeaderSize];
    const bool haveHeader = ReadExact(file, header, sizeof(header));
    file.Seek(start, SeekStart);
    if (haveHeader && LooksLikeTGA(header)) {
        return ImageFormatTGA;
    }
    // The header's own size is the first word and a weak sign alone, so the tag at byte 44 must
    // agree.
    if (ReadLittleEndian32(words) == kPVRHeaderSize) {
        uint8_t tag[4];
        file.Seek(start + static_cast<int64_t>(kPVRTagOffset), SeekStart);
        const bool haveTag = ReadExact(file, tag, sizeof(tag));
        file.Seek(start, SeekStart);
        if (haveTag && HasBytes(tag, "PVR!")) {
            return ImageFormatPVR;
        }
    }
    return ImageFormatUnknown;
}

bool CBitmapIO::Load(CFile& file, bool alphaOnly, int32_t alphaChannel, bool decodeDDS, bool decodePVR)
{
    const int32_t format = DetectFormat(file);
    if (alphaOnly && format != ImageFormatJPEG && format != ImageFormatPNG) {
        // Fail also frees pixels lent through SetImage, so a refused alpha load does not give them
        // back.
        return Fail();
    }
    switch (format) {
    case ImageFormatJPEG:
        return LoadJPEG(file, alphaOnly, alphaChannel);
    case ImageFormatPNG:
        return LoadPNG(file, alphaOnly);
    case ImageFormatTGA:
        return LoadTGA(file);
    case ImageFormatPSD:
        return LoadPSD(file);
    case ImageFormatDDS:
        return LoadDDS(file, decodeDDS);
    case ImageFormatPVR:
        return LoadPVR(file, decodePVR);
    case ImageFormatEngine:
        return LoadEngineImage(file);
    default:
        return Fail();
    }
}

bool CBitmapIO::LoadFromMemory(const void* bytes, size_t size, bool alphaOnly, int32_t alphaChannel)
{
    CMemoryFile file(bytes, size);
    return Load(file, alphaOnly, alphaChannel, true, true);
}

void CBitmapIO::Clear()
{
    m_Pixels.reset();
    m_pixelsSize = 0;
    m_Width = 0;
    m_Height = 0;
    m_Format = PixelFormatA8B8G8R8;
}

bool CBitmapIO::Fail()
{
    Clear();
    return false;
}

void CBitmapIO::SetImage(int32_t width, int32_t height, std::unique_ptr<uint8_t[]> pixels, size_t size,
                         const CPixelFormat& format)
{
    m_Pixels = std::move(pixels);
    // A null buffer gets size 0 whatever the caller passed, so the size never promises bytes that
    // are not there.
    m_pixelsSize = m_Pixels ? size : 0;
    m_Width = width;
    m_Height = height;
    m_Format = format;
}

std::unique_ptr<uint8_t[]> CBitmapIO::TakePixels()
{
    // The buffer is moved out first, otherwise Clear would free it.
    std::unique_ptr<uint8_t[]> pixels = std::move(m_Pixels);
    Clear();
    return pixels;
}

bool CBitmapIO::AllocatePixels(int32_t width, int32_t height, size_t bytes, const CPixelFormat& format)
{
    // An image loaded again with a picture of the same byte size keeps its buffer; like a new one,
    // its bytes are the decoder's to write.
    std::unique_ptr<uint8_t[]> kept = m_Pixels && m_pixelsSize == bytes ? std::move(m_Pixels) : nullptr;
    Clear();
    m_Pixels = kept ? std::move(kept) : AllocateBytes(bytes);
    if (!m_Pixels) {
        return false;
    }
    m_pixelsSize = bytes;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    return true;
}

bool CBitmapIO::HoldsPixelsOf(int64_t width, int64_t height) const
{
    return m_Pixels && m_Width == width && m_Height == height && m_Format.m_Kind == PixelKindPlain &&
           m_Format.m_BitsPerPixel == 32 && m_pixelsSize == static_cast<size_t>(width * height * 4);
}

} // namespace Ostrel

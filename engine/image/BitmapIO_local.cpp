/*
 * Provides the size checks, reads and allocations shared by the image loaders. CBufferedReader
 * pulls blocks from the file through Refill and serves Read, ReadByte and Skip from them, so the
 * file position runs ahead of what a caller has consumed.
 */
#include "engine/image/BitmapIO_local.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Ostrel::ImageReading {

bool IsImageSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

int64_t RemainingBytes(CBitmapIO::CFile& file)
{
    const int64_t size = file.GetSize();
    const int64_t position = file.Tell();
    // A position at or past the end, or a negative one, counts as nothing left.
    return size > position && position >= 0 ? size - position : 0;
}

bool ReadExact(CBitmapIO::CFile& file, void* buffer, size_t count)
{
    return file.Read(buffer, count) == count;
}

size_t ReadWithoutThrowing(CBitmapIO::CFile& file, void* buffer, size_t count) noexcept
{
    try {
        // The 0 returned for an exception looks like the end of the file to callers.
        return file.Read(buffer, count);
    } catch (...) {
        return 0;
    }
}

std::unique_ptr<uint8_t[]> AllocateBytes(size_t count)
{
    // The bytes are uninitialised, and a failed allocation gives null.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[count]);
}

CBufferedReader::CBufferedReader(CBitmapIO::CFile& file)
    : m_file(file)
    , m_buffer(AllocateBytes(kBufferSize))
{
}

bool CBufferedReader::Refill()
{
    if (!m_buffer) {
        return false;
    }
    // Overwrites the buffer, so callers come here only when it is used up.
    m_begin = 0;
    m_end = m_file.Read(m_buffer.get(), kBufferSize);
    return m_end > 0;
}

bool CBufferedReader::Read(void* buffer, size_t count)
{
    auto* target = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        if (m_begin == m_end && !Refill()) {
            return false;
        }
        const size_t chunk = std::min(count, m_end - m_begin);
        std::memcpy(target, m_buffer.get() + m_begin, chunk);
        m_begin += chunk;
        target += chunk;
        count -= chunk;
    }
    return true;
}

bool CBufferedReader::ReadByte(uint8_t& value)
{
    if (m_begin == m_end && !Refill()) {
        return false;
    }
    value = m_buffer[m_begin++];
    return true;
}

// Reads through the skipped bytes, so a length that runs past the end of the file fails here.
bool CBufferedReader::Skip(uint64_t count)
{
    while (count > 0) {
        if (m_begin == m_end && !Refill()) {
            return false;
        }
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, m_end - m_begin));
        m_begin += chunk;
        count -= chunk;
    }
    return true;
}

} // namespace Ostrel::ImageReading

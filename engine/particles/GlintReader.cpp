/*
 * Reads typed fields from an archive held by reference, which must outlive the reader; calls have
 * to follow the order of the fields in the file.
 */
#include "engine/particles/GlintReader.h"

#include <algorithm>

namespace GlintParticles {

uint32_t CGlintReader::ReadUInt32()
{
    return m_archive.ReadUInt32();
}

int32_t CGlintReader::ReadInt32()
{
    return m_archive.ReadInt32();
}

float CGlintReader::ReadFloat()
{
    return m_archive.ReadFloat();
}

bool CGlintReader::ReadFlag()
{
    return ReadInt32() != 0;
}

bool CGlintReader::ReadByteFlag()
{
    uint8_t value = 0;
    m_archive.Read(&value, 1);
    return value != 0;
}

Ostrel::CString CGlintReader::ReadString()
{
    Ostrel::CString text;
    m_archive.ReadString(text);
    return text;
}

void CGlintReader::Skip(int32_t byteCount)
{
    // Reads and discards in pieces of at most 64 bytes: 150 goes as 64, 64 and 22. A zero or
    // negative count reads nothing.
    uint8_t scratch[64];
    while (byteCount > 0) {
        const int32_t chunk = std::min<int32_t>(byteCount, static_cast<int32_t>(sizeof(scratch)));
        m_archive.Read(scratch, chunk);
        byteCount -= chunk;
    }
}

std::vector<uint8_t> CGlintReader::ReadBlock(uint32_t size)
{
    m_archive.RequireBytes(size);
    std::vector<uint8_t> block(size);
    // An empty vector's data() may be null, so it is not passed on.
    if (size > 0) {
        m_archive.Read(block.data(), static_cast<int>(size));
    }
    return block;
}

uint32_t CGlintReader::ReadCount(uint32_t minimumRecordBytes)
{
    return m_archive.ReadCount(minimumRecordBytes);
}

} // namespace GlintParticles

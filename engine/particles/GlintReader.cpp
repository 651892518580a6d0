#include "engine/particles/GlintReader.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/Exception.h"

namespace GlintParticles {

uint32_t CGlintReader::ReadUInt32()
{
    uint32_t value = 0;
    m_archive.Read(&value, 4);
    return value;
}

int32_t CGlintReader::ReadInt32()
{
    int32_t value = 0;
    m_archive.Read(&value, 4);
    return value;
}

float CGlintReader::ReadFloat()
{
    float value = 0.0f;
    m_archive.Read(&value, 4);
    return value;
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
    uint8_t scratch[64];
    while (byteCount > 0) {
        const int32_t chunk = std::min<int32_t>(byteCount, static_cast<int32_t>(sizeof(scratch)));
        m_archive.Read(scratch, chunk);
        byteCount -= chunk;
    }
}

std::vector<uint8_t> CGlintReader::ReadBlock(uint32_t size)
{
    Require(size);
    std::vector<uint8_t> block(size);
    if (size > 0) {
        m_archive.Read(block.data(), static_cast<int>(size));
    }
    return block;
}

uint32_t CGlintReader::ReadCount(uint32_t minimumRecordBytes)
{
    const uint32_t count = ReadUInt32();
    Require(static_cast<uint64_t>(count) * minimumRecordBytes);
    return count;
}

void CGlintReader::Require(uint64_t byteCount)
{
    const int64_t left = m_archive.GetBytesLeft();
    if (static_cast<int64_t>(std::min<uint64_t>(byteCount, std::numeric_limits<int64_t>::max())) > left) {
        const int asked = static_cast<int>(std::min<uint64_t>(byteCount, std::numeric_limits<int>::max()));
        Ostrel::ThrowException("Serialization ERROR: Cannot write %d bytes, %d readed", asked, static_cast<int>(left));
    }
}

} // namespace GlintParticles

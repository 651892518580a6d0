#include "engine/sdk/base/ChunkReading.h"

#include "engine/foundation/Exception.h"

namespace Ostrel::ChunkReading {

void ThrowShortRead(int64_t wanted, int64_t available)
{
    ThrowException("Serialization ERROR: Cannot write %lld bytes, %lld readed", static_cast<long long>(wanted),
                   static_cast<long long>(available));
}

void RequireBytes(CArchive& archive, int64_t size)
{
    const int64_t left = archive.GetBytesLeft();
    if (size < 0 || size > left) {
        ThrowShortRead(size, left);
    }
}

void ReadHeader(CArchive& archive, CFileChunk& chunk)
{
    if (!archive.ReadChunkHeader(chunk, 0)) {
        ThrowShortRead(CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

void SkipChunk(CArchive& archive, const CFileChunk& chunk)
{
    CAbstractFile& stream = archive.GetStream();
    const int64_t bodyStart = int64_t{chunk.GetStart()} + CFileChunk::HEADER_SIZE;
    const int64_t available = int64_t{stream.GetSize()} - bodyStart;
    if (chunk.GetSize() < 0 || chunk.GetSize() > available) {
        ThrowShortRead(chunk.GetSize(), available > 0 ? available : 0);
    }
    stream.Seek(static_cast<int>(chunk.GetEnd()), SEEK_ORIGIN_BEGIN);
}

uint32_t ReadCount(CArchive& archive, int64_t minimumItemBytes)
{
    const uint32_t count = ReadUInt32(archive);
    const int64_t needed = int64_t{count} * minimumItemBytes;
    const int64_t left = archive.GetBytesLeft();
    if (needed > left) {
        ThrowShortRead(needed, left);
    }
    return count;
}

uint32_t ReadUInt32(CArchive& archive)
{
    return archive.ReadUInt32();
}

int32_t ReadInt32(CArchive& archive)
{
    int32_t value = 0;
    archive.Read(&value, sizeof(value));
    return value;
}

uint16_t ReadUInt16(CArchive& archive)
{
    uint16_t value = 0;
    archive.Read(&value, sizeof(value));
    return value;
}

float ReadFloat(CArchive& archive)
{
    float value = 0.0f;
    archive.Read(&value, sizeof(value));
    return value;
}

CString ReadString(CArchive& archive)
{
    CString text;
    archive.ReadString(text);
    return text;
}

} // namespace Ostrel::ChunkReading

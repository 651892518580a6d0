/*
 * Forwards typed reads to the archive, and turns a chunk header that cannot be read or a chunk
 * body longer than the stream into the short-read exception.
 */
#include "engine/sdk/base/ChunkReading.h"

namespace Ostrel::ChunkReading {

void ThrowShortRead(int64_t wanted, int64_t available)
{
    Ostrel::ThrowShortRead(wanted, available);
}

void RequireBytes(CArchive& archive, int64_t size)
{
    archive.RequireBytes(size);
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
    // Widened before the addition, so a start near the top of the int range cannot overflow. A
    // chunk at 100 in a 200-byte stream has 88 bytes available; a size of 89 throws.
    const int64_t bodyStart = int64_t{chunk.GetStart()} + CFileChunk::HEADER_SIZE;
    const int64_t available = int64_t{stream.GetSize()} - bodyStart;
    if (chunk.GetSize() < 0 || chunk.GetSize() > available) {
        ThrowShortRead(chunk.GetSize(), available > 0 ? available : 0);
    }
    // The target is absolute, so the body may already have been partly read.
    stream.Seek(static_cast<int>(chunk.GetEnd()), SEEK_ORIGIN_BEGIN);
}

uint32_t ReadCount(CArchive& archive, int64_t minimumItemBytes)
{
    return archive.ReadCount(minimumItemBytes);
}

uint32_t ReadUInt32(CArchive& archive)
{
    return archive.ReadUInt32();
}

int32_t ReadInt32(CArchive& archive)
{
    return archive.ReadInt32();
}

uint16_t ReadUInt16(CArchive& archive)
{
    return archive.ReadUInt16();
}

float ReadFloat(CArchive& archive)
{
    return archive.ReadFloat();
}

CString ReadString(CArchive& archive)
{
    CString text;
    archive.ReadString(text);
    return text;
}

} // namespace Ostrel::ChunkReading

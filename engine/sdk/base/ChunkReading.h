#pragma once

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

// Reading records whose counts and sizes come from a file. Every count and size is checked against
// the bytes the stream still holds before anything is allocated, skipped or looped over, so that a
// damaged file fails at once with the archive's short-read exception.
namespace Ostrel::ChunkReading {

// CException "Serialization ERROR: Cannot write %d bytes, %d readed".
[[noreturn]] void ThrowShortRead(int64_t wanted, int64_t available);

// Throws unless `size` bytes are left in the stream.
void RequireBytes(CArchive& archive, int64_t size);

// Reads a 12-byte chunk header of any id.
void ReadHeader(CArchive& archive, CFileChunk& chunk);

// Moves the stream to the end of a chunk whose header was read; its end must lie within the stream.
void SkipChunk(CArchive& archive, const CFileChunk& chunk);

// Reads an unsigned count of items that take at least `minimumItemBytes` each in the stream.
uint32_t ReadCount(CArchive& archive, int64_t minimumItemBytes);

uint32_t ReadUInt32(CArchive& archive);
int32_t ReadInt32(CArchive& archive);
uint16_t ReadUInt16(CArchive& archive);
float ReadFloat(CArchive& archive);
CString ReadString(CArchive& archive);

} // namespace Ostrel::ChunkReading

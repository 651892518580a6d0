#pragma once

#include <cstdint>

#include "engine/foundation/Archive.h"

// The chunk helpers the behaviour records share. Every size and count read here is checked
// against the chunk it came from before it is used.
namespace KXCommands::ChunkIO {

// Writing: opens a plain chunk of version 0.
inline void BeginPlain(Ostrel::CArchive& archive, int32_t id)
{
    archive.BeginChunk(Ostrel::CFileChunk(id, 0));
}

// Reading: a plain chunk header with any id, then the id compared (CException with the record's
// own text, empty unless given, when it differs); a chunk that runs past the stream is a damaged file.
Ostrel::CFileChunk ReadPlain(Ostrel::CArchive& archive, int32_t id, const char* wrongIdText = "");
// A chunk header that must be there, carry the id and lie inside `limit` (its parent's end) and
// the stream; throws "Wrong Chunk ID. ..." or "FileChunk::Check : ERROR" otherwise.
Ostrel::CFileChunk ReadChunkIn(Ostrel::CArchive& archive, int32_t id, int64_t limit);

// A scoped chunk whose header must be there: CFileChunkEx leaves a missing header unread.
class CScoped : public Ostrel::CFileChunkEx {
public:
    CScoped(Ostrel::CArchive& archive, int32_t id);
};

// Bytes between the stream position and the chunk's end.
int64_t BytesLeftIn(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk);
// Moves the stream to the chunk's end; used by the readers that skip what they cannot read.
void SkipToEnd(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk);
// A count of items of at least `itemBytes` each that must fit what is left of the chunk.
int32_t ReadCount(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, int64_t itemBytes);

void SerializeByte(Ostrel::CArchive& archive, bool& value);
void SerializeFloat(Ostrel::CArchive& archive, float& value);

} // namespace KXCommands::ChunkIO

/*
 * Reads and writes the small pieces that saved behaviour records are built from: chunk headers,
 * counts, bools and floats. The header and count readers throw when a value cannot fit what
 * surrounds it, so callers read on without testing a return code. A caller that understands only
 * part of a record jumps to the chunk's end, and the next read starts at the right place.
 */
#include "game/world/behaviour/ChunkIO.h"

#include "engine/foundation/Exception.h"

namespace KXCommands::ChunkIO {

Ostrel::CFileChunk ReadPlain(Ostrel::CArchive& archive, int32_t id, const char* wrongIdText)
{
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0)) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    if (chunk.GetId() != id) {
        Ostrel::ThrowException("%s", wrongIdText);
    }
    if (chunk.GetSize() < 0 || chunk.GetSize() > archive.GetBytesLeft()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    return chunk;
}

CScoped::CScoped(Ostrel::CArchive& archive, int32_t id) : Ostrel::CFileChunkEx(archive, id, 0)
{
    // A start below zero marks a chunk whose header was not read; SkipToEnd relies on the same
    // mark.
    if (archive.IsReading() && GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

int64_t BytesLeftIn(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    return chunk.GetEnd() - archive.Tell();
}

void SkipToEnd(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // Headers are checked against the stream when read, so the end lies inside it.
    if (chunk.GetStart() >= 0) {
        archive.SeekTo(static_cast<int>(chunk.GetEnd()));
    }
}

int32_t ReadCount(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, int64_t itemBytes)
{
    const int32_t count = archive.ReadInt32();
    const int64_t left = BytesLeftIn(archive, chunk);
    // The product is formed in 64 bits: 2,000,000,000 items of 4 bytes make 8,000,000,000, which
    // an int32_t could not hold.
    if (count < 0 || int64_t{count} * itemBytes > left) {
        Ostrel::ThrowShortRead(int64_t{count} * itemBytes, left);
    }
    return count;
}

void SerializeByte(Ostrel::CArchive& archive, bool& value)
{
    if (archive.IsWriting()) {
        const uint8_t byte = value ? 1 : 0;
        archive.Write(&byte, 1);
    } else {
        uint8_t byte = 0;
        archive.Read(&byte, 1);
        value = byte != 0;
    }
}

void SerializeFloat(Ostrel::CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, 4);
    } else {
        value = archive.ReadFloat();
    }
}

Ostrel::CFileChunk ReadChunkIn(Ostrel::CArchive& archive, int32_t id, int64_t limit)
{
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0)) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    if (chunk.GetId() != id) {
        Ostrel::ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", id, chunk.GetId());
    }
    // Fitting the stream is not enough for a nested chunk: one that ends at 140 inside a parent
    // ending at 120 would take in bytes of whatever follows the parent.
    if (chunk.GetSize() < 0 || chunk.GetSize() > archive.GetBytesLeft() || chunk.GetEnd() > limit) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    return chunk;
}

} // namespace KXCommands::ChunkIO

#include "tools/placetool/PlaceStandIns.h"

#include "engine/foundation/Exception.h"
#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/base/PlaceException.h"

namespace PlaceTool {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;
namespace Reading = Ostrel::ChunkReading;

void WriteInt(CArchive& archive, int32_t value)
{
    archive.Write(&value, sizeof(value));
}

} // namespace

void CStandInEmitterLibrary::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
        WriteInt(archive, 0);
        WriteInt(archive, 0);
        archive.BeginChunk(CFileChunk(0x1A09, 0x101));
        archive.EndChunk();
        WriteInt(archive, 0);
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != CHUNK_ID) {
        throw PlaceSDK::CPlaceException();
    }
    Reading::SkipChunk(archive, chunk);
}

void CStandInEmitterLibrary::WriteEmitterRef(CArchive& archive, const PlaceSDK::CGlintEmitter* /*emitter*/)
{
    archive.BeginChunk(CFileChunk(REFERENCE_CHUNK_ID, REFERENCE_CHUNK_VERSION));
    WriteInt(archive, 0);
    archive.EndChunk();
}

PlaceSDK::CGlintEmitter* CStandInEmitterLibrary::ReadEmitterRef(CArchive& archive)
{
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != REFERENCE_CHUNK_ID) {
        throw PlaceSDK::CPlaceException();
    }
    const int32_t id = Reading::ReadInt32(archive);
    if (id != 0) {
        Ostrel::ThrowException("Can't find emitter by ID '%d'", id);
    }
    return nullptr;
}

} // namespace PlaceTool

#include "game/app/KXConfig.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"

namespace {

float CheckedVolume(float volume, float fallback)
{
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

bool CKXConfigFile::Serialize(Ostrel::CArchive& archive, uint32_t version)
{
    if (!CStdGameConfigFile::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(TIP_CHUNK_ID, TIP_CHUNK_VERSION));
        archive.SerializeInt(m_tipCounter);
        archive.EndChunk();
        return true;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != TIP_CHUNK_ID) {
        return false;
    }
    archive.SerializeInt(m_tipCounter);
    return true;
}

CKXPlayerProfile::CKXPlayerProfile()
{
    SetName(Ostrel::CString());
    SetFirstVolume(DEFAULT_FIRST_VOLUME);
    SetSecondVolume(DEFAULT_SECOND_VOLUME);
}

void CKXPlayerProfile::Serialize(Ostrel::CArchive& archive, uint32_t version)
{
    CStdGamePlayerProfile::Serialize(archive, version);
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx chunk(archive, CHUNK_ID, CHUNK_VERSION);
        const uint8_t flag = m_firstPlay ? 1 : 0;
        archive.Write(&flag, 1);
        return;
    }
    SetFirstVolume(CheckedVolume(GetFirstVolume(), DEFAULT_FIRST_VOLUME));
    SetSecondVolume(CheckedVolume(GetSecondVolume(), DEFAULT_SECOND_VOLUME));
    // Throws for another id and for a size that the data cannot hold.
    const Ostrel::CFileChunkEx chunk(archive, CHUNK_ID, CHUNK_VERSION);
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    if (chunk.GetSize() < 1) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    archive.ReadBool(m_firstPlay);
    archive.GetStream().Seek(static_cast<int>(chunk.GetEnd()), Ostrel::SEEK_ORIGIN_BEGIN);
}

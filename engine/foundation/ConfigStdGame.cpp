#include "engine/foundation/ConfigStdGame.h"

#include <chrono>
#include <ctime>

namespace Ostrel {

namespace {

void SerializeFlag(CArchive& archive, bool& flag)
{
    if (archive.IsWriting()) {
        const uint8_t byte = flag ? 1 : 0;
        archive.Write(&byte, 1);
    } else {
        archive.ReadBool(flag);
    }
}

void SerializeWord(CArchive& archive, uint32_t& word)
{
    int32_t value = static_cast<int32_t>(word);
    archive.SerializeInt(value);
    word = static_cast<uint32_t>(value);
}

} // namespace

CStdGameConfigFile::CStdGameConfigFile(uint32_t magic, uint32_t maximumVersion)
    : CConfigFile(magic, maximumVersion)
{
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_clockWords[0] = static_cast<uint32_t>(ticks);
    m_clockWords[1] = static_cast<uint32_t>(ticks >> 32);
    m_clockWords[2] = static_cast<uint32_t>(std::clock());
}

bool CStdGameConfigFile::Serialize(CArchive& archive, uint32_t version)
{
    const auto chunkId = static_cast<int32_t>(GetMagic());
    const auto chunkVersion = static_cast<int32_t>(version);
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(chunkId, chunkVersion));
    } else {
        CFileChunk chunk;
        if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != chunkId ||
            chunk.GetVersion() != chunkVersion) {
            return false;
        }
    }
    SerializeFlag(archive, m_fullScreen);
    SerializeFlag(archive, m_drawnCursor);
    SerializeFlag(archive, m_colour32);
    if (m_profiles != nullptr) {
        m_profiles->Serialize(archive, version);
    }
    SerializeWord(archive, m_clockWords[1]);
    SerializeWord(archive, m_clockWords[2]);
    SerializeWord(archive, m_clockWords[0]);
    if (archive.IsWriting()) {
        archive.EndChunk();
    } else {
        m_loaded = true;
    }
    return true;
}

void CStdGameConfigFile::ApplyDisplaySettings(CDisplayMode& mode) const
{
    mode.fullscreen = m_fullScreen;
    mode.colourBits = m_colour32 ? 24 : 16;
}

} // namespace Ostrel

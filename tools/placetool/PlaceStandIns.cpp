#include "tools/placetool/PlaceStandIns.h"

#include "engine/foundation/Exception.h"
#include "engine/sdk/place/ChunkReading.h"
#include "engine/sdk/place/PlaceException.h"

namespace PlaceTool {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;
namespace Reading = Ostrel::ChunkReading;

constexpr int32_t SPRITE_LIBRARY_CHUNK_ID = 0x9090;
constexpr int32_t SPRITE_LIBRARY_CHUNK_VERSION = 0x1002;
constexpr int32_t SPRITE_CHUNK_ID = 0x2020;
constexpr int32_t SPRITE_CHUNK_VERSION = 0x101;

SprSDK::CSprSprite* Handle(SStandInSprite* sprite) noexcept
{
    return reinterpret_cast<SprSDK::CSprSprite*>(sprite);
}

void WriteInt(CArchive& archive, int32_t value)
{
    archive.Write(&value, sizeof(value));
}

} // namespace

SprSDK::CSprSprite* CStandInSpriteLibrary::AddSprite(const char* file, const char* name, uint32_t id)
{
    auto sprite = std::make_unique<SStandInSprite>();
    sprite->id = id;
    sprite->file = file;
    sprite->name = name;
    SprSDK::CSprSprite* handle = Handle(sprite.get());
    m_sprites.push_back(std::move(sprite));
    if (m_document != nullptr) {
        m_document->GetSpriteIdMap()[static_cast<int32_t>(id)] = handle;
    }
    return handle;
}

SprSDK::CSprSprite* CStandInSpriteLibrary::FindSprite(const char* name) const
{
    for (const auto& sprite : m_sprites) {
        if (sprite->name == name) {
            return Handle(sprite.get());
        }
    }
    return nullptr;
}

const SStandInSprite* CStandInSpriteLibrary::Describe(const SprSDK::CSprSprite* sprite) const
{
    for (const auto& held : m_sprites) {
        if (Handle(held.get()) == sprite) {
            return held.get();
        }
    }
    return nullptr;
}

uint32_t CStandInSpriteLibrary::GetSpriteId(const SprSDK::CSprSprite* sprite) const
{
    const SStandInSprite* held = Describe(sprite);
    return held != nullptr ? held->id : 0;
}

void CStandInSpriteLibrary::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(SPRITE_LIBRARY_CHUNK_ID, SPRITE_LIBRARY_CHUNK_VERSION));
        // One file record per run of sprites of one file.
        std::vector<std::vector<const SStandInSprite*>> files;
        for (const auto& sprite : m_sprites) {
            if (files.empty() || files.back().front()->file != sprite->file) {
                files.emplace_back();
            }
            files.back().push_back(sprite.get());
        }
        WriteInt(archive, static_cast<int32_t>(files.size()));
        for (const auto& file : files) {
            archive.WriteText(file.front()->file.c_str());
            WriteInt(archive, static_cast<int32_t>(file.size()));
            for (const SStandInSprite* sprite : file) {
                archive.BeginChunk(CFileChunk(SPRITE_CHUNK_ID, SPRITE_CHUNK_VERSION));
                WriteInt(archive, static_cast<int32_t>(sprite->id));
                archive.WriteText(sprite->name.c_str());
                for (const int32_t word : {0, 0, -1, -1, 0, 0}) {
                    WriteInt(archive, word);
                }
                archive.EndChunk();
            }
        }
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != SPRITE_LIBRARY_CHUNK_ID) {
        throw PlaceSDK::CPlaceException();
    }
    const uint32_t fileCount = Reading::ReadCount(archive, 5);
    for (uint32_t f = 0; f < fileCount; ++f) {
        const Ostrel::CString file = Reading::ReadString(archive);
        const uint32_t spriteCount = Reading::ReadCount(archive, CFileChunk::HEADER_SIZE + 29);
        for (uint32_t s = 0; s < spriteCount; ++s) {
            CFileChunk spriteChunk;
            if (!archive.ReadChunkHeader(spriteChunk, 0) || spriteChunk.GetId() != SPRITE_CHUNK_ID) {
                throw PlaceSDK::CPlaceException("Chunk ID Error");
            }
            const uint32_t id = Reading::ReadUInt32(archive);
            const Ostrel::CString name = Reading::ReadString(archive);
            for (int word = 0; word < 6; ++word) {
                Reading::ReadInt32(archive);
            }
            AddSprite(file.c_str(), name.c_str(), id);
        }
    }
}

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

#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

namespace SprSDK {
class CSprSpriteLib;
}

namespace PlaceSDK {

class CPlaceLayer;
class CPlaceObject;

// Reading a place document. Every count, length and skip that comes from the file is checked
// against the bytes left in the innermost chunk being read (the stream at the top level), so a
// damaged record fails with a CPlaceException naming it instead of reading into its neighbours or
// allocating for what is not there.
class CPlaceReader {
public:
    // Groups deeper than this are refused: the reader, the destructors and the walks recurse.
    static constexpr int MAX_GROUP_DEPTH = 64;

    explicit CPlaceReader(Ostrel::CArchive& archive);

    Ostrel::CArchive& GetArchive() const noexcept { return m_archive; }
    int64_t GetPosition() const;
    // End of the innermost chunk entered.
    int64_t GetLimit() const noexcept { return m_limits.back(); }
    int64_t GetBytesLeft() const;

    // Reads a header of any id; false, with the chunk unchanged, when fewer than 12 bytes are left.
    bool TryReadHeader(Ostrel::CFileChunk& chunk);
    // The same, but running out of bytes is the archive's short read.
    void ReadHeader(Ostrel::CFileChunk& chunk);
    // Counts and skips inside the chunk are bounded by its end, which must lie within the enclosing one.
    void Enter(const Ostrel::CFileChunk& chunk, const char* record);
    // The record must not have read past its chunk.
    void Leave(const char* record);
    // Moves forward to the end of the chunk; the end must lie within the enclosing chunk.
    void SkipTo(const Ostrel::CFileChunk& chunk, const char* record);
    // What another reader read through the archive must not have run past the innermost chunk.
    void CheckWithin(const char* record) const;
    // An int32 count of items that take at least `minimumItemBytes` each.
    uint32_t ReadCount(int64_t minimumItemBytes, const char* record);

    int32_t ReadInt();
    uint32_t ReadUInt();
    float ReadFloat();
    bool ReadByteBool();
    Ostrel::CString ReadString(const char* record);

    void EnterGroup();
    void LeaveGroup() noexcept { --m_groupDepth; }

private:
    Ostrel::CArchive& m_archive;
    std::vector<int64_t> m_limits;
    int m_groupDepth = 0;
};

// Writing a place document: references are written as saved ids, unique and non-zero per kind
// within one file.
class CPlaceWriter {
public:
    enum class EIds {
        // A whole document: numbered by counters in the order they are met.
        Fresh,
        // A part written on its own: the ids the layers and objects stand under in their
        // document's numbering; one without throws CPlaceException.
        Document,
    };

    CPlaceWriter(Ostrel::CArchive& archive, const SprSDK::CSprSpriteLib* sprites, EIds ids) noexcept
        : m_archive(archive), m_sprites(sprites), m_ids(ids)
    {
    }

    Ostrel::CArchive& GetArchive() const noexcept { return m_archive; }
    const SprSDK::CSprSpriteLib* GetSpriteLibrary() const noexcept { return m_sprites; }

    // 0 for none.
    uint32_t IdOf(const CPlaceObject* object);
    uint32_t IdOf(const CPlaceLayer* layer);

    void WriteInt(int32_t value) { m_archive.Write(&value, sizeof(value)); }
    void WriteUInt(uint32_t value) { m_archive.Write(&value, sizeof(value)); }
    void WriteFloat(float value) { m_archive.Write(&value, sizeof(value)); }
    void WriteByte(bool value)
    {
        const uint8_t byte = value ? 1 : 0;
        m_archive.Write(&byte, 1);
    }

private:
    Ostrel::CArchive& m_archive;
    const SprSDK::CSprSpriteLib* m_sprites;
    EIds m_ids;
    std::unordered_map<const CPlaceObject*, uint32_t> m_objectIds;
    std::unordered_map<const CPlaceLayer*, uint32_t> m_layerIds;
};

} // namespace PlaceSDK

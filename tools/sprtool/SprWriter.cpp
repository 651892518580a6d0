#include "tools/sprtool/SprWriter.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"

namespace SprTool {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;

constexpr int32_t PROFILES_CHUNK_ID = 0xE140;
constexpr int32_t PROFILE_CHUNK_ID = 0x1001;
constexpr int32_t LEGACY_PROFILE_CHUNK_ID = 0xE071;
constexpr int32_t SPRITES_CHUNK_ID = 0x1100;
constexpr int32_t SPRITES_CHUNK_VERSION = 0x1001;
constexpr int32_t SPRITE_CHUNK_VERSION = 0x101;
constexpr int32_t FRAME_CHUNK_ID = 0xCCCC;
constexpr int32_t MASK_CHUNK_ID = 0x4444;
constexpr int32_t MASK_REFERENCE_CHUNK_ID = 0x3333;
constexpr int32_t LAST_HEADERLESS_DATA_VERSION = 0x1015;

class CWriter {
public:
    explicit CWriter(CArchive& archive) noexcept : m_archive(archive) {}

    void U32(uint32_t value) { m_archive.Write(&value, sizeof(value)); }
    void I32(int32_t value) { m_archive.Write(&value, sizeof(value)); }
    void U16(uint16_t value) { m_archive.Write(&value, sizeof(value)); }
    void F32(float value) { m_archive.Write(&value, sizeof(value)); }
    void Text(const std::string& text) { m_archive.WriteString(Ostrel::CString(text.data(), static_cast<int>(text.size()))); }
    void Bytes(const CBytes& bytes) { m_archive.Write(bytes.data(), static_cast<int>(bytes.size())); }
    void Begin(int32_t id, int32_t version) { m_archive.BeginChunk(CFileChunk(id, version)); }
    void End() { m_archive.EndChunk(); }
    CArchive& Archive() noexcept { return m_archive; }

private:
    CArchive& m_archive;
};

void WriteProfile(CWriter& out, const SProfile& profile)
{
    if (profile.legacy) {
        out.Begin(profile.chunkId.value_or(LEGACY_PROFILE_CHUNK_ID), 0);
        out.I32(profile.legacyId);
        out.U32(profile.sizeValue2);
        out.U32(profile.sizeValue1);
        out.U32(profile.textureFormat);
        out.U32(profile.colorPacking);
        out.U32(profile.alphaPacking);
        out.End();
        return;
    }
    const int32_t version = profile.version;
    out.Begin(profile.chunkId.value_or(PROFILE_CHUNK_ID), version);
    if (version >= 0x1017) {
        out.Text(profile.name);
    }
    out.U32(profile.sizeValue1);
    out.U32(profile.sizeValue2);
    out.U32(profile.colorPacking);
    out.U32(profile.alphaPacking);
    out.U32(profile.colorQuality);
    out.U32(profile.alphaQuality);
    out.U32(profile.value7);
    if (version >= 0x1019) {
        out.U32(profile.value8);
    }
    out.U16(profile.textureFormat);
    out.U16(profile.storedValue10);
    out.U32(profile.value11);
    if (version >= 0x1018) {
        out.U32(profile.ditherColor);
        out.U32(profile.ditherAlpha);
        out.U32(profile.rawFormat);
    }
    if (version >= 0x1016) {
        out.U32(profile.optionBits);
    }
    out.End();
}

void WriteProfiles(CWriter& out, const SDocument& document)
{
    out.Begin(PROFILES_CHUNK_ID, document.profilesVersion);
    out.U32(static_cast<uint32_t>(document.profiles.size()));
    for (const SProfile& profile : document.profiles) {
        WriteProfile(out, profile);
    }
    if (document.profilesVersion >= 0x1002) {
        out.U32(static_cast<uint32_t>(document.nameEntries.size()));
        for (const SNameEntry& entry : document.nameEntries) {
            out.Begin(entry.chunkId, 0);
            out.I32(entry.id);
            out.Text(entry.name);
            out.End();
        }
    }
    out.End();
}

void WriteBitmaps(CWriter& out, const SDocument& document)
{
    out.U32(static_cast<uint32_t>(document.bitmaps.size()));
    for (const SBitmap& bitmap : document.bitmaps) {
        if (document.resourcesVersion >= 0x1002) {
            out.I32(bitmap.profileId);
        }
        out.U32(bitmap.storedImageSize.value_or(static_cast<uint32_t>(bitmap.image.size())));
        out.Bytes(bitmap.image);
        out.U32(bitmap.storedAlphaSize.value_or(static_cast<uint32_t>(bitmap.alpha.size())));
        out.Bytes(bitmap.alpha);
        out.U32(bitmap.textureFormat);
    }
}

void WriteMasks(CWriter& out, const SDocument& document)
{
    out.Begin(document.maskManagerChunkId, 1);
    out.U32(document.maskValueA);
    out.U32(document.maskValueB);
    out.U32(static_cast<uint32_t>(document.masks.size()));
    for (const SMask& mask : document.masks) {
        out.Begin(MASK_CHUNK_ID, 1);
        out.I32(mask.id);
        out.Text(mask.name);
        PlaceSDK::CSpline spline;
        spline.SetClosed(mask.closed);
        for (const PlaceSDK::CSplinePoint& point : mask.points) {
            spline.AppendPoint() = point;
        }
        spline.Serialize(out.Archive());
        out.End();
    }
    out.U32(static_cast<uint32_t>(document.maskReferences.size()));
    for (const SMaskReference& reference : document.maskReferences) {
        out.I32(reference.key);
        out.Begin(MASK_REFERENCE_CHUNK_ID, 1);
        out.I32(reference.selectedIndex);
        out.U32(static_cast<uint32_t>(reference.maskIds.size()));
        for (int32_t id : reference.maskIds) {
            out.I32(id);
        }
        out.End();
    }
    out.End();
}

void WriteFrame(CWriter& out, const SFrame& frame, bool chunked)
{
    const int32_t version = chunked ? frame.version : 1;
    if (chunked) {
        out.Begin(FRAME_CHUNK_ID, version);
    }
    if (version >= 7) {
        out.Text(frame.name);
    }
    out.I32(frame.width);
    out.I32(frame.height);
    if (version >= 2) {
        out.U32(static_cast<uint32_t>(frame.pieces.size()));
        for (const SPiece& piece : frame.pieces) {
            const int32_t fields[7] = {piece.bitmap, piece.top, piece.left, piece.bottom, piece.right, piece.x, piece.y};
            for (int32_t field : fields) {
                out.I32(field);
            }
            if (version >= 6) {
                out.U32(piece.alphaKind);
            }
        }
    }
    if (version >= 5) {
        out.U32(frame.maskKey);
    }
    if (version <= 1) {
        out.U32(frame.gridColumns);
        out.U32(frame.gridRows);
        out.U32(0);
        for (const SGridEntry& entry : frame.grid) {
            const int32_t fields[5] = {entry.bitmap, entry.top, entry.left, entry.bottom, entry.right};
            for (int32_t field : fields) {
                out.I32(field);
            }
        }
    }
    if (chunked) {
        out.End();
    }
}

void WriteSprites(CWriter& out, const SDocument& document)
{
    const bool chunked = document.dataVersion > LAST_HEADERLESS_DATA_VERSION;
    out.Begin(SPRITES_CHUNK_ID, SPRITES_CHUNK_VERSION);
    out.U32(static_cast<uint32_t>(document.sprites.size()));
    for (const SSprite& sprite : document.sprites) {
        if (chunked) {
            out.Begin(sprite.chunkId, SPRITE_CHUNK_VERSION);
        }
        out.Text(sprite.name);
        out.F32(sprite.frameRate);
        out.I32(sprite.repeatCount);
        out.U32(sprite.reverse ? 1 : 0);
        out.U32(sprite.pingPong ? 1 : 0);
        out.U32(sprite.optionBits);
        out.U32(static_cast<uint32_t>(sprite.frames.size()));
        for (const SFrame& frame : sprite.frames) {
            WriteFrame(out, frame, chunked);
        }
        if (chunked) {
            out.End();
        }
    }
    out.End();
}

} // namespace

CBytes WriteSprFile(const SDocument& document)
{
    Ostrel::CMemoryFile file;
    CArchive archive(file, true);
    CWriter out(archive);
    out.U32(document.magic);
    out.U32(document.fileVersion);
    out.Begin(document.editorChunkId, 1);
    out.Bytes(document.editorData);
    out.End();
    out.Begin(document.dataChunkId, document.dataVersion);
    out.Begin(document.resourcesChunkId, document.resourcesVersion);
    if (document.resourcesVersion >= 0x1002) {
        WriteProfiles(out, document);
    }
    WriteBitmaps(out, document);
    if (document.resourcesVersion >= 0x1005) {
        WriteMasks(out, document);
    }
    out.End();
    WriteSprites(out, document);
    out.End();
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

} // namespace SprTool

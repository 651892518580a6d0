/*
 * Loads a sprite file into a CSprFile from one archive; chunk and data versions decide which
 * fields are present. CSprFile::Load runs a CSprReader, which reads the file header, the resources
 * and then the sprites. The order matters beyond the layout: bitmaps look up profiles, pieces
 * check their index against the bitmaps already read, and frames look up masks. Packed images are
 * only skipped, with their sizes and positions kept in the bitmap. Failures throw and leave the
 * records read so far in the document, while unknown profiles and bitmaps only lead to a warning.
 */
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/anim/SprDocument.h"

namespace AnimSDK {

namespace {

using namespace Ostrel::ChunkReading;
using Ostrel::CArchive;
using Ostrel::CFileChunk;

constexpr int32_t SPRITE_DATA_CHUNK_ID = 0x00727073;  // "spr"
constexpr int32_t RESOURCES_CHUNK_ID = 0x1413;
constexpr int32_t RESOURCES_WITH_PROFILES = 0x1002;
constexpr int32_t RESOURCES_WITH_MASKS = 0x1005;
constexpr int32_t PROFILES_WITH_NAME_ENTRIES = 0x1002;
constexpr int32_t PROFILE_CHUNK_ID = 0x1001;
constexpr int32_t LEGACY_PROFILE_CHUNK_ID = 0xE071;
constexpr int32_t PROFILE_WITH_OPTION_BITS = 0x1016;
constexpr int32_t PROFILE_WITH_NAME = 0x1017;
constexpr int32_t PROFILE_WITH_DITHER = 0x1018;
constexpr int32_t PROFILE_WITH_VALUE_8 = 0x1019;
constexpr int32_t PROFILE_WITH_VALUE_11 = 0x101A;
constexpr int32_t NAME_ENTRY_CHUNK_ID = 0x1301;
constexpr int32_t SPRITE_CHUNK_ID = 0x1202;
// Sprite data of this version and older stores sprites and frames without chunk headers.
constexpr int32_t LAST_HEADERLESS_DATA_VERSION = 0x1015;
constexpr int32_t FRAME_WITH_PIECES = 2;
constexpr int32_t FRAME_WITH_MASK = 5;
constexpr int32_t FRAME_WITH_ALPHA_KIND = 6;
constexpr int32_t FRAME_WITH_NAME = 7;
constexpr int32_t FRAME_WITH_ALPHA_KIND_BITS = 8;
constexpr int32_t ALPHA_KIND_BLENDED = 1;
constexpr int32_t ALPHA_KIND_OPAQUE = 2;

// Least bytes each record takes in the stream; counts are checked against them before reading.
constexpr int64_t MIN_PROFILE_BYTES = 12 + 6 * 4;
constexpr int64_t MIN_NAME_ENTRY_BYTES = 12 + 4 + 1;
// Two empty packed blocks and the texture format; ReadBitmaps adds 4 for a profile id where there
// is one.
constexpr int64_t MIN_BITMAP_BYTES = 3 * 4;
// The headerless form is the smallest: an empty name in 1 byte, then rate, repeat count, two
// flags, options and frame count, 25 bytes in all.
constexpr int64_t MIN_SPRITE_BYTES = 1 + 6 * 4;
// The version 1 form with an empty grid: width, height, columns, rows and an ignored value. A
// frame with a chunk header and no pieces already takes 24.
constexpr int64_t MIN_FRAME_BYTES = 5 * 4;
constexpr int64_t GRID_ENTRY_BYTES = 5 * 4;

bool IsSet(uint32_t bits, uint32_t mask) noexcept
{
    return (bits & mask) != 0;
}

} // namespace

// Reads a document in the order of the file: header, resources (profiles, bitmaps, masks), sprites.
class CSprReader {
public:
    CSprReader(CSprFile& document, CArchive& archive) noexcept : m_document(document), m_archive(archive) {}

    void Read();

private:
    void ReadFileHeader();
    void ReadResources();
    void ReadProfiles();
    void ReadProfile(int position);
    void ReadNameEntries();
    void ReadBitmaps(int32_t resourcesVersion);
    void ReadBitmap(CAnimBitmap& bitmap);
    void ReadSprites();
    void ReadSprite(CAnimSprite& sprite);
    void ReadFrame(CAnimSprite::CAnimSpriteFrame& frame);
    void ReadPiece(CAnimFramePiece& piece, int32_t frameVersion);
    void ReadLegacyGrid(CAnimSprite::CAnimSpriteFrame& frame);
    int32_t ReadBitmapIndex();
    void SkipPacked(int32_t& size, int32_t& position);

    CSprFile& m_document;
    CArchive& m_archive;
    int32_t m_dataVersion = 0;
    // Counted over the whole load, so that Read reports once instead of once per piece.
    int m_unknownBitmapIndexes = 0;
};

void CSprFile::Load(CArchive& archive)
{
    CSprReader(*this, archive).Read();
}

void CSprReader::Read()
{
    ReadFileHeader();
    ReadResources();
    ReadSprites();
    if (m_unknownBitmapIndexes > 0) {
        const Ostrel::CString warning =
            Ostrel::FormatString("WARNING: %d pieces of \"%s\" name a bitmap that the file does not hold; they show none",
                                 m_unknownBitmapIndexes, m_document.GetName().c_str());
        m_document.Report(warning.c_str());
    }
}

void CSprReader::ReadFileHeader()
{
    uint32_t header[2] = {};
    m_archive.Read(&header[0], 4);
    m_archive.Read(&header[1], 4);
    if (header[0] != CSprFile::MAGIC) {
        throw Ostrel::CException(".spr File ID is Wrong");
    }
    if (header[1] > CSprFile::MAX_FILE_VERSION) {
        throw Ostrel::CException(".spr File Version does not Supported");
    }
    CFileChunk editor;
    ReadHeader(m_archive, editor);
    SkipChunk(m_archive, editor);
    CFileChunk spriteData;
    ReadHeader(m_archive, spriteData);
    if (spriteData.GetId() != SPRITE_DATA_CHUNK_ID) {
        throw Ostrel::CException(".spr SPR Part of File ID is Wrong");
    }
    m_dataVersion = spriteData.GetVersion();
}

void CSprReader::ReadResources()
{
    CFileChunk resources;
    ReadHeader(m_archive, resources);
    if (resources.GetId() != RESOURCES_CHUNK_ID) {
        throw Ostrel::CException("SPR File ID is Wrong");
    }
    // Resources older than 0x1002 have no profile section, and their bitmaps store no profile id,
    // so ReadBitmaps gives them the document's first profile.
    if (resources.GetVersion() < RESOURCES_WITH_PROFILES) {
        m_document.AddProfile(Ostrel::CString());
    } else {
        ReadProfiles();
    }
    ReadBitmaps(resources.GetVersion());
    if (resources.GetVersion() >= RESOURCES_WITH_MASKS) {
        m_document.m_maskManager->Read(m_archive);
    }
}

void CSprReader::ReadProfiles()
{
    CFileChunk profiles;
    ReadHeader(m_archive, profiles);
    const uint32_t count = ReadCount(m_archive, MIN_PROFILE_BYTES);
    for (uint32_t i = 0; i < count; ++i) {
        const int position = static_cast<int>(i);
        // The document's constructor already made one profile, so the first record fills that one
        // and later records append: three records give three profiles, not four.
        if (position >= m_document.GetProfileCount()) {
            m_document.AddProfile(Ostrel::CString());
        }
        ReadProfile(position);
    }
    if (profiles.GetVersion() >= PROFILES_WITH_NAME_ENTRIES) {
        ReadNameEntries();
    }
}

void CSprReader::ReadProfile(int position)
{
    CFileChunk record;
    ReadHeader(m_archive, record);
    CSprProfile& profile = m_document.GetProfile(position);
    // The legacy record stores its own id and holds the two size values in the opposite order. The
    // newer record has no id, so its profile keeps the one from AddProfile: with newer records
    // only, a fresh document gets 1001, then 1002.
    if (record.GetId() == LEGACY_PROFILE_CHUNK_ID) {
        m_document.SetProfileId(position, ReadInt32(m_archive));
        profile.m_sizeValue2 = ReadUInt32(m_archive);
        profile.m_sizeValue1 = ReadUInt32(m_archive);
        profile.m_TextureFormat = static_cast<uint16_t>(ReadUInt32(m_archive));
        profile.m_colorPacking = ReadUInt32(m_archive);
        profile.m_alphaPacking = ReadUInt32(m_archive);
        return;
    }
    if (record.GetId() != PROFILE_CHUNK_ID) {
        throw Ostrel::CException("File Format not Supported");
    }
    const int32_t version = record.GetVersion();
    if (version >= PROFILE_WITH_NAME) {
        profile.m_name = ReadString(m_archive);
    }
    profile.m_sizeValue1 = ReadUInt32(m_archive);
    profile.m_sizeValue2 = ReadUInt32(m_archive);
    profile.m_colorPacking = ReadUInt32(m_archive);
    // Kinds 11 to 14 were variants of kind 10 that are no longer told apart.
    if (profile.m_colorPacking >= 10 && profile.m_colorPacking <= 14) {
        profile.m_colorPacking = 10;
    }
    profile.m_alphaPacking = ReadUInt32(m_archive);
    profile.m_colorQuality = ReadUInt32(m_archive);
    profile.m_alphaQuality = ReadUInt32(m_archive);
    profile.m_value7 = ReadUInt32(m_archive);
    if (version >= PROFILE_WITH_VALUE_8) {
        profile.m_value8 = ReadUInt32(m_archive);
    }
    profile.m_TextureFormat = ReadUInt16(m_archive);
    const uint16_t storedValue10 = ReadUInt16(m_archive);
    // Zero stands for 128; other values are stored one higher, so 1 gives 0 and 129 gives 128.
    profile.m_value10 = storedValue10 == 0 ? 128 : storedValue10 - 1;
    if (version >= PROFILE_WITH_VALUE_11) {
        profile.m_value11 = ReadUInt32(m_archive);
    } else {
        // Older records keep a yes or no value in the same place: non-zero becomes 8, zero becomes
        // 1.
        profile.m_value11 = ReadUInt32(m_archive) != 0 ? 8 : 1;
    }
    if (version >= PROFILE_WITH_DITHER) {
        profile.m_TextureDitherColor = ReadUInt32(m_archive);
        profile.m_TextureDitherAlpha = ReadUInt32(m_archive);
        profile.m_rawFormat = ReadUInt32(m_archive);
    }
    if (version >= PROFILE_WITH_OPTION_BITS) {
        const uint32_t options = ReadUInt32(m_archive);
        profile.m_optionA = IsSet(options, 0x1);
        // This bit is stored inverted: options 0x5 turns all three on, 0x2 turns all three off.
        profile.m_optionB = !IsSet(options, 0x2);
        profile.m_optionC = IsSet(options, 0x4);
    }
}

void CSprReader::ReadNameEntries()
{
    m_document.m_nameEntries.clear();
    const uint32_t count = ReadCount(m_archive, MIN_NAME_ENTRY_BYTES);
    for (uint32_t i = 0; i < count; ++i) {
        RequireBytes(m_archive, CFileChunk::HEADER_SIZE);
        Ostrel::CFileChunkEx chunk(m_archive, NAME_ENTRY_CHUNK_ID, 0);
        CSprNameEntry entry;
        entry.m_id = ReadInt32(m_archive);
        entry.m_name = ReadString(m_archive);
        m_document.m_nameEntries.push_back(entry);
    }
}

void CSprReader::ReadBitmaps(int32_t resourcesVersion)
{
    const bool withProfileIds = resourcesVersion >= RESOURCES_WITH_PROFILES;
    const uint32_t count = ReadCount(m_archive, MIN_BITMAP_BYTES + (withProfileIds ? 4 : 0));
    for (uint32_t i = 0; i < count; ++i) {
        CSprProfile* profile = &m_document.GetProfile(0);
        bool ownProfile = false;
        if (withProfileIds) {
            const int32_t profileId = ReadInt32(m_archive);
            if (CSprProfile* named = m_document.FindProfile(profileId)) {
                profile = named;
            } else {
                ownProfile = true;
                const Ostrel::CString warning = Ostrel::FormatString(
                    "WARNING: bitmap %u of \"%s\" names profile %d, which the file does not hold; a copy of "
                    "the first profile is used",
                    i, m_document.GetName().c_str(), profileId);
                m_document.Report(warning.c_str());
            }
        }
        Ostrel::ref_ptr<CAnimBitmap> bitmap = m_document.CreateBitmap();
        if (ownProfile) {
            // ReadBitmap below writes the texture format into the bitmap's profile; with a private
            // copy, that write leaves the first profile as it was.
            bitmap->SetPrivateProfile(*profile);
        } else {
            bitmap->m_profile = profile;
        }
        ReadBitmap(*bitmap);
        // Added only once read in full, so a bitmap that throws midway is not in the list.
        m_document.m_bitmaps.push_back(std::move(bitmap));
    }
}

void CSprReader::SkipPacked(int32_t& size, int32_t& position)
{
    const uint32_t stored = ReadUInt32(m_archive);
    // Taken after the size field, so it names the first packed byte; an empty block gets a
    // position too.
    position = m_archive.GetStream().Tell();
    if (stored > 0) {
        // The check comes before the cast: a stored size over 2147483647 would turn negative and
        // seek backwards.
        RequireBytes(m_archive, stored);
        m_archive.GetStream().Seek(static_cast<int>(stored), Ostrel::SEEK_ORIGIN_CURRENT);
    }
    size = static_cast<int32_t>(stored);
}

void CSprReader::ReadBitmap(CAnimBitmap& bitmap)
{
    SkipPacked(bitmap.m_ImagePackSize, bitmap.m_imagePosition);
    SkipPacked(bitmap.m_alphaPackSize, bitmap.m_alphaPosition);
    // The format belongs to the profile, not the bitmap: where bitmaps share one, it ends up with
    // the format of the last one read, in place of what ReadProfile stored.
    bitmap.m_profile->m_TextureFormat = static_cast<uint16_t>(ReadUInt32(m_archive));
}

void CSprReader::ReadSprites()
{
    CFileChunk sprites;
    ReadHeader(m_archive, sprites);
    const uint32_t count = ReadCount(m_archive, MIN_SPRITE_BYTES);
    for (uint32_t i = 0; i < count; ++i) {
        // AppendSprite skips the name check of CreateSprite, so sprites with equal names are all
        // loaded and FindSprite returns the first. The sprite is in the list before it is read, so
        // a failure leaves it there partly filled.
        ReadSprite(m_document.AppendSprite());
    }
}

void CSprReader::ReadSprite(CAnimSprite& sprite)
{
    if (m_dataVersion > LAST_HEADERLESS_DATA_VERSION) {
        CFileChunk chunk;
        ReadHeader(m_archive, chunk);
        if (chunk.GetId() != SPRITE_CHUNK_ID) {
            throw Ostrel::CException("Sprite Loading ERROR!");
        }
    }
    sprite.m_name = ReadString(m_archive);
    sprite.m_frameRate = ReadFloat(m_archive);
    sprite.m_repeatCount = ReadInt32(m_archive);
    sprite.m_reverse = ReadUInt32(m_archive) != 0;
    sprite.m_pingPong = ReadUInt32(m_archive) != 0;
    const uint32_t options = ReadUInt32(m_archive);
    sprite.m_optionBit0 = IsSet(options, 0x1);
    sprite.m_optionBit1 = IsSet(options, 0x2);
    const uint32_t frameCount = ReadCount(m_archive, MIN_FRAME_BYTES);
    for (uint32_t i = 0; i < frameCount; ++i) {
        ReadFrame(sprite.AddFrame());
    }
}

void CSprReader::ReadFrame(CAnimSprite::CAnimSpriteFrame& frame)
{
    // Frames without a chunk header count as version 1, which leads to the grid form at the end.
    int32_t version = 1;
    if (m_dataVersion > LAST_HEADERLESS_DATA_VERSION) {
        CFileChunk chunk;
        ReadHeader(m_archive, chunk);
        version = chunk.GetVersion();
    }
    if (version >= FRAME_WITH_NAME) {
        frame.m_name = ReadString(m_archive);
    }
    frame.m_Width = ReadInt32(m_archive);
    frame.m_Height = ReadInt32(m_archive);
    if (version >= FRAME_WITH_PIECES) {
        const int64_t pieceBytes = version >= FRAME_WITH_ALPHA_KIND ? 8 * 4 : 7 * 4;
        const uint32_t pieceCount = ReadCount(m_archive, pieceBytes);
        for (uint32_t i = 0; i < pieceCount; ++i) {
            // The reference holds only until the next emplace_back, which may move the pieces;
            // m_frame stays right, since frames are allocated one by one.
            CAnimFramePiece& piece = frame.m_pieces.emplace_back();
            piece.m_frame = &frame;
            ReadPiece(piece, version);
        }
    }
    if (version >= FRAME_WITH_MASK) {
        const int32_t maskKey = ReadInt32(m_archive);
        // Key 0 means no mask. A key the mask manager does not hold also gives null, as happens
        // when the resources were too old to hold masks.
        if (maskKey != 0) {
            frame.m_mask = m_document.m_maskManager->FindReference(maskKey);
        }
    }
    if (version <= 1) {
        ReadLegacyGrid(frame);
    }
}

int32_t CSprReader::ReadBitmapIndex()
{
    const int32_t index = ReadInt32(m_archive);
    // A negative index passes unchanged and uncounted, since it already means no bitmap. With 3
    // bitmaps, 2 is kept, while 3 becomes -1 and adds to the warning.
    if (index >= m_document.GetBitmapCount()) {
        ++m_unknownBitmapIndexes;
        return -1;
    }
    return index;
}

void CSprReader::ReadPiece(CAnimFramePiece& piece, int32_t frameVersion)
{
    piece.m_bitmapIndex = ReadBitmapIndex();
    piece.m_top = ReadInt32(m_archive);
    piece.m_left = ReadInt32(m_archive);
    piece.m_bottom = ReadInt32(m_archive);
    piece.m_right = ReadInt32(m_archive);
    piece.m_x = ReadInt32(m_archive);
    piece.m_y = ReadInt32(m_archive);
    piece.m_alphaKind = ALPHA_KIND_BLENDED;
    if (frameVersion >= FRAME_WITH_ALPHA_KIND) {
        const uint32_t alphaKind = ReadUInt32(m_archive);
        // From version 8 the low four bits are the kind itself, so 0 can mean nothing to draw. In
        // versions 6 and 7 only bit 0 counts, and a stored 0 gives opaque.
        if (frameVersion >= FRAME_WITH_ALPHA_KIND_BITS) {
            piece.m_alphaKind = static_cast<int32_t>(alphaKind & 0xF);
        } else {
            piece.m_alphaKind = IsSet(alphaKind, 0x1) ? ALPHA_KIND_BLENDED : ALPHA_KIND_OPAQUE;
        }
    }
    piece.UpdateEnd();
}

void CSprReader::ReadLegacyGrid(CAnimSprite::CAnimSpriteFrame& frame)
{
    const uint32_t columns = ReadUInt32(m_archive);
    const uint32_t rows = ReadUInt32(m_archive);
    ReadUInt32(m_archive);
    // Worked out in 64 bits: 65536 columns by 65536 rows would wrap to 0 in 32 bits and pass as an
    // empty grid. Above INT32_MAX entries, the check asks for INT64_MAX bytes, more than an
    // archive can supply.
    const uint64_t entries = uint64_t{columns} * rows;
    RequireBytes(m_archive, entries > INT32_MAX ? INT64_MAX : static_cast<int64_t>(entries) * GRID_ENTRY_BYTES);
    // A grid without columns holds no pieces, however many rows it claims.
    if (entries == 0) {
        return;
    }
    // Grid pieces store no position, so they are laid out from their source sizes, left to right
    // and row by row. Widths 10 and 20 put the second piece at x 10 and a third at 30.
    int32_t y = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        int32_t x = 0;
        int32_t rowHeight = 0;
        for (uint32_t column = 0; column < columns; ++column) {
            CAnimFramePiece& piece = frame.m_pieces.emplace_back();
            piece.m_frame = &frame;
            piece.m_bitmapIndex = ReadBitmapIndex();
            piece.m_top = ReadInt32(m_archive);
            piece.m_left = ReadInt32(m_archive);
            piece.m_bottom = ReadInt32(m_archive);
            piece.m_right = ReadInt32(m_archive);
            piece.m_x = x;
            piece.m_y = y;
            piece.m_alphaKind = ALPHA_KIND_OPAQUE;
            piece.UpdateEnd();
            x = piece.m_xEnd;
            // Each column overwrites this, so the last one sets how far down the next row starts:
            // heights 8, then 6, move y by 6.
            rowHeight = piece.GetHeight();
        }
        y = static_cast<int32_t>(int64_t{y} + rowHeight);
    }
}

} // namespace AnimSDK

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/sdk/anim/SprDocument.h"

// The engine's records over a sprite-file document: per sprite its frames with their pieces'
// texture coordinates, and per document bitmap the decoded pixels and the texture made from them.
namespace Ostrel::Graphics {
class CSprite;
}

namespace Ostrel::Graphics::SprFile {

class CBitmapEntry;
class CFrameRecord;
class CSprFile;

// Texture coordinates of one piece of a frame, for the texture they were computed for.
struct CFramePiece {
    // Position of the document piece in its frame.
    int32_t pieceIndex = 0;
    CFrameRecord* frame = nullptr;
    float leftU = 0.0f;
    float topV = 0.0f;
    float rightU = 0.0f;
    float bottomV = 0.0f;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    float inverseWidth = 0.0f;
    float inverseHeight = 0.0f;

    const AnimSDK::CAnimFramePiece& GetDocumentPiece() const;
};

class CFrameRecord {
public:
    // One piece per document piece, coordinates 0.
    explicit CFrameRecord(AnimSDK::CAnimSprite::CAnimSpriteFrame& frame);
    CFrameRecord(const CFrameRecord&) = delete;
    CFrameRecord& operator=(const CFrameRecord&) = delete;

    AnimSDK::CAnimSprite::CAnimSpriteFrame& GetDocumentFrame() const noexcept { return *m_frame; }
    int GetPieceCount() const noexcept { return static_cast<int>(m_pieces.size()); }
    CFramePiece& GetPiece(int index) noexcept { return m_pieces[static_cast<size_t>(index)]; }
    const CFramePiece& GetPiece(int index) const noexcept { return m_pieces[static_cast<size_t>(index)]; }

private:
    std::vector<CFramePiece> m_pieces;
    AnimSDK::CAnimSprite::CAnimSpriteFrame* m_frame;
};

class CSpriteRecord {
public:
    CSpriteRecord(AnimSDK::CAnimSprite& sprite, CSprFile& file);
    CSpriteRecord(const CSpriteRecord&) = delete;
    CSpriteRecord& operator=(const CSpriteRecord&) = delete;
    // Deletes the cached sprite.
    ~CSpriteRecord();

    AnimSDK::CAnimSprite& GetDocumentSprite() const noexcept { return *m_sprite; }
    CSprFile& GetFile() const noexcept { return *m_file; }
    int GetFrameCount() const noexcept { return static_cast<int>(m_frames.size()); }
    CFrameRecord& GetFrame(int index) const noexcept { return *m_frames[static_cast<size_t>(index)]; }
    CFrameRecord& AddFrame(AnimSDK::CAnimSprite::CAnimSpriteFrame& frame);

    // The sprite that every caller asking for this name shares, or null.
    CSprite* GetCachedSprite() const noexcept { return m_cachedSprite; }
    void SetCachedSprite(CSprite* sprite) noexcept { m_cachedSprite = sprite; }

private:
    AnimSDK::CAnimSprite* m_sprite;
    CSprite* m_cachedSprite = nullptr;
    std::vector<std::unique_ptr<CFrameRecord>> m_frames;
    CSprFile* m_file;
};

// The engine's document bitmap: knows the entry it feeds.
class CAnimSDKBitmap : public AnimSDK::CAnimBitmap {
public:
    using AnimSDK::CAnimBitmap::CAnimBitmap;

    CBitmapEntry* GetEntry() const noexcept { return m_entry; }
    void SetEntry(CBitmapEntry* entry) noexcept { m_entry = entry; }

private:
    CBitmapEntry* m_entry = nullptr;
};

// The engine's document: its bitmaps are CAnimSDKBitmaps.
class CAnimSDKSprFile : public AnimSDK::CSprFile {
public:
    using AnimSDK::CSprFile::CSprFile;

    ref_ptr<AnimSDK::CAnimBitmap> CreateBitmap() override;
};

// The decoded pixels and the texture of one document bitmap.
class CBitmapEntry {
public:
    // Unbound, wanting a texture, with empty pixels, named "<file name>.<position>".
    CBitmapEntry(CSprFile& file, int position);
    CBitmapEntry(const CBitmapEntry&) = delete;
    CBitmapEntry& operator=(const CBitmapEntry&) = delete;
    ~CBitmapEntry();

    void Bind(CAnimSDKBitmap& bitmap);
    // Decodes the packed image (and merges its alpha image) from the open sprite file under the
    // archive; an entry that wants no texture only loses its pixels. Throws CException "ERROR:
    // Unable to load bitmap: \"%s\"" or "Unable to load bitmap Alpha".
    void LoadPixels(CArchive& archive);
    // Opaque black pixels at the bitmap's current size.
    void FillBlack();
    // Makes the texture when the entry wants one and has none (and drops it when the entry wants
    // none); false when the texture is not alive afterwards.
    bool CreateTexture();
    void ReleaseTexture();

    // The texture options of the sprites that use this bitmap: A when any asks for it, B when all do.
    void GetTextureOptions(bool& optionA, bool& optionB) const;
    bool HasLiveTexture() const noexcept { return m_texture != nullptr; }
    bool HasPixels() const noexcept { return m_pixels->GetPixels() != nullptr; }

    bool IsBound() const noexcept { return m_bound; }
    CAnimSDKBitmap* GetDocumentBitmap() const noexcept { return m_documentBitmap.get(); }
    CSprFile& GetFile() const noexcept { return *m_file; }
    const ref_ptr<CTexture>& GetTexture() const noexcept { return m_texture; }
    const ref_ptr<CBitmap>& GetPixels() const noexcept { return m_pixels; }
    const CString& GetName() const noexcept { return m_name; }
    bool WantsTexture() const noexcept { return m_wantsTexture; }
    void SetWantsTexture(bool wants) noexcept { m_wantsTexture = wants; }

    // The pieces cut from this bitmap and the sprites they belong to, found once by the file.
    void AddUser(CSpriteRecord& record, CFramePiece& piece);
    const std::vector<CFramePiece*>& GetPieces() const noexcept { return m_pieces; }

private:
    void ReadPackedImage(CAbstractFile& file, int32_t position, int32_t size, bool alpha);

    bool m_bound = false;
    weak_ref_ptr<CAnimSDKBitmap> m_documentBitmap;
    CSprFile* m_file;
    ref_ptr<CTexture> m_texture;
    ref_ptr<CBitmap> m_pixels;
    CString m_name;
    bool m_wantsTexture = true;
    std::vector<CFramePiece*> m_pieces;
    std::vector<CSpriteRecord*> m_users;
};

} // namespace Ostrel::Graphics::SprFile

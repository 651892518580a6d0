#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/String.h"
#include "engine/graphics/GraphicsServices.h"
#include "engine/graphics/TextureManager.h"
#include "engine/sprite/SprFileRecords.h"

// One loaded `.spr` sprite file as the engine uses it: the parsed document, its sprites by name,
// one bitmap entry per packed image with the decoded pixels and the texture, and the CSprites
// handed out for its sprites. Files are shared by name through the CSprFileManager.
namespace Ostrel::Graphics {
class CGraphics;
}

namespace Ostrel::Graphics::SprFile {

class CSprFile : public CManagedObject {
public:
    using ProgressCallback = ISprFileReloader::ProgressCallback;

    // The manager's key is the normalised name; the file is opened again under the name as given.
    CSprFile(CGraphics& graphics, const char* name);
    CSprFile(const CSprFile&) = delete;
    CSprFile& operator=(const CSprFile&) = delete;
    // Releases the textures, the entries, the records, every remaining CSprite and the document.
    ~CSprFile() override;

    // Reads the document from the archive and builds the engine view; with textures the images
    // are decoded and the textures made in the same pass over the file.
    void Read(CArchive& archive, bool createTextures);
    // The entries and records of the document; once, right after the document was read.
    void Build();

    // The CSprite shared by every caller of that name. A name the file lacks gives null, or throws
    // CException "Can't find anim sprite '%s'" when it must exist.
    CSprite* GetSprite(const char* name, bool mustExist);
    // A CSprite of its own for the caller, who deletes it; the file deletes it when it goes first.
    CSprite* CreateSprite(CSpriteRecord& record);
    CSpriteRecord* FindSpriteRecord(const char* name) const;

    // Makes every wanted texture that is missing; true when every entry has what it wants.
    bool CreateTextures();
    bool LoadBitmapsAndCreateTextures(CArchive& archive);
    // After a device reset: decodes the images again and restores the textures. The callback, when
    // given, gets first + the entry's position before each entry.
    void Reload(ProgressCallback callback, void* context, int first);
    void ReleaseTextures();
    // Texture coordinates of the pieces cut from the entry's bitmap, for a texture of that size.
    void UpdatePieceUVs(CBitmapEntry& entry, int32_t textureWidth, int32_t textureHeight);

    CGraphics& GetGraphics() const noexcept { return *m_graphics; }
    // The name as the loader was given it, under which the file is opened again.
    const CString& GetOpenName() const noexcept { return m_openName; }
    bool IsRestoreFirst() const noexcept { return m_restoreFirst; }
    void SetRestoreFirst(bool restoreFirst) noexcept { m_restoreFirst = restoreFirst; }
    CAnimSDKSprFile& GetDocument() const noexcept { return *m_document; }
    CTextureList& GetTextures() noexcept { return m_textures; }

    int GetBitmapEntryCount() const noexcept { return static_cast<int>(m_bitmapEntries.size()); }
    CBitmapEntry& GetBitmapEntry(int index) const { return *m_bitmapEntries[static_cast<size_t>(index)]; }
    int GetSpriteRecordCount() const noexcept { return static_cast<int>(m_spriteRecords.size()); }
    CSpriteRecord& GetSpriteRecord(int index) const { return *m_spriteRecords[static_cast<size_t>(index)]; }
    int GetLiveSpriteCount() const noexcept { return static_cast<int>(m_liveSprites.size()); }

    // Called by a CSprite that goes away before its file.
    void RemoveLiveSprite(CSprite* sprite) noexcept;

private:
    CString m_openName;
    CGraphics* m_graphics;
    bool m_restoreFirst = false;
    std::unique_ptr<CAnimSDKSprFile> m_document;
    std::vector<std::unique_ptr<CSpriteRecord>> m_spriteRecords;
    std::vector<std::unique_ptr<CBitmapEntry>> m_bitmapEntries;
    std::vector<CSprite*> m_liveSprites;
    CTextureList m_textures;
    std::unordered_map<CString, int> m_spriteIndex;
};

} // namespace Ostrel::Graphics::SprFile

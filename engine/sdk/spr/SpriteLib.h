#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"
#include "engine/sdk/anim/SprDocument.h"
#include "engine/sdk/spr/SpriteLibDoc.h"

// A sprite library: the `.spr` files and the named sprites of them that a document refers to, its
// chunk inside the document's file, and the binding of its sprites to the sprites of the loaded
// `.spr` documents.
namespace SprSDK {

class CSprSpriteLib;
class CSprSpriteFile;

// An image turned into a sprite; only its size is kept.
class CSprTexture {
public:
    explicit CSprTexture(void* owner) noexcept : m_owner(owner) {}
    virtual bool SetImage(const void* pixels, int32_t width, int32_t height);
    // Reads and decodes the whole image file; false when it cannot be opened or decoded.
    virtual bool Load(const char* file);
    virtual ~CSprTexture() = default;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_loaded = false;
    void* m_owner;
};

class CSprSprite {
public:
    explicit CSprSprite(CSprSpriteFile* file) noexcept : m_file(file) {}
    // Tells the document, and clears every reference its objects hold to the sprite.
    virtual ~CSprSprite();
    CSprSprite(const CSprSprite&) = delete;
    CSprSprite& operator=(const CSprSprite&) = delete;
    // Takes over the texture of an imported image.
    virtual void SetTexture(std::unique_ptr<CSprTexture> texture);

    void Serialize(Ostrel::CArchive& archive);

    const Ostrel::CString& GetName() const noexcept { return m_name; }
    void SetName(const Ostrel::CString& name) { m_name = name; }
    CSprSpriteFile* GetFile() const noexcept { return m_file; }
    AnimSDK::CAnimSprite* GetDocumentSprite() const noexcept { return m_documentSprite; }
    void SetDocumentSprite(AnimSDK::CAnimSprite* sprite) noexcept { m_documentSprite = sprite; }
    CSprTexture* GetTexture() const noexcept { return m_texture.get(); }
    // The id the sprite was last written or read under; 0 before either.
    uint32_t GetId() const noexcept { return m_id; }

    int32_t m_valueA = -1;
    int32_t m_valueB = -1;

private:
    friend class CSprSpriteLib;

    Ostrel::CString m_name;
    CSprSpriteFile* m_file;
    AnimSDK::CAnimSprite* m_documentSprite = nullptr;
    std::unique_ptr<CSprTexture> m_texture;
    uint32_t m_id = 0;
};

class CSprSpriteFile {
public:
    explicit CSprSpriteFile(CSprSpriteLib* library) noexcept : m_library(library) {}
    CSprSpriteFile(const CSprSpriteFile&) = delete;
    CSprSpriteFile& operator=(const CSprSpriteFile&) = delete;

    // A sprite named by the image file's title; false when the image cannot be read.
    virtual bool AddImageSprite(const char* imageFile);
    // Reads the document from the open file and binds the sprites; a library sprite the document
    // lacks is reported when the document uses it and deleted otherwise.
    virtual void LoadDocument(Ostrel::CAbstractFile& file, bool loadImages, bool dropImages);
    // Clears the document's references to the file's sprites, then deletes them.
    virtual ~CSprSpriteFile();
    // Throws CPlaceException "LoadSpriteFile: Can't open '%s'".
    virtual void LoadSpriteFile(const char* path, bool loadImages, bool dropImages);
    virtual Ostrel::CString GetName() const { return m_name; }
    virtual void EnsureLoaded();
    virtual std::unique_ptr<AnimSDK::CSprFile> CreateDocument(const Ostrel::CString& name);

    void Serialize(Ostrel::CArchive& archive);
    // Gives every document sprite the first library sprite of its name, made when missing. The
    // document is borrowed: whoever loaded it keeps it alive while the file is bound.
    void BindSprites(AnimSDK::CSprFile* document);
    CSprSprite* FindSprite(const char* name) const;
    // Deletes the sprite and takes it out of the list.
    void DeleteSprite(CSprSprite* sprite);

    void SetName(const Ostrel::CString& name) { m_name = name; }
    CSprSpriteLib* GetLibrary() const noexcept { return m_library; }
    AnimSDK::CSprFile* GetDocument() const noexcept { return m_document; }
    std::vector<CSprSprite*>& GetSprites() noexcept { return m_sprites; }
    const std::vector<CSprSprite*>& GetSprites() const noexcept { return m_sprites; }

protected:
    // Deletes the sprites (their destructors still find the file) and forgets the document.
    void DeleteSprites();

private:
    Ostrel::CString m_name;
    AnimSDK::CSprFile* m_document = nullptr;
    std::unique_ptr<AnimSDK::CSprFile> m_ownedDocument;
    CSprSpriteLib* m_library;
    std::vector<CSprSprite*> m_sprites;
};

class CSprSpriteLib {
public:
    static constexpr int32_t CHUNK_ID = 0x9090;
    static constexpr int32_t CHUNK_VERSION = 0x1002;
    static constexpr int32_t SPRITE_CHUNK_ID = 0x2020;
    static constexpr int32_t SPRITE_CHUNK_VERSION = 0x101;

    CSprSpriteLib() = default;
    CSprSpriteLib(const CSprSpriteLib&) = delete;
    CSprSpriteLib& operator=(const CSprSpriteLib&) = delete;
    // Deletes the files in order.
    virtual ~CSprSpriteLib();

    // Loads every file; a file that fails is reported and the next one is loaded.
    virtual void LoadAll();
    virtual std::unique_ptr<CSprTexture> NewTexture(void* owner);
    virtual std::unique_ptr<CSprSpriteFile> NewSpriteFile();
    virtual std::unique_ptr<CSprSprite> NewSprite(CSprSpriteFile* file);
    // Deletes the file object; the caller has taken it out of the list.
    virtual void DeleteSpriteFile(CSprSpriteFile* file);
    virtual void Report(const char* text);

    // Writing numbers the sprites 1, 2, ... in order, the ids the document's objects then write.
    // Reading merges the chunk into the files held.
    void Serialize(Ostrel::CArchive& archive);
    CSprSpriteFile* FindSpriteFile(const char* name) const;
    // The id the sprite was stored under by the last write or read; 0 for none.
    uint32_t GetSpriteId(const CSprSprite* sprite) const noexcept { return sprite != nullptr ? sprite->GetId() : 0; }

    // A new empty file of the name, appended.
    CSprSpriteFile* AddSpriteFile(const char* name);
    // Takes the file out of the list and deletes it.
    void RemoveSpriteFile(CSprSpriteFile* file);

    void SetDocument(CSpriteLibDoc* document) noexcept { m_document = document; }
    CSpriteLibDoc* GetDocument() const noexcept { return m_document; }
    const std::vector<CSprSpriteFile*>& GetFiles() const noexcept { return m_files; }

private:
    void Write(Ostrel::CArchive& archive);
    void Read(Ostrel::CArchive& archive);
    void ReadFileRecord(Ostrel::CArchive& archive, CSprSpriteFile& file, int64_t chunkEnd);
    void ReadSprite(Ostrel::CArchive& archive, CSprSprite& sprite, int64_t chunkEnd);

    std::vector<CSprSpriteFile*> m_files;
    CSpriteLibDoc* m_document = nullptr;
};

// Clears references to one sprite.
class CSprSpritesRemoveSpriteVisitor : public CSprSpriteVisitor {
public:
    explicit CSprSpritesRemoveSpriteVisitor(CSprSprite* sprite) noexcept : m_sprite(sprite) {}
    void Visit(CSprSprite*& sprite, ISprSpritesContainer* holder) override;
    CSprSprite* m_sprite;
};

// Finds whether anything refers to one sprite.
class CSprSpritesCheckSpriteUseVisitor : public CSprSpriteVisitor {
public:
    explicit CSprSpritesCheckSpriteUseVisitor(CSprSprite* sprite) noexcept : m_sprite(sprite) {}
    void Visit(CSprSprite*& sprite, ISprSpritesContainer* holder) override;
    CSprSprite* m_sprite;
    bool m_found = false;
};

// Clears references to every sprite of one file.
class CSprSpritesRemoveSpriteFileVisitor : public CSprSpriteVisitor {
public:
    explicit CSprSpritesRemoveSpriteFileVisitor(CSprSpriteFile* file) noexcept : m_file(file) {}
    void Visit(CSprSprite*& sprite, ISprSpritesContainer* holder) override;
    CSprSpriteFile* m_file;
};

} // namespace SprSDK

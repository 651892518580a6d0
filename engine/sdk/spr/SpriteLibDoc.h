#pragma once

#include <cstdint>
#include <map>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

// The document side of a sprite library: what a layout document needs to name the library sprites
// its objects show, to store the library inside its own file and to drop references to sprites
// that go away.
namespace SprSDK {

// A sprite of a sprite library; documents only hold and compare pointers to it.
class CSprSprite;
class CSprSpriteFile;
class CSpriteLibDoc;
class ISprSpritesContainer;

// Offered every sprite reference of a document; it may change or clear the reference.
class CSprSpriteVisitor {
public:
    virtual void Visit(CSprSprite*& sprite, ISprSpritesContainer* holder) = 0;
    virtual ~CSprSpriteVisitor() = default;
};

// Objects that hold sprite references hand each one to a visitor.
class ISprSpritesContainer {
public:
    virtual void VisitSprites(CSprSpriteVisitor& visitor) = 0;
    virtual ~ISprSpritesContainer() = default;
};

// The sprite library as its document uses it: its chunk inside the document's file, and the id
// under which each of its sprites is stored.
class ISprSpriteLibrary {
public:
    virtual ~ISprSpriteLibrary() = default;
    // Reading fills the document's id map with the sprites of the chunk.
    virtual void Serialize(Ostrel::CArchive& archive) = 0;
    // The id written for a reference to the sprite: non-zero, the one the library stores it under.
    virtual uint32_t GetSpriteId(const CSprSprite* sprite) const = 0;
    virtual void SetDocument(CSpriteLibDoc* document) = 0;
};

class CSpriteLibDoc {
public:
    // The library is not owned; its back-pointer is set here and cleared by the destructor.
    explicit CSpriteLibDoc(ISprSpriteLibrary* library);
    virtual ~CSpriteLibDoc();
    CSpriteLibDoc(const CSpriteLibDoc&) = delete;
    CSpriteLibDoc& operator=(const CSpriteLibDoc&) = delete;

    virtual void Report(const char* text) = 0;
    virtual void VisitSprites(CSprSpriteVisitor& visitor);
    // Erases the first id-map entry of the sprite.
    virtual void OnSpriteDeleted(CSprSprite* sprite);
    virtual void OnSpriteFileRemoved(CSprSpriteFile* file);
    virtual Ostrel::CString DescribeSpriteUse(CSprSprite* sprite);

    ISprSpriteLibrary* GetSpriteLibrary() const noexcept { return m_spriteLibrary; }
    // Sprite id as stored -> library sprite, filled when the library chunk is read.
    std::map<int32_t, CSprSprite*>& GetSpriteIdMap() noexcept { return m_spriteIds; }
    CSprSprite* FindSpriteById(int32_t id) const;

private:
    std::map<int32_t, CSprSprite*> m_spriteIds;
    ISprSpriteLibrary* m_spriteLibrary;
};

} // namespace SprSDK

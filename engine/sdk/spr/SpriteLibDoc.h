#pragma once

#include <cstdint>
#include <map>

#include "engine/foundation/String.h"

// The document side of a sprite library: the document names the library sprites its objects show
// by a sprite id, stores the library inside its own file and drops references to sprites that go
// away.
namespace SprSDK {

class CSprSprite;
class CSprSpriteFile;
class CSprSpriteLib;
class ISprSpritesContainer;

// Offered every sprite reference of a document, with the object that holds it; it may change or
// clear the reference.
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

class CSpriteLibDoc {
public:
    // The library is not owned; its back-pointer is set here and cleared by the destructor.
    explicit CSpriteLibDoc(CSprSpriteLib* library);
    virtual ~CSpriteLibDoc();
    CSpriteLibDoc(const CSpriteLibDoc&) = delete;
    CSpriteLibDoc& operator=(const CSpriteLibDoc&) = delete;

    virtual void Report(const char* text) = 0;
    virtual void VisitSprites(CSprSpriteVisitor& visitor);
    virtual void OnSpriteDeleted(CSprSprite* sprite);
    virtual void OnSpriteFileRemoved(CSprSpriteFile* file);
    virtual Ostrel::CString DescribeSpriteUse(CSprSprite* sprite);

    // Every id that maps to a sprite of the old file maps to the new file's sprite of the same
    // name instead, or to null when the new file has none.
    void RedirectSpriteIds(CSprSpriteFile* oldFile, CSprSpriteFile* newFile);
    // Drops every id of the sprite; a sprite that goes away must leave no id behind, whatever
    // OnSpriteDeleted of a subclass does.
    void ForgetSprite(const CSprSprite* sprite);

    CSprSpriteLib* GetSpriteLibrary() const noexcept { return m_spriteLibrary; }
    // Sprite id as stored -> library sprite, filled when the library chunk is read.
    std::map<int32_t, CSprSprite*>& GetSpriteIdMap() noexcept { return m_spriteIds; }
    CSprSprite* FindSpriteById(int32_t id) const;

private:
    friend class CSprSpriteLib;

    std::map<int32_t, CSprSprite*> m_spriteIds;
    CSprSpriteLib* m_spriteLibrary;
};

} // namespace SprSDK

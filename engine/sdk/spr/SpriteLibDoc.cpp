/*
 * Keeps the map from stored sprite ids to library sprites in step while sprites are deleted or
 * files are swapped, and ties the document to its library by a back-pointer set on construction
 * and cleared on destruction.
 */
#include "engine/sdk/spr/SpriteLibDoc.h"

#include "engine/sdk/spr/SpriteLib.h"

namespace SprSDK {

CSpriteLibDoc::CSpriteLibDoc(CSprSpriteLib* library) : m_spriteLibrary(library)
{
    if (m_spriteLibrary != nullptr) {
        m_spriteLibrary->SetDocument(this);
    }
}

CSpriteLibDoc::~CSpriteLibDoc()
{
    m_spriteIds.clear();
    if (m_spriteLibrary != nullptr) {
        m_spriteLibrary->SetDocument(nullptr);
    }
}

void CSpriteLibDoc::VisitSprites(CSprSpriteVisitor& /*visitor*/) {}

void CSpriteLibDoc::OnSpriteDeleted(CSprSprite* sprite)
{
    ForgetSprite(sprite);
}

void CSpriteLibDoc::OnSpriteFileRemoved(CSprSpriteFile* /*file*/) {}

Ostrel::CString CSpriteLibDoc::DescribeSpriteUse(CSprSprite* /*sprite*/)
{
    return Ostrel::CString();
}

void CSpriteLibDoc::RedirectSpriteIds(CSprSpriteFile* oldFile, CSprSpriteFile* newFile)
{
    for (auto& entry : m_spriteIds) {
        if (entry.second != nullptr && entry.second->GetFile() == oldFile) {
            // The old sprite is read for its file and name here, so the old file's sprites must
            // still be alive. An id set to null stays in the map, and FindSpriteById answers it
            // just like an unknown id.
            entry.second = newFile != nullptr ? newFile->FindSprite(entry.second->GetName().c_str()) : nullptr;
        }
    }
}

void CSpriteLibDoc::ForgetSprite(const CSprSprite* sprite)
{
    std::erase_if(m_spriteIds, [sprite](const auto& entry) { return entry.second == sprite; });
}

CSprSprite* CSpriteLibDoc::FindSpriteById(int32_t id) const
{
    const auto entry = m_spriteIds.find(id);
    return entry == m_spriteIds.end() ? nullptr : entry->second;
}

} // namespace SprSDK

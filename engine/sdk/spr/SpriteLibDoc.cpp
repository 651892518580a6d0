#include "engine/sdk/spr/SpriteLibDoc.h"

namespace SprSDK {

CSpriteLibDoc::CSpriteLibDoc(ISprSpriteLibrary* library) : m_spriteLibrary(library)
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
    for (auto entry = m_spriteIds.begin(); entry != m_spriteIds.end(); ++entry) {
        if (entry->second == sprite) {
            m_spriteIds.erase(entry);
            return;
        }
    }
}

void CSpriteLibDoc::OnSpriteFileRemoved(CSprSpriteFile* /*file*/) {}

Ostrel::CString CSpriteLibDoc::DescribeSpriteUse(CSprSprite* /*sprite*/)
{
    return Ostrel::CString();
}

CSprSprite* CSpriteLibDoc::FindSpriteById(int32_t id) const
{
    const auto entry = m_spriteIds.find(id);
    return entry == m_spriteIds.end() ? nullptr : entry->second;
}

} // namespace SprSDK

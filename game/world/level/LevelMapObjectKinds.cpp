// What the level offers the map's object kinds.
#include "engine/sprite/SprFile.h"
#include "game/world/level/KXLevel.h"

Ostrel::Graphics::SprFile::CSprFile* CKXLevel::GetObjectSprites() const noexcept
{
    return m_objectSprites.get();
}

void CKXLevel::SetObjectSprites(Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file)
{
    m_objectSprites = std::move(file);
}

#include "engine/sprite/Sprite.h"

#include "engine/sprite/SprFile.h"

namespace Ostrel::Graphics {

CSprite::CSprite(CGraphics& graphics) : m_graphics(&graphics) {}

CSprite::CSprite(SprFile::CSprFile& file, SprFile::CSpriteRecord& record)
    : m_graphics(&file.GetGraphics()), m_file(&file), m_record(&record)
{
}

CSprite::~CSprite()
{
    if (m_record != nullptr) {
        if (m_record->GetCachedSprite() == this) {
            m_record->SetCachedSprite(nullptr);
        }
        m_file->RemoveLiveSprite(this);
    }
    m_defaultItem.texture.reset();
}

void CSprite::Unhook() noexcept
{
    m_file = nullptr;
    m_record = nullptr;
}

} // namespace Ostrel::Graphics

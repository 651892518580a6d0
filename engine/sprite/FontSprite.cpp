#include "engine/sprite/FontSprite.h"

namespace Ostrel::Graphics {

namespace {

// Width and height of frame `imageIndex`; 0 x 0 for a frame the sprite lacks (a negative index
// would otherwise name the current frame).
void GetImageSize(const CSprite& sprite, int imageIndex, int& width, int& height) noexcept
{
    width = 0;
    height = 0;
    if (imageIndex >= 0 && imageIndex < sprite.GetFrameCount()) {
        sprite.GetFrameSize(width, height, imageIndex);
    }
}

} // namespace

int CGlyphSprite::GetImageWidth(int imageIndex) const
{
    int width = 0;
    int height = 0;
    GetImageSize(*m_sprite, imageIndex, width, height);
    return width;
}

int CGlyphSprite::GetImageHeight(int imageIndex) const
{
    int width = 0;
    int height = 0;
    GetImageSize(*m_sprite, imageIndex, width, height);
    return height;
}

IGlyphSprite* CFontSpriteFile::FindGlyphSprite(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const CString key(name);
    const auto found = m_sprites.find(key);
    if (found != m_sprites.end()) {
        return found->second.get();
    }
    SprFile::CSpriteRecord* record = m_file->FindSpriteRecord(name);
    if (record == nullptr) {
        return nullptr;
    }
    auto sprite = std::make_unique<CGlyphSprite>(std::unique_ptr<CSprite>(m_file->CreateSprite(*record)));
    CGlyphSprite* result = sprite.get();
    m_sprites.emplace(key, std::move(sprite));
    return result;
}

void CreateFont(CGraphics& graphics, ref_ptr<CFont>& font, SprFile::CSprFile& file, const char* name,
                const CLocaleFontDesc& record)
{
    const ref_ptr<CFontSpriteFile> sprites = new CFontSpriteFile(file);
    CreateFont(graphics, font, *sprites, name, record);
}

ref_ptr<CFont> CreateLocaleFont(CGraphics& graphics, const CLocaleManager& locales, SprFile::CSprFile& file,
                                const char* name)
{
    ref_ptr<CFont> font;
    CreateFont(graphics, font, file, name, locales.GetFont(name));
    return font;
}

} // namespace Ostrel::Graphics

#pragma once

#include <map>
#include <memory>
#include <utility>

#include "engine/foundation/Locale.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"

// Fonts drawn from real sprite files: frame i of the font sprite is the image of glyph i.
namespace Ostrel::Graphics {

// The glyph images of one sprite of a sprite file, through a CSprite of its own so that no other
// user's frame or item changes reach the glyphs.
class CGlyphSprite final : public IGlyphSprite {
public:
    // A sprite made by its file for this object; the file must outlive it.
    explicit CGlyphSprite(std::unique_ptr<CSprite> sprite) noexcept : m_sprite(std::move(sprite)) {}

    ISprite* GetDrawSprite() override { return m_sprite.get(); }
    int GetFrameListCount() const override { return m_sprite->GetFrameCount(); }
    int GetImageWidth(int imageIndex) const override;
    int GetImageHeight(int imageIndex) const override;

private:
    std::unique_ptr<CSprite> m_sprite;
};

// A sprite file seen as the holder of font sprites; keeps the file alive as long as a font uses it.
class CFontSpriteFile final : public IFontSpriteFile {
public:
    explicit CFontSpriteFile(SprFile::CSprFile& file) : m_file(&file) {}
    CFontSpriteFile(const CFontSpriteFile&) = delete;
    CFontSpriteFile& operator=(const CFontSpriteFile&) = delete;

    // One glyph sprite per name, made on first request; null when the file has no such sprite.
    IGlyphSprite* FindGlyphSprite(const char* name) override;
    SprFile::CSprFile& GetFile() const noexcept { return *m_file; }

private:
    // Declared first so that the glyph sprites go before the file that made them.
    ref_ptr<SprFile::CSprFile> m_file;
    std::map<CString, std::unique_ptr<CGlyphSprite>> m_sprites;
};

// The renderer's font factory over a sprite file: the sprite `name` of the file holds the glyphs.
// Throws CFont's exceptions ("Can't find anim sprite '%s'" for a file without that sprite).
void CreateFont(CGraphics& graphics, ref_ptr<CFont>& font, SprFile::CSprFile& file, const char* name,
                const CLocaleFontDesc& record);

// The active locale's font `name`, drawn from the sprite of that name in the file. Throws
// CException "ERROR: Can't find font '%s'" when the locale lacks the font, and CFont's exceptions.
ref_ptr<CFont> CreateLocaleFont(CGraphics& graphics, const CLocaleManager& locales, SprFile::CSprFile& file,
                                const char* name);

} // namespace Ostrel::Graphics

#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/foundation/Locale.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/SpriteDrawItem.h"

// Bitmap fonts: a sprite of a sprite file whose frame lists hold one glyph image per character,
// described by the active locale's font record (metrics, paddings, advances, offsets, kerning).
namespace Ostrel::Graphics {

class CGraphics;

// What a font needs of the sprite that holds its glyph images (frame list i = image i).
class IGlyphSprite {
public:
    // The sprite that glyph items are drawn with.
    virtual ISprite* GetDrawSprite() = 0;
    virtual int GetFrameListCount() const = 0;
    // Size of the image of a frame list; 0 for an index the sprite lacks.
    virtual int GetImageWidth(int imageIndex) const = 0;
    virtual int GetImageHeight(int imageIndex) const = 0;

protected:
    ~IGlyphSprite() = default;
};

// What a font needs of the sprite file that holds the font sprite; the font keeps it alive.
class IFontSpriteFile : public CReferenced {
public:
    // Null when the file has no sprite of that name.
    virtual IGlyphSprite* FindGlyphSprite(const char* name) = 0;
};

struct SGlyphInfo {
    // -1 when the font has no glyph for the character.
    int imageIndex = -1;
    int offsetX = 0;
    int offsetY = 0;
    int advance = 0;
    IGlyphSprite* sprite = nullptr;
};

class CFont : public CReferenced {
public:
    // Throws CException "Can't find anim sprite '%s'" when the file lacks the sprite, "ERROR: Invalid
    // number of frames (%d - found, %d - should be, Font name = %s)" when the sprite's frame lists do
    // not match the record's characters, and "Font : Font characters have no same Height" when the
    // record leaves the height to the images and they differ.
    CFont(CGraphics& graphics, IFontSpriteFile& spriteFile, const char* name, const CLocaleFontDesc& record);

    SGlyphInfo GetGlyph(char16_t character) const noexcept;
    int GetKerning(char16_t first, char16_t second) const noexcept;
    // Escapes count nothing; a tab adds nothing and starts kerning anew. Count -1: to the terminator.
    float GetTextWidthW(const char16_t* text, int count) const;
    float GetTextWidth(const CString& text) const;

    CGraphics& GetGraphics() const noexcept { return *m_graphics; }
    int GetFixedGlyphWidth() const noexcept { return m_fixedGlyphWidth; }
    int GetLineHeight() const noexcept { return m_lineHeight; }
    int GetAscent() const noexcept { return m_ascent; }
    const CLocalePadding& GetLetterPadding() const noexcept { return m_letterPadding; }
    const CLocalePadding& GetTexturePadding() const noexcept { return m_texturePadding; }
    const CString& GetName() const noexcept { return m_name; }

private:
    struct SGlyph {
        int advance = 0;
        int imageIndex = 0;
        int offsetX = 0;
        int offsetY = 0;
        int spriteIndex = 0;
    };

    void ValidateGlyphs(const CLocaleFontDesc& record, IGlyphSprite& sprite);

    CGraphics* m_graphics;
    int m_fixedGlyphWidth = -1;
    int m_lineHeight = 0;
    std::map<char16_t, SGlyph> m_glyphs;
    std::vector<IGlyphSprite*> m_sprites;
    ref_ptr<IFontSpriteFile> m_spriteFile;
    int m_ascent = 0;
    CLocalePadding m_letterPadding;
    CLocalePadding m_texturePadding;
    std::map<std::pair<char16_t, char16_t>, int> m_kerning;
    CString m_name;
};

// The renderer's font factory: the out reference holds the new font.
void CreateFont(CGraphics& graphics, ref_ptr<CFont>& font, IFontSpriteFile& spriteFile, const char* name,
                const CLocaleFontDesc& record);

} // namespace Ostrel::Graphics

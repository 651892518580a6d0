/*
 * Lets font tests describe a font in a few lines instead of loading one. A test registers a
 * CStubGlyphSprite in a CStubFontFile under a name and lists the characters with MakeFontRecord,
 * whose records refer to the sprite name "font".
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Font.h"

// A glyph sprite and a sprite file for font tests: the images' sizes are given, glyph items draw
// with a stub sprite.
namespace Ostrel::Graphics::Testing {

class CStubGlyphSprite final : public IGlyphSprite {
public:
    CStubGlyphSprite(std::vector<int> widths, std::vector<int> heights)
        : m_widths(std::move(widths)), m_heights(std::move(heights)), m_drawSprite(8.0f, 8.0f)
    {
    }

    ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return static_cast<int>(m_widths.size()); }
    int GetImageWidth(int index) const override { return Get(m_widths, index); }
    int GetImageHeight(int index) const override { return Get(m_heights, index); }
    CStubSprite& DrawSprite() noexcept { return m_drawSprite; }

private:
    // An index outside the list, negative ones included, gives 0, so the two lists may differ in
    // length; the frame count follows the widths.
    static int Get(const std::vector<int>& values, int index)
    {
        return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : 0;
    }

    std::vector<int> m_widths;
    std::vector<int> m_heights;
    CStubSprite m_drawSprite;
};

class CStubFontFile final : public IFontSpriteFile {
public:
    // Keeps a bare pointer: the test owns the sprite and must keep it alive. Adding a name again
    // replaces its entry.
    void Add(const std::string& name, CStubGlyphSprite* sprite) { m_sprites[name] = sprite; }
    IGlyphSprite* FindGlyphSprite(const char* name) override
    {
        const auto found = m_sprites.find(name);
        return found == m_sprites.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, CStubGlyphSprite*> m_sprites;
};

// A record of the characters with the given advance each (-1: from the image).
inline CLocaleFontDesc MakeFontRecord(const std::u16string& characters, int advance, int height = -1)
{
    CLocaleFontDesc record;
    record.height = height;
    record.sprite = "font";
    // Glyphs keep the order of the characters, and a repeated character gives a second glyph.
    for (char16_t character : characters) {
        CLocaleGlyph glyph;
        glyph.symbol = character;
        glyph.horizontalAdvance = advance;
        record.glyphs.push_back(glyph);
    }
    return record;
}

} // namespace Ostrel::Graphics::Testing

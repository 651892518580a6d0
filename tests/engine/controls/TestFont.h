#pragma once

#include <string>

#include "engine/foundation/Locale.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/sprite/Sprite.h"

namespace ControlsTest {

// The glyph images of a font of "ab \u00E9": 7 x 12 pixels each, drawn as unit squares (a sprite
// without texture), so that each glyph's quad shows where it was placed.
class CGlyphFile final : public Ostrel::Graphics::IFontSpriteFile, public Ostrel::Graphics::IGlyphSprite {
public:
    explicit CGlyphFile(Ostrel::Graphics::CGraphics& graphics) : m_drawSprite(graphics) {}

    Ostrel::Graphics::IGlyphSprite* FindGlyphSprite(const char* /*name*/) override { return this; }
    Ostrel::Graphics::ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return 4; }
    int GetImageWidth(int index) const override { return index < 4 ? 7 : 0; }
    int GetImageHeight(int index) const override { return index < 4 ? 12 : 0; }

private:
    Ostrel::Graphics::CSprite m_drawSprite;
};

// Every glyph advances 7 pixels; lines are 12 high.
inline Ostrel::ref_ptr<Ostrel::Graphics::CFont> MakeFont(Ostrel::Graphics::CGraphics& graphics)
{
    Ostrel::CLocaleFontDesc record;
    record.height = 12;
    record.sprite = "font";
    for (const char16_t character : std::u16string(u"ab \u00E9")) {
        Ostrel::CLocaleGlyph glyph;
        glyph.symbol = character;
        glyph.horizontalAdvance = 7;
        record.glyphs.push_back(glyph);
    }
    Ostrel::ref_ptr<CGlyphFile> file(new CGlyphFile(graphics));
    return Ostrel::ref_ptr<Ostrel::Graphics::CFont>(new Ostrel::Graphics::CFont(graphics, *file, "font", record));
}

} // namespace ControlsTest

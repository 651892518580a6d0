#pragma once

#include <cstdint>
#include <vector>

#include "tests/engine/sprite/SprTestSupport.h"

namespace ControlsTest {

// A sprite "tiny" of `glyphs` white frames of 4 x 6 pixels, side by side on one sheet: the glyphs
// of the small test fonts.
inline SprTool::SDocument MakeGlyphSheet(int glyphs)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(glyphs) * 4 * 6 * 4, 0xFF);
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(glyphs * 4, 6, pixels.data());
    SprTool::SSprite sprite;
    sprite.name = "tiny";
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        SprTool::SFrame frame;
        frame.width = 4;
        frame.height = 6;
        frame.pieces = {SprTest::Piece(glyph * 4, 0, glyph * 4 + 4, 6, 0, 0, 2)};
        sprite.frames.push_back(frame);
    }
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {sprite};
    return document;
}

// The font record of "tiny" with the glyphs a, b and c, one letter padding on either side: 6 pixels a
// letter.
inline constexpr char kTinyFontLocale[] = R"(<locales active="en"><locale lang="en"><fonts>
<font id="tiny" sprite="tiny" ascent="6" letter_padding_left="1" letter_padding_right="1">
  <char symbol="a"/><char symbol="b"/><char symbol="c"/>
</font>
</fonts></locale></locales>)";

} // namespace ControlsTest

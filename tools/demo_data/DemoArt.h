#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/TextRaster.h"
#include "tools/sprtool/SprWriter.h"

// The pictures of the data set: bitmap fonts, cursors, the loading screen and the splash pictures.
namespace DemoData {

struct SGlyphRecord {
    char16_t symbol = 0;
    int offsetX = 0;
    int advance = 0;
};

// What the locale file says of one bitmap font.
struct SFontRecord {
    std::string id;
    int ascent = 0;
    std::vector<SGlyphRecord> glyphs;
};

struct SFontSet {
    SprTool::SDocument document;
    std::vector<SFontRecord> records;
};

// The first and last character of every font.
inline constexpr char16_t kFirstGlyph = 0x20;
inline constexpr char16_t kLastGlyph = 0x7E;

// The seven fonts, one sprite each named like the font, one frame per character.
SFontSet MakeFonts(CTextRasterizer& text);
// Refuses a font sprite whose frames differ in height (the font's height is left to its frames)
// or whose frame count differs from its characters.
void CheckFontSprites(const std::string& fileName, const SFontSet& fonts);

struct SCursor {
    const char* name;
    int hotSpotX;
    int hotSpotY;
};
// The software cursors and the hot spots the screen engine subtracts.
const std::vector<SCursor>& GetCursors();

SprTool::SDocument MakeCursors();
// `title` is written across the backdrop.
SprTool::SDocument MakeLoadingSprites(CTextRasterizer& text, const std::string& title = "Brindlemoor 2");
SprTool::SDocument MakeBrandSprites(CTextRasterizer& text);
// The shared widget pictures: the scaled button of nine parts (corners, edges, centre).
SprTool::SDocument MakeControlSprites();
// The main menu's background picture.
SprTool::SDocument MakeMainMenuSprites(CTextRasterizer& text);
// The intro comic's four pages and the balloon picture the balloons scale.
SprTool::SDocument MakeComixSprites(CTextRasterizer& text);

// Writes the sprite name in small text into the picture's lower left corner.
void LabelPlaceholder(CCanvas& canvas, CTextRasterizer& text, const std::string& name);

} // namespace DemoData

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
    // The height of its frames, which the engine takes for its line height.
    int lineHeight = 0;
};

struct SFontSet {
    SprTool::SDocument document;
    std::vector<SFontRecord> records;
};

// The first and last character of every font.
inline constexpr char16_t kFirstGlyph = 0x20;
inline constexpr char16_t kLastGlyph = 0x7E;

// The controls' symbol font and its marks: caption buttons, scroll arrows, the check box's and the
// radio button's layers.
inline constexpr const char* kSymbolFont = "symbol_font";
inline constexpr const char* kSymbolGlyphs = "r210s56347gcdefbnjklmi";

// The seven fonts, one sprite each named like the font, one frame per character, and the symbol
// font.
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
// The loading screen's pictures. The backdrop carries the game's name; a language's own pack gives
// its `tagline` below the name (none in the main pack, whose pictures are the same in every
// language).
SprTool::SDocument MakeLoadingSprites(CTextRasterizer& text, const std::string& tagline = "");
SprTool::SDocument MakeBrandSprites(CTextRasterizer& text);
// The shared widget pictures: the scaled button of nine parts (corners, edges, centre), the
// dialog frames, the text field's box and the game widgets' pictures below.
SprTool::SDocument MakeControlSprites();
// The main menu's background picture.
SprTool::SDocument MakeMainMenuSprites(CTextRasterizer& text);
// The intro comic's four pages and the balloon picture the balloons scale.
SprTool::SDocument MakeComixSprites(CTextRasterizer& text);
// The final comic's seven pages and its balloon.
SprTool::SDocument MakeFinalComixSprites(CTextRasterizer& text);

struct SSpot {
    int x = 0;
    int y = 0;
};
struct SBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the scene pictures carry their titles on the 1024 x 765 canvas: the title box is 600 x 120
// around its centre. The menu's title stands above the button column; the comic pages' above their
// balloons; the loading screen's between its emblem and its progress bar.
inline constexpr SSpot kMenuTitleCentre = {512, 200};
inline constexpr SSpot kComixTitleCentre = {512, 382};
inline constexpr SSpot kLoadingTitleCentre = {512, 440};
SBox SceneTitleBox(SSpot centre);
// The loading screen's picture in canvas coordinates: as large as the widest window the game
// opens (1366 x 800) and centred on the canvas, so that it lines up with the canvas whatever the
// window's size.
inline constexpr SBox kLoadingPictureBox = {-171, -17, 1195, 783};

// Every dialog frame of "spr/controls.spr", drawn at its dialog's size; the top band of
// kDialogTitleHeight pixels holds the dialog's title.
inline constexpr int kDialogTitleHeight = 50;
struct SDialogFrame {
    const char* sprite;
    int width;
    int height;
};
const std::vector<SDialogFrame>& GetDialogFrames();
// The box of "spr/controls.spr" that the name field stands in.
inline constexpr int kEditFieldWidth = 352;
inline constexpr int kEditFieldHeight = 44;

// The widget pictures of "spr/controls.spr": "menu_button" (four states), "check_box" (four
// states), "slider" (fill, thumb, thumb under the mouse) with its groove "slider_track",
// "bar_tiles" (a bar's caps and middle), and the nine-part frames "tooltip" and "dlg_scaled" (a
// dialog frame of any size whose top row is the title band).
inline constexpr int kButtonStates = 4;
inline constexpr int kButtonWidth = 200;
inline constexpr int kButtonHeight = 40;
inline constexpr int kCheckBoxSize = 24;
inline constexpr int kSliderHeight = 22;
inline constexpr int kSliderThumbWidth = 34;
// How far the thumb picture reaches left of the thumb's hit area (the game slider's rule).
inline constexpr int kSliderThumbOverhang = 14;
inline constexpr int kFramePieceWidth = 24;
// The loading screen's bar and its tiles.
inline constexpr int kBarHeight = 32;

} // namespace DemoData

#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/BBCode.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFile.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

// A locale file whose strings are BBCode and whose font records are checked against one sprite
// file of glyph sprites: every string converted, every font of every locale made from the sprites,
// and every string measured and drawn with it. Shared by the libFuzzer target and the test that
// replays its corpus (whose seeds name the sprites below).
namespace OstrelFuzz {

// A sprite whose frames are pieces side by side of the one atlas, of the given widths and heights.
inline SprTool::SSprite LocaleGlyphSprite(const std::string& name, const std::vector<int>& widths,
                                          const std::vector<int>& heights)
{
    SprTool::SSprite sprite;
    sprite.name = name;
    int left = 0;
    for (size_t index = 0; index < widths.size(); ++index) {
        SprTool::SFrame frame;
        frame.width = widths[index];
        frame.height = heights[index];
        SprTool::SPiece piece;
        piece.left = left;
        piece.right = left + widths[index];
        piece.bottom = heights[index];
        piece.alphaKind = 2;
        frame.pieces = {piece};
        sprite.frames.push_back(frame);
        left += widths[index];
    }
    return sprite;
}

// The glyph sprites: "font" of four even glyphs, "wide" of three of mixed widths, "tall" of two
// of different heights.
inline const std::vector<uint8_t>& LocaleFontSpriteBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        SprTool::SDocument document;
        SprTool::SBitmap atlas;
        atlas.image = SprTool::MakeSamplePng(32, 16, 1);
        document.bitmaps = {atlas};
        document.sprites = {LocaleGlyphSprite("font", {6, 6, 6, 6}, {10, 10, 10, 10}),
                            LocaleGlyphSprite("wide", {4, 8, 12}, {12, 12, 12}),
                            LocaleGlyphSprite("tall", {6, 6}, {10, 14})};
        return SprTool::WriteSprFile(document);
    }();
    return bytes;
}

inline void DrawWithFont(Ostrel::Graphics::CGraphics& graphics, Ostrel::Graphics::CFont& font,
                         const Ostrel::CLocale& locale)
{
    using namespace Ostrel::Graphics;
    CTextTool tool(graphics);
    tool.SetFont(&font);
    for (const auto& [id, text] : locale.strings) {
        font.GetTextWidth(text);
        const Ostrel::CStringW wide = Ostrel::Utf8ToWide(text);
        tool.DrawText(4.0f, 8.0f, wide.c_str(), -1, 120.0f, 60.0f, TextWrap | TextAlignCentre, 0);
        tool.DrawText(0.0f, 0.0f, wide.c_str(), wide.GetLength(), 50.0f, 50.0f,
                      TextMeasureOnly | TextJustify | TextVerticalBottom, 0);
    }
}

inline int RunLocaleFontsInput(const uint8_t* data, size_t size)
{
    using namespace Ostrel;
    using namespace Ostrel::Graphics;
    if (size > INT_MAX) {
        return 0;
    }
    // The palette is the program's: every input starts from an empty one.
    GetTextPalette().Clear();
    CLocaleManager locales;
    try {
        CMemoryFile file(data, static_cast<int>(size));
        locales.ParseFile(file, false);
    } catch (const CException&) {
        // The locales read completely before the error stay.
    }
    try {
        locales.ParseAllBBCode(CBBCodeParser());
    } catch (const CException&) {
        // The strings converted before the failing one stay converted.
    }

    CRecordingGraphics graphics;
    graphics.SetRecording(false);
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    const std::vector<uint8_t>& spriteBytes = LocaleFontSpriteBytes();
    CMemoryFile spriteFile(spriteBytes.data(), static_cast<int>(spriteBytes.size()));
    CArchive archive(spriteFile, false);
    const ref_ptr<SprFile::CSprFile> sprites(new SprFile::CSprFile(graphics, "fonts.spr"));
    sprites->Read(archive, true);

    for (const auto& locale : locales.GetLocales()) {
        locales.SetActiveLocale(locale->language.c_str());
        for (const auto& [id, record] : locale->fonts) {
            try {
                const ref_ptr<CFont> font = CreateLocaleFont(graphics, locales, *sprites, id.c_str());
                DrawWithFont(graphics, *font, *locale);
            } catch (const CException&) {
                // A record that does not fit its sprite: the game reports it and stops.
            }
        }
    }
    return 0;
}

} // namespace OstrelFuzz

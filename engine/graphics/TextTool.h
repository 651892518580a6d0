#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BBCode.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/SpriteBatch.h"

// Lays text out in a font (alignment, wrapping, tabs, colour and size escapes) and queues one sprite
// item per glyph, or stores the glyphs for a text effect that animates them.
namespace Ostrel::Graphics {

class CGraphics;

// One glyph kept in letter mode: x, y is the top-left corner of its image.
struct STextGlyphRecord {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float angle = 0.0f;
    IGlyphSprite* sprite = nullptr;
    int imageIndex = 0;
    char16_t character = 0;
    uint32_t color = 0xFFFFFFFFu;
    uint32_t itemFlags = 0;
};

// DrawText flags.
enum ETextFlags : uint32_t {
    TextAlignLeft = 0x0,
    TextAlignCentre = 0x1,
    TextAlignRight = 0x2,
    TextAlignMask = 0x3,
    TextJustify = 0x4,
    TextVerticalBottom = 0x10,
    TextVerticalCentre = 0x20,
    TextVerticalMask = 0x30,
    TextWrap = 0x40,
    TextMeasureOnly = 0x100,
};

class CTextTool {
public:
    // Draws through a batch of its own, unsorted.
    explicit CTextTool(CGraphics& graphics);
    // Draws through the caller's batch.
    explicit CTextTool(CSpriteBatch& batch);
    CTextTool(const CTextTool&) = delete;
    CTextTool& operator=(const CTextTool&) = delete;
    // Flushes what the batches hold.
    ~CTextTool();

    // The defaults of a new tool. A sorting batch in use first draws what it holds and stops
    // sorting, so that text keeps its order (a borrowed batch stays unsorted afterwards).
    void Reset();
    // Its line height becomes the tool's.
    void SetFont(CFont* font);
    CFont* GetFont() const noexcept { return m_font.get(); }
    // Null: the program's palette.
    void SetPalette(const CTextPalette* palette) noexcept { m_palette = palette; }
    void SetColor(uint32_t color) noexcept { m_style.color = color; }
    uint32_t GetColor() const noexcept { return m_style.color; }
    void SetTabWidth(float width) noexcept { m_tabWidth = width; }
    void SetLineSpacing(float spacing) noexcept { m_lineSpacing = spacing; }
    void SetLetterMode(bool on) noexcept { m_letterMode = on; }
    void SetSnapToPixels(bool on) noexcept { m_snapToPixels = on; }
    void SetFilterWhenScaled(bool on) noexcept { m_filterWhenScaled = on; }
    float GetLineHeight() const noexcept { return m_lineHeight; }
    float GetScaleX() const noexcept { return m_style.scaleX; }
    float GetScaleY() const noexcept { return m_style.scaleY; }

    // Length -1: to the terminator. Flags: ETextFlags.
    void DrawText(float x, float y, const char16_t* text, int length, float boxWidth, float boxHeight,
                  uint32_t flags, uint32_t itemFlags);
    void DrawStoredGlyphs();
    std::vector<STextGlyphRecord>& GetStoredGlyphs() noexcept { return m_storedGlyphs; }
    void ClearStoredGlyphs() noexcept { m_storedGlyphs.clear(); }

    // What measure-only drawing reached.
    float GetMeasuredRight() const noexcept { return m_measuredRight; }
    float GetMeasuredBottom() const noexcept { return m_measuredBottom; }
    void ResetMeasuredExtents() noexcept;

private:
    struct SStyleEntry {
        // 0 colour, 1 size.
        int kind = 0;
        uint32_t savedColor = 0;
        float sizeFactor = 1.0f;
        float savedScaleX = 1.0f;
        float savedScaleY = 1.0f;
    };
    struct SStyle {
        std::vector<SStyleEntry> stack;
        uint32_t color = 0xFFFFFFFFu;
        float sizeFactor = 1.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };
    struct SSegment {
        size_t start = 0;
        // Up to the trailing spaces and the line end.
        size_t contentLength = 0;
        // With the trailing spaces, without the line end.
        size_t drawLength = 0;
        float width = 0.0f;
        float spaceWidth = 0.0f;
        bool mandatory = false;
    };
    struct SLine {
        size_t firstSegment = 0;
        size_t segmentCount = 0;
        float width = 0.0f;
        bool endsParagraph = false;
    };

    // Applies the escape at text[0] (whose length was checked).
    void ApplyEscape(SStyle& style, const char16_t* text) const;
    // The one walk over a run that measuring and drawing share: escapes change `style`, a tab
    // advances by the tab width, kerning moves between neighbouring characters and each glyph the
    // font has advances by its padded width, scaled. `placeGlyph(glyph, character, x, advance)`
    // sees each glyph at its pen position from the run's start; the answer is the total advance.
    template <typename PlaceGlyph>
    float WalkGlyphs(SStyle& style, const char16_t* text, size_t count, PlaceGlyph&& placeGlyph) const;
    // Width of a run in the given style (which escapes change), as drawing advances.
    float MeasureRun(SStyle& style, const char16_t* text, size_t count) const;
    float DrawGlyphRun(float x, float y, const char16_t* text, size_t count, uint32_t flags, uint32_t itemFlags);
    void AddGlyph(const SGlyphInfo& glyph, float x, float y, uint32_t itemFlags);
    uint32_t ComputeItemFlags(uint32_t itemFlags) const noexcept;
    float MeasureTextHeight(const char16_t* text, size_t count) const;
    void DrawUnwrapped(float x, float y, const char16_t* text, size_t count, float boxWidth, float boxHeight,
                       uint32_t flags, uint32_t itemFlags);
    void DrawWrapped(float x, float y, const char16_t* text, size_t count, float boxWidth, float boxHeight,
                     uint32_t flags, uint32_t itemFlags);
    void WrapLines(const char16_t* text, size_t count, std::vector<SSegment>& segments) const;
    void PlaceSegments(const std::vector<SSegment>& segments, float boxWidth, std::vector<SLine>& lines) const;

    std::vector<STextGlyphRecord> m_storedGlyphs;
    bool m_letterMode = false;
    ref_ptr<CFont> m_font;
    const CTextPalette* m_palette = nullptr;
    float m_tabWidth = 16.0f;
    SStyle m_style;
    float m_lineSpacing = 0.0f;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    float m_lineStartX = 0.0f;
    float m_lineHeight = 0.0f;
    std::unique_ptr<CSpriteBatch> m_ownBatch;
    CSpriteBatch* m_batch;
    bool m_snapToPixels = true;
    bool m_filterWhenScaled = true;
    float m_measuredRight = 0.0f;
    float m_measuredBottom = 0.0f;
};

} // namespace Ostrel::Graphics

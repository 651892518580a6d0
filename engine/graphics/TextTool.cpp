#include "engine/graphics/TextTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics {

CTextTool::CTextTool(CGraphics& graphics)
    : m_ownBatch(std::make_unique<CSpriteBatch>(graphics, false)), m_batch(m_ownBatch.get())
{
    Reset();
}

CTextTool::CTextTool(CSpriteBatch& batch) : m_batch(&batch)
{
    Reset();
}

CTextTool::~CTextTool()
{
    if (m_batch != m_ownBatch.get() && m_batch->GetGraphics().GetQueuedSpriteCount() > 0) {
        try {
            m_batch->Flush(false);
        } catch (const CException& exception) {
            LogError("%s", exception.What());
        }
    }
}

void CTextTool::Reset()
{
    m_font.reset();
    m_palette = nullptr;
    m_letterMode = false;
    m_tabWidth = 16.0f;
    m_style = SStyle{};
    m_lineHeight = 0.0f;
    m_lineSpacing = 0.0f;
    m_cursorX = 0.0f;
    m_cursorY = 0.0f;
    m_lineStartX = 0.0f;
    m_snapToPixels = true;
    m_filterWhenScaled = true;
    // Glyphs are queued in reading order and overlap where kerning pulls them together; a sorting
    // batch would regroup them by texture. What it holds was queued for sorting and goes out so;
    // from here on it keeps the order, also for its owner.
    if (m_batch->IsSorting()) {
        m_batch->Flush(true);
        m_batch->SetSort(false);
    }
}

void CTextTool::SetFont(CFont* font)
{
    m_font = font;
    if (font != nullptr) {
        m_lineHeight = static_cast<float>(font->GetLineHeight());
    }
}

void CTextTool::ResetMeasuredExtents() noexcept
{
    m_measuredRight = 0.0f;
    m_measuredBottom = 0.0f;
}

void CTextTool::ApplyEscape(SStyle& style, const char16_t* text) const
{
    const auto restore = [&style](int kind) -> SStyleEntry* {
        for (auto entry = style.stack.rbegin(); entry != style.stack.rend(); ++entry) {
            if (entry->kind == kind) {
                return &*entry;
            }
        }
        return nullptr;
    };
    switch (text[1]) {
    case u'1': {
        style.stack.push_back(SStyleEntry{0, style.color, style.sizeFactor, style.scaleX, style.scaleY});
        const CTextPalette& palette = m_palette != nullptr ? *m_palette : GetTextPalette();
        const int index = static_cast<int>(text[2]);
        // Typed or damaged text may name an entry that holds no colour: the colour stays.
        if (palette.IsValidIndex(index)) {
            style.color = palette.GetColor(index);
        }
        break;
    }
    case u'2':
        if (SStyleEntry* entry = restore(0)) {
            style.color = entry->savedColor;
            style.stack.erase(style.stack.begin() + (entry - style.stack.data()));
        }
        break;
    case u'3':
        style.stack.push_back(SStyleEntry{1, style.color, style.sizeFactor, style.scaleX, style.scaleY});
        style.sizeFactor = static_cast<float>(DecodeEscapeSize(text[2], text[3])) / 100.0f;
        style.scaleX *= style.sizeFactor;
        style.scaleY *= style.sizeFactor;
        break;
    case u'4':
        if (SStyleEntry* entry = restore(1)) {
            style.sizeFactor = entry->sizeFactor;
            style.scaleX = entry->savedScaleX;
            style.scaleY = entry->savedScaleY;
            style.stack.erase(style.stack.begin() + (entry - style.stack.data()));
        }
        break;
    default:
        break;
    }
}

template <typename PlaceGlyph>
float CTextTool::WalkGlyphs(SStyle& style, const char16_t* text, size_t count, PlaceGlyph&& placeGlyph) const
{
    const CLocalePadding& padding = m_font->GetLetterPadding();
    float x = 0.0f;
    bool pairing = false;
    char16_t previous = 0;
    for (size_t index = 0; index < count;) {
        const char16_t character = text[index];
        if (character == kTextEscape) {
            const size_t length = GetEscapeLength(text + index, count - index);
            if (length == 0) {
                break;
            }
            ApplyEscape(style, text + index);
            index += length;
            continue;
        }
        ++index;
        if (character == u'\t') {
            x += m_tabWidth * style.scaleX;
            pairing = false;
            continue;
        }
        if (pairing) {
            x += static_cast<float>(m_font->GetKerning(previous, character)) * style.scaleX;
        }
        previous = character;
        pairing = true;
        const SGlyphInfo glyph = m_font->GetGlyph(character);
        if (glyph.imageIndex < 0) {
            continue;
        }
        // Advances and offsets may lie anywhere in the 32-bit range: their sums are taken wide.
        const float advance = static_cast<float>(int64_t{padding.left} + padding.right + glyph.advance) * style.scaleX;
        placeGlyph(glyph, character, x, advance);
        x += advance;
    }
    return x;
}

float CTextTool::MeasureRun(SStyle& style, const char16_t* text, size_t count) const
{
    return WalkGlyphs(style, text, count, [](const SGlyphInfo&, char16_t, float, float) {});
}

uint32_t CTextTool::ComputeItemFlags(uint32_t itemFlags) const noexcept
{
    if (m_style.scaleX != 1.0f || m_style.scaleY != 1.0f) {
        itemFlags &= ~static_cast<uint32_t>(SpriteSnap);
        if (m_filterWhenScaled) {
            itemFlags |= SpriteLinearFilter;
        }
    } else if (m_snapToPixels) {
        itemFlags |= SpriteSnap;
    }
    return itemFlags;
}

float CTextTool::DrawGlyphRun(float x, float y, const char16_t* text, size_t count, uint32_t flags,
                              uint32_t itemFlags)
{
    const CLocalePadding& letterPadding = m_font->GetLetterPadding();
    const CLocalePadding& texturePadding = m_font->GetTexturePadding();
    const float fullHeight = m_lineHeight + static_cast<float>(letterPadding.top + letterPadding.bottom);
    const auto placeGlyph = [&](const SGlyphInfo& glyph, char16_t character, float penX, float advance) {
        const float glyphLeft = x + penX;
        if ((flags & TextMeasureOnly) != 0) {
            m_measuredRight = std::max(m_measuredRight, glyphLeft + advance);
            m_measuredBottom = std::max(m_measuredBottom, y + fullHeight * m_style.scaleY);
            return;
        }
        if (glyph.sprite == nullptr) {
            return;
        }
        const float glyphX =
            static_cast<float>(int64_t{letterPadding.left} + glyph.offsetX - texturePadding.left) * m_style.scaleX +
            glyphLeft;
        const float glyphY =
            static_cast<float>(int64_t{letterPadding.top} + glyph.offsetY - texturePadding.top) * m_style.scaleY + y;
        // Size escapes change the scale, and the scale the item flags.
        const uint32_t glyphFlags = ComputeItemFlags(itemFlags);
        if (m_letterMode) {
            STextGlyphRecord record;
            record.x = glyphX;
            record.y = glyphY;
            record.scaleX = m_style.scaleX;
            record.scaleY = m_style.scaleY;
            record.centreX = glyphLeft + advance * 0.5f;
            record.centreY = y + fullHeight * 0.5f * m_style.scaleY;
            record.sprite = glyph.sprite;
            record.imageIndex = glyph.imageIndex;
            record.character = character;
            record.color = m_style.color;
            record.itemFlags = glyphFlags;
            m_storedGlyphs.push_back(record);
        } else {
            AddGlyph(glyph, glyphX, glyphY, glyphFlags);
        }
    };
    return WalkGlyphs(m_style, text, count, placeGlyph);
}

void CTextTool::AddGlyph(const SGlyphInfo& glyph, float x, float y, uint32_t itemFlags)
{
    ISprite* sprite = glyph.sprite->GetDrawSprite();
    if (sprite == nullptr) {
        return;
    }
    CSpriteDrawItem& item = m_batch->ReserveItem();
    item = sprite->GetDefaultItem();
    item.sprite = sprite;
    item.animation = glyph.imageIndex;
    item.x = x;
    item.y = y;
    item.scaleX = m_style.scaleX;
    item.scaleY = m_style.scaleY;
    item.SetColor(CColor(m_style.color));
    item.flags = itemFlags;
    m_batch->CommitItem();
}

void CTextTool::DrawStoredGlyphs()
{
    for (const STextGlyphRecord& record : m_storedGlyphs) {
        ISprite* sprite = record.sprite != nullptr ? record.sprite->GetDrawSprite() : nullptr;
        if (sprite == nullptr) {
            continue;
        }
        CSpriteDrawItem& item = m_batch->ReserveItem();
        item = sprite->GetDefaultItem();
        item.sprite = sprite;
        item.animation = record.imageIndex;
        item.x = record.x;
        item.y = record.y;
        item.angle = record.angle;
        item.scaleX = record.scaleX;
        item.scaleY = record.scaleY;
        item.pivotX = record.centreX;
        item.pivotY = record.centreY;
        item.centred = 1;
        item.SetColor(CColor(record.color));
        item.flags = record.itemFlags;
        m_batch->CommitItem();
    }
}

float CTextTool::MeasureTextHeight(const char16_t* text, size_t count) const
{
    SStyle style = m_style;
    float total = 0.0f;
    float lineMax = m_lineHeight * style.scaleY;
    for (size_t index = 0; index < count;) {
        if (text[index] == kTextEscape) {
            const size_t length = GetEscapeLength(text + index, count - index);
            if (length == 0) {
                break;
            }
            ApplyEscape(style, text + index);
            lineMax = std::max(lineMax, m_lineHeight * style.scaleY);
            index += length;
            continue;
        }
        if (text[index] == u'\n') {
            total += lineMax + m_lineSpacing * style.scaleY;
            lineMax = m_lineHeight * style.scaleY;
        }
        ++index;
    }
    return total + lineMax;
}

void CTextTool::DrawText(float x, float y, const char16_t* text, int length, float boxWidth, float boxHeight,
                         uint32_t flags, uint32_t itemFlags)
{
    const size_t count = ResolveTextLength(text, length);
    if (count == 0 || !m_font) {
        return;
    }
    m_lineStartX = x;
    m_cursorX = x;
    m_cursorY = y;
    if ((flags & TextWrap) != 0) {
        DrawWrapped(x, y, text, count, boxWidth, boxHeight, flags, itemFlags);
    } else {
        DrawUnwrapped(x, y, text, count, boxWidth, boxHeight, flags, itemFlags);
    }
}

void CTextTool::DrawUnwrapped(float x, float y, const char16_t* text, size_t count, float boxWidth, float boxHeight,
                              uint32_t flags, uint32_t itemFlags)
{
    if ((flags & TextVerticalMask) != 0) {
        float free = boxHeight - MeasureTextHeight(text, count);
        if ((flags & TextVerticalMask) != TextVerticalBottom) {
            free = std::floor(free * 0.5f);
        }
        m_cursorY = y + free;
    }
    size_t lineStart = 0;
    while (lineStart < count) {
        // The line ends at a newline outside any escape.
        size_t lineEnd = lineStart;
        while (lineEnd < count && text[lineEnd] != u'\n') {
            if (text[lineEnd] == kTextEscape) {
                const size_t escape = GetEscapeLength(text + lineEnd, count - lineEnd);
                lineEnd = escape == 0 ? count : lineEnd + escape;
            } else {
                ++lineEnd;
            }
        }
        lineEnd = std::min(lineEnd, count);
        SStyle measuring = m_style;
        const float width = MeasureRun(measuring, text + lineStart, lineEnd - lineStart);
        const float free = boxWidth - width;
        float lineX = x;
        if ((flags & TextAlignMask) == TextAlignCentre) {
            lineX += std::floor((free + 1.0f) * 0.5f);
        } else if ((flags & TextAlignMask) == TextAlignRight) {
            lineX += free;
        }
        m_cursorX = lineX + DrawGlyphRun(lineX, m_cursorY, text + lineStart, lineEnd - lineStart, flags, itemFlags);
        if (lineEnd >= count) {
            break;
        }
        m_cursorY += (m_lineHeight + m_lineSpacing) * m_style.scaleY;
        m_cursorX = m_lineStartX;
        lineStart = lineEnd + 1;
    }
}

} // namespace Ostrel::Graphics

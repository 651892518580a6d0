#include "engine/graphics/Font.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics {

namespace {

// The record's metrics may lie anywhere in the 32-bit range: sums of them are taken wide and
// kept at the ends of that range.
int SaturateToInt(int64_t value) noexcept
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

CFont::CFont(CGraphics& graphics, IFontSpriteFile& spriteFile, const char* name, const CLocaleFontDesc& record)
    : m_graphics(&graphics), m_spriteFile(&spriteFile), m_name(name != nullptr ? name : "")
{
    IGlyphSprite* sprite = spriteFile.FindGlyphSprite(m_name.c_str());
    if (sprite == nullptr) {
        throw CException(FormatString("Can't find anim sprite '%s'", m_name.c_str()));
    }
    m_sprites.push_back(sprite);
    m_ascent = record.ascent;
    m_letterPadding = record.letterPadding;
    m_texturePadding = record.texturePadding;
    // The glyph images are checked before any is measured, so that no advance reads an image the
    // sprite lacks.
    m_lineHeight = record.height;
    ValidateGlyphs(record, *sprite);
    for (size_t index = 0; index < record.glyphs.size(); ++index) {
        const CLocaleGlyph& source = record.glyphs[index];
        SGlyph glyph;
        glyph.imageIndex = static_cast<int>(index);
        glyph.offsetX = source.bitmapOffsetX;
        glyph.offsetY = source.bitmapOffsetY;
        glyph.spriteIndex = 0;
        glyph.advance = source.horizontalAdvance;
        if (glyph.advance < 0) {
            glyph.advance = SaturateToInt(int64_t{sprite->GetImageWidth(glyph.imageIndex)} - m_texturePadding.left -
                                          m_texturePadding.right);
        }
        m_glyphs[source.symbol] = glyph;
    }
    for (const CLocaleKernPair& pair : record.kernPairs) {
        m_kerning[{pair.first, pair.second}] = pair.amount;
    }
    int64_t lineHeight = int64_t{m_lineHeight} + m_letterPadding.top + m_letterPadding.bottom;
    if (record.height < 0) {
        lineHeight -= int64_t{m_texturePadding.top} + m_texturePadding.bottom;
    }
    m_lineHeight = SaturateToInt(lineHeight);
}

void CFont::ValidateGlyphs(const CLocaleFontDesc& record, IGlyphSprite& sprite)
{
    const int expected = static_cast<int>(record.glyphs.size());
    const int found = sprite.GetFrameListCount();
    if (found != expected) {
        throw CException(FormatString("ERROR: Invalid number of frames (%d - found, %d - should be, Font name = %s)",
                                      found, expected, m_name.c_str()));
    }
    if (expected == 0) {
        return;
    }
    const int firstHeight = sprite.GetImageHeight(0);
    const int firstWidth = sprite.GetImageWidth(0);
    m_fixedGlyphWidth = firstWidth;
    for (int index = 1; index < expected; ++index) {
        if (record.height < 0 && sprite.GetImageHeight(index) != firstHeight) {
            throw CException("Font : Font characters have no same Height");
        }
        if (sprite.GetImageWidth(index) != firstWidth) {
            m_fixedGlyphWidth = -1;
        }
    }
    if (record.height < 0) {
        m_lineHeight = firstHeight;
    }
}

SGlyphInfo CFont::GetGlyph(char16_t character) const noexcept
{
    SGlyphInfo info;
    const auto found = m_glyphs.find(character);
    if (found == m_glyphs.end()) {
        return info;
    }
    info.imageIndex = found->second.imageIndex;
    info.offsetX = found->second.offsetX;
    info.offsetY = found->second.offsetY;
    info.advance = found->second.advance;
    info.sprite = m_sprites[static_cast<size_t>(found->second.spriteIndex)];
    return info;
}

int CFont::GetKerning(char16_t first, char16_t second) const noexcept
{
    if (m_kerning.empty()) {
        return 0;
    }
    const auto found = m_kerning.find({first, second});
    return found == m_kerning.end() ? 0 : found->second;
}

float CFont::GetTextWidthW(const char16_t* text, int count) const
{
    const size_t length = ResolveTextLength(text, count);
    float width = 0.0f;
    bool pairing = false;
    char16_t previous = 0;
    for (size_t index = 0; index < length;) {
        const char16_t character = text[index];
        if (character == kTextEscape) {
            const size_t escape = GetEscapeLength(text + index, length - index);
            if (escape == 0) {
                break;
            }
            index += escape;
            continue;
        }
        ++index;
        if (character == u'\t') {
            pairing = false;
            continue;
        }
        if (pairing) {
            width += static_cast<float>(GetKerning(previous, character));
        }
        const auto found = m_glyphs.find(character);
        if (found != m_glyphs.end()) {
            width += static_cast<float>(int64_t{found->second.advance} + m_letterPadding.left + m_letterPadding.right);
        }
        previous = character;
        pairing = true;
    }
    return width;
}

float CFont::GetTextWidth(const CString& text) const
{
    const CStringW wide = Utf8ToWide(text);
    return GetTextWidthW(wide.c_str(), wide.GetLength());
}

void CreateFont(CGraphics& graphics, ref_ptr<CFont>& font, IFontSpriteFile& spriteFile, const char* name,
                const CLocaleFontDesc& record)
{
    font = new CFont(graphics, spriteFile, name, record);
}

} // namespace Ostrel::Graphics

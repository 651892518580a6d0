#include "engine/foundation/LocaleReader_local.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

const char* FindAttribute(const char** attributes, const char* name)
{
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (std::strcmp(pair[0], name) == 0) {
            return pair[1];
        }
    }
    return nullptr;
}

const char* GetRequiredAttribute(const char** attributes, const char* name)
{
    const char* value = FindAttribute(attributes, name);
    if (value == nullptr) {
        ThrowException("XML ERROR: Unable to find attribute '%s'", name);
    }
    return value;
}

// atoi without its undefined behaviour: text that is no number gives 0, and numbers beyond the
// 32-bit range stop at its ends.
int32_t ToInt(const char* text)
{
    const long number = std::strtol(text, nullptr, 10);
    if (number < INT32_MIN) {
        return INT32_MIN;
    }
    if (number > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(number);
}

int32_t GetIntAttribute(const char** attributes, const char* name, int32_t defaultValue)
{
    const char* value = FindAttribute(attributes, name);
    return value == nullptr ? defaultValue : ToInt(value);
}

// A glyph image is at most the largest texture side (1 << 16) across; a padding beyond that moves a
// glyph off any text, and near the ends of the 32-bit range it overflows every sum of metrics.
constexpr int32_t kMaxFontPadding = 1 << 16;

// Brings a font's paddings into the range a glyph can use, saying so for each one changed.
void BoundPaddings(CLocalePadding& padding, const char* kind, const CString& fontId)
{
    const std::pair<int32_t*, const char*> sides[] = {
        {&padding.left, "left"}, {&padding.top, "top"}, {&padding.right, "right"}, {&padding.bottom, "bottom"}};
    for (const auto& [value, side] : sides) {
        const int32_t bounded = std::clamp(*value, -kMaxFontPadding, kMaxFontPadding);
        if (bounded != *value) {
            LogError("WARNING: Font '%s': %s_padding_%s %d is out of range; %d is used", fontId.c_str(), kind, side,
                     *value, bounded);
            *value = bounded;
        }
    }
}

// The one UTF-16 unit of a UTF-8 text, or false when it has none or more.
bool DecodeSingleCharacter(const char* text, char16_t& character)
{
    const CStringW wide = Utf8ToWide(CString(text));
    if (wide.GetLength() != 1) {
        return false;
    }
    character = wide[0];
    return true;
}

// Every backslash-n becomes a carriage return and a line feed.
CString ExpandLineBreaks(const CString& text)
{
    CString result = text;
    result.Replace("\\n", "\r\n");
    return result;
}

} // namespace

void CLocaleManager::CXMLFileParserCallbacks::OnStartElement(const char* name, const char** attributes)
{
    const auto is = [name](const char* element) { return std::strcmp(name, element) == 0; };
    switch (m_state) {
    case EState::Document:
        if (is("locales")) {
            const char* active = FindAttribute(attributes, "active");
            m_activeLanguage = active;
            m_hasReadLocales = true;
            m_state = EState::Locales;
            return;
        }
        break;
    case EState::Locales:
        if (is("locale")) {
            StartLocale(attributes);
            m_state = EState::Locale;
            return;
        }
        if (is("fonts_strings")) {
            m_state = EState::FontsStrings;
            return;
        }
        break;
    case EState::Locale:
        if (is("strings")) {
            m_state = EState::Strings;
            return;
        }
        if (is("fonts")) {
            m_state = EState::Fonts;
            return;
        }
        if (is("images")) {
            m_state = EState::Images;
            return;
        }
        break;
    case EState::Strings:
        if (is("string")) {
            StartString(attributes);
            m_state = EState::String;
            return;
        }
        break;
    case EState::Fonts:
        if (is("font")) {
            StartFont(attributes);
            m_state = EState::Font;
            return;
        }
        break;
    case EState::Font:
        if (is("char")) {
            StartChar(attributes);
            m_state = EState::Char;
            return;
        }
        if (is("kern_pair")) {
            StartKernPair(attributes);
            m_state = EState::KernPair;
            return;
        }
        break;
    case EState::Images:
        if (is("image")) {
            m_state = EState::Image;
            return;
        }
        break;
    case EState::Image:
        if (is("layer")) {
            m_state = EState::Layer;
            return;
        }
        break;
    case EState::FontsStrings:
        if (is("font_strings")) {
            m_state = EState::FontStrings;
            return;
        }
        break;
    case EState::FontStrings:
        if (is("font_string")) {
            m_state = EState::FontString;
            return;
        }
        break;
    default:
        break;
    }
    ThrowException("Unable to parse '%s' element in locale file", name);
}

void CLocaleManager::CXMLFileParserCallbacks::OnEndElement(const char* name)
{
    switch (m_state) {
    case EState::Locales:
        if (!m_activeLanguage.IsEmpty()) {
            m_owner.SetActiveLocale(m_activeLanguage);
        }
        m_state = EState::Document;
        return;
    case EState::Locale:
        if (m_locale != nullptr) {
            m_owner.AddLocale(std::move(m_locale));
        }
        m_state = EState::Locales;
        return;
    case EState::FontsStrings:
        m_state = EState::Locales;
        return;
    case EState::Strings:
        m_state = EState::Locale;
        return;
    case EState::Fonts:
    case EState::Images:
        m_stringId = CString();
        m_state = EState::Locale;
        return;
    case EState::String:
        EndString();
        m_state = EState::Strings;
        return;
    case EState::Font:
        EndFont();
        m_state = EState::Fonts;
        return;
    case EState::Char:
    case EState::KernPair:
        m_state = EState::Font;
        return;
    case EState::Image:
        m_state = EState::Images;
        return;
    case EState::Layer:
        m_state = EState::Image;
        return;
    case EState::FontStrings:
        m_state = EState::FontsStrings;
        return;
    case EState::FontString:
        m_state = EState::FontStrings;
        return;
    default:
        break;
    }
    ThrowException("XML ERROR: Unable to parse '%s' element in locale file", name);
}

void CLocaleManager::CXMLFileParserCallbacks::OnCharacterData(const char* text, int length)
{
    if (m_state == EState::String && m_locale != nullptr && length > 0) {
        m_stringText.Append(text, length);
    }
}

void CLocaleManager::CXMLFileParserCallbacks::StartLocale(const char** attributes)
{
    const CString language = GetRequiredAttribute(attributes, "lang");
    if (m_activeLocaleOnly && language.View() != m_activeLanguage.View()) {
        m_locale.reset();
        return;
    }
    if (language.IsEmpty()) {
        throw CException("ERROR : Attribute 'lang' is undefined");
    }
    m_locale = std::make_unique<CLocale>();
    m_locale->language = language;
}

void CLocaleManager::CXMLFileParserCallbacks::StartString(const char** attributes)
{
    if (m_locale == nullptr) {
        return;
    }
    m_stringId = GetRequiredAttribute(attributes, "id");
    if (m_locale->strings.contains(m_stringId)) {
        ThrowException("ERROR : Duplicate string has been found for '%s' locale, id = '%s'",
                       m_locale->language.c_str(), m_stringId.c_str());
    }
    m_locale->strings.emplace(m_stringId, CString());
    m_stringText = CString();
}

// The text is converted once the string is complete: the parser may cut a backslash-n between
// two pieces of character data.
void CLocaleManager::CXMLFileParserCallbacks::EndString()
{
    if (m_locale != nullptr) {
        m_locale->strings[m_stringId] = ExpandLineBreaks(m_stringText);
    }
    m_stringText = CString();
    m_stringId = CString();
}

void CLocaleManager::CXMLFileParserCallbacks::StartFont(const char** attributes)
{
    if (m_locale == nullptr) {
        return;
    }
    auto font = std::make_unique<CLocaleFontDesc>();
    m_fontId = GetRequiredAttribute(attributes, "id");
    font->sprite = GetRequiredAttribute(attributes, "sprite");
    font->ascent = ToInt(GetRequiredAttribute(attributes, "ascent"));
    font->height = GetIntAttribute(attributes, "height", -1);
    font->texturePadding.left = GetIntAttribute(attributes, "texture_padding_left", 0);
    font->texturePadding.top = GetIntAttribute(attributes, "texture_padding_top", 0);
    font->texturePadding.right = GetIntAttribute(attributes, "texture_padding_right", 0);
    font->texturePadding.bottom = GetIntAttribute(attributes, "texture_padding_bottom", 0);
    font->letterPadding.left = GetIntAttribute(attributes, "letter_padding_left", 0);
    font->letterPadding.top = GetIntAttribute(attributes, "letter_padding_top", 0);
    font->letterPadding.right = GetIntAttribute(attributes, "letter_padding_right", 0);
    font->letterPadding.bottom = GetIntAttribute(attributes, "letter_padding_bottom", 0);
    BoundPaddings(font->texturePadding, "texture", m_fontId);
    BoundPaddings(font->letterPadding, "letter", m_fontId);
    if (m_locale->fonts.contains(m_fontId)) {
        ThrowException("ERROR : Duplicate font has been found for '%s' locale, id = '%s'",
                       m_locale->language.c_str(), m_fontId.c_str());
    }
    m_font = std::move(font);
}

void CLocaleManager::CXMLFileParserCallbacks::StartChar(const char** attributes)
{
    if (m_locale == nullptr) {
        return;
    }
    CLocaleGlyph glyph;
    if (!DecodeSingleCharacter(GetRequiredAttribute(attributes, "symbol"), glyph.symbol)) {
        ThrowException("ERROR: Invalid font symbol (id = '%s')", m_fontId.c_str());
    }
    glyph.bitmapOffsetX = GetIntAttribute(attributes, "bitmap_offset_x", 0);
    glyph.bitmapOffsetY = GetIntAttribute(attributes, "bitmap_offset_y", 0);
    glyph.horizontalAdvance = GetIntAttribute(attributes, "horz_advance", -1);
    m_font->glyphs.push_back(glyph);
}

void CLocaleManager::CXMLFileParserCallbacks::StartKernPair(const char** attributes)
{
    if (m_locale == nullptr) {
        return;
    }
    CLocaleKernPair pair;
    const bool firstValid = DecodeSingleCharacter(GetRequiredAttribute(attributes, "first"), pair.first);
    const bool secondValid =
        DecodeSingleCharacter(GetRequiredAttribute(attributes, "second"), pair.second);
    if (!firstValid || !secondValid) {
        ThrowException("Font kerning pair is invalid (id = '%s')", m_fontId.c_str());
    }
    pair.amount = ToInt(GetRequiredAttribute(attributes, "amount"));
    m_font->kernPairs.push_back(pair);
}

void CLocaleManager::CXMLFileParserCallbacks::EndFont()
{
    if (m_locale != nullptr && m_font != nullptr) {
        m_locale->fonts.emplace(m_fontId, std::move(*m_font));
    }
    m_font.reset();
    m_fontId = CString();
}

} // namespace Ostrel

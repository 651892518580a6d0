#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/String.h"

// The texts the player reads: per language, a table of strings by id and a table of bitmap-font
// descriptions by id, read from the locale file ("xml/locale.xml").
namespace Ostrel {

struct CLocaleGlyph {
    char16_t symbol = 0;
    int32_t bitmapOffsetX = 0;
    int32_t bitmapOffsetY = 0;
    int32_t horizontalAdvance = -1;
};

struct CLocaleKernPair {
    char16_t first = 0;
    char16_t second = 0;
    int32_t amount = 0;
};

// Left, top, right, bottom.
struct CLocalePadding {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the renderer builds a bitmap font from.
struct CLocaleFontDesc {
    std::vector<CLocaleGlyph> glyphs;
    std::vector<CLocaleKernPair> kernPairs;
    int32_t ascent = 0;
    int32_t height = -1;
    CLocalePadding texturePadding;
    CLocalePadding letterPadding;
    CString sprite;
};

// One language.
struct CLocale {
    CString language;
    std::map<CString, CString> strings;
    std::map<CString, CLocaleFontDesc> fonts;
};

// Turns the BBCode markup of a string into the text renderer's marked-up form. The text renderer
// supplies it; it throws CException for markup it cannot read.
class IBBCodeParser {
public:
    virtual ~IBBCodeParser() = default;
    virtual CString ParseBBCode(const CString& text) const = 0;
};

class CLocaleManager {
public:
    CLocaleManager();
    virtual ~CLocaleManager();
    CLocaleManager(const CLocaleManager&) = delete;
    CLocaleManager& operator=(const CLocaleManager&) = delete;

    // Opens the file through CFile and parses it. Throws CException "ERROR: Can't open locale file
    // '%s'" when it does not open, and the reader's messages for a file it cannot read. With
    // `activeLocaleOnly`, only the language that the file names as active is kept.
    void LoadFile(const char* path, bool activeLocaleOnly);
    // Throws CException "Unable to parse .xml locale file" for a file that is not well-formed XML
    // or holds no locales element; structural errors throw their own messages. The locales read
    // completely before an error stay loaded.
    void ParseFile(CAbstractFile& file, bool activeLocaleOnly);

    // The first locale whose language equals `language` in any letter case becomes active; none:
    // CException "Can't find Active locale: '%s'".
    void SetActiveLocale(const char* language);
    void KeepOnlyActiveLocale();
    void Clear();
    // Replaces every string of every locale by its converted text. A failing conversion throws
    // CException "Locale ParseBBCode: ID=\"%s\".\n%s" with the id and the converter's message.
    void ParseAllBBCode(const IBBCodeParser& parser);

    // The active locale's text. A missing id is logged once ("WARNING: Can't find String '%s' in
    // Locale"), entered with itself as its text, and returned. Without an active locale the id is
    // returned (and logged) and nothing is entered.
    CString GetString(const char* id);
    // The text, or the empty text for a null or missing id; nothing is logged or entered.
    CString FindString(const char* id) const;
    bool HasString(const char* id) const;
    // The active locale's font; CException "ERROR: Can't find font '%s'" when it has none (or there
    // is no active locale).
    const CLocaleFontDesc& GetFont(const char* id) const;

    // The active locale's language, or the empty text.
    CString GetActiveLanguage() const;
    const std::vector<std::unique_ptr<CLocale>>& GetLocales() const noexcept { return m_locales; }
    const CLocale* GetActiveLocale() const noexcept { return m_activeLocale; }

    // Writes the number of locales, the active language and its string count to the log.
    void Report() const;

private:
    class CXMLFileParserCallbacks;

    void AddLocale(std::unique_ptr<CLocale> locale);
    // Logs the ids of the first locale that the others lack.
    void CheckConsistency() const;

    std::vector<std::unique_ptr<CLocale>> m_locales;
    CLocale* m_activeLocale = nullptr;
};

} // namespace Ostrel

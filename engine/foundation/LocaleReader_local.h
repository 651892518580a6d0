#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/Locale.h"
#include "engine/foundation/String.h"
#include "engine/foundation/XmlFile.h"

namespace Ostrel {

// Reads a locale file as a state machine over its start and end tags, without building a tree.
class CLocaleManager::CXMLFileParserCallbacks : public CXMLFile::IXMLFileParserCallbacks {
public:
    CXMLFileParserCallbacks(CLocaleManager& owner, bool activeLocaleOnly)
        : m_owner(owner), m_activeLocaleOnly(activeLocaleOnly)
    {
    }

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* text, int length) override;

    // Whether the document element was a locales element.
    bool HasReadLocales() const noexcept { return m_hasReadLocales; }

private:
    // Where the reader stands; each value names the element whose contents come next.
    enum class EState : int32_t {
        Document = 1,
        Locales = 2,
        Locale = 3,
        Strings = 4,
        String = 5,
        Fonts = 6,
        Font = 7,
        Char = 10,
        KernPair = 11,
        Image = 12,
        Layer = 13,
        Images = 14,
        FontsStrings = 15,
        FontStrings = 16,
        FontString = 17,
    };

    void StartLocale(const char** attributes);
    void StartString(const char** attributes);
    void StartFont(const char** attributes);
    void StartChar(const char** attributes);
    void StartKernPair(const char** attributes);
    void EndString();
    void EndFont();

    EState m_state = EState::Document;
    CLocaleManager& m_owner;
    bool m_activeLocaleOnly;
    bool m_hasReadLocales = false;
    std::unique_ptr<CLocaleFontDesc> m_font;
    // The locale being read; null while a skipped locale is walked.
    std::unique_ptr<CLocale> m_locale;
    CString m_fontId;
    CString m_activeLanguage;
    CString m_stringId;
    // The text of the current string as delivered, converted when the string ends.
    CString m_stringText;
};

} // namespace Ostrel

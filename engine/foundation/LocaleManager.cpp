/*
 * Keeps the loaded languages and answers look-ups from the active one. Loading opens a file, runs
 * the XML reader over it with this manager as its target, and then compares the languages' string
 * ids. m_activeLocale points into m_locales without owning anything, so code that removes locales
 * must keep the two in step. Missing strings fall back to a text, while missing fonts throw.
 */
#include "engine/foundation/Locale.h"

#include <strings.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/LocaleReader_local.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFile.h"

namespace Ostrel {

CLocaleManager::CLocaleManager() = default;
CLocaleManager::~CLocaleManager() = default;

void CLocaleManager::LoadFile(const char* path, bool activeLocaleOnly)
{
    CFile file;
    if (!file.Open(path)) {
        ThrowException("ERROR: Can't open locale file '%s'", path);
    }
    ParseFile(file, activeLocaleOnly);
}

void CLocaleManager::ParseFile(CAbstractFile& file, bool activeLocaleOnly)
{
    CXMLFileParserCallbacks reader(*this, activeLocaleOnly);
    // A file without a locales element would leave every look-up silently answered by its id.
    if (!CXMLFile::ParseStream(file, reader) || !reader.HasReadLocales()) {
        // An error skips the consistency check below, which runs only after a complete read.
        throw CException("Unable to parse .xml locale file");
    }
    CheckConsistency();
}

// A null name is searched for nowhere and becomes "" only so that the message has a text to print.
// When nothing matches, the previously active locale stays active.
void CLocaleManager::SetActiveLocale(const char* language)
{
    if (language == nullptr) {
        language = "";
    } else {
        for (const std::unique_ptr<CLocale>& locale : m_locales) {
            if (strcasecmp(locale->language.c_str(), language) == 0) {
                // The pointer stays valid when m_locales grows, since the vector moves the owning
                // pointers and not the locales themselves.
                m_activeLocale = locale.get();
                return;
            }
        }
    }
    ThrowException("Can't find Active locale: '%s'", language);
}

// Without an active locale the test holds for every entry and the list ends up empty.
void CLocaleManager::KeepOnlyActiveLocale()
{
    std::erase_if(m_locales, [this](const std::unique_ptr<CLocale>& locale) {
        return locale.get() != m_activeLocale;
    });
}

void CLocaleManager::Clear()
{
    // Reset along with the list, or later look-ups would follow a pointer to a destroyed locale.
    m_activeLocale = nullptr;
    m_locales.clear();
}

void CLocaleManager::ParseAllBBCode(const IBBCodeParser& parser)
{
    for (const std::unique_ptr<CLocale>& locale : m_locales) {
        for (auto& [id, text] : locale->strings) {
            try {
                // Replaced in place, so a second run would hand already converted text to the
                // parser. When a conversion throws, this text is unchanged but those before it
                // stay converted.
                text = parser.ParseBBCode(text);
            } catch (const CException& exception) {
                ThrowException("Locale ParseBBCode: ID=\"%s\".\n%s", id.c_str(),
                               exception.GetMessage().c_str());
            }
        }
    }
}

CString CLocaleManager::GetString(const char* id)
{
    const CString key(id);
    if (m_activeLocale != nullptr) {
        const auto found = m_activeLocale->strings.find(key);
        if (found != m_activeLocale->strings.end()) {
            return found->second;
        }
    }
    LogError("WARNING: Can't find String '%s' in Locale", key.c_str());
    if (m_activeLocale != nullptr) {
        // Entering the id is what limits the warning to one per locale: the next call finds it
        // above. From then on HasString is true for it and Report counts it.
        m_activeLocale->strings.emplace(key, key);
    }
    return key;
}

CString CLocaleManager::FindString(const char* id) const
{
    if (id == nullptr || m_activeLocale == nullptr) {
        return CString();
    }
    const auto found = m_activeLocale->strings.find(CString(id));
    return found == m_activeLocale->strings.end() ? CString() : found->second;
}

bool CLocaleManager::HasString(const char* id) const
{
    return id != nullptr && m_activeLocale != nullptr && m_activeLocale->strings.contains(CString(id));
}

const CLocaleFontDesc& CLocaleManager::GetFont(const char* id) const
{
    if (m_activeLocale != nullptr) {
        const auto found = m_activeLocale->fonts.find(CString(id));
        if (found != m_activeLocale->fonts.end()) {
            // The reference points into the locale's map, so it must not be kept past Clear or the
            // removal of that locale.
            return found->second;
        }
    }
    ThrowException("ERROR: Can't find font '%s'", id == nullptr ? "" : id);
}

CString CLocaleManager::GetActiveLanguage() const
{
    return m_activeLocale == nullptr ? CString() : m_activeLocale->language;
}

void CLocaleManager::Report() const
{
    CLogProxy* proxy = GetLogProxy();
    if (proxy == nullptr) {
        return;
    }
    proxy->BeginSection("Locale Manager Report");
    LogError("Number of locales loaded: %i", static_cast<int>(m_locales.size()));
    LogError("Active Locale: '%s'", GetActiveLanguage().c_str());
    LogError("Strings Number: '%i'",
             m_activeLocale == nullptr ? 0 : static_cast<int>(m_activeLocale->strings.size()));
    proxy->EndSection(0);
}

void CLocaleManager::AddLocale(std::unique_ptr<CLocale> locale)
{
    m_locales.push_back(std::move(locale));
}

// The check runs one way: if the first locale has "ok" and "quit" and the second has "ok" and
// "help", only "quit" is logged. Nothing is changed, and a gap does not make loading fail.
void CLocaleManager::CheckConsistency() const
{
    if (m_locales.size() < 2) {
        return;
    }
    const CLocale& first = *m_locales.front();
    for (const auto& [id, text] : first.strings) {
        for (size_t index = 1; index < m_locales.size(); ++index) {
            const CLocale& other = *m_locales[index];
            if (!other.strings.contains(id)) {
                LogError("Locale warning : String '%s' not found in locale: '%s'", id.c_str(),
                         other.language.c_str());
            }
        }
    }
}

} // namespace Ostrel

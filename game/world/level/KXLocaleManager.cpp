#include "game/world/level/KXLocaleManager.h"

#include <string_view>

#include "engine/foundation/Log.h"
#include "engine/graphics/BBCode.h"

namespace {

std::vector<Ostrel::CString> SplitNames(const Ostrel::CString& text)
{
    std::vector<Ostrel::CString> names;
    std::string_view rest(text.c_str());
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view name = rest.substr(0, end);
        if (!name.empty()) {
            names.emplace_back(name.data(), static_cast<int>(name.size()));
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return names;
}

} // namespace

CKXLocaleManager& CKXLocaleManager::GetInstance()
{
    static CKXLocaleManager instance;
    return instance;
}

void CKXLocaleManager::Open(const char* path)
{
    auto locales = std::make_unique<Ostrel::CLocaleManager>();
    locales->LoadFile(path, false);
    m_locales = std::move(locales);
}

void CKXLocaleManager::Close()
{
    if (m_locales != nullptr) {
        m_locales->Clear();
        m_locales.reset();
    }
}

Ostrel::CString CKXLocaleManager::GetString(const char* id)
{
    if (m_locales == nullptr) {
        Ostrel::LogError("WARNING: Can't find String '%s' in Locale", id != nullptr ? id : "");
        return Ostrel::CString(id != nullptr ? id : "");
    }
    return m_locales->GetString(id);
}

void CKXLocaleManager::SetLanguage(const Ostrel::CString& language)
{
    if (m_locales != nullptr) {
        m_locales->SetActiveLocale(language.c_str());
        // Texts carry colour and size tags; the text renderer reads them only in their prepared form.
        m_locales->ParseAllBBCode(Ostrel::Graphics::CBBCodeParser());
    }
    m_maleNames = SplitNames(GetString("MALE_NAMES"));
    m_femaleNames = SplitNames(GetString("FEMALE_NAMES"));
}

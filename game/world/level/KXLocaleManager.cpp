#include "game/world/level/KXLocaleManager.h"

#include <string>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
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

// One of the text's variants when a '~' past its first character divides it, else the text.
Ostrel::CString ChooseVariant(const Ostrel::CString& text)
{
    if (text.Find('~', 1) < 0) {
        return text;
    }
    std::vector<std::string_view> parts;
    std::string_view rest(text.c_str(), static_cast<size_t>(text.GetLength()));
    for (;;) {
        const size_t end = rest.find('~');
        parts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    const std::string_view chosen = parts[Ostrel::GetRandomGenerator().Next() % parts.size()];
    return Ostrel::CString(chosen.data(), static_cast<int>(chosen.size()));
}

// Fills the person into the text's pairs of one form. False when a pair is left open: the text
// then holds the pairs before it filled in, and the open bracket and what follows it unchanged.
bool FillPerson(int form, Ostrel::CString& text, const SUnitTextPerson& person)
{
    if (form != 0 && form != 1) {
        return true;
    }
    const char open = form == 0 ? '{' : '[';
    const char close = form == 0 ? '}' : ']';
    text.Replace(form == 0 ? "{name}" : "[name]", person.name.c_str());
    std::string work(text.c_str(), static_cast<size_t>(text.GetLength()));
    bool closed = true;
    size_t position = 0;
    for (;;) {
        const size_t start = work.find(open, position);
        if (start == std::string::npos) {
            break;
        }
        const size_t end = work.find(close, start + 1);
        if (end == std::string::npos) {
            closed = false;
            break;
        }
        const std::string_view inside(work.data() + start + 1, end - start - 1);
        const size_t bar = inside.find('|');
        // A pair without a '|' says the same for both.
        std::string_view chosen = inside;
        if (bar != std::string_view::npos) {
            chosen = person.male ? inside.substr(0, bar) : inside.substr(bar + 1);
        }
        // The chosen form is searched again from where the pair stood.
        work.replace(start, end - start + 1, std::string(chosen));
        position = start;
    }
    text = Ostrel::CString(work.data(), static_cast<int>(work.size()));
    return closed;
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
        // Without a language the active one stays.
        if (!language.IsEmpty()) {
            m_locales->SetActiveLocale(language.c_str());
        }
        // Texts carry colour and size tags; the text renderer reads them only in their prepared form.
        m_locales->ParseAllBBCode(Ostrel::Graphics::CBBCodeParser());
    }
    m_maleNames = SplitNames(GetString("MALE_NAMES"));
    m_femaleNames = SplitNames(GetString("FEMALE_NAMES"));
}

void CKXLocaleManager::ReplaceNamePlaceholder(int form, Ostrel::CString& text, const SUnitTextPerson& person)
{
    if (!FillPerson(form, text, person)) {
        Ostrel::ThrowException("Symbol '}' or ']' in string: \"%s\" - Not Found", text.c_str());
    }
}

Ostrel::CString CKXLocaleManager::GetUnitText(const char* id, const SUnitTextPerson* first,
                                               const SUnitTextPerson* second)
{
    Ostrel::CString text = ChooseVariant(GetString(id));
    if (first == nullptr) {
        return text;
    }
    // A bracket left open in a text or a villager's name must not end the game: the text is shown
    // as it stands, and the fault is told once per text.
    bool closed = FillPerson(0, text, *first);
    if (second != nullptr) {
        closed = FillPerson(1, text, *second) && closed;
    }
    if (!closed && m_openBracketIds.insert(std::string(id != nullptr ? id : "")).second) {
        Ostrel::LogError("WARNING: String '%s': Symbol '}' or ']' in string: \"%s\" - Not Found", id != nullptr ? id : "",
                         text.c_str());
    }
    return text;
}

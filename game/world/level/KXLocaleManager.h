#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Locale.h"
#include "engine/foundation/String.h"

// What a villager's text needs of the villager: the name put in for "{name}" or "[name]", and the
// sex that picks one side of a "{his|her}" pair.
struct SUnitTextPerson {
    Ostrel::CString name;
    bool male = false;
};

// The game's one store of texts: the engine's locale manager from "xml/locale.xml", the
// villagers' first names that the active language provides, and the texts villagers say.
class CKXLocaleManager {
public:
    static constexpr const char* FILE_NAME = "xml/locale.xml";

    // The one instance, made on first use and kept until the process ends.
    static CKXLocaleManager& GetInstance();

    CKXLocaleManager(const CKXLocaleManager&) = delete;
    CKXLocaleManager& operator=(const CKXLocaleManager&) = delete;

    // Makes the engine locale manager and loads every language of the file into it; the engine's
    // exceptions pass, leaving no locale manager.
    void Open(const char* path = FILE_NAME);
    // Clears and deletes the locale manager; the name lists stay.
    void Close();
    // Null while closed.
    Ostrel::CLocaleManager* GetLocaleManager() const noexcept { return m_locales.get(); }

    // The active language's text. A missing id is logged ("WARNING: Can't find String '%s' in
    // Locale") and the id itself is the text, also while closed.
    Ostrel::CString GetString(const char* id);
    // Activates the language unless it is empty (the engine's exception when the file lacks it),
    // prepares the texts' tags and splits "MALE_NAMES" and "FEMALE_NAMES" at ';' into the name
    // lists.
    void SetLanguage(const Ostrel::CString& language);

    // The text of `id`, one of its '~'-separated variants chosen at random, with the first person
    // filled into its "{...}" parts and then the second into its "[...]" parts. The second is
    // filled only when the first is given; null stands for a villager who is gone. A bracket left
    // open is logged once per id and the text comes back with the bracket in place.
    Ostrel::CString GetUnitText(const char* id, const SUnitTextPerson* first = nullptr,
                                const SUnitTextPerson* second = nullptr);
    // Form 0 fills "{name}" and "{male|female}" pairs, form 1 "[name]" and "[male|female]" pairs;
    // any other form changes nothing. Throws CException "Symbol '}' or ']' in string: \"%s\" - Not
    // Found" when a pair is not closed.
    static void ReplaceNamePlaceholder(int form, Ostrel::CString& text, const SUnitTextPerson& person);

    const std::vector<Ostrel::CString>& GetMaleNames() const noexcept { return m_maleNames; }
    const std::vector<Ostrel::CString>& GetFemaleNames() const noexcept { return m_femaleNames; }

private:
    CKXLocaleManager() = default;

    std::unique_ptr<Ostrel::CLocaleManager> m_locales;
    std::vector<Ostrel::CString> m_maleNames;
    std::vector<Ostrel::CString> m_femaleNames;
    // The texts whose open bracket has been logged.
    std::set<std::string> m_openBracketIds;
};

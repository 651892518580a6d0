#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/String.h"
#include "fuzz/file_system_root.h"
#include "fuzz/memory_path.h"
#include "game/world/level/KXLocaleManager.h"

// The game's locale file through the game's own wrapper, as the game starts: opened by name from
// the data folder, every language made active in turn with its villager names split, texts
// looked up, and an unknown language asked for. Shared by the libFuzzer target and the test that
// replays its corpus.
namespace OstrelFuzz {

// The names are the list's text without its separators and without empty names: nothing else may
// be lost, and no name may be empty or hold a separator.
inline void CheckNameList(const Ostrel::CString& text, const std::vector<Ostrel::CString>& names)
{
    const char* whole = text.c_str();
    size_t separators = 0;
    for (const char* character = whole; *character != 0; ++character) {
        separators += *character == ';' ? 1 : 0;
    }
    size_t kept = 0;
    for (const Ostrel::CString& name : names) {
        const size_t length = std::strlen(name.c_str());
        if (length == 0 || std::strchr(name.c_str(), ';') != nullptr) {
            std::abort();
        }
        kept += length;
    }
    if (kept + separators != std::strlen(whole)) {
        std::abort();
    }
}

inline void CheckNames(CKXLocaleManager& texts)
{
    Ostrel::CLocaleManager* locales = texts.GetLocaleManager();
    const bool active = locales != nullptr && locales->GetActiveLocale() != nullptr;
    // What SetLanguage split; looked up without entering missing ids.
    const auto text = [&](const char* id) { return active ? locales->FindString(id) : Ostrel::CString(); };
    if (active) {
        CheckNameList(text("MALE_NAMES"), texts.GetMaleNames());
        CheckNameList(text("FEMALE_NAMES"), texts.GetFemaleNames());
    }
}

inline int RunGameLocaleInput(const uint8_t* data, size_t size)
{
    const CMemoryPath bytes(data, size);
    const CFuzzFileSystemRoot root(bytes);
    if (!root.IsReady()) {
        return 0;
    }
    CKXLocaleManager& texts = CKXLocaleManager::GetInstance();
    try {
        texts.Open(root.GetName().c_str());
    } catch (const Ostrel::CException&) {
        // The game reports the file and stops; the wrapper stays closed.
    }
    std::vector<Ostrel::CString> languages;
    if (const Ostrel::CLocaleManager* locales = texts.GetLocaleManager()) {
        languages.push_back(locales->GetActiveLanguage());
        for (const auto& locale : locales->GetLocales()) {
            languages.push_back(locale->language);
        }
    }
    languages.push_back("XX");
    for (const Ostrel::CString& language : languages) {
        try {
            texts.SetLanguage(language);
            CheckNames(texts);
        } catch (const Ostrel::CException&) {
            // A language the file lacks.
        }
        texts.GetString("TIP_1");
        texts.GetString("MALE_NAMES");
    }
    texts.Close();
    texts.SetLanguage("EN");
    return 0;
}

} // namespace OstrelFuzz

#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/String.h"

// Game code looks layers and objects up by name every frame: a scan of folded comparisons costs
// microseconds on a large layout, a hash look-up tens of nanoseconds. The index answers as the scan
// would (the first item whose name matches, ASCII case folded) and is rebuilt whenever the list
// differs from the one it was built from. Names of a loaded layout do not change in the engine; still,
// the item found is compared again in full and a miss is confirmed by a scan, so a renamed item is
// neither returned under its old name nor missed under its new one.
namespace Ostrel::Graphics::PlaceFile {

bool PlaceNamesMatch(const CString& name, const char* wanted) noexcept;

template <typename Item>
class CPlaceNameIndex {
public:
    // The first item whose name matches; null matches only an item without a name.
    Item* Find(const std::vector<Item*>& items, const char* wanted) const
    {
        if (wanted != nullptr) {
            if (!IsCurrent(items)) {
                Rebuild(items);
            }
            Fold(wanted, m_key);
            const auto found = m_byName.find(m_key);
            if (found != m_byName.end() && PlaceNamesMatch(found->second->m_name, wanted)) {
                return found->second;
            }
        }
        // Misses, renamed hits and the look-up of the unnamed item scan.
        for (Item* item : items) {
            if (PlaceNamesMatch(item->m_name, wanted)) {
                return item;
            }
        }
        return nullptr;
    }

private:
    static void Fold(const char* text, std::string& out)
    {
        out.clear();
        for (; *text != '\0'; ++text) {
            const char c = *text;
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }

    bool IsCurrent(const std::vector<Item*>& items) const
    {
        return m_built && items == m_snapshot;
    }

    void Rebuild(const std::vector<Item*>& items) const
    {
        m_snapshot = items;
        m_byName.clear();
        for (Item* item : items) {
            if (item->m_name.IsEmpty()) {
                continue;
            }
            Fold(item->m_name.c_str(), m_key);
            m_byName.try_emplace(m_key, item);
        }
        m_built = true;
    }

    mutable std::vector<Item*> m_snapshot;
    mutable std::unordered_map<std::string, Item*> m_byName;
    mutable std::string m_key;
    mutable bool m_built = false;
};

} // namespace Ostrel::Graphics::PlaceFile

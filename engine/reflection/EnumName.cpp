/*
 * Answers lookups between enumeration names and numbers from two indexes built once in the
 * constructor: values to names in an array or a hash map, and names to values in a hash map. The
 * indexes keep pointers to the table's characters rather than copies, so the strings must outlive
 * the map.
 */
#include "engine/reflection/EnumName.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/Exception.h"

namespace Ostrel {

CEnumNameMap::CEnumNameMap(std::span<const SEnumName> table) : m_entries(table.begin(), table.end())
{
    for (const SEnumName& entry : m_entries) {
        m_names[entry.value].name = entry.name;
        if (entry.name != nullptr) {
            // A name declared twice keeps its first value, as the table reads from the top.
            m_values.try_emplace(entry.name, entry.value);
        }
    }
    // Needs the finished m_values. With {A, 1} and {A, 2}, A keeps 1, so only value 1 is marked
    // and a lookup expecting 2 cannot take the shortcut.
    for (auto& [value, named] : m_names) {
        const auto first = named.name != nullptr ? m_values.find(named.name) : m_values.end();
        named.firstValueOfName = first != m_values.end() && first->second == value;
    }
    // For an empty table minmax_element would give end iterators, which must not be dereferenced.
    if (m_names.empty()) {
        return;
    }
    const auto [low, high] = std::minmax_element(m_entries.begin(), m_entries.end(),
                                                 [](const SEnumName& a, const SEnumName& b) { return a.value < b.value; });
    // Widened to 64 bits because the distance between two 32-bit values can overflow. Ten values
    // spread over 0 to 99 span 100, within 4 * 10 + 64 = 104, so they get the array.
    const int64_t span = int64_t{high->value} - low->value + 1;
    if (span <= 4 * static_cast<int64_t>(m_names.size()) + 64) {
        m_denseBase = low->value;
        m_dense.resize(static_cast<size_t>(span));
        // Gaps in the array keep a null name, so they read as values without one.
        for (const auto& [value, named] : m_names) {
            m_dense[static_cast<size_t>(int64_t{value} - m_denseBase)] = named;
        }
        m_names.clear();
    }
}

const CEnumNameMap::SNameOfValue* CEnumNameMap::FindNameOfValue(int32_t value) const
{
    if (!m_dense.empty()) {
        const int64_t index = int64_t{value} - m_denseBase;
        return index >= 0 && index < static_cast<int64_t>(m_dense.size()) ? &m_dense[static_cast<size_t>(index)] : nullptr;
    }
    const auto found = m_names.find(value);
    return found != m_names.end() ? &found->second : nullptr;
}

const char* CEnumNameMap::GetName(int32_t value) const
{
    const SNameOfValue* named = FindNameOfValue(value);
    return named != nullptr ? named->name : nullptr;
}

bool CEnumNameMap::FindValue(const char* name, int32_t& value, int32_t expected) const
{
    if (name != nullptr) {
        const SNameOfValue* named = FindNameOfValue(expected);
        if (named != nullptr && named->firstValueOfName && named->name != nullptr && std::strcmp(named->name, name) == 0) {
            value = expected;
            return true;
        }
    }
    return FindValue(name, value);
}

bool CEnumNameMap::FindValue(const char* name, int32_t& value) const
{
    if (name == nullptr) {
        return false;
    }
    const auto found = m_values.find(std::string_view(name));
    if (found == m_values.end()) {
        return false;
    }
    value = found->second;
    return true;
}

int32_t EnumName(const CEnumNameMap& map, const char* name)
{
    int32_t value = 0;
    if (!map.FindValue(name, value)) {
        ThrowException("EnumName: %s. Not Found!!!", name != nullptr ? name : "");
    }
    return value;
}

} // namespace Ostrel

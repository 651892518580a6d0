#include "engine/reflection/EnumName.h"

#include "engine/foundation/Exception.h"

namespace Ostrel {

CEnumNameMap::CEnumNameMap(std::span<const SEnumName> table) : m_entries(table.begin(), table.end())
{
    for (const SEnumName& entry : m_entries) {
        m_names[entry.value] = entry.name;
        if (entry.name != nullptr) {
            // A name declared twice keeps its first value, as the table reads from the top.
            m_values.try_emplace(entry.name, entry.value);
        }
    }
}

const char* CEnumNameMap::GetName(int32_t value) const
{
    const auto found = m_names.find(value);
    return found != m_names.end() ? found->second : nullptr;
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

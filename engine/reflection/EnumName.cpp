#include "engine/reflection/EnumName.h"

#include <cstring>

#include "engine/foundation/Exception.h"

namespace Ostrel {

CEnumNameMap::CEnumNameMap(std::span<const SEnumName> table) : m_entries(table.begin(), table.end())
{
    for (const SEnumName& entry : m_entries) {
        m_names[entry.value] = entry.name;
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
    for (const SEnumName& entry : m_entries) {
        if (std::strcmp(entry.name, name) == 0) {
            value = entry.value;
            return true;
        }
    }
    return false;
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

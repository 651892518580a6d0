#include "game/world/script/XMLScript.h"

void CXMLScript::SetVariable(const std::string& name, Ostrel::ref_ptr<KXObjects::CUserData> value)
{
    if (value != nullptr && value->IsLive()) {
        m_variables[name] = std::move(value);
    } else {
        m_variables.erase(name);
    }
}

Ostrel::ref_ptr<KXObjects::CUserData> CXMLScript::GetVariable(const std::string& name) const
{
    const auto found = m_variables.find(name);
    return found != m_variables.end() ? found->second : nullptr;
}

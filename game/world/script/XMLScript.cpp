#include "game/world/script/XMLScript.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"

void CXMLScript::LoadFile(const char* fileName)
{
    m_loaded = false;
    const char* name = fileName != nullptr ? fileName : "";
    Ostrel::CFile file;
    if (!file.Open(name)) {
        Ostrel::ThrowException("XMLScript: Can't open file '%s'", name);
    }
    Ostrel::CXMLFile document;
    document.Parse(file);
    if (document.GetRoot()->FindChild("script") == nullptr) {
        Ostrel::ThrowException("XMLScript: <script> tag Not Found");
    }
    m_loaded = true;
}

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

#pragma once

#include <map>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/UserData.h"

class CKXLevel;

// The level script: bound to the level, it keeps the named values its commands share.
// Stand-in: the level script completes this with loading "xml/tasks.xml", its commands, its
// per-frame update and its save record.
class CXMLScript {
public:
    void Bind(CKXLevel* level) noexcept { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

    // A live value is stored under the name, replacing the one before; any other value (null,
    // dead or without a kind) erases the name.
    void SetVariable(const std::string& name, Ostrel::ref_ptr<KXObjects::CUserData> value);
    // Null for a name that holds nothing.
    Ostrel::ref_ptr<KXObjects::CUserData> GetVariable(const std::string& name) const;
    size_t GetVariableCount() const noexcept { return m_variables.size(); }

private:
    CKXLevel* m_level = nullptr;
    std::map<std::string, Ostrel::ref_ptr<KXObjects::CUserData>> m_variables;
};

#pragma once

#include <map>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/UserData.h"

class CKXLevel;
class CKXGameDesktop;

// The level script: bound to the level, it keeps the named values its commands share.
// Stand-in: the level script completes this with its commands, its tasks, its per-frame update
// and its save record; until then the file is read and checked, and nothing runs.
class CXMLScript {
public:
    void Bind(CKXLevel* level) noexcept { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetDesktop(CKXGameDesktop* desktop) noexcept { m_desktop = desktop; }
    CKXGameDesktop* GetDesktop() const noexcept { return m_desktop; }

    // Reads the script file through the data files and checks that its document element holds a
    // "script" element. Throws CException "XMLScript: Can't open file '%s'", the reader's parse
    // error, or "XMLScript: <script> tag Not Found".
    void LoadFile(const char* fileName);
    bool IsLoaded() const noexcept { return m_loaded; }

    // A live value is stored under the name, replacing the one before; any other value (null,
    // dead or without a kind) erases the name.
    void SetVariable(const std::string& name, Ostrel::ref_ptr<KXObjects::CUserData> value);
    // Null for a name that holds nothing.
    Ostrel::ref_ptr<KXObjects::CUserData> GetVariable(const std::string& name) const;
    size_t GetVariableCount() const noexcept { return m_variables.size(); }

private:
    CKXLevel* m_level = nullptr;
    CKXGameDesktop* m_desktop = nullptr;
    bool m_loaded = false;
    std::map<std::string, Ostrel::ref_ptr<KXObjects::CUserData>> m_variables;
};

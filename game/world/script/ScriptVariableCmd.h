#pragma once

#include <string>

#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"

namespace KXXMLScript {

// "var": declares a script variable (a float 0) while the script is read, unless one of that name
// exists, and at its start sets it to "set" or adds "add" to it, leaving a float.
// Stand-in: the value commands complete this over their shared task-command base with "earn" and
// "mul"; until then the variable command stands on its own.
class ScriptVariable : public CBaseCmd {
public:
    ScriptVariable(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    const std::string& GetName() const noexcept { return m_name; }

private:
    std::string m_name;
    CScriptExpression m_set;
    CScriptExpression m_add;
    bool m_hasSet = false;
    bool m_hasAdd = false;
};

} // namespace KXXMLScript

/*
 * Reading the element registers the variable in the script at once; running the command later
 * looks it up by name and changes that same object in place. The expressions are parsed at reading
 * but evaluated in Start, so they see the state of that later moment.
 */
#include "game/world/script/ScriptVariableCmd.h"

#include "engine/foundation/XmlNode.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"

namespace KXXMLScript {

ScriptVariable::ScriptVariable(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    m_name = attributes[static_cast<size_t>(attributes.GetIndex("name"))].value.c_str();
    m_hasSet = m_set.Read(*element, "set", GetScript());
    m_hasAdd = m_add.Read(*element, "add", GetScript());
    CScriptExpression mul;
    // The local "mul" is read only to refuse it beside "set"; its value goes nowhere.
    if (m_hasSet && (m_hasAdd || mul.Read(*element, "mul", GetScript()))) {
        ThrowScriptError(element->GetLine(), "Simulatancy use of 'set' and 'add' params are not allowed !!");
    }
    if (GetScript() != nullptr && !GetScript()->HasVariable(m_name)) {
        GetScript()->SetVariable(m_name, Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(0.0f)));
    }
}

void ScriptVariable::Start()
{
    CXMLScript* script = GetScript();
    const Ostrel::ref_ptr<KXObjects::CUserData> value = script != nullptr ? script->FindVariable(m_name) : nullptr;
    if (value == nullptr) {
        return;
    }
    if (m_hasSet) {
        value->SetFloat(m_set.Evaluate());
    } else if (m_hasAdd) {
        // With 2 stored and an "add" of 3 the variable becomes 5.
        value->SetFloat(value->GetFloat() + m_add.Evaluate());
    }
}

} // namespace KXXMLScript

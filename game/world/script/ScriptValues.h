#pragma once

#include <cstdint>
#include <string>

#include "game/world/script/ScriptTaskBase.h"

struct CDefValue;

namespace KXXMLScript {

// The value in the field of the define's type: rounded for integers and points, as it is for
// floats, vectors and times; other types are left alone.
void SetFromFloat(CDefValue& value, float v);

// "var": declares a script variable (a float 0) while the script is read, unless one of that name
// exists, and at its start sets it to "set" or adds "add" to it, leaving a float.
class ScriptVariable : public GetSetParamCmd {
public:
    ScriptVariable(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    const std::string& GetName() const noexcept { return m_name; }

private:
    std::string m_name;
};

// How "define" changes a define's value by its type.
enum class EDefineChange { Set, Add, Mul };
// Set: integers floor(v + 0.5), floats and times v, a colour v as its four bytes, pairs both
// members. Add: v made a value of the same type, then added member by member, a colour byte by
// byte up to 255. Mul: integers floor(value x v + 0.5), floats, times and pairs times v, a colour
// stays. Float-to-integer steps saturate (NaN gives 0). The changed flag is set in every case.
void ApplyDefineChange(CDefValue& value, EDefineChange change, float v);

// "define": changes a define of the level ("var" names it) by the first given of "set", "add",
// "mul".
class ModifyDefine : public GetSetParamCmd {
public:
    ModifyDefine(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    int32_t GetDefine() const noexcept { return m_define; }

private:
    int32_t m_define = 0;
};

// "money": an earn-money task for "earn", money added for "add", and "set" brings the money to
// its value.
class MoneyCmd : public GetSetParamCmd {
public:
    MoneyCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
};

// "techpoints": a task to earn tech points above the current ones for "earn", points added for
// "add", and "set" brings the points to its value; the change is shown as a sign.
class TechPointsCmd : public GetSetParamCmd {
public:
    TechPointsCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
};

} // namespace KXXMLScript

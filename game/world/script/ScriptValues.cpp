/*
 * Changes the numbers a script can reach: its own variables, the game's defines, money and tech
 * points. The parameters are evaluated in Start, not while the script is read, so an expression is
 * worked out when its command runs. A define goes through ApplyDefineChange, which converts the
 * float to the define's own type. Money and tech points are changed by adding, so their "set"
 * becomes a difference, and their "earn" gives a task instead of an amount.
 */
#include "game/world/script/ScriptValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/foundation/Random.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXXMLScript {

namespace {

// Halves go up, not away from zero: 2.5 becomes 3, but -2.5 becomes -2.
int32_t RoundToInt(float v) noexcept
{
    return ScriptFloatToInt(Ostrel::FloorFloat(v + 0.5f));
}

int32_t SaturatedAdd(int32_t a, int32_t b) noexcept
{
    // Adds in 64 bits because signed overflow in 32 is undefined; 2147483647 + 1 stays at
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// A colour is a number for the script: its four bytes come from the value cut towards zero, taken
// through 64 bits so that colours of 0x80000000 and above keep their bytes.
uint32_t ColorFromFloat(float v) noexcept
{
    if (std::isnan(v)) {
        return 0;
    }
    // The largest float below 2^63. Casting a float beyond the range of int64_t is undefined, so
    // values from here on take the integer limits instead.
    constexpr float kLimit = 9.2233715e18f;
    const int64_t whole = v >= kLimit ? INT64_MAX : v <= -kLimit ? INT64_MIN : static_cast<int64_t>(v);
    // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<uint64_t>(whole));
}

uint32_t AddColorBytes(uint32_t a, uint32_t b) noexcept
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte stops at 0xFF by itself: 0xF0 + 0x20 gives 0xFF and carries nothing into the
        // next channel.
        const uint32_t sum = std::min<uint32_t>(((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu), 0xFFu);
        result |= sum << shift;
    }
    return result;
}

} // namespace

// Writes only the fields that belong to value.type, so the type must be set beforehand; a type not
// listed leaves the value as it was. Points and vectors get the same number on both axes.
void SetFromFloat(CDefValue& value, float v)
{
    switch (value.type) {
    case KXDef::DEF_TYPE_INT:
        value.intValue = RoundToInt(v);
        break;
    case KXDef::DEF_TYPE_FLOAT:
        value.floatValue = v;
        break;
    case KXDef::DEF_TYPE_COLOR:
        value.color = ColorFromFloat(v);
        break;
    case KXDef::DEF_TYPE_POINT:
        value.pointX = value.pointY = RoundToInt(v);
        break;
    case KXDef::DEF_TYPE_VECTOR:
        value.vectorX = value.vectorY = v;
        break;
    case KXDef::DEF_TYPE_TIME:
        value.time = v;
        break;
    default:
        break;
    }
}

void ApplyDefineChange(CDefValue& value, EDefineChange change, float v)
{
    switch (change) {
    case EDefineChange::Set:
        SetFromFloat(value, v);
        break;
    case EDefineChange::Add: {
        // The copy is made for its type, so that v is converted as "set" would convert it.
        // Integers therefore round before the sum: 4 plus 0.6 gives 4 + 1 = 5, while 4 plus 0.4
        // stays 4.
        CDefValue delta = value;
        SetFromFloat(delta, v);
        if (value.type == KXDef::DEF_TYPE_INT) {
            value.intValue = SaturatedAdd(value.intValue, delta.intValue);
        } else if (value.type == KXDef::DEF_TYPE_FLOAT) {
            value.floatValue += delta.floatValue;
        } else if (value.type == KXDef::DEF_TYPE_TIME) {
            value.time += delta.time;
        } else if (value.type == KXDef::DEF_TYPE_COLOR) {
            value.color = AddColorBytes(value.color, delta.color);
        } else if (value.type == KXDef::DEF_TYPE_POINT) {
            value.pointX = SaturatedAdd(value.pointX, delta.pointX);
            value.pointY = SaturatedAdd(value.pointY, delta.pointY);
        } else if (value.type == KXDef::DEF_TYPE_VECTOR) {
            value.vectorX += delta.vectorX;
            value.vectorY += delta.vectorY;
        }
        break;
    }
    case EDefineChange::Mul:
        switch (value.type) {
        case KXDef::DEF_TYPE_INT:
            // Rounds after the product, not before: 5 times 1.5 is 7.5 and becomes 8.
            value.intValue = RoundToInt(static_cast<float>(value.intValue) * v);
            break;
        case KXDef::DEF_TYPE_FLOAT:
            value.floatValue *= v;
            break;
        case KXDef::DEF_TYPE_TIME:
            value.time *= v;
            break;
        case KXDef::DEF_TYPE_POINT:
            value.pointX = RoundToInt(static_cast<float>(value.pointX) * v);
            value.pointY = RoundToInt(static_cast<float>(value.pointY) * v);
            break;
        case KXDef::DEF_TYPE_VECTOR:
            value.vectorX *= v;
            value.vectorY *= v;
            break;
        // A colour has no product and keeps its bytes.
        default:
            break;
        }
        break;
    }
    // Reached after every kind of change, even one that left the number as it was.
    value.changed = true;
}

// --- var

ScriptVariable::ScriptVariable(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    m_name = attributes[static_cast<size_t>(attributes.GetIndex("name"))].value.c_str();
    // Creates the variable at 0 while the script is read, before any Start runs on it. A name that
    // already exists keeps its value, so several "var" elements can share one variable.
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
        // A mark leaves a boolean here: it counts as 0 or 1, not as its byte read as a float.
        const float current = value->GetKind() == KXObjects::CUserData::kBool ? (value->GetBool() ? 1.0f : 0.0f)
                                                                             : value->GetFloat();
        value->SetFloat(current + m_add.Evaluate());
    }
}

// --- define

ModifyDefine::ModifyDefine(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
    if (element != nullptr) {
        m_define = ReadDefineAttribute(*element, "var");
    }
}

void ModifyDefine::Start()
{
    // Checked before the cast, so that only numbers inside the define table reach CDef::Get.
    if (m_define < 0 || m_define >= KXDef::KXDEF_COUNT) {
        return;
    }
    // Held by reference, so the type and the change land in the stored define, not in a copy.
    CDefValue& value = CDef::Get(static_cast<KXDef::EDefine>(m_define));
    // A define the file does not list has no type yet: it takes its section's.
    if (value.type == KXDef::DEF_TYPE_NONE) {
        value.type = KXDef::GetDefineType(m_define);
    }
    // One change per run: with both "add" 2 and "mul" 3, a define of 10 becomes 12 and the factor
    // is not used.
    if (m_hasSet) {
        ApplyDefineChange(value, EDefineChange::Set, m_set.Evaluate());
    } else if (m_hasAdd) {
        ApplyDefineChange(value, EDefineChange::Add, m_add.Evaluate());
    } else if (m_hasMul) {
        ApplyDefineChange(value, EDefineChange::Mul, m_mul.Evaluate());
    }
}

// --- money

MoneyCmd::MoneyCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent) {}

void MoneyCmd::Start()
{
    CKXLevel* level = GetLevel();
    // Stands before the level check, so the task is made even without a level.
    if (m_hasEarn) {
        Ostrel::ref_ptr<KXTasks::CTaskBase> task(
            new KXTasks::CTaskEarnMoney(level, 1, ScriptFloatToInt(m_earn.Evaluate())));
        SetTask(task);
    }
    if (level == nullptr) {
        return;
    }
    if (m_hasAdd) {
        level->AddMoney(ScriptFloatToInt(m_add.Evaluate()), true);
    }
    if (m_hasSet) {
        // With 500 held, a "set" of 200 adds -300. The subtraction runs in 64 bits because a large
        // target minus a negative balance can exceed 32.
        const int64_t difference = static_cast<int64_t>(ScriptFloatToInt(m_set.Evaluate())) - level->GetMoney();
        level->AddMoney(static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX)), true);
    }
}

// --- techpoints

TechPointsCmd::TechPointsCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
}

void TechPointsCmd::Start()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    if (m_hasEarn) {
        const float goal = m_earn.Evaluate();
        // A goal already reached gives no task: 50 wanted with 50 held is skipped. The comparison
        // uses the float, before the goal is cut to an integer for the task.
        if (goal > level->GetTechpoints()) {
            SetTask(Ostrel::ref_ptr<KXTasks::CTaskBase>(new KXTasks::CTaskEarnTechPoints(level, ScriptFloatToInt(goal))));
        }
    }
    if (m_hasAdd) {
        level->AddTechPoints(m_add.Evaluate(), true);
    }
    if (m_hasSet) {
        const float current = level->GetTechpoints();
        // Only the target is made whole; the points held keep their fraction, so 12.5 held and a
        // "set" of 10 adds -2.5.
        level->AddTechPoints(static_cast<float>(ScriptFloatToInt(m_set.Evaluate())) - current, true);
    }
}

} // namespace KXXMLScript

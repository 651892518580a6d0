#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/level/GameDefines.h"
#include "game/world/script/ScriptCommand.h"

namespace KXXMLScript {

// A sequence behind a test: the test is made once per start, at the first update, and the
// children run only when it held. The result is not saved: a restored condition tests again.
class IfBaseCmd : public CCommandSequence {
public:
    IfBaseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool Update(float dt) override;
    void Reset() override;
    virtual bool Check() = 0;

    // -1 not tested yet, 0 false, 1 true.
    int32_t GetResult() const noexcept { return m_result; }

private:
    int32_t m_result = -1;
};

// A test with a comparison code from "sign" (0 ==, 1 !=, 2 >, 3 <, 4 >=, 5 <=).
class IfVarCmdBase : public IfBaseCmd {
public:
    IfVarCmdBase(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    int32_t GetComparison() const noexcept { return m_comparison; }

protected:
    int32_t m_comparison = 0;
};

// "if_var": a script variable against a whole number, compared by the variable's kind (a boolean
// as 0 or 1, an integer as it is, a float against the number as a float).
class IfVarCmd : public IfVarCmdBase {
public:
    IfVarCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    // Throws the script error "Variable Name: %s - Not Found" when the variable does not exist.
    bool Check() override;

private:
    std::string m_name;
    int32_t m_value = 0;
};

// "if_def" (and the define condition of "event"): a define in force against a value read by the
// define's kind; integer defines compare as integers, float defines as floats, others are false.
class IfDefCmd : public IfVarCmdBase {
public:
    IfDefCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    // The define condition of "event": the define named by "define", no children of its own.
    struct SEventCondition {};
    IfDefCmd(const Ostrel::CXMLNode& element, CCommandBlock* parent, SEventCondition);
    bool Check() override;

    int32_t GetDefine() const noexcept { return m_define; }
    const CDefValue& GetValue() const noexcept { return m_value; }

private:
    int32_t m_define = 0;
    CDefValue m_value;
};

// "if_food_storage": the stock of one food in the level's food storage.
class IfFoodStorageCmd : public IfVarCmdBase {
public:
    IfFoodStorageCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

private:
    int32_t m_food = 0;
    int32_t m_value = 0;
};

// "if_progress": a building's construction progress against 0.0 .. 1.0.
class IfProgressCmd : public IfVarCmdBase {
public:
    // Throws "Bad Building Object!" when the level holds no such building.
    IfProgressCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

private:
    int32_t m_object = 0;
    float m_value = 0.0f;
};

// "if_food": every "item" food is produced and no "not_item" food is.
class IfFoodEnable : public IfBaseCmd {
public:
    IfFoodEnable(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

private:
    std::vector<int32_t> m_items;
    std::vector<int32_t> m_notItems;
};

// "if_shop": every "buyed" item the shop has is bought; every "not_buyed" item is in the shop and
// not bought.
class IfBuyedCmd : public IfBaseCmd {
public:
    IfBuyedCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

private:
    std::vector<int32_t> m_bought;
    std::vector<int32_t> m_notBought;
};

// "if_mark": every "set" variable exists and no "not_set" one does, whatever their values.
class IfMarkCmd : public IfBaseCmd {
public:
    IfMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

protected:
    // For the trigger test, which reads its lists itself.
    struct SNoLists {};
    IfMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, SNoLists);

    std::vector<std::string> m_set;
    std::vector<std::string> m_notSet;
};

// "if_trigger": every "set" level event is raised and no "not_set" one is.
class IfTriggerCmd : public IfMarkCmd {
public:
    IfTriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    bool Check() override;

private:
    std::vector<int32_t> m_setEvents;
    std::vector<int32_t> m_notSetEvents;
};

// A comma-separated list, each item trimmed of blanks; empty items are dropped.
std::vector<std::string> SplitScriptList(const std::string& text);

} // namespace KXXMLScript

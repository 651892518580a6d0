/*
 * Conditional blocks of the level script, built on one pattern. A constructor reads the element's
 * attributes, throws a script error with the element's line when one is missing or bad, and then
 * builds the children with ReadCommands. On the first update IfBaseCmd asks the derived Check for
 * a verdict, keeps it in m_result and either ends at once or runs the children as a sequence.
 * Verdicts come from live state: script variables, defines, and the level's food, shop, buildings
 * and event flags. Constructors depend on the script and level being bound already, since some
 * look up level objects while reading.
 */
#include "game/world/script/ScriptConditions.h"

#include <cmath>

#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/Command.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"

namespace KXXMLScript {

using KXCommands::CompareFloatBySign;
using KXCommands::CompareIntBySign;

namespace {

// A whole number filling the attribute; false when it is absent, empty or not a whole number.
bool ReadWholeNumber(const Ostrel::CXMLNode& element, const char* attribute, int32_t& value)
{
    // Reads into a local first, so the caller's value is left untouched when the read fails.
    int read = 0;
    if (!element.GetAttributes().TryGetInt(attribute, read)) {
        return false;
    }
    value = read;
    return true;
}

// Tells an attribute that is present but empty from one that is absent, which the text alone would
// not show.
bool HasAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    return element.GetAttributes().FindIndex(attribute) >= 0;
}

std::string AttributeText(const Ostrel::CXMLNode& element, const char* attribute)
{
    return element.GetAttributes().GetValue(attribute).c_str();
}

// The names of a list attribute looked up in the table ("EnumName: %s. Not Found!!!" for one that
// is not there); a present attribute that yields no name fails with `emptyMessage`.
std::vector<int32_t> ReadNameList(const Ostrel::CXMLNode& element, const char* attribute, const CGameEnumTable& table,
                                  const char* emptyMessage)
{
    // An absent attribute gives an empty list, and the Check loops then place no demand on that
    // side. Only an attribute that is present without any name in it, such as one holding just
    // commas, is an error.
    std::vector<int32_t> values;
    if (!HasAttribute(element, attribute)) {
        return values;
    }
    for (const std::string& name : SplitScriptList(AttributeText(element, attribute))) {
        values.push_back(table.ValueOf(name.c_str()));
    }
    if (values.empty()) {
        ThrowScriptError(element.GetLine(), "%s", emptyMessage);
    }
    return values;
}

} // namespace

// Splits at commas, trims blanks around each item and drops empty items. For "a, ,b" the first
// pass takes "a"; the second starts at 2 with its comma at 3, finds the first non-blank at 3,
// which is not before the end, and adds nothing; the third takes "b".
std::vector<std::string> SplitScriptList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The test is <= so that the pass after the last comma still runs. The last item sets end to
    // the text size, so start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const size_t first = text.find_first_not_of(" \t\r\n", start);
        // A non-blank found at or past end belongs to a later item. Passing this test also means
        // end is at least 1, so end - 1 below cannot wrap around.
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(" \t\r\n", end - 1);
            items.push_back(text.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return items;
}

// --- IfBaseCmd

IfBaseCmd::IfBaseCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandSequence(element, parent) {}

bool IfBaseCmd::Update(float dt)
{
    // A negative m_result means not checked yet. The verdict is taken once and kept, so a block
    // that has begun runs on to its end even if, say, the food count it tested changes meanwhile.
    if (m_result < 0) {
        m_result = Check() ? 1 : 0;
    }
    if (m_result == 0) {
        // False means no longer running: the block ends in this same update and no child is
        // started.
        return false;
    }
    return CCommandSequence::Update(dt);
}

void IfBaseCmd::Reset()
{
    // Forgets the verdict, so a block inside a loop checks its condition afresh on every round.
    m_result = -1;
    CCommandSequence::Reset();
}

IfVarCmdBase::IfVarCmdBase(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_comparison = ReadMathSignAttribute(*element);
    }
}

// --- IfVarCmd

IfVarCmd::IfVarCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfVarCmdBase(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_name = AttributeText(*element, "name");
    if (m_name.empty()) {
        ThrowScriptError(element->GetLine(), "if_var: name - Not Defined");
    }
    if (!ReadWholeNumber(*element, "value", m_value)) {
        ThrowScriptError(element->GetLine(), "if_var: value - Not Defined");
    }
    // Children are built last, so a bad attribute of this element is reported before any of its
    // children are read.
    ReadCommands(*element);
}

bool IfVarCmd::Check()
{
    const Ostrel::ref_ptr<KXObjects::CUserData> variable =
        GetScript() != nullptr ? GetScript()->FindVariable(m_name) : nullptr;
    // A missing variable is an error when the condition runs, not when the script is read, because
    // the variable may be created by then. IfMarkCmd instead takes absence as an ordinary answer.
    if (variable == nullptr) {
        ThrowScriptError(GetLine(), "Variable Name: %s - Not Found", m_name.c_str());
    }
    // Compared by what the variable holds: "var" stores floats, so a bit-wise integer reading
    // would make var set="3" differ from 3.
    switch (variable->GetKind()) {
    case KXObjects::CUserData::kBool:
        return CompareIntBySign(variable->GetBool() ? 1 : 0, m_value, m_comparison);
    // The whole number is widened rather than the variable cut: 2.5 against value 2 is compared as
    // 2.5 with 2.0.
    case KXObjects::CUserData::kFloat:
        return CompareFloatBySign(variable->GetFloat(), static_cast<float>(m_value), m_comparison);
    default:
        return CompareIntBySign(variable->GetInt(), m_value, m_comparison);
    }
}

// --- IfDefCmd

IfDefCmd::IfDefCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfVarCmdBase(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_define = ReadDefineAttribute(*element, "name");
    // The define has to be known first, since the value is read according to it.
    m_value = CDef::ReadDefineValue("value", m_define, *element);
    ReadCommands(*element);
}

// Variant for an element that names its define in "define" instead of "name". It builds no
// children, so that is left to whoever uses this constructor.
IfDefCmd::IfDefCmd(const Ostrel::CXMLNode& element, CCommandBlock* parent, SEventCondition)
    : IfVarCmdBase(&element, parent)
{
    m_define = ReadDefineAttribute(element, "define");
    m_value = CDef::ReadDefineValue("value", m_define, element);
}

bool IfDefCmd::Check()
{
    // Guards the cast to the enum below. An index outside the table makes the condition false
    // whatever the comparison sign is, and so does a define that is neither int nor float.
    if (m_define < 0 || m_define >= KXDef::KXDEF_COUNT) {
        return false;
    }
    const CDefValue& current = CDef::Get(static_cast<KXDef::EDefine>(m_define));
    switch (KXDef::GetDefineType(m_define)) {
    case KXDef::DEF_TYPE_INT:
        return CompareIntBySign(current.intValue, m_value.intValue, m_comparison);
    case KXDef::DEF_TYPE_FLOAT:
        return CompareFloatBySign(current.floatValue, m_value.floatValue, m_comparison);
    default:
        return false;
    }
}

// --- IfFoodStorageCmd

IfFoodStorageCmd::IfFoodStorageCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : IfVarCmdBase(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_food = ReadFoodItemAttribute(*element, "food");
    if (!ReadWholeNumber(*element, "value", m_value)) {
        ThrowScriptError(element->GetLine(), "if: value - Not Defined");
    }
    ReadCommands(*element);
}

bool IfFoodStorageCmd::Check()
{
    const CKXLevel* level = GetLevel();
    // Without a level the result is false even for a comparison such as "not equal"; the sign is
    // not consulted.
    return level != nullptr && CompareIntBySign(level->GetFoodStorage().CountOf(m_food), m_value, m_comparison);
}

// --- IfProgressCmd

namespace {

// Null when there is no level, no object with this id, or an object of another class.
KXObjects::CKXBuilding* FindBuilding(const CKXLevel* level, int32_t id)
{
    return level != nullptr ? dynamic_cast<KXObjects::CKXBuilding*>(level->FindObjectByID(id)) : nullptr;
}

} // namespace

IfProgressCmd::IfProgressCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfVarCmdBase(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_object = ReadLevelPlaceAttribute(*element, "object");
    // The building must already exist in the level when the script is read. Only its id is kept,
    // and Check looks it up again, so a building that has gone since makes the condition false.
    if (FindBuilding(GetLevel(), m_object) == nullptr) {
        ThrowScriptError(element->GetLine(), "Bad Building Object!");
    }
    // Starting from NaN makes an attribute that fills nothing in fail the range test. That test is
    // written negated because comparisons with NaN are false: "value < 0 || value > 1" would let
    // it through.
    float value = NAN;
    element->GetAttributes().TryGetFloat("value", value);
    if (!(value >= 0.0f && value <= 1.0f)) {
        ThrowScriptError(element->GetLine(), "if - Value must be 0.0 ... 1.0");
    }
    m_value = value;
    ReadCommands(*element);
}

bool IfProgressCmd::Check()
{
    const KXObjects::CKXBuilding* building = FindBuilding(GetLevel(), m_object);
    return building != nullptr && CompareFloatBySign(building->GetProgress(), m_value, m_comparison);
}

// --- IfFoodEnable

IfFoodEnable::IfFoodEnable(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    if (!HasAttribute(*element, "item") && !HasAttribute(*element, "not_item")) {
        ThrowScriptError(element->GetLine(), "if_food: item - Not Set");
    }
    m_items = ReadNameList(*element, "item", GetFoodItemTable(), "<if_food> Item - Error");
    m_notItems = ReadNameList(*element, "not_item", GetFoodItemTable(), "<if_food> not_item  - Error");
    ReadCommands(*element);
}

// Both lists must hold in full: every food in the first enabled, every food in the second
// disabled. One food named in both makes the condition impossible to meet.
bool IfFoodEnable::Check()
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return false;
    }
    for (const int32_t food : m_items) {
        if (!level->IsFoodEnabled(food)) {
            return false;
        }
    }
    for (const int32_t food : m_notItems) {
        if (level->IsFoodEnabled(food)) {
            return false;
        }
    }
    return true;
}

// --- IfBuyedCmd

IfBuyedCmd::IfBuyedCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    if (!HasAttribute(*element, "buyed") && !HasAttribute(*element, "not_buyed")) {
        ThrowScriptError(element->GetLine(), "if_shop: buyed / not_buyed - Not Set");
    }
    m_bought = ReadNameList(*element, "buyed", GetShopItemTable(), "<if_shop> Item - Error");
    m_notBought = ReadNameList(*element, "not_buyed", GetShopItemTable(), "<if_shop> Item - Error");
    ReadCommands(*element);
}

bool IfBuyedCmd::Check()
{
    const CKXLevel* level = GetLevel();
    const CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    if (shop == nullptr) {
        return false;
    }
    for (const int32_t item : m_bought) {
        // An item the shop does not hold is passed over here, while in the second loop such an
        // item makes the condition false.
        if (shop->GetItem(item) != nullptr && !level->IsShopItemAvailable(item)) {
            return false;
        }
    }
    for (const int32_t item : m_notBought) {
        if (shop->GetItem(item) == nullptr || level->IsShopItemAvailable(item)) {
            return false;
        }
    }
    return true;
}

// --- IfMarkCmd

IfMarkCmd::IfMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, SNoLists) : IfBaseCmd(element, parent)
{
    if (element != nullptr && !HasAttribute(*element, "set") && !HasAttribute(*element, "not_set")) {
        ThrowScriptError(element->GetLine(), "if_mark: item - Not Set");
    }
}

IfMarkCmd::IfMarkCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : IfMarkCmd(element, parent, SNoLists{})
{
    if (element == nullptr) {
        return;
    }
    // Names are not looked up while reading, so a script may test a mark that nothing has set yet.
    m_set = SplitScriptList(AttributeText(*element, "set"));
    m_notSet = SplitScriptList(AttributeText(*element, "not_set"));
    ReadCommands(*element);
}

bool IfMarkCmd::Check()
{
    const CXMLScript* script = GetScript();
    if (script == nullptr) {
        return false;
    }
    for (const std::string& name : m_set) {
        // Only the existence of the variable counts, not its value: one holding 0 is still set.
        if (!script->HasVariable(name)) {
            return false;
        }
    }
    for (const std::string& name : m_notSet) {
        if (script->HasVariable(name)) {
            return false;
        }
    }
    return true;
}

// --- IfTriggerCmd

namespace {

std::vector<int32_t> ReadEventList(const Ostrel::CXMLNode& element, const char* attribute)
{
    std::vector<int32_t> events;
    for (const std::string& name : SplitScriptList(AttributeText(element, attribute))) {
        int32_t value = 0;
        // Event names come from a fixed table, so a misspelt one fails while the script is read
        // instead of silently never matching.
        if (!GetLevelEventTable().FindValue(name.c_str(), value)) {
            ThrowScriptError(element.GetLine(), "Bad Trigger Name");
        }
        events.push_back(value);
    }
    return events;
}

} // namespace

IfTriggerCmd::IfTriggerCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : IfMarkCmd(element, parent, SNoLists{})
{
    if (element == nullptr) {
        return;
    }
    m_setEvents = ReadEventList(*element, "set");
    m_notSetEvents = ReadEventList(*element, "not_set");
    ReadCommands(*element);
}

bool IfTriggerCmd::Check()
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return false;
    }
    for (const int32_t event : m_setEvents) {
        // Any non-zero flag counts as set.
        if (level->GetEventFlag(event) == 0) {
            return false;
        }
    }
    for (const int32_t event : m_notSetEvents) {
        if (level->GetEventFlag(event) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace KXXMLScript

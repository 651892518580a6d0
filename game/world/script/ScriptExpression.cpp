/*
 * Evaluates numeric script parameters, either plain numbers or formulas marked "exp:".
 * CScriptExpression::Read stores the text and tries it once, and Evaluate later passes it to the
 * parser of its script, which all formulas of that script share. The parser's callbacks are plain
 * functions with no context argument, so they find shops, triggers and variables through the
 * current level. Money and tech points come instead from two variables bound to the parser, which
 * SetLevelValues must refresh before formulas use them.
 */
#include "game/world/script/ScriptExpression.h"

#include <muParser.h>

#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/TextScan.h"
#include "engine/foundation/XmlNode.h"
#include "engine/reflection/EnumName.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/XMLScript.h"

namespace KXXMLScript {

namespace {

using mu::value_type;

// The level the formulas read: the game's current one. A script run without one (the interior
// script, tests) has nothing to read.
CKXLevel& RequireCurrentLevel(const char* function)
{
    CKXLevel* level = CKXLevel::GetCurrentLevel();
    if (level == nullptr) {
        Ostrel::ThrowException("Script function '%s' needs a current level", function);
    }
    return *level;
}

// Rounds to the nearest multiple of step, in spite of its name, with halves going up. For step 5,
// 127 gives floor(25.9) * 5 = 125 and 128 gives floor(26.1) * 5 = 130.
float FloorStep(float value, float step)
{
    return std::floor(value / step + 0.5f) * step;
}

value_type Define(const char* name)
{
    // The name map is built on the first call and kept for later ones.
    static const Ostrel::CEnumNameMap map(KXDef::GetDefineNames());
    const int32_t id = Ostrel::EnumName(map, name);
    const CDefValue& value = CDef::Get(static_cast<KXDef::EDefine>(id));
    switch (KXDef::GetDefineType(id)) {
    case KXDef::DEF_TYPE_INT:
        // Whole numbers above 16777216 may lose their last digits in float: 16777217 becomes
        // 16777216.
        return static_cast<float>(value.intValue);
    case KXDef::DEF_TYPE_FLOAT:
        return value.floatValue;
    case KXDef::DEF_TYPE_TIME:
        return value.time;
    default:
        return 0.0f;
    }
}

value_type Trigger(const char* name)
{
    CKXLevel& level = RequireCurrentLevel("trig");
    const int32_t id = GetLevelEventTable().ValueOf(name);
    // Flags are reduced to 0 or 1, so a flag holding 5 reads as 1 and can't be used as a count.
    return level.GetEventFlag(id) != 0 ? 1.0f : 0.0f;
}

value_type Variable(const char* name)
{
    CKXLevel& level = RequireCurrentLevel("var");
    CXMLScript* script = level.GetScript();
    // A level without a script gives the same error as an unknown variable name.
    const Ostrel::ref_ptr<KXObjects::CUserData> value = script != nullptr ? script->FindVariable(name) : nullptr;
    if (value == nullptr) {
        Ostrel::ThrowException("Script Variable '%s' not Exists!", name);
    }
    switch (value->GetKind()) {
    case KXObjects::CUserData::kBool:
        return value->GetBool() ? 1.0f : 0.0f;
    case KXObjects::CUserData::kInt:
        return static_cast<float>(value->GetInt());
    case KXObjects::CUserData::kFloat:
        return value->GetFloat();
    // Kinds other than bool, int and float have no numeric value, and throw rather than read as 0.
    default:
        Ostrel::ThrowException("User Data has no valid Value");
    }
}

// The level shop's price of a named item, in money or in tech points. A name outside the shop
// item names, or an item the level's shop does not hold, has no price.
float ShopItemPrice(const char* function, const char* name, bool techpoints)
{
    CKXLevel& level = RequireCurrentLevel(function);
    int32_t id = 0;
    const CKXShop* shop = level.GetShop();
    // The name is resolved first and the shop asked only if that worked, so the initial id of 0 is
    // not used to fetch an item by mistake.
    const CShopBaseItem* item =
        GetShopItemTable().FindValue(name, id) && shop != nullptr ? shop->GetItem(id) : nullptr;
    if (item == nullptr) {
        Ostrel::ThrowException("bad SHOP item: '%s'", name);
    }
    return static_cast<float>(techpoints ? item->techPrice : item->price);
}

value_type ShopPrice(const char* name)
{
    return ShopItemPrice("shop_price", name, false);
}

value_type ShopTechpoints(const char* name)
{
    return ShopItemPrice("shop_tp", name, true);
}

// The shop price is a lower limit and is not itself rounded. With a price of 110 and step 25, a
// value of 83 rounds to 75 and gives 110, while 190 rounds to 200 and gives 200.
value_type StepPrice(const char* name, value_type value, value_type step)
{
    const float price = ShopItemPrice("s_price", name, false);
    return std::max(FloorStep(static_cast<float>(value), static_cast<float>(step)), price);
}

value_type StepTechpoints(const char* name, value_type value, value_type step)
{
    const float price = ShopItemPrice("s_tp", name, true);
    return std::max(FloorStep(static_cast<float>(value), static_cast<float>(step)), price);
}

value_type Round(value_type value, value_type step)
{
    return FloorStep(static_cast<float>(value), static_cast<float>(step));
}

// Both sides are compared as floats, so doubles that differ only beyond float precision are equal:
// 1.00000001 LT 1 and 1 LT 1.00000001 both give 0, while LE gives 1.
value_type Less(value_type a, value_type b)
{
    return static_cast<float>(a) < static_cast<float>(b) ? 1.0 : 0.0;
}

value_type LessEqual(value_type a, value_type b)
{
    return static_cast<float>(a) <= static_cast<float>(b) ? 1.0 : 0.0;
}

value_type Greater(value_type a, value_type b)
{
    return static_cast<float>(a) > static_cast<float>(b) ? 1.0 : 0.0;
}

value_type GreaterEqual(value_type a, value_type b)
{
    return static_cast<float>(a) >= static_cast<float>(b) ? 1.0 : 0.0;
}

bool IsNumberStart(char c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

} // namespace

// The parser keeps the addresses of money and techpoints, so they must live as long as it does and
// must not move. Holding all three in one heap object ensures that.
struct CScriptParser::SImpl {
    mu::Parser parser;
    value_type money = 0.0;
    value_type techpoints = 0.0;
};

CScriptParser::CScriptParser() : m_impl(std::make_unique<SImpl>())
{
    mu::Parser& parser = m_impl->parser;
    // String functions read the game's state: never folded into constants.
    parser.DefineFun("def", &Define, false);
    parser.DefineFun("trig", &Trigger, false);
    parser.DefineFun("var", &Variable, false);
    parser.DefineFun("shop_price", &ShopPrice, false);
    parser.DefineFun("shop_tp", &ShopTechpoints, false);
    parser.DefineFun("s_price", &StepPrice, false);
    parser.DefineFun("s_tp", &StepTechpoints, false);
    // The result depends on the arguments alone, so the parser may fold it when they are constant.
    parser.DefineFun("round", &Round, true);
    // Bound to the same callback as "round", so "int" takes a step as its second argument too.
    parser.DefineFun("int", &Round, true);
    // The four word operators share the precedence of the built-in comparisons, so arithmetic
    // binds tighter: E_MONEY + 5 GT 10 compares the sum with 10.
    parser.DefineOprt("LT", &Less, mu::prCMP, mu::oaLEFT);
    parser.DefineOprt("LE", &LessEqual, mu::prCMP, mu::oaLEFT);
    parser.DefineOprt("GT", &Greater, mu::prCMP, mu::oaLEFT);
    parser.DefineOprt("GE", &GreaterEqual, mu::prCMP, mu::oaLEFT);
    parser.DefineVar("E_MONEY", &m_impl->money);
    parser.DefineVar("E_TP", &m_impl->techpoints);
}

CScriptParser::~CScriptParser() = default;

// Writes straight into the variables bound in the constructor, so the next evaluation sees the new
// values without any registration.
void CScriptParser::SetLevelValues(float money, float techpoints) noexcept
{
    m_impl->money = money;
    m_impl->techpoints = techpoints;
}

float CScriptParser::Evaluate(const std::string& formula, int32_t line, int32_t column)
{
    try {
        // The formula is set on each call because the parser is shared and may still hold another
        // parameter's text.
        m_impl->parser.SetExpr(formula);
        return static_cast<float>(m_impl->parser.Eval());
    } catch (const mu::Parser::exception_type& error) {
        Ostrel::ThrowException("ExpressionCalc unhandled Exception occur: %s in Line: %i, Col: %i",
                               error.GetMsg().c_str(), line, column);
    }
}

bool CScriptExpression::Read(const Ostrel::CXMLNode& element, const char* attribute, CXMLScript* script)
{
    const Ostrel::CString value = element.GetAttributes().GetValue(attribute);
    if (value.IsEmpty()) {
        return false;
    }
    const std::string_view text = value.View();
    if (text.starts_with("exp:")) {
        m_script = script;
        m_line = element.GetLine();
        m_column = element.GetColumn();
        std::string formula(text.substr(4));
        formula.erase(0, formula.find_first_not_of("\t\n\r "));
        // muparser wants string arguments in double quotes, which are awkward inside an XML
        // attribute, so scripts may use single ones: exp: def('A') + 1 is stored as def("A") + 1.
        for (char& c : formula) {
            c = c == '\'' ? '"' : c;
        }
        // Text, script and position must be stored before the trial run, since Evaluate reads them
        // from the members.
        m_text = std::move(formula);
        try {
            // The trial run really calls the game functions. A formula with "trig", "var" or a
            // shop function therefore needs a current level at load, and a variable it names must
            // exist by then.
            Evaluate();
        } catch (const Ostrel::CException& error) {
            ThrowScriptError(m_line, "%s", error.GetMessage().c_str());
        }
    } else {
        m_text.clear();
        m_constant = 0.0f;
        // A leading plus sign is not taken as the start of a number, so "+5" reads 0, as does a
        // word. Text that starts like a number but does not parse is a script error.
        if (IsNumberStart(text.front())) {
            int position = 0;
            if (!Ostrel::ParseFloat(value, position, m_constant)) {
                ThrowScriptError(element.GetLine(), "Read value error");
            }
        }
    }
    m_read = true;
    return true;
}

// An empty text marks a constant. A formula is computed anew at each call, so two calls may differ
// as the game goes on. The script is held by a plain pointer and must outlive the expression.
float CScriptExpression::Evaluate() const
{
    if (m_text.empty()) {
        return m_constant;
    }
    if (m_script == nullptr) {
        Ostrel::ThrowException("ExpressionCalc unhandled Exception occur: %s in Line: %i, Col: %i", "no script",
                               m_line, m_column);
    }
    return m_script->GetParser().Evaluate(m_text, m_line, m_column);
}

} // namespace KXXMLScript

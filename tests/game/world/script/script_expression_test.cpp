// Script formulas over muparser: the game's functions, operators and values as one table, the
// plain-number reader, and the errors with their lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/script/ScriptExpression.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using OstrelTest::Thrown;

// Reads attribute "v" of `<e v="..."/>` (at line `line`) into a parameter of the script.
struct SRead {
    // Holds what Read returned. It stays false if Read throws, but keeps its value if only
    // Evaluate throws.
    bool present = false;
    // Stays 0 when either call throws, so the error rows below can list 0 as their value.
    float value = 0.0f;
    // Thrown's text for the two calls. The tables expect "(none)" wherever a formula must succeed.
    std::string thrown = "(none)";
};

// Builds a one-element document in memory and runs Read and then Evaluate on it, the way a command
// parameter is used. Both calls sit inside one Thrown, so an error from either ends up in the
// result. The parse stays outside it, so broken XML is not mistaken for a formula error.
SRead ReadValue(CXMLScript& script, const std::string& value, int line = 1)
{
    std::string text(static_cast<size_t>(line - 1), '\n');
    text += "<e v=\"";
    for (const char c : value) {
        // Formulas contain && and double quotes, which would break the attribute if written raw. A
        // '<' is not escaped, so comparisons have to use the word operators such as LT.
        text += c == '&' ? std::string("&amp;") : c == '"' ? std::string("&quot;") : std::string(1, c);
    }
    text += "\"/>";
    Ostrel::CXMLFile document;
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    document.Parse(file);
    KXXMLScript::CScriptExpression expression;
    SRead result;
    result.thrown = Thrown([&] {
        result.present = expression.Read(*document.GetRoot(), "v", &script);
        result.value = expression.Evaluate();
    });
    return result;
}

// The level's own script, with the level as the current one the functions read.
class ScriptExpressionTest : public ::testing::Test {
protected:
    CKXLevel level{nullptr, nullptr};
    // Bound to the script inside level, so level has to be declared first: members are initialised
    // in declaration order.
    CXMLScript& script = *level.GetScript();
};

TEST_F(ScriptExpressionTest, FormulasAsOneTable)
{
    // One variable per stored type, so that var() has to turn each into a number: true passes GE
    // 1, int32_t 7 reads as 7 and 0.25f times 4 gives 1.
    script.SetVariable("done", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    script.SetVariable("GTX", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(int32_t{7})));
    script.SetVariable("f", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(0.25f)));
    script.SetVariable("p", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(&level)));
    CDef::Get(KXDef::G_MONEY).intValue = 120;
    // round(x, step) goes to the nearest multiple, with halves up: 7 / 5 = 1.4 gives 5, 7.5 / 5 =
    // 1.5 gives 10, -2 / 5 = -0.4 gives 0. The chain 1 LT 2 LT 3 fixes left-to-right grouping: (1
    // LT 2) is 1 and 1 LT 3 is 1, while the other grouping would end in 1 LT 1, which is 0. Plain
    // numbers know no exponent, so 1e3 stops at the e and reads 1.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"exp:round(7, 5)", 5.0f},
        {"exp:round(7.5, 5)", 10.0f},
        {"exp:round(-2, 5)", 0.0f},
        {"exp:int(12.4, 1)", 12.0f},
        {"exp:E_MONEY", 0.0f},
        {"exp:E_TP + 1", 1.0f},
        // GT binds below + and *: (1 + 2) GT (1 * 2).
        {"exp:1 + 2 GT 1 * 2", 1.0f},
        {"exp:2 * 1 GT 3", 0.0f},
        {"exp:1 LT 2 LT 3", 1.0f},
        {"exp:3 GE 3", 1.0f},
        {"exp:3 LE 2", 0.0f},
        {"exp:var('GTX')", 7.0f},
        {"exp:var('done') GE 1 && def('G_MONEY') GT round(E_MONEY, 50)", 1.0f},
        {"exp:var('f') * 4", 1.0f},
        {"exp: \t\n var(\"f\")", 0.25f},
        {"exp:trig('NEW_GAME')", 0.0f},
        // muparser's own functions stay available.
        {"exp:max(2, 3) + sqrt(4)", 5.0f},
        // A plain number reads from the start and stops at the first other character.
        {"12.5", 12.5f},
        {"1e3", 1.0f},
        {"-0.5", -0.5f},
        {"5.", 5.0f},
        {"words", 0.0f},
    };
    for (const auto& c : cases) {
        const SRead read = ReadValue(script, c.text);
        EXPECT_EQ(read.thrown, "(none)") << c.text;
        EXPECT_TRUE(read.present) << c.text;
        // An exact float comparison. It holds because the expected values are whole numbers or
        // binary fractions such as 0.25; a row expecting 0.1 could fail on rounding.
        EXPECT_EQ(read.value, c.value) << c.text;
    }
    // Has to follow the table, where the same trig formula expects 0 while the flag is unset.
    level.SetEventFlag(ELevelEvent::NEW_GAME, 1);
    EXPECT_EQ(ReadValue(script, "exp:trig('NEW_GAME')").value, 1.0f);
    // An empty attribute counts as not given, unlike "words", which is present and reads 0.
    EXPECT_FALSE(ReadValue(script, "").present);
}

TEST_F(ScriptExpressionTest, ShopFunctionsReadTheLevelShopsPrices)
{
    auto item = std::make_unique<CShopBaseItem>();
    item->price = 300;
    item->techPrice = 12;
    // Ownership of the item moves to the shop here, so both prices are set beforehand.
    level.GetShop()->SetItem(EShopItems::SHOP_TELEPHONE, std::move(item));
    // Worked rows: 120 rounds to 100, which is below the price, so 300 comes back; 424 / 50 = 8.48
    // rounds to 400, which is above it. For tech points, 3 rounds to 5 and gives way to 12, while
    // 23 / 5 = 4.6 rounds to 25.
    const struct {
        const char* text;
        float value;
        const char* thrown;
    } cases[] = {
        {"exp:shop_price('SHOP_TELEPHONE')", 300.0f, "(none)"},
        {"exp:shop_tp('SHOP_TELEPHONE')", 12.0f, "(none)"},
        // Below the price gives the price; above it, the rounded value.
        {"exp:s_price('SHOP_TELEPHONE', 120, 50)", 300.0f, "(none)"},
        {"exp:s_price('SHOP_TELEPHONE', 424, 50)", 400.0f, "(none)"},
        {"exp:s_tp('SHOP_TELEPHONE', 3, 5)", 12.0f, "(none)"},
        {"exp:s_tp('SHOP_TELEPHONE', 23, 5)", 25.0f, "(none)"},
        // A name outside the table, in the wrong case, or an item the shop does not hold.
        {"exp:shop_price('NO_SUCH')", 0.0f, "ScriptError:1 - bad SHOP item: 'NO_SUCH'"},
        {"exp:shop_tp('shop_telephone')", 0.0f, "ScriptError:1 - bad SHOP item: 'shop_telephone'"},
        {"exp:s_price('SHOP_BAR', 1, 1)", 0.0f, "ScriptError:1 - bad SHOP item: 'SHOP_BAR'"},
    };
    for (const auto& c : cases) {
        const SRead read = ReadValue(script, c.text);
        EXPECT_EQ(read.thrown, c.thrown) << c.text;
        // Rows that expect an error have no value to compare.
        if (std::string(c.thrown) == "(none)") {
            EXPECT_EQ(read.value, c.value) << c.text;
        }
    }
}

TEST_F(ScriptExpressionTest, EMoneyAndETpFollowTheLevelAtEachUpdate)
{
    script.Bind(&level);
    ScriptTest::LoadText(script, ScriptTest::Script("<var name='m' set='exp:E_MONEY'/>"));
    // Loading alone already creates m, with the level's money still 0. The change to 250 below can
    // therefore be credited to Update.
    EXPECT_EQ(script.FindVariable("m")->GetFloat(), 0.0f);
    level.GetMoneyMask().Set(250);
    level.SetTechpoints(4.5f);
    script.Update(0.1f);
    EXPECT_EQ(script.FindVariable("m")->GetFloat(), 250.0f);
    const SRead read = ReadValue(script, "exp:E_MONEY + E_TP");
    // 250 + 4.5, read through a separate expression rather than through the script's own command.
    EXPECT_EQ(read.value, 254.5f);
}

TEST_F(ScriptExpressionTest, ErrorsCarryTheirTexts)
{
    // Holds an object pointer, which has no numeric value, so var('obj') finds the variable and
    // still fails.
    script.SetVariable("obj", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(&level)));
    // Errors raised by muparser are wrapped in the ExpressionCalc text, while those from var, def
    // and trig arrive with their own text after the line prefix. A lone minus or a minus before a
    // letter is an error, although "words" without a minus reads as 0.
    const struct {
        const char* text;
        const char* thrown;
    } cases[] = {
        {"exp:nofun(1)", "ScriptError:3 - ExpressionCalc unhandled Exception occur: Unexpected token \"nofun\" found at "
                         "position 0. in Line: 3, Col: 0"},
        {"exp:(1 + 2", "ScriptError:3 - ExpressionCalc unhandled Exception occur: Missing parenthesis in Line: 3, "
                       "Col: 0"},
        {"exp:var(3)", "ScriptError:3 - ExpressionCalc unhandled Exception occur: String function called with a "
                       "non string type of argument. in Line: 3, Col: 0"},
        {"exp:var('missing')", "ScriptError:3 - Script Variable 'missing' not Exists!"},
        {"exp:var('obj')", "ScriptError:3 - User Data has no valid Value"},
        {"exp:def('NO_SUCH')", "ScriptError:3 - EnumName: NO_SUCH. Not Found!!!"},
        {"exp:trig('NO_SUCH')", "ScriptError:3 - EnumName: NO_SUCH. Not Found!!!"},
        {"-", "ScriptError:3 - Read value error"},
        {"-x", "ScriptError:3 - Read value error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadValue(script, c.text, 3).thrown, c.thrown) << c.text;
    }
    // Over muparser's length limit.
    const std::string longFormula = "exp:" + std::string(6000, '1');
    // Looks only for the wrapper text, which is enough to show that the length error takes the
    // same route as the other muparser errors.
    EXPECT_NE(ReadValue(script, longFormula, 3).thrown.find("ExpressionCalc unhandled Exception occur"),
              std::string::npos);
}

TEST(ScriptExpressionNoLevelTest, LevelFunctionsNeedACurrentLevelAndPlainMathDoesNot)
{
    // Uses plain TEST because the fixture's level would be the current one. ASSERT stops here if a
    // level is still current, since the checks below would then mean nothing.
    ASSERT_EQ(CKXLevel::GetCurrentLevel(), nullptr);
    CXMLScript script;
    // 'X' is no valid name for these functions, yet the level error is the one reported, so the
    // level is checked before the name is looked up.
    for (const char* function : {"trig", "var", "shop_price", "shop_tp"}) {
        EXPECT_EQ(ReadValue(script, std::string("exp:") + function + "('X')").thrown,
                  std::string("ScriptError:1 - Script function '") + function + "' needs a current level");
    }
    EXPECT_EQ(ReadValue(script, "exp:s_price('X', 1, 1)").thrown,
              "ScriptError:1 - Script function 's_price' needs a current level");
    // Without a level E_MONEY reads as 0 instead of failing: 0 + 26 is 0.52 steps of 50 and rounds
    // up to 50.
    EXPECT_EQ(ReadValue(script, "exp:round(E_MONEY + 26, 50)").value, 50.0f);
    // Evaluation sets the text again each time: two parameters share the parser.
    CDef::Get(KXDef::G_MONEY).intValue = 3;
    Ostrel::CXMLFile document;
    const std::string text = "<e a=\"exp:def('G_MONEY') * 2\" b=\"exp:def('G_MONEY') + 1\"/>";
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    document.Parse(file);
    KXXMLScript::CScriptExpression a;
    KXXMLScript::CScriptExpression b;
    a.Read(*document.GetRoot(), "a", &script);
    b.Read(*document.GetRoot(), "b", &script);
    // Changed after both Reads. The results 20 and 11, rather than 6 and 4, show that def() is
    // looked up at evaluation and not at reading.
    CDef::Get(KXDef::G_MONEY).intValue = 10;
    EXPECT_EQ(a.Evaluate(), 20.0f);
    EXPECT_EQ(b.Evaluate(), 11.0f);
    // Evaluates a again after b: if b's text were still in the shared parser, this would give 11.
    EXPECT_EQ(a.Evaluate(), 20.0f);
    // The define is not owned by this test's objects, so its value would otherwise carry over into
    // later tests.
    CDef::Get(KXDef::G_MONEY).intValue = 0;
}

} // namespace

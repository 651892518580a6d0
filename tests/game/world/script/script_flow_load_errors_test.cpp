// What the flow, condition, wait and random commands refuse while a script is read: one bad
// element each, on line 2, with the exact message.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/XmlNode.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptRandom.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using OstrelTest::Thrown;

// Loads small scripts that must be refused and compares the exception text, then checks how far
// sub-script sections may expand. Each SCase pairs XML with its expected message, and Thrown turns
// the exception into text for the comparison. Table rows pass through InScript, while tests about
// sections write the whole file themselves, because sections stand after the script element.
// Accepted loads are judged by the script's child count. Each load in the tables gets a fresh
// script, so one refusal cannot influence the next.
struct SCase {
    const char* file;
    const char* thrown;
};

std::string InScript(const std::string& body)
{
    return "<level><script>\n" + body + "</script></level>";
}

TEST(ScriptFlowLoadErrorsTest, EachBadElementFailsWithItsMessage)
{
    FlowTest::CScriptLevel world;
    // With HOUSE_1 in the level, its if_progress rows get past the object check and fail on the
    // value range. MARKET, which this test does not add, stops at the object check.
    world.AddBuilding(HOUSE_1);
    // Messages without the ScriptError prefix come from the define, enum and attribute readers and
    // carry no script line. A value that cannot be used often reads like a missing one: if_var
    // answers 1.5 and no value alike, and if_progress gives its range error for both. A list of
    // separators only, such as ' , ', counts as empty and is refused. A reset searches the
    // elements around it for its only_once_id, so 5 inside a block with 4 finds nothing.
    const SCase cases[] = {
        {"<break_cmd/>", "ScriptError:2 - Nothing to Break"},
        {"<together><break_cmd/></together>", "ScriptError:2 - Nothing to Break"},
        {"<delay id='d'/><delay id='d'/>", "ScriptError:2 - Delay ID already exists"},
        {"<event/>", "ScriptError:2 - <event> Block Error!"},
        {"<event on_trigger='NOPE'/>", "ScriptError:2 - Unknown TRIGGER item: 'NOPE'"},
        {"<event define='G_MONEY' value='x' sign='EQ'/>", "Define ERROR: 'event' - Type Not Valid"},
        {"<if_var value='1' sign='EQ'/>", "ScriptError:2 - if_var: name - Not Defined"},
        {"<if_var name='a' sign='EQ'/>", "ScriptError:2 - if_var: value - Not Defined"},
        {"<if_var name='a' value='1.5' sign='EQ'/>", "ScriptError:2 - if_var: value - Not Defined"},
        {"<if_var name='a' value='1' sign='ABOUT'/>", "ScriptError:2 - Bad Math Sign!"},
        {"<if_var name='a' value='1'/>",
         "ScriptError:2 - ParseMathSign Error: 'CXMLAttrList : FAILED : Can't find attribute 'sign''"},
        {"<if_def name='G_MONEY' value='1.5' sign='EQ'/>", "Define ERROR: 'if_def' - Type Not Valid"},
        {"<if_def name='CHILD_CAN_WORK' value='many' sign='EQ'/>",
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse 'many' as float value"},
        {"<if_def name='NO_DEFINE' value='1' sign='EQ'/>",
         "ScriptError:2 - Define name 'NO_DEFINE' not exists! XmlLine:2"},
        {"<if_food_storage food='FOOD_POTATO' sign='EQ'/>", "ScriptError:2 - if: value - Not Defined"},
        {"<if_progress object='MARKET' value='0.5' sign='EQ'/>", "ScriptError:2 - Bad Building Object!"},
        {"<if_progress object='HOUSE_1' value='1.5' sign='EQ'/>", "ScriptError:2 - if - Value must be 0.0 ... 1.0"},
        {"<if_progress object='HOUSE_1' sign='EQ'/>", "ScriptError:2 - if - Value must be 0.0 ... 1.0"},
        {"<if_food/>", "ScriptError:2 - if_food: item - Not Set"},
        {"<if_food item=' , '/>", "ScriptError:2 - <if_food> Item - Error"},
        {"<if_food item='FOOD_POTATO' not_item=''/>", "ScriptError:2 - <if_food> not_item  - Error"},
        {"<if_food item='FOOD_NOTHING'/>", "EnumName: FOOD_NOTHING. Not Found!!!"},
        {"<if_shop/>", "ScriptError:2 - if_shop: buyed / not_buyed - Not Set"},
        {"<if_shop not_buyed=','/>", "ScriptError:2 - <if_shop> Item - Error"},
        {"<if_mark/>", "ScriptError:2 - if_mark: item - Not Set"},
        {"<if_trigger set='ON_ADS_TVSET,NOT_AN_EVENT'/>", "ScriptError:2 - Bad Trigger Name"},
        {"<wait trigger='NOT_AN_EVENT'/>", "EnumName: NOT_AN_EVENT. Not Found!!!"},
        {"<wait buy='NOT_AN_ITEM'/>", "ScriptError:2 - bad SHOP item: 'NOT_AN_ITEM'"},
        {"<trigger off='NOT_AN_EVENT'/>", "EnumName: NOT_AN_EVENT. Not Found!!!"},
        {"<block only_once_id='4'><reset only_once_id='5'/></block>",
         "ScriptError:2 - only_once_id not found in his parents!"},
        {"<block><reset/></block>", "ScriptError:2 - only_once_id not found in his parents!"},
        {"<reset only_once_id='x'/>", "ScriptError:2 - only_once_id - can't read INTEGER value"},
        {"<variant_random/>", "ScriptError:2 - XMLScript: Variant Random has No Childs"},
        {"<variant_random><variant var='1'/><random/></variant_random>",
         "ScriptError:2 - XMLScript: Variant Random Bad Variant Case"},
        {"<variant_random><variant var='0'/><variant var='-1'/></variant_random>",
         "ScriptError:2 - XMLScript: Random Variant Initialize: return: -1"},
        {"<variant_random><variant/></variant_random>", "CXMLAttrList : FAILED : Can't find attribute 'var'"},
        {"<variant_random><variant var='x'/></variant_random>",
         "CXMLAttr : GetIntValue() : FAILED : Can't parse 'x' as int value"},
        {"<sub/>", "ScriptError:2 - sub_block - label: NOT DEFINED"},
        {"<sub label='a'/>", "ScriptError:2 - <sub_script> Not Found After <script>"},
    };
    for (const SCase& c : cases) {
        // Made anew for each row, so that a delay id or a half-read command from a refused load is
        // not there for the next one.
        CXMLScript script;
        // Bound before loading, so commands that name level objects are read against the level set
        // up above.
        script.Bind(&world.Level());
        const std::string file = InScript(c.file);
        EXPECT_EQ(Thrown([&] { ScriptTest::LoadText(script, file); }), c.thrown) << c.file;
    }

    // A section that reaches its own label, directly or through another, is refused by name.
    const SCase sections[] = {
        {"<level><script>\n<sub label='loop'/></script><sub_script label='loop'><sub label='LOOP'/></sub_script></level>",
         "ScriptError:2 - <sub> label 'LOOP' inserts itself"},
        {"<level><script>\n<sub label='a'/></script><sub_script label='a'><sub label='b'/></sub_script>"
         "<sub_script label='b'>\n<block><sub label='a'/></block></sub_script></level>",
         "ScriptError:3 - <sub> label 'a' inserts itself"},
    };
    for (const SCase& c : sections) {
        CXMLScript script;
        // No level is bound here: the loop is found from the file's own sections.
        EXPECT_EQ(Thrown([&] { ScriptTest::LoadText(script, c.file); }), c.thrown) << c.file;
    }
}

TEST(ScriptFlowLoadErrorsTest, ASubMadeWithoutABlockIsRefused)
{
    // A section "a" beside a "sub" of that label, made by code without a block to insert into.
    Ostrel::CXMLNode top;
    top.SetName(Ostrel::CString("level"));
    // Alternating names and values closed by a null, the form in which a parser hands over
    // attributes. Both nodes take the same list, so their labels match.
    std::vector<const char*> label = {"label", "a", nullptr};
    Ostrel::CXMLNode& section = top.AddChild();
    section.SetName(Ostrel::CString("sub_script"));
    section.SetParsedAttributes(label.data());
    Ostrel::CXMLNode& sub = top.AddChild();
    sub.SetName(Ostrel::CString("sub"));
    sub.SetParsedAttributes(label.data());
    // No parser has placed this node, so the line is set by hand and must come back in the
    // message.
    sub.SetPosition(7, 0);
    // The null parent is the point of the test. A section with the right label stands next to the
    // sub, so the missing block is the only thing left to complain about.
    EXPECT_EQ(Thrown([&] { KXXMLScript::CreateScriptCommand(sub, nullptr); }),
              "ScriptError:7 - <sub> must be in block-base parent tag");
}

} // namespace

namespace {

// `sections` sub-script sections, each inserting the next one twice: the script doubles with
// every section.
std::string DoublingChain(int sections)
{
    std::string file = "<level><script>\n<sub label='s1'/></script>";
    for (int k = 1; k <= sections; ++k) {
        const std::string next = "s" + std::to_string(k + 1);
        file += "<sub_script label='s" + std::to_string(k) + "'><sub label='" + next + "'/><sub label='" + next +
                "'/></sub_script>";
    }
    return file + "</level>";
}

TEST(ScriptFlowLoadErrorsTest, SectionsInsertNoMoreThanTheBoundIntoOneScript)
{
    // Taken from the command itself, so the message and the half-size section follow a change of
    // the bound. The chain lengths 15 and 12 are fixed, however, and must stay on either side of
    // it.
    constexpr size_t limit = KXXMLScript::InsertSubBlockCmd::kMaxInsertedCommands;
    const std::string refused = " inserts more than " + std::to_string(limit) + " commands into the script";

    // Fifteen doubling sections would make 65,535 commands from about a kilobyte of file.
    CXMLScript chain;
    const std::string chainError = Thrown([&] { ScriptTest::LoadText(chain, DoublingChain(15)); });
    // Only the start and the end are compared, because the label in between depends on where in
    // the expansion the bound is reached.
    EXPECT_TRUE(chainError.starts_with("ScriptError:2 - <sub> label 's")) << chainError;
    EXPECT_TRUE(chainError.ends_with(refused)) << chainError;
    // A refused load must not leave the script marked as loaded with part of its commands.
    EXPECT_FALSE(chain.IsLoaded());

    // Fewer sections double below the bound and load whole.
    CXMLScript shorter;
    ScriptTest::LoadText(shorter, DoublingChain(12));
    // Each sub counts as a command next to what it inserts: 1 + 2 + 4 and so on up to 4096 is
    // 8191.
    EXPECT_EQ(shorter.GetChildCount(), 8191u);

    // The bound counts every insertion of the script, nested elements included: a section of half
    // the bound fits twice, and a third use on line 4 is refused there.
    std::string half = "<sub_script label='half'><block>";
    // Adds limit / 2 - 1 inner blocks, which with the outer block makes exactly half the bound.
    // Writing i + 1 on the left avoids subtracting from an unsigned value.
    for (size_t i = 0; i + 1 < limit / 2; ++i) {
        half += "<block/>";
    }
    half += "</block></sub_script>";
    // One use stands directly in the script and one inside a block, so the count has to cover the
    // whole script and not one parent. The differing case of the label must not give it a separate
    // count.
    const std::string twice = "<level><script>\n<sub label='half'/>\n<block><sub label='HALF'/></block>";
    CXMLScript fits;
    ScriptTest::LoadText(fits, twice + "</script>" + half + "</level>");
    // Direct children only: the first sub, the block it inserted and the block around the second
    // sub. The nested blocks count towards the bound but not here.
    EXPECT_EQ(fits.GetChildCount(), 3u);
    CXMLScript third;
    EXPECT_EQ(Thrown([&] { ScriptTest::LoadText(third, twice + "\n<sub label='Half'/></script>" + half + "</level>"); }),
              "ScriptError:4 - <sub> label 'Half'" + refused);

    // The count starts again with every file the script reads.
    ScriptTest::LoadText(fits, twice + "</script>" + half + "</level>");
    EXPECT_EQ(fits.GetChildCount(), 3u);
}

} // namespace

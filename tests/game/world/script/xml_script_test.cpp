// The level script's file and its command tree: the loader's steps and texts, the command table and
// factory, the common attributes and the attribute readers, and the variable command.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptValues.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using OstrelTest::Thrown;
using ScriptTest::LoadText;
using ScriptTest::Script;

TEST(XMLScriptTest, TheFileNeedsAScriptElementUnderItsDocumentElement)
{
    // The root is declared after the folder it points to, so it is undone before the folder goes.
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    const struct {
        const char* text;
        const char* thrown;
    } cases[] = {
        {"<level><script/></level>", "(none)"},
        {"<level><tasks/><script><var name='a'/></script></level>", "(none)"},
        {"<level><tasks/></level>", "XMLScript: <script> tag Not Found"},
        // Only the document element's own children count.
        {"<level><tasks><script/></tasks></level>", "XMLScript: <script> tag Not Found"},
        {"<script/>", "XMLScript: <script> tag Not Found"},
        {"<level><script></level>", "XMLScrit: Parse Error"},
        {"", "XMLScrit: Parse Error"},
    };
    // Each row overwrites the same file and loads it into a new script, so a failed load cannot
    // affect the next row.
    for (const auto& c : cases) {
        OstrelTest::WriteBytes(folder / "tasks.xml", OstrelTest::Bytes(c.text));
        CXMLScript script;
        EXPECT_EQ(Thrown([&] { script.LoadFile("tasks.xml"); }), c.thrown) << c.text;
        // IsLoaded has to agree with the error: it is true in just the rows that throw nothing.
        EXPECT_EQ(script.IsLoaded(), std::string(c.thrown) == "(none)") << c.text;
    }
    CXMLScript script;
    EXPECT_EQ(Thrown([&] { script.LoadFile("missing.xml"); }), "XMLScript: Can't open File `missing.xml`");
    // A null name is reported like a file that is missing, with an empty name in the text.
    EXPECT_EQ(Thrown([&] { script.LoadFile(nullptr); }), "XMLScript: Can't open File ``");
}

// Refusals come from three places: the name is not in the table, the name is there without a
// class, or an attribute cannot be read. The line is the element's own, so two line breaks before
// it give 3.
TEST(XMLScriptTest, TheFactoryNamesEveryRefusalWithTheElementsLine)
{
    // An only_once_id has to fit 32 unsigned bits: 4294967296 is the first number too large. A
    // 'set' is less strict: '5.x' passes because it starts with a number, '-x' does not.
    const struct {
        const char* body;
        const char* thrown;
    } cases[] = {
        {"<bogus/>", "ScriptError:1 - Param:bogus - Not Found"},
        // Names match exactly.
        {"<Var name='a'/>", "ScriptError:1 - Param:Var - Not Found"},
        {"\n\n<VAR name='a'/>", "ScriptError:3 - Param:VAR - Not Found"},
        // In the table without a class.
        {"<none/>", "ScriptError:1 - Command:none - Not Supported"},
        {"<do_repeat/>", "ScriptError:1 - Command:do_repeat - Not Supported"},
        {"<learn_task/>", "ScriptError:1 - Command:learn_task - Not Supported"},
        {"<repeat_while/>", "ScriptError:1 - Command:repeat_while - Not Supported"},
        // A nested root would be its own child.
        {"<script/>", "ScriptError:1 - Command:script - Not Supported"},
        {"<var name='a' only_once_id='12a'/>", "ScriptError:1 - only_once_id - can't read INTEGER value"},
        {"<var name='a' only_once_id='-1'/>", "ScriptError:1 - only_once_id - can't read INTEGER value"},
        {"<var name='a' only_once_id='4294967296'/>", "ScriptError:1 - only_once_id - can't read INTEGER value"},
        {"<var/>", "CXMLAttrList : FAILED : Can't find attribute 'name'"},
        {"<var name='a' set='1' add='2'/>",
         "ScriptError:1 - Simulatancy use of 'set' and 'add' params are not allowed !!"},
        {"<var name='a' set='1' mul='2'/>",
         "ScriptError:1 - Simulatancy use of 'set' and 'add' params are not allowed !!"},
        {"<var name='a' set='5.x'/>", "(none)"},
        {"<var name='a' set='-x'/>", "ScriptError:1 - Read value error"},
    };
    for (const auto& c : cases) {
        CXMLScript script;
        EXPECT_EQ(Thrown([&] { LoadText(script, Script(c.body)); }), c.thrown) << c.body;
    }
}

TEST(XMLScriptTest, NestingDeeperThanTheLimitIsAScriptErrorNamingTheLine)
{
    // The commands that hold children come later; a line of nested unknown blocks is refused by name
    // at the first level, so the limit is seen through the factory's walk on a hand-made parent chain.
    CXMLScript script;
    // Owns the blocks, as each of them is given its parent only as a plain pointer.
    std::vector<std::unique_ptr<KXXMLScript::CCommandBlock>> chain;
    KXXMLScript::CCommandBlock* parent = &script;
    // Starts at 1 because the script itself is the first level; the last block made is therefore
    // level kMaxNesting.
    for (int depth = 1; depth < KXXMLScript::CCommandBlock::kMaxNesting; ++depth) {
        chain.push_back(std::make_unique<KXXMLScript::CCommandBlock>(nullptr, parent));
        parent = chain.back().get();
    }
    Ostrel::CXMLNode element;
    element.SetName(Ostrel::CString("var"));
    // Names and values take turns, and the null pointer ends the list.
    const char* attributes[] = {"name", "deep", nullptr};
    element.SetParsedAttributes(attributes);
    // The 7 is the line that the error text below has to name.
    element.SetPosition(7, 2);
    // The deepest parent allowed still takes a command; one more block between them is too much.
    EXPECT_EQ(Thrown([&] { KXXMLScript::CreateScriptCommand(element, parent); }), "(none)");
    KXXMLScript::CCommandBlock deeper(nullptr, parent);
    EXPECT_EQ(Thrown([&] { KXXMLScript::CreateScriptCommand(element, &deeper); }),
              "ScriptError:7 - Commands nested deeper than 256 levels");
}

// Looking up each name and then its id rules out two different names on one id, since the id could
// give back only one of them.
TEST(XMLScriptTest, TheTableHoldsEightyOneNamesBothWays)
{
    EXPECT_EQ(KXXMLScript::GetCommandNames().size(), 81u);
    for (const Ostrel::SEnumName& entry : KXXMLScript::GetCommandNames()) {
        // The lookup has to write the id: if it reported success without doing so, the -2 would
        // fail the next check.
        int32_t id = -2;
        EXPECT_TRUE(KXXMLScript::FindCommandId(entry.name, id));
        EXPECT_EQ(id, entry.value);
        EXPECT_STREQ(KXXMLScript::FindCommandName(entry.value), entry.name);
    }
    // The ids have gaps, so an id below the number of names may still have no name, and the lookup
    // answers with null.
    EXPECT_EQ(KXXMLScript::FindCommandName(80), nullptr);
}

// The attributes are tried on a var command, which needs only its name. Words for false are taken
// in any case, and a word that is neither true nor false, like 'maybe', leaves the default of
// true.
TEST(XMLScriptTest, CommonAttributesAreReadByEveryCommand)
{
    const struct {
        const char* attributes;
        bool wait;
        // Unsigned, because the largest key, 4294967295, must come through unchanged. Zero is also
        // what a command without the attribute has.
        uint32_t onceId;
        const char* id;
        const char* txt;
    } cases[] = {
        {"", true, 0, "", ""},
        {"wait_for_apply='FALSE' only_once_id='0'", false, 0, "", ""},
        {"wait_for_apply='Off' only_once_id='4294967295'", false, 4294967295u, "", ""},
        {"wait_for_apply='no' id='first'", false, 0, "first", ""},
        {"wait_for_apply='0' task_id='t'", false, 0, "", ""},
        {"wait_for_apply='Yes'", true, 0, "", ""},
        {"wait_for_apply='maybe' only_once_id='12'", true, 12, "", ""},
        // Text the locale does not know goes through the BBCode conversion.
        {"txt='plain words'", true, 0, "", "plain words"},
    };
    for (const auto& c : cases) {
        CXMLScript script;
        LoadText(script, Script(std::string("<var name='v' ") + c.attributes + "/>"));
        // Stops the test here when there is no child, because the next line dereferences it.
        ASSERT_EQ(script.GetChildCount(), 1u) << c.attributes;
        const KXXMLScript::CBaseCmd& command = *script.GetChild(0);
        EXPECT_EQ(command.GetWaitForApply(), c.wait) << c.attributes;
        EXPECT_EQ(command.GetOnlyOnceId(), c.onceId) << c.attributes;
        EXPECT_STREQ(command.GetId().c_str(), c.id) << c.attributes;
        EXPECT_STREQ(command.GetText().c_str(), c.txt) << c.attributes;
        EXPECT_EQ(command.GetType(), 74);
        EXPECT_EQ(command.GetLine(), 1);
        EXPECT_EQ(command.GetScript(), &script);
        EXPECT_EQ(command.GetParent(), &script);
    }
}

// Each reader looks its attribute up in a table of its own, so the same 'XX' gives a different
// text from each. The math sign is read in any case, the shop item only as the table spells it.
TEST(XMLScriptTest, AttributeReadersRefuseNamesOutsideTheirTables)
{
    Ostrel::CXMLFile document;
    const std::string text = "<e sign='gE' bad='XX' define='G_MONEY' trigger='LEVEL_START' place='SCRIPT_PROVIDER'"
                             " food='POTATO' shop='SHOP_TELEPHONE' lower='shop_telephone'/>";
    // The file reads out of the string's buffer, so the string has to live until the parse is
    // done.
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    document.Parse(file);
    const Ostrel::CXMLNode& element = *document.GetRoot();
    EXPECT_EQ(KXXMLScript::ReadMathSignAttribute(element), 4);
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadDefineAttribute(element, "bad"); }),
              "ScriptError:1 - Define name 'XX' not exists! XmlLine:1");
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadTriggerAttribute(element, "bad"); }),
              "ScriptError:1 - Unknown TRIGGER item: 'XX'");
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadLevelPlaceAttribute(element, "bad"); }),
              "ScriptError:1 - Bad LEVEL_PLACE item: 'XX'");
    // For this reader a missing attribute is the same as an empty name, which no item has; the
    // math sign reader further down reports the missing attribute itself.
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadFoodItemAttribute(element, "absent"); }),
              "ScriptError:1 - bad Food Item: ''");
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadInterierItemAttribute(element); }),
              "ScriptError:1 - Bad INTERIER item: ''");
    EXPECT_EQ(KXXMLScript::ReadShopItemAttribute(element, "shop"), EShopItems::SHOP_TELEPHONE);
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadShopItemAttribute(element, "lower"); }),
              "ScriptError:1 - bad SHOP item: 'shop_telephone'");
    // These two only show that a known name is accepted; the value it gives is not checked.
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadDefineAttribute(element, "define"); }), "(none)");
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadLevelPlaceAttribute(element, "place"); }), "(none)");

    const std::string signs = "<e sign='GTE'/>";
    Ostrel::CMemoryFile signFile(signs.data(), static_cast<int>(signs.size()));
    // Parsing again replaces the tree that element refers to, so from here on the root is asked
    // for anew.
    document.Parse(signFile);
    // The whole word has to match: 'GTE' is refused although a known sign may be part of it.
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadMathSignAttribute(*document.GetRoot()); }),
              "ScriptError:1 - Bad Math Sign!");
    const std::string none = "<e/>";
    Ostrel::CMemoryFile noneFile(none.data(), static_cast<int>(none.size()));
    document.Parse(noneFile);
    EXPECT_EQ(Thrown([&] { KXXMLScript::ReadMathSignAttribute(*document.GetRoot()); }),
              "ScriptError:1 - ParseMathSign Error: 'CXMLAttrList : FAILED : Can't find attribute 'sign''");
}

// The fraction is cut off toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN gives 0, and values
// out of range stop at the nearest limit. A plain cast would be undefined for NaN and for those
// values.
TEST(XMLScriptTest, FloatsBecomeIntegersOneCheckedWay)
{
    // 2147483648 is one more than INT32_MAX and is held back, while -2147483648 is exactly
    // INT32_MIN and fits.
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {std::nanf(""), 0}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
        {2147483648.0f, INT32_MAX}, {-2147483648.0f, INT32_MIN}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXXMLScript::ScriptFloatToInt(c.value), c.expected) << c.value;
    }
}

TEST(XMLScriptTest, VariablesStoreLiveValuesAndTheVarCommandSetsAndAdds)
{
    CXMLScript script;
    // Declared while read, at most once; set at its start, added at the next.
    LoadText(script, Script("<var name='a' set='2.5'/><var name='a' add='exp:round(7.5, 5)'/><var name='b'/>"));
    // Three commands name two variables: the second 'a' finds the first one's variable and makes
    // no new one.
    EXPECT_EQ(script.GetVariableCount(), 2u);
    EXPECT_EQ(script.FindVariable("a")->GetKind(), KXObjects::CUserData::kFloat);
    // Reading the file only declares the variable at zero; the 2.5 is not stored until the command
    // runs.
    EXPECT_EQ(script.FindVariable("a")->GetFloat(), 0.0f);
    EXPECT_FALSE(script.Update(0.1f));
    // The expression rounds 7.5 to a multiple of 5, which gives 10, and 2.5 + 10 is 12.5. All
    // three commands finish within the one update.
    EXPECT_EQ(script.FindVariable("a")->GetFloat(), 12.5f);
    EXPECT_EQ(script.FindVariable("b")->GetFloat(), 0.0f);
    // Storing a value without a kind removes the variable, and so does storing a null pointer
    // below.
    script.SetVariable("a", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData()));
    EXPECT_FALSE(script.HasVariable("a"));
    script.SetVariable("b", nullptr);
    EXPECT_EQ(script.GetVariableCount(), 0u);
    EXPECT_EQ(script.FindVariable("b"), nullptr);
}

// The delayed block is known by its id alone, so a plain var command serves as one here. After
// Finish the lookup must give null and not the address of the destroyed command.
TEST(XMLScriptTest, FinishTearsTheTreeDownAndTheDelayedBlockIsFoundById)
{
    CXMLScript script;
    LoadText(script, Script("<var name='a' id='x'/><var name='b' id='__DELAYED_COMMANDS__'/>"));
    EXPECT_EQ(script.FindDelayedBlock(), script.GetChild(1));
    script.Finish();
    EXPECT_EQ(script.GetChildCount(), 0u);
    EXPECT_EQ(script.GetVariableCount(), 0u);
    EXPECT_EQ(script.FindDelayedBlock(), nullptr);
    // Used again after its teardown, it reads and runs a new file.
    LoadText(script, Script("<var name='c' set='exp:1 GT 0'/>"));
    // An update of no time at all still runs the command, and a true comparison is stored as 1.
    script.Update(0.0f);
    EXPECT_EQ(script.FindVariable("c")->GetFloat(), 1.0f);
}

} // namespace
